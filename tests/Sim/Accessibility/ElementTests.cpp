/*
 * Checks what a client reads and changes through accessibility elements against a simulated world.
 * Most tests share a fixture built from the editor scenario, and the rest build their own world
 * where they need a special tree. Elements are found by listing an application's windows, then
 * used to read attributes, set them or perform actions, with the outcome compared to the world or
 * to a fresh read. Some changes show at once, others after the world has run until idle. Elements
 * are often taken early and kept, because a window can leave the list while its element is still
 * of interest.
 */
#include "AccessibilityFixture.hpp"

#include "Platform/Workspace/WorkspaceNotifications.hpp"
#include "Sim/Scenario/WindowTrees.hpp"

namespace kestrune::sim {
namespace {

class Elements : public ::testing::Test {
protected:
    // The host is built on this world and the reference below comes from the host, so the three
    // must stay in this order.
    World world{scenarioOf(editorScenario)};
    LocalHost host{world};
    Accessibility& ax = host.accessibility();

    // Keeps the order of the "AXWindows" array, which lets tests compare front-to-back order as
    // well as membership.
    std::vector<WindowNumber> windowNumbers(Pid pid) {
        std::vector<WindowNumber> out;
        auto windows = ax.copyAttribute(ax.application(pid), "AXWindows");
        EXPECT_EQ(windows.error, 0);
        for (const auto& element : *windows.value->array()) out.push_back(ax.windowNumber(*element.element()).number);
        return out;
    }
    // Finds the element by walking the application's window list, so a window that is hidden or on
    // another Desktop can't be fetched this way. Take the element first, then hide the
    // application. Throws when no listed window has the number.
    AXElement window(Pid pid, WindowNumber number) {
        auto windows = ax.copyAttribute(ax.application(pid), "AXWindows");
        for (const auto& element : *windows.value->array())
            if (ax.windowNumber(*element.element()).number == number) return *element.element();
        throw std::runtime_error("no such window listed");
    }
    // Turns a failed read into text such as "error -25205", so a mismatch prints the code. On
    // success the attribute must hold a string.
    std::string string(const AXElement& element, const char* name) {
        auto result = ax.copyAttribute(element, name);
        return result.error ? "error " + std::to_string(result.error) : *result.value->string();
    }
};

TEST_F(Elements, AnApplicationListsItsLiveWindowsFrontToBackWithRolesAndButtons) {
    // Window 13 is on the other Desktop; 14 is there too but minimised, so it is listed.
    EXPECT_EQ(windowNumbers(501), (std::vector<WindowNumber>{11, 12, 14}));
    const AXElement notes = window(501, 11);
    EXPECT_EQ(notes.id, 7u);  // the scenario's element id
    const AXElement dialog = window(501, 12);
    EXPECT_EQ(string(notes, "AXRole"), "AXWindow");
    EXPECT_EQ(string(notes, "AXSubrole"), "AXStandardWindow");
    EXPECT_EQ(string(dialog, "AXSubrole"), "AXDialog");
    EXPECT_EQ(string(notes, "AXDocument"), "file:///notes.md");
    EXPECT_EQ(ax.copyAttribute(notes, "AXIdentifier").error, axError::noValue);

    // Raising the dialog puts it in front.
    EXPECT_EQ(ax.performAction(dialog, "AXRaise"), 0);
    EXPECT_EQ(windowNumbers(501), (std::vector<WindowNumber>{12, 11, 14}));

    // A standard window has the four buttons; the dialog only the one its scenario names.
    auto zoom = ax.copyAttribute(notes, "AXZoomButton");
    // An assertion that stops the test, since the next lines dereference the button.
    ASSERT_EQ(zoom.error, 0);
    EXPECT_EQ(ax.copyAttribute(*zoom.value->element(), "AXEnabled").value, AXValue(true));
    EXPECT_EQ(ax.copyAttribute(*zoom.value->element(), "AXWindow").value, AXValue(notes));
    EXPECT_EQ(ax.copyAttribute(notes, "AXFullScreenButton").error, 0);
    auto close = ax.copyAttribute(dialog, "AXCloseButton");
    ASSERT_EQ(close.error, 0);
    EXPECT_EQ(string(*close.value->element(), "AXTitle"), "Close");
    EXPECT_EQ(ax.copyAttribute(dialog, "AXZoomButton").error, axError::noValue);
    EXPECT_EQ(ax.copyActionNames(*close.value->element()).names, names({"AXPress"}));

    // Focus as the World keeps it.
    const AXElement app = ax.application(501);
    // The raise above changed the window order and nothing else: 12 is in front, yet 11 is still
    // the focused and main window.
    EXPECT_EQ(ax.copyAttribute(app, "AXFocusedWindow").value, AXValue(notes));
    EXPECT_EQ(ax.copyAttribute(notes, "AXMain").value, AXValue(true));
    EXPECT_EQ(ax.copyAttribute(dialog, "AXFocused").value, AXValue(false));
    EXPECT_EQ(ax.copyAttribute(app, "AXFrontmost").value, AXValue(true));
}

TEST_F(Elements, ElementsAreEqualByPidAndIdWhateverObjectTheyAre) {
    const AXElement first = window(501, 11);
    const AXElement second = window(501, 11);
    EXPECT_EQ(first, second);
    // Two listings hand out separate objects for one window. Equality compares what they name,
    // while sameObject() compares the objects themselves, so code that keeps elements should
    // compare with ==.
    EXPECT_FALSE(first.sameObject(second));
    EXPECT_TRUE(first.sameObject(first));
    EXPECT_EQ(ax.systemWide(), ax.systemWide());
    EXPECT_NE(first, window(501, 12));
    EXPECT_NE(ax.application(501), ax.application(502));
}

TEST_F(Elements, ABatchedReadGivesEachAttributeOrItsOwnCode) {
    // The fault matches reads of "AXTitle" alone. window() reads "AXWindows", so it still works
    // with the fault in place.
    ASSERT_TRUE(world.addFault({"ax.copyAttribute", {{"attribute", "AXTitle"}}, FaultEffect::error(-25204),
                                std::nullopt, 0, std::nullopt}));
    const AXElement notes = window(501, 11);
    // The batch as a whole succeeds although three of its names fail. Results are matched by
    // position, so a failed name must still fill its slot: the second holds the fault's code, the
    // third the code for an unknown name, the fifth the code for an attribute without a value.
    auto batch = ax.copyMultipleAttributes(notes, names({"AXRole", "AXTitle", "AXNope", "AXPosition", "AXIdentifier"}));
    ASSERT_EQ(batch.error, 0);
    EXPECT_EQ(*batch.values, (std::vector<AXValue>{AXValue("AXWindow"), AXErrorValue{-25204}, AXErrorValue{-25205},
                                                   AXValue(Point{40, 60}), AXErrorValue{-25212}}));
}

TEST_F(Elements, SettableFlagsComeFromTheWindowKindAndTheScenario) {
    const AXElement notes = window(501, 11);
    const AXElement dialog = window(501, 12);
    const AXElement app = ax.application(501);
    // The expected pair is the error code, then the flag. {0, false} is a known attribute that
    // can't be set, while {-25205, false} is a name the element doesn't know.
    struct Case {
        AXElement element;
        const char* name;
        AXBool expected;
    } cases[] = {
        {notes, "AXPosition", {0, true}},  {notes, "AXSize", {0, true}},      {dialog, "AXSize", {0, false}},
        {notes, "AXTitle", {0, false}},    {notes, "AXNope", {-25205, false}}, {app, "AXFrontmost", {0, true}},
        {app, "AXEnhancedUserInterface", {0, true}}, {app, "AXWindows", {0, false}},
    };
    for (const auto& c : cases) EXPECT_EQ(ax.isAttributeSettable(c.element, c.name), c.expected) << c.name;

    // A scenario child marked settable takes a value of its own kind, and keeps it.
    auto children = ax.copyAttribute(dialog, "AXChildren");
    // The toolbar is the dialog's second child. The element is copied out of the array held by the
    // result above.
    const AXElement toolbar = *(*children.value->array())[1].element();
    EXPECT_EQ(ax.isAttributeSettable(toolbar, "AXValue"), (AXBool{0, true}));
    // The current value is a string, so the number 3 is refused though the attribute is settable.
    // The string "b" is then accepted and read back.
    EXPECT_EQ(ax.setAttribute(toolbar, "AXValue", AXValue(3)), axError::failure);
    EXPECT_EQ(ax.setAttribute(toolbar, "AXValue", AXValue("b")), 0);
    EXPECT_EQ(string(toolbar, "AXValue"), "b");
    auto fonts = ax.copyAttribute(toolbar, "AXChildren");
    EXPECT_EQ(string(*(*fonts.value->array())[0].element(), "AXTitle"), "Fonts");
}

TEST_F(Elements, QuitHiddenAndFrontmostApplicationsAnswerAsTheWorldSays) {
    // Both elements are taken before the application is hidden or quit, because window() could not
    // find 11 afterwards.
    const AXElement notes = window(501, 11);
    const AXElement app = ax.application(501);

    // Hidden: the windows leave "AXWindows" but stay reachable by element.
    ASSERT_TRUE(world.hide(501));
    EXPECT_TRUE(windowNumbers(501).empty());
    EXPECT_EQ(string(notes, "AXTitle"), "notes.md");
    EXPECT_EQ(ax.copyAttribute(app, "AXHidden").value, AXValue(true));
    EXPECT_EQ(ax.setAttribute(app, "AXHidden", AXValue(false)), 0);
    world.runUntilIdle();  // the app unhides a moment after it answers
    EXPECT_EQ(windowNumbers(501), (std::vector<WindowNumber>{11, 12, 14}));

    // "AXFocusedApplication" follows the frontmost application, however it came to the front.
    ASSERT_TRUE(world.activate(502));
    EXPECT_EQ(ax.copyAttribute(ax.systemWide(), "AXFocusedApplication").value, AXValue(ax.application(502)));
    EXPECT_EQ(world.state().frontmost, 502);
    // Unlike the unhide above, this shows in the next read without running the world.
    EXPECT_EQ(ax.setAttribute(app, "AXFrontmost", AXValue(true)), 0);
    EXPECT_EQ(ax.copyAttribute(ax.systemWide(), "AXFocusedApplication").value, AXValue(app));
    EXPECT_EQ(world.state().frontmost, 501);

    // Quit: every element of the application is invalid; the terminate notification reaches the main lane.
    bool terminated = false;
    // The flag is set when three things hold together: the notification carries an application,
    // its pid is 501, and the callback runs on the host's main queue. The callback's own parameter
    // hides the outer element of the same name.
    world.addWorkspaceObserver(host.pid(), std::string(didTerminateApplicationNotification),
                               [&](const std::string&, const std::optional<RunningApp>& app) {
                                   terminated = app && app->pid == 501 && host.mainQueue().isCurrent();
                               });
    // The world has to run until idle before the flag is read, so that the notification is
    // delivered.
    ASSERT_TRUE(world.quit(501));
    world.runUntilIdle();
    EXPECT_TRUE(terminated);
    EXPECT_EQ(ax.copyAttribute(app, "AXWindows").error, axError::invalidUIElement);
    EXPECT_EQ(ax.copyAttribute(notes, "AXTitle").error, axError::invalidUIElement);
    EXPECT_EQ(ax.setAttribute(notes, "AXPosition", AXValue(Point{0, 0})), axError::invalidUIElement);
    EXPECT_EQ(ax.performAction(notes, "AXRaise"), axError::invalidUIElement);
}

TEST_F(Elements, TheElementAtAPointIsTheDeepestOneThatHoldsIt) {
    // The fixture's world is already built, so the extra children go into a fresh copy of the
    // scenario, which gets a world and client of its own.
    Scenario scenario = scenarioOf(editorScenario);
    ElementState inner;
    inner.role = "AXButton";
    // Frames are in screen coordinates, not relative to the parent. The button covers x 60 to 80
    // and y 100 to 120, inside a group covering x 40 to 240 and y 80 to 280.
    inner.attributes = {{"AXPosition", JSONValue(JSONObject{{"x", JSONValue(60)}, {"y", JSONValue(100)}})},
                        {"AXSize", JSONValue(JSONObject{{"width", JSONValue(20)}, {"height", JSONValue(20)}})}};
    ElementState group;
    group.role = "AXGroup";
    group.attributes = {{"AXPosition", JSONValue(JSONObject{{"x", JSONValue(40)}, {"y", JSONValue(80)}})},
                        {"AXSize", JSONValue(JSONObject{{"width", JSONValue(200)}, {"height", JSONValue(200)}})}};
    group.children.push_back(inner);
    // Both push_back calls copy, so the button must be in the group before the group goes into the
    // window, and both before the scenario is moved into the world.
    scenario.state.apps[0].windows[0].children.push_back(group);
    World other(std::move(scenario));
    LocalHost client(other);
    Accessibility& access = client.accessibility();

    // (65, 105) lies in the window, the group and the button, and the button wins as the deepest.
    // (800, 600) is past the group's edges, so the answer there is window 11 itself. (1400, 880)
    // is in no window and gives noValue.
    auto deep = access.elementAtPosition(Point{65, 105});
    ASSERT_EQ(deep.error, 0);
    EXPECT_EQ(access.copyAttribute(*deep.value->element(), "AXRole").value, AXValue("AXButton"));
    auto window = access.elementAtPosition(Point{800, 600});
    EXPECT_EQ(access.copyAttribute(*window.value->element(), "AXRole").value, AXValue("AXWindow"));
    EXPECT_EQ(access.windowNumber(*window.value->element()).number, 11u);
    EXPECT_EQ(access.elementAtPosition(Point{1400, 880}).error, axError::noValue);
}

// A tree that names its own elements by path: a title element, a group that
// lists the window again (a cycle) and a button listed twice, with actions of its own.
TEST(ElementReferences, PathsNameElementsOfTheWindowAndMakeSharedNodesAndCycles) {
    // A "$child" path is a list of child indexes starting at the window. [] is the window itself,
    // [0] the static text, and [1, 1] the second child of the group, which is the button. The
    // group's third entry therefore repeats its second.
    World world(scenarioOf(R"({ "format": 1,
      "displays": [ { "id": 1, "frame": [0, 0, 1440, 900], "desktops": [1] } ],
      "apps": [ { "pid": 501, "bundle": "com.example.odd", "windows": [
        { "id": 11, "element": 7, "frame": [0, 25, 600, 400], "subrole": "AXDialog",
          "attributes": { "AXTitleUIElement": { "$child": [0] } },
          "children": [
            { "role": "AXStaticText", "actions": [] },
            { "role": "AXGroup", "actions": ["AXShowMenu", "Scroll"],
              "children": [ { "$child": [] }, { "role": "AXButton" }, { "$child": [1, 1] } ] } ] } ] } ],
      "trust": { "accessibility": ["org.kestrune.Kestrune"] } })"));
    LocalHost host(world);
    Accessibility& ax = host.accessibility();
    const AXElement window = listedWindow(ax, 501, 11);
    // The result is kept in a named variable because the array pointer below points into it.
    const AXResult childList = ax.copyAttribute(window, "AXChildren");
    const AXArray* children = childList.value->array();
    ASSERT_EQ(children->size(), 2u);
    const AXElement label = *(*children)[0].element();
    const AXElement group = *(*children)[1].element();

    EXPECT_EQ(ax.copyAttribute(window, "AXTitleUIElement").value, AXValue(label));
    // An explicit empty list means no actions. The button further down has no "actions" key and
    // gets "AXPress" by its role instead.
    EXPECT_EQ(ax.copyActionNames(label).names, std::vector<std::string>{});
    EXPECT_EQ(ax.copyActionNames(group).names, (std::vector<std::string>{"AXShowMenu", "Scroll"}));
    const AXResult innerList = ax.copyAttribute(group, "AXChildren");
    const AXArray* inner = innerList.value->array();
    ASSERT_EQ(inner->size(), 3u);
    EXPECT_EQ((*inner)[0], AXValue(window));  // the cycle
    EXPECT_EQ((*inner)[2], (*inner)[1]);
    EXPECT_EQ(ax.copyActionNames(*(*inner)[1].element()).names, std::vector<std::string>{"AXPress"});
    // The description marks the repeated window by its path, [], instead of writing its tree
    // again, which would never end.
    EXPECT_NE(world.describe().find("child again []"), std::string::npos);
    // The deepest-element walk does not go round the cycle.
    EXPECT_EQ(ax.elementAtPosition(Point{300, 200}).value, AXValue(window));
}

TEST(WindowTrees, BrowserAndToolbarWindowsCarryTheirTrees) {
    Scenario scenario = scenarioOf(R"({ "format": 1,
      "displays": [ { "id": 1, "frame": [0, 0, 1440, 900], "desktops": [1] } ],
      "apps": [ { "pid": 501, "bundle": "com.example.browser" } ],
      "trust": { "accessibility": ["org.kestrune.Kestrune"] } })");
    // These windows are added after the scenario text has been parsed, so they must be in place
    // before the scenario is moved into the world.
    scenario.state.apps[0].windows.push_back(
        browserWindow({.id = 11, .tabTitles = numberedTabs(3), .addressText = "example.org", .pageURL = "https://example.org/"}));
    scenario.state.apps[0].windows.push_back(toolbarWindow({.id = 12}));
    // Puts both windows on Desktop 1, the display's one Desktop, so that the application lists
    // them.
    for (auto& window : scenario.state.apps[0].windows) window.spaces = {1};
    World world(std::move(scenario));
    LocalHost host(world);
    Accessibility& ax = host.accessibility();
    // Returns the element by value, so it outlives the temporary result it is read from. An index
    // past the end throws and fails the test.
    const auto child = [&](const AXElement& parent, std::size_t index) {
        return *(*ax.copyAttribute(parent, "AXChildren").value->array()).at(index).element();
    };
    const AXElement browser = listedWindow(ax, 501, 11);
    // The browser's second child holds the tabs. Their titles count from 1, so index 2 is "Tab 3".
    const AXElement tabs = child(browser, 1);
    EXPECT_EQ(ax.copyAttribute(tabs, "AXChildren").value->array()->size(), 3u);
    EXPECT_EQ(ax.copyAttribute(child(tabs, 2), "AXTitle").value, AXValue("Tab 3"));
    EXPECT_EQ(ax.copyAttribute(child(tabs, 2), "AXSubrole").value, AXValue("AXTabButton"));
    // The address field sits three levels down, at the first child each time.
    EXPECT_EQ(ax.copyAttribute(child(child(child(browser, 0), 0), 0), "AXValue").value, AXValue("example.org"));

    const AXElement document = listedWindow(ax, 501, 12);
    // The title element is the same element as the first child, not a separate copy of it.
    EXPECT_EQ(ax.copyAttribute(document, "AXTitleUIElement").value, AXValue(child(document, 0)));
    // The layout's constants are child indexes: one finds the toolbar within the window, the other
    // the search field within the toolbar.
    const AXElement toolbar = child(document, ToolbarWindowLayout::toolbar);
    EXPECT_EQ(ax.copyAttribute(toolbar, "AXRole").value, AXValue("AXToolbar"));
    EXPECT_EQ(ax.copyAttribute(toolbar, "AXSize").value, AXValue(Size{900, 52}));
    EXPECT_TRUE(ax.isAttributeSettable(child(toolbar, ToolbarWindowLayout::search), "AXFocused").value);
    // Its own title-bar buttons, with frames, in place of the ones a standard window gets.
    EXPECT_EQ(ax.copyAttribute(document, "AXChildren").value->array()->size(), 6u);
}

}  // namespace
}  // namespace kestrune::sim
