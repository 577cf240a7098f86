/*
 * Runs the Settings window in a simulated process and compares the pane's own fields, the text in
 * the placed view tree and the configuration file on disk. A setting goes from the file into the
 * store, from there into the pane's mirror fields, and then into the rows. The tests reach the
 * pane through `run`, which works on the main lane and lets the world go idle. Notifications and
 * file writes follow on the virtual clock, so a test advances it before reading their results.
 * Reloads need the window shown, so the tests of them call `show`.
 */
#include "tests/Kestrune/Preferences/SettingsWindowScene.hpp"

#include "Kestrune/Preferences/GeneralSettingsView.hpp"
#include "Kestrune/Views/PanelScrollEvent.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewScrollReader.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

// The pane behind nine tabs in the Settings window: its sections per tab,
// the mirrors loaded by the reading rule and reloaded while the window
// shows, the Layout tab's gap rows, and the scroll to a section.

namespace kestrune {
namespace {

using Tab = PreferencesWindowController::Tab;
using testing::SettingsWindowScene;

// Takes the configuration text before the environment, the reverse of the base class. The base
// writes the text to disk before it makes the controller, so the pane starts from it.
struct PaneScene : SettingsWindowScene {
    explicit PaneScene(const std::string& config = "", const std::map<std::string, std::string>& environment = {})
        : SettingsWindowScene(environment, {}, config) {}
    GeneralSettingsView& pane() { return rootView().generalPane(); }
    std::vector<std::string> headers(Tab tab) {
        return run([&] {
            std::vector<std::string> out;
            for (const auto& section : pane().tabSections(tab, ViewEnvironment{})) out.push_back(section.header);
            return out;
        });
    }
    // Returns the value together with whether the configuration sets it explicitly. If the store
    // has no answer for the key, the result is a default value and false, so a comparison fails
    // without dereferencing an empty reply.
    std::pair<JSONValue, bool> setting(const std::string& key) {
        return run([&] {
            auto reply = context->sharedConfigStore()->value(key);
            return reply ? std::pair{reply->value, reply->explicit_} : std::pair{JSONValue(), false};
        });
    }
};

TEST(SettingsPane, EachTabShowsItsSections) {
    using Headers = std::vector<std::string>;
    // Labs expects one section with an empty header. That is not the same as the empty lists
    // below, where the pane gives the tab no section at all.
    const struct {
        Tab tab;
        Headers headers;
    } tabs[] = {
        {Tab::general, {"Everyday", "Menu Bar", "More"}},
        {Tab::layout, {"Gaps", "Movement", "Moving", "Strip", "New windows", "Displays"}},
        {Tab::mouse, {"Screen edges", "Dragging", "Gestures"}},
        {Tab::focus, {"Limelight", "Focused-Window Border"}},
        {Tab::minimap, {"Minimap", "Displays", "Switcher", "Window previews"}},
        {Tab::desktops, {"Switching", "Names"}},
        {Tab::labs, {""}},
        {Tab::advanced,
         {"Config file", "Command-line tool", "Fine tuning", "macOS tweaks", "Performance", "Diagnostics",
          "Experimental"}},
        {Tab::developer, {}},
        {Tab::keyboard, {}},
        {Tab::rules, {}},
        {Tab::permissions, {}},
        {Tab::about, {}},
    };
    PaneScene scene;
    for (const auto& t : tabs) EXPECT_EQ(scene.headers(t.tab), t.headers) << PreferencesWindowController::caseName(t.tab);
    PaneScene bridged("", {{"KESTRUNE_BRIDGE", "1"}});
    EXPECT_EQ(bridged.headers(Tab::developer), Headers{"Diagnostics"});
    // Scroll targets name a section by its id and not by its header: "Focused-Window Border" is
    // reached as "border".
    const auto ids = scene.run([&] {
        std::vector<std::string> out;
        for (const auto& section : scene.pane().tabSections(Tab::focus, ViewEnvironment{})) out.push_back(section.id);
        return out;
    });
    EXPECT_EQ(ids, (std::vector<std::string>{"limelight", "border"}));
}

// The Mouse tab's "Displays" section follows the displays connected while
// the window shows, without reopening it.
TEST(SettingsPane, TheMouseTabsDisplaysSectionFollowsTheConnectedDisplays) {
    constexpr const char* twoDisplays = R"({"format": 1, "os": {"major": 15, "minor": 0},
  "displays": [{"id": 1, "uuid": "A", "frame": [0, 0, 1920, 1080], "menuBar": 25, "desktops": [1]},
               {"id": 2, "uuid": "B", "frame": [1920, 0, 1080, 1920], "desktops": [2]}]})";
    testing::SettingsWindowScene scene({}, {}, "", {}, twoDisplays);
    scene.show(Tab::mouse);
    const auto shown = [&] { return scene.run([&] { return scene.probe().byID("settings.mouse.displays") != nullptr; }); };
    EXPECT_TRUE(shown());
    // This has to be a copy taken while the display is connected, because the display leaves the
    // world's state before it is added again.
    sim::DisplayState second = scene.world.state().displays.at(1);
    // Plugged back in, it comes with a Desktop of its own.
    second.desktops = {sim::DesktopState{5, sim::SpaceType::user, {}}};
    second.current = 5;
    // Read before the display goes, so the later comparison shows that the removal raised the
    // counter. By how much is left open.
    const std::uint64_t tick = scene.run([&] { return scene.rootView().generalPane().refreshTick; });
    ASSERT_TRUE(scene.world.removeDisplay(2));
    scene.world.advance(0.5);
    EXPECT_FALSE(shown());
    EXPECT_GT(scene.run([&] { return scene.rootView().generalPane().refreshTick; }), tick);
    ASSERT_TRUE(scene.world.addDisplay(second));
    scene.world.advance(0.5);
    EXPECT_TRUE(shown());
    const auto rows = scene.run([&] { return scene.rootView().generalPane().displayRows(); });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].label, "Display 2 \xE2\x80\x94 Portrait");
}

// A wheel scrolls the scroll view shown under the pointer, not one of a
// layer kept hidden above it (as the Settings window keeps its panes).
TEST(SettingsPane, TheWheelSkipsAHiddenLayerAbove) {
    PaneScene scene;
    scene.run([&] {
        // Content 600 high in a view 100 high leaves 500 to scroll, so an offset of 30 is not cut
        // short. The two layers differ in id, opacity and hit testing.
        const auto scroller = [](std::string id, double opacity) {
            ViewNode column;
            column.kind = ViewNode::Kind::vstack;
            column.fixedHeight = 600;
            column.fixedWidth = 200;
            ViewNode view = ViewScrollReader{id, std::move(column)}.node();
            view.fixedHeight = 100;
            view.fixedWidth = 200;
            ViewNode layer;
            layer.kind = ViewNode::Kind::vstack;
            layer.opacity = opacity;
            layer.allowsHitTesting = opacity > 0;
            layer.children.push_back(std::move(view));
            return layer;
        };
        ViewHost view(scene.context->textSystem(), [] { return 0.0; });
        view.setRoot(
            [&] {
                ViewNode stack;
                stack.kind = ViewNode::Kind::zstack;
                stack.alignment = ViewNode::Alignment::topLeading;
                stack.children.push_back(scroller("shown", 1));
                // Added last, so it lies above the shown layer. Both are 200 by 100 from the same
                // top left corner, so the pointer at (100, 50) is over both.
                stack.children.push_back(scroller("hidden", 0));
                return stack;
            },
            200);
        EXPECT_TRUE(view.scroll(PanelScrollEvent{Point{100, 50}, 0, -30, true}));
        EXPECT_EQ(view.scrollOffset("shown"), 30);
        EXPECT_EQ(view.scrollOffset("hidden"), 0);
        return true;
    });
}

// The number rows follow the user's locale: a change of it rebuilds the pane.
TEST(SettingsPane, ALocaleChangeRebuildsTheNumberRows) {
    // Written out, 1234 has a thousands separator, and that is what differs between the two
    // locales. A gap such as 8 would read the same before and after the change.
    PaneScene scene("config-version = 1\n[layout]\ninner-gap = 1234\n");
    scene.show(Tab::layout);
    EXPECT_EQ(scene.run([&] { return scene.probe().text("settings.layout.gap.inner.value"); }), "1,234 pt");
    scene.world.setLocale("de_DE");
    scene.world.advance(0.5);
    EXPECT_EQ(scene.run([&] { return scene.probe().text("settings.layout.gap.inner.value"); }), "1.234 pt");
}

TEST(SettingsPane, TheMirrorsLoadByTheReadingRule) {
    PaneScene scene(R"(config-version = 1
[layout]
inner-gap = 12
outer-gap-vertical = 4.5
[previews]
size = "xl"
)");
    // The window has not been shown here, so the mirrors were loaded when the pane was made. That
    // first load leaves `refreshTick` at 0.
    scene.run([&] {
        GeneralSettingsView& pane = scene.pane();
        EXPECT_EQ(pane.innerGap, 12.0) << "an integer as a double";
        EXPECT_EQ(pane.outerGapH, 0);
        EXPECT_EQ(pane.outerGapV, 4.5);
        EXPECT_EQ(pane.windowPreviewSize, WindowPreviewSize::xl);
        EXPECT_TRUE(pane.minimapWakeOnNavigation) << "not set: the fallback";
        EXPECT_EQ(pane.windowPreviewHoverDelay, 0.5);
        EXPECT_EQ(pane.refreshTick, 0u);
        EXPECT_FALSE(pane.requiredAccessReady);
        return true;
    });
}

TEST(SettingsPane, OneInnerGapClickWritesOnceAndTheNotificationReloadsWithoutWriting) {
    PaneScene scene;
    scene.show(Tab::layout);
    const std::uint64_t shown = scene.run([&] { return scene.pane().refreshTick; });
    EXPECT_EQ(shown, 1u) << "showing the window raises the counter once";
    EXPECT_EQ(scene.run([&] { return scene.probe().text("settings.layout.gap.inner.value"); }), "8 pt");
    scene.run([&] { return scene.probe().step("settings.layout.gap.inner.stepper", +1); });
    EXPECT_EQ(scene.setting("layout.inner-gap"), std::pair(JSONValue(9.0), true));
    // Counts the controller's callback for changed settings. It is checked again at the end, since
    // a reload that wrote its value back would raise it to 2.
    EXPECT_EQ(scene.settingsChanges, 1);
    scene.world.advance(0.3);
    EXPECT_NE(scene.configFile().find("inner-gap = 9.0"), std::string::npos) << scene.configFile();
    scene.run([&] {
        EXPECT_EQ(scene.pane().refreshTick, shown + 1) << "the notification that follows";
        EXPECT_EQ(scene.pane().innerGap, 9.0);
        EXPECT_EQ(scene.probe().text("settings.layout.gap.inner.value"), "9 pt");
        return true;
    });
    EXPECT_EQ(scene.settingsChanges, 1) << "nothing more written";
}

TEST(SettingsPane, HiddenNothingHappensAndAReloadWhileShownWritesNothingBack) {
    PaneScene scene;
    scene.run([&] {
        // Set on the store directly and not through the pane's controls, so the controller's
        // callback does not run and `settingsChanges` is still 0 at the end.
        scene.context->sharedConfigStore()->set("minimap.fade-delay", JSONValue(3.0));
        return true;
    });
    scene.world.advance(0.3);
    EXPECT_EQ(scene.run([&] { return scene.pane().refreshTick; }), 0u) << "hidden: nothing";
    EXPECT_EQ(scene.run([&] { return scene.pane().minimapFadeDelay; }), 2.0);
    scene.show(Tab::minimap);
    EXPECT_EQ(scene.run([&] { return scene.pane().minimapFadeDelay; }), 3.0) << "caught up when shown";
    // Changes the file behind the store's back; `reload` makes the store read it. The delay of 4.5
    // differs from the earlier 2.0 and 3.0, so it can only come from here.
    std::ofstream(scene.root + "/config.toml") << "config-version = 1\n[minimap]\nfade-delay = 4.5\nalways-show = true\n";
    scene.run([&] {
        scene.context->sharedConfigStore()->reload();
        return true;
    });
    scene.world.advance(0.3);
    // Taken after the reload has settled. The further second gives a late write time to show up
    // before the texts are compared.
    const std::string before = scene.configFile();
    scene.world.advance(1);
    scene.run([&] {
        EXPECT_EQ(scene.pane().minimapFadeDelay, 4.5);
        EXPECT_TRUE(scene.pane().minimapAlwaysShow);
        return true;
    });
    EXPECT_EQ(scene.configFile(), before) << "no write back";
    EXPECT_EQ(scene.settingsChanges, 0);
}

TEST(SettingsPane, AScrollTargetIsServedOnceOnItsTabAndOtherTargetsStay) {
    PaneScene scene;
    std::vector<std::string> scrolled;
    scene.run([&] {
        // The recorder must be in place before `show`, because showing the window already serves
        // the target.
        scene.pane().scrollTo = [&](const std::string& target) { scrolled.push_back(target); };
        return true;
    });
    scene.show(std::nullopt, "border");
    EXPECT_EQ(scene.tab(), Tab::focus);
    EXPECT_EQ(scrolled, std::vector<std::string>{"border"});
    EXPECT_EQ(scene.scrollTarget(), std::nullopt) << "served once";
    scene.run([&] {
        scene.model().setTab(Tab::layout);
        // "limelight" belongs to the Focus tab while Layout is current, so the direct call below
        // leaves it in the model. The change to Focus is what gets it served.
        scene.model().setScrollTarget("limelight");
        scene.pane().consumeScrollTarget("limelight");
        EXPECT_EQ(scene.model().scrollTarget(), std::optional<std::string>("limelight")) << "another tab: it stays";
        scene.model().setTab(Tab::focus);
        return true;
    });
    scene.world.advance(0);
    EXPECT_EQ(scrolled, (std::vector<std::string>{"border", "limelight"})) << "served when its tab shows";
    scene.run([&] {
        scene.model().setScrollTarget("general");
        scene.pane().consumeScrollTarget("general");
        // The model's target is "general" by now, so a request for "limelight" scrolls nothing
        // although its tab is current. A request must match the target the model holds.
        scene.pane().consumeScrollTarget("limelight");
        return true;
    });
    EXPECT_EQ(scene.scrollTarget(), std::optional<std::string>("general")) << "no tab's: never cleared";
    EXPECT_EQ(scrolled.size(), 2u);
}

}  // namespace
}  // namespace kestrune
