/*
 * Builds ready-made WindowState values, each with its tree of ElementState children, from small
 * setup structs: one window shaped like a browser's, the other with a toolbar and exact frames.
 * Each subtree is filled first and then moved into its parent, so a local element must not be
 * touched after its push. The order of pushes is the order of the children.
 */
#include "Sim/Scenario/WindowTrees.hpp"

#include "Sim/Accessibility/ElementReferences.hpp"

namespace kestrune::sim {

namespace {

ElementState element(std::string role, std::vector<ElementState> children = {}) {
    ElementState out;
    out.role = std::move(role);
    out.children = std::move(children);
    return out;
}

}  // namespace

// Stores the frame as two attribute objects: {10, 20, 120, 16} becomes AXPosition {x 10, y 20} and
// AXSize {width 120, height 16}. Nothing is made relative to a parent, so callers add the window's
// origin themselves.
ElementState elementWithFrame(std::string role, const Rect& frame) {
    ElementState out = element(std::move(role));
    JSONObject position;
    position.emplace("x", JSONValue(frame.origin.x));
    position.emplace("y", JSONValue(frame.origin.y));
    JSONObject size;
    size.emplace("width", JSONValue(frame.size.width));
    size.emplace("height", JSONValue(frame.size.height));
    out.attributes["AXPosition"] = JSONValue(std::move(position));
    out.attributes["AXSize"] = JSONValue(std::move(size));
    return out;
}

// The window's children are always toolbar, tab group, split group, in that order; absent setup
// values only empty or change what lies inside them. The elements get no frames of their own.
WindowState browserWindow(const BrowserWindowSetup& setup) {
    WindowState window;
    window.id = setup.id;
    window.element = setup.element;
    window.title = setup.title;
    window.frame = setup.frame;

    // The field's text is its own value and that of the text inside it, as a browser's address field shows it.
    ElementState field = element(setup.addressText ? "AXTextField" : "AXGroup");
    // Without an address text the toolbar still has its one child, an AXGroup with no value. An
    // empty but present text still makes a text field.
    if (setup.addressText) {
        field.attributes["AXValue"] = JSONValue(*setup.addressText);
        ElementState text = element("AXStaticText");
        text.attributes["AXValue"] = JSONValue(*setup.addressText);
        field.children.push_back(std::move(text));
    }
    window.children.push_back(element("AXToolbar", {std::move(field)}));

    ElementState tabs = element("AXTabGroup");
    for (const auto& title : setup.tabTitles) {
        ElementState tab = element("AXRadioButton");
        tab.subrole = "AXTabButton";
        tab.title = title;
        tab.actions = std::vector<std::string>{"AXPress"};
        tabs.children.push_back(std::move(tab));
    }
    window.children.push_back(std::move(tabs));

    ElementState scroll = element("AXScrollArea");
    if (setup.pageURL) {
        // The text child is created together with the page, which is what makes `children.front()`
        // below valid. Its value is fixed and does not follow `pageURL`.
        ElementState page = element("AXWebArea", {element("AXStaticText")});
        page.attributes["AXURL"] = JSONValue(*setup.pageURL);
        page.children.front().attributes["AXValue"] = JSONValue("example.org");
        scroll.children.push_back(std::move(page));
    }
    window.children.push_back(element("AXSplitGroup", {element("AXGroup", {std::move(scroll)})}));
    return window;
}

// Counts from 1: 3 gives "Tab 1", "Tab 2", "Tab 3", and 0 gives an empty list.
std::vector<std::string> numberedTabs(std::size_t count) {
    std::vector<std::string> titles;
    for (std::size_t i = 1; i <= count; ++i) titles.push_back("Tab " + std::to_string(i));
    return titles;
}

// Frames are offsets from the window's own origin, so the whole tree moves with `setup.frame`.
WindowState toolbarWindow(const ToolbarWindowSetup& setup) {
    WindowState window;
    window.id = setup.id;
    window.element = setup.element;
    window.title = setup.title;
    window.frame = setup.frame;
    const double x = setup.frame.origin.x;
    const double y = setup.frame.origin.y;
    const double width = setup.frame.size.width;
    const Rect band{x, y, width, 52};

    // Half the label's 120 width is taken off the middle: at x 0 and width 800 it spans 340 to
    // 460.
    ElementState title = elementWithFrame("AXStaticText", Rect{x + width / 2 - 60, y + 4, 120, 16});
    title.attributes["AXValue"] = JSONValue(setup.title);
    title.actions = std::vector<std::string>{};
    window.children.push_back(std::move(title));
    // The label is reached by its place among the children, so pushing anything before it would
    // shift what the reference names.
    window.attributes["AXTitleUIElement"] = childReference({ToolbarWindowLayout::titleLabel});

    const char* buttons[] = {"AXCloseButton", "AXMinimizeButton", "AXZoomButton"};
    for (int i = 0; i < 3; ++i) {
        // Left edges fall at x + 8, 28 and 48, leaving gaps of 6, and the 14 high buttons are
        // centred in the 52 high band.
        ElementState button = elementWithFrame("AXButton", Rect{x + 8 + 20.0 * i, y + 19, 14, 14});
        button.subrole = buttons[i];
        button.attributes["AXEnabled"] = JSONValue(true);
        window.children.push_back(std::move(button));
    }
    // Spans the full width and reaches 8 below the toolbar's band, overlapping it as a sibling
    // listed earlier.
    window.children.push_back(elementWithFrame("AXGroup", Rect{x, y, width, 60}));

    ElementState toolbar = elementWithFrame("AXToolbar", band);
    toolbar.children.push_back(elementWithFrame("AXButton", Rect{x + 80, y + 12, 28, 28}));
    ElementState wrapper = elementWithFrame("AXGroup", Rect{x + 120, y + 6, 120, 40});
    wrapper.actions = std::vector<std::string>{};
    wrapper.children.push_back(elementWithFrame("AXButton", Rect{x + 130, y + 12, 28, 28}));
    wrapper.children.push_back(elementWithFrame("AXButton", Rect{x + 170, y + 12, 28, 28}));
    toolbar.children.push_back(std::move(wrapper));
    // Placed from the right edge: at x 0 and width 800 it spans 580 to 780, with the field inset
    // by 4 on each side. It stays clear of the wrapper, which ends at x + 240, from a width of 460
    // up.
    ElementState search = elementWithFrame("AXGroup", Rect{x + width - 220, y + 10, 200, 32});
    search.attributes["AXFocused"] = JSONValue(false);
    // The settable focus attribute sits on the group, not on the text field inside it.
    search.settable["AXFocused"] = true;
    search.children.push_back(elementWithFrame("AXTextField", Rect{x + width - 216, y + 14, 192, 24}));
    toolbar.children.push_back(std::move(search));
    window.children.push_back(std::move(toolbar));
    return window;
}

}  // namespace kestrune::sim
