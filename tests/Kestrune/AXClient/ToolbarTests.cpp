/*
 * Checks which parts of a window's toolbar and title bar the client reports as places to drag the
 * window by. ToolbarWorld puts a generated toolbar window, altered by the test if need be, into a
 * simulated world and asks the client for areas on the program's lane. Toolbar areas and the
 * title's frame come in screen coordinates, while the title-bar query joins the two, moves them
 * into window coordinates and clips them to a given frame. The expected numbers all follow from
 * the layout of the generated window, so a change there shifts them.
 */
#include "AXClientFixture.hpp"

#include "KestruneRules/Admission/ToolbarDragAreas.hpp"
#include "Sim/Accessibility/ElementReferences.hpp"
#include "Sim/Scenario/WindowTrees.hpp"

#include <functional>

namespace kestrune {
namespace {

using Layout = sim::ToolbarWindowLayout;

inline constexpr const char* toolbarScenario = R"({ "format": 1,
  "displays": [ { "id": 1, "frame": [0, 0, 1440, 900], "desktops": [1] } ],
  "apps": [ { "pid": 501, "bundle": "com.example.editor", "name": "Editor" } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

// ToolbarWorld gives the generated window this id, and the pid matches the scenario's application,
// so every query reaches that window.
constexpr AXElement documentWindow{501, 40, 0};
const Rect windowFrame{100, 100, 900, 600};
// The strip the toolbar fills: the window's origin and full width, 52 high. Slices of bare toolbar
// have this full height even where the control beside them is shorter.
const Rect band{100, 100, 900, 52};

// The generated toolbar window, changed by `edit`, in a World of its own.
struct ToolbarWorld {
    // `edit` runs on the finished window before it joins the application, so the client only sees
    // the altered state. An empty function leaves the window as generated.
    explicit ToolbarWorld(const std::function<void(sim::WindowState&)>& edit = {}) {
        sim::WindowState window = sim::toolbarWindow({.id = 41, .element = documentWindow.id, .frame = windowFrame});
        window.spaces = {1};
        if (edit) edit(window);
        program.world.app(501)->windows.push_back(std::move(window));
    }
    std::vector<Rect> toolbarAreas() {
        return program.onLane([&] { return program.client().toolbarDragAreas(documentWindow); });
    }
    std::optional<Rect> title() {
        return program.onLane([&] { return program.client().titleElementFrame(documentWindow); });
    }
    // `frame` is passed apart from the window's real frame, which lets a test clip against a
    // narrower one without changing the window.
    std::vector<Rect> titleBar(const Rect& frame = windowFrame) {
        return program.onLane([&] { return program.client().titleBarDragAreas(documentWindow, frame); });
    }
    ProgramOnWorld program{toolbarScenario};
};

// Returns a reference into the window's children, so it must not be kept across an edit that adds
// or removes a child.
sim::ElementState& toolbarOf(sim::WindowState& window) { return window.children[Layout::toolbar]; }

// True when an area lies wholly inside `frame`; one that merely overlaps it does not count.
bool anyInside(const std::vector<Rect>& areas, const Rect& frame) {
    return std::any_of(areas.begin(), areas.end(), [&](const Rect& area) { return frame.contains(area); });
}

TEST(ToolbarDragAreas, TheUncoveredToolbarAndTheWrapperPaddingFromASimulatedToolbar) {
    ToolbarWorld world;
    const auto areas = world.toolbarAreas();
    // Left of, between and right of the title-bar buttons, the back button,
    // the wrapper, the title label (a sibling over the band) and the search
    // group; the enclosing backdrop cuts nothing.
    const std::vector<Rect> background{{100, 100, 8, 52},   {122, 100, 6, 52},   {142, 100, 6, 52},
                                       {162, 100, 18, 52},  {208, 100, 12, 52},  {340, 100, 150, 52},
                                       {610, 100, 170, 52}, {980, 100, 20, 52}};
    // The slices are the gaps between the controls from left to right. The first button spans 108
    // to 122 and the next starts at 128, which leaves the slice at 122 with width 6. The size
    // check comes first because the lines after it step eight places into the vector.
    ASSERT_GE(areas.size(), background.size());
    EXPECT_EQ(std::vector<Rect>(areas.begin(), areas.begin() + 8), background);
    // Then the padding inside the layout wrapper, around its two buttons.
    const Rect wrapper{220, 106, 120, 40};
    const std::vector<Rect> others{{490, 104, 120, 16}, {108, 119, 14, 14}, {128, 119, 14, 14},
                                   {148, 119, 14, 14},  {180, 112, 28, 28}, {780, 110, 200, 32}};
    const std::vector<Rect> buttons{{230, 112, 28, 28}, {270, 112, 28, 28}};
    // The expected padding comes from the rule itself and not from fixed numbers, so this checks
    // that the client hands it the right wrapper, buttons, band and neighbours, and appends the
    // outcome after the background slices.
    const auto padding = ToolbarDragAreas::wrapperPadding(wrapper, buttons, band, others);
    ASSERT_FALSE(padding.empty());
    EXPECT_EQ(std::vector<Rect>(areas.begin() + 8, areas.end()), padding);
    // The search group's focus is settable: excluded whole, no padding of its own.
    EXPECT_FALSE(anyInside(areas, Rect{780, 110, 200, 32}));
}

TEST(ToolbarDragAreas, AFocusableGroupIsExcludedWholeAndAPlainOneGivesItsPadding) {
    ToolbarWorld plain([](sim::WindowState& window) {
        // Only this setting differs from the generated window, so the padding that now appears
        // inside the group is due to it alone.
        toolbarOf(window).children[Layout::search].settable["AXFocused"] = false;
    });
    EXPECT_TRUE(anyInside(plain.toolbarAreas(), Rect{780, 110, 200, 32}));
}

TEST(ToolbarDragAreas, WhatCutsTheToolbarAndWhatEmptiesIt) {
    struct Case {
        const char* what;
        std::function<void(sim::WindowState&)> edit;
        std::size_t areas;  // how many toolbar areas
    };
    // Spans 100 to 400 while the band runs to 1000, so it covers and does not enclose. What
    // remains is 400 to 490, 610 to 780 and 980 to 1000, the three areas expected below.
    const auto smallBackdrop = [](sim::WindowState& window) {
        window.children[Layout::backdrop] = sim::elementWithFrame("AXGroup", Rect{100, 100, 300, 60});
    };
    // The pushed value lives in the same vector; push_back must cope with that even when it has to
    // move its storage.
    const auto secondToolbar = [](sim::WindowState& window) { window.children.push_back(toolbarOf(window)); };
    const auto noToolbar = [](sim::WindowState& window) { window.children.erase(window.children.begin() + Layout::toolbar); };
    // A single child with no frame empties the whole answer instead of being passed over, and the
    // same holds inside the toolbar.
    const auto frameless = [](sim::WindowState& window) {
        sim::ElementState child;
        child.role = "AXGroup";
        window.children.push_back(child);
    };
    const auto framelessInToolbar = [](sim::WindowState& window) {
        sim::ElementState child;
        child.role = "AXButton";
        toolbarOf(window).children.push_back(child);
    };
    const Case cases[] = {
        // A sibling that does not enclose the band covers what lies under it,
        // the wrapper's padding included: three slices right of it are left.
        {"a smaller group over the toolbar", smallBackdrop, 3},
        {"two toolbars", secondToolbar, 0},
        {"no toolbar", noToolbar, 0},
        {"a window child without a frame", frameless, 0},
        {"a toolbar child without a frame", framelessInToolbar, 0},
    };
    for (const Case& c : cases) {
        ToolbarWorld world(c.edit);
        const auto areas = world.toolbarAreas();
        EXPECT_EQ(areas.size(), c.areas) << c.what;
        // The title still counts.
        EXPECT_EQ(world.title(), (Rect{490, 104, 120, 16})) << c.what;
    }
}

// The label counts when it is static text with a frame, no children and no action other than
// AXPress. Each row breaks one of these conditions or stays just within them.
TEST(TitleBarDragAreas, TheTitleLabelCountsOnlyWhenItIsPlain) {
    struct Case {
        const char* what;
        std::function<void(sim::ElementState&)> edit;
        bool counts;
    };
    const Case cases[] = {
        {"no actions", [](sim::ElementState&) {}, true},
        {"only AXPress", [](sim::ElementState& label) { label.actions = std::vector<std::string>{"AXPress"}; }, true},
        {"another action",
         [](sim::ElementState& label) { label.actions = std::vector<std::string>{"AXPress", "AXShowMenu"}; }, false},
        {"a child", [](sim::ElementState& label) { label.children.push_back(sim::elementWithFrame("AXImage", {})); },
         false},
        {"not static text", [](sim::ElementState& label) { label.role = "AXButton"; }, false},
        {"no frame", [](sim::ElementState& label) { label.attributes.erase("AXSize"); }, false},
    };
    for (const Case& c : cases) {
        ToolbarWorld world([&](sim::WindowState& window) { c.edit(window.children[Layout::titleLabel]); });
        EXPECT_EQ(world.title().has_value(), c.counts) << c.what;
    }
    ToolbarWorld noTitle([](sim::WindowState& window) { window.attributes.erase("AXTitleUIElement"); });
    EXPECT_FALSE(noTitle.title());
    // Text where an element belongs is treated like a missing title.
    ToolbarWorld notAnElement([](sim::WindowState& window) { window.attributes["AXTitleUIElement"] = JSONValue("x"); });
    EXPECT_FALSE(notAnElement.title());
}

TEST(TitleBarDragAreas, AreasComeInWindowCoordinatesClippedToTheWindow) {
    ToolbarWorld world;
    const auto areas = world.titleBar();
    ASSERT_FALSE(areas.empty());
    // The label's screen position (490, 104) less the window's origin (100, 100) gives (390, 4).
    // The eight background slices follow, so slice 0 is at index 1 and the last one at index 8.
    EXPECT_EQ(areas.front(), (Rect{390, 4, 120, 16}));  // the title label first
    EXPECT_EQ(areas[1], (Rect{0, 0, 8, 52}));
    EXPECT_EQ(areas[8], (Rect{880, 0, 20, 52}));

    // A narrower frame: the area across its right edge is clipped, those beyond it are dropped.
    const auto narrow = world.titleBar(Rect{100, 100, 700, 600});
    for (const Rect& area : narrow) EXPECT_LE(area.maxX(), 700) << area.minX();
    // In window coordinates the slice from 510 to 680 still fits within 700 and stays whole, while
    // the last one starts at 880 and goes, which makes one area fewer.
    EXPECT_EQ(narrow.size(), areas.size() - 1);
    EXPECT_TRUE(std::find(narrow.begin(), narrow.end(), Rect{510, 0, 170, 52}) != narrow.end());
}

}  // namespace
}  // namespace kestrune
