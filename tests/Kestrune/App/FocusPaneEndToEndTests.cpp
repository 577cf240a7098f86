/*
 * Each test launches the whole program inside a simulated World, changes a setting through the
 * Settings window, and then looks for the effect outside that window. A change goes from a probed
 * control to the shared config store, on to the limelight, border or minimap code, and finally to
 * the brightness levels and panels the World holds. The steps depend on order: a tab has to be
 * shown before its controls can be probed, and the World has to advance after a change before its
 * effect can be read.
 */
#include "tests/Kestrune/App/AppDelegateFixture.hpp"
#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/Overlays/BorderController.hpp"
#include "Kestrune/Preferences/GeneralSettingsView.hpp"
#include "Kestrune/Preferences/PreferencesRootView.hpp"
#include "Kestrune/Preferences/PreferencesWindowController.hpp"
#include "Kestrune/Views/ViewProbe.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The Limelight & Border and Minimap tabs on a launched program: the
// intensity slider dims the windows not focused, the border's thickness
// reaches the ring, Settings opened on the border section scrolls there, and
// a display's minimap switch closes its minimap at the re-layout after it.

namespace kestrune {
namespace {

using Tab = PreferencesWindowController::Tab;

// The windows themselves on the strip: macOS 15, no tile hosts.
std::string windowsScenario() {
    // The edit finds its place by exact text, spacing included. If the shared scenario no longer
    // held that text, find would give npos and replace would throw std::out_of_range, so the test
    // could not go on with the wrong system version.
    std::string scenario = tileHostingScenario;
    const std::string newest = "\"major\": 27";
    scenario.replace(scenario.find(newest), newest.size(), "\"major\": 15");
    return scenario;
}

// Construction runs the whole launch, so a test begins with the window manager's startup awaited
// and two more seconds of World time behind it.
struct LaunchedSettings : DelegateProgram {
    explicit LaunchedSettings(const std::string& config = "") : DelegateProgram({"kestrune"}, config, windowsScenario()) {
        create();
        world.scheduler().setRealWaitLimit(0.05);
        finishLaunching();
        world.advanceUntil([&] { return delegate->windowManager->startup.started; }, 5);
        world.advance(2.0);
    }
    // The half second lets the window lay out the chosen tab, so that a probe made next finds that
    // tab's controls.
    void show(Tab tab, std::optional<std::string> target = std::nullopt) {
        now([&](AppDelegate& d) { d.preferences().show(tab, target); });
        world.advance(0.5);
    }
    // Each call makes a new probe from the view as it is now, and the probe lives only as long as
    // the action. The World advances after the action returns, so the effects of a change belong
    // in a later check, not inside the action itself.
    void act(const std::function<void(ViewProbe&)>& action) {
        now([&](AppDelegate& d) {
            ViewProbe probe(d.preferences().hosting().view());
            action(probe);
        });
        world.advance(0.5);
    }
};

TEST(FocusPaneEndToEnd, TheIntensitySliderDimsTheUnfocusedWindows) {
    LaunchedSettings program;
    program.show(Tab::focus);
    // A negative level means dimmed here; windows at zero or above are left out. Each call reads
    // the World again, so the same lambda serves before and after the change.
    const auto dimmed = [&] {
        std::vector<WindowNumber> out;
        for (const auto& [window, level] : program.world.state().brightness)
            if (level < 0) out.push_back(window);
        return out;
    };
    EXPECT_TRUE(dimmed().empty()) << "0% is off";
    // The drag runs in fractions of the track, from its start to its middle, and the middle is
    // stored as 0.5.
    program.act([](ViewProbe& probe) { EXPECT_TRUE(probe.dragSlider("settings.focus.intensity", {0, 0.5})); });
    EXPECT_EQ(program.onLaneNow([&] {
        return program.context->sharedConfigStore()->value("limelight.intensity")->value;
    }), JSONValue(0.5));
    // Back in the editor, with the settings window behind.
    program.world.activate(501);
    program.world.advance(0.5);
    const std::vector<WindowNumber> dim = dimmed();
    EXPECT_FALSE(dim.empty()) << "the limelight dims what is not focused";
    // Without a canvas or a focused window this gives nullopt, which the assertion below catches
    // before the value is dereferenced.
    const std::optional<WindowNumber> focused = program.onLaneNow([&] {
        const auto canvases = program.delegate->windowManager->currentCanvases();
        const auto window = canvases.empty() ? nullptr : canvases.front().first->focusedWindow();
        return window ? std::optional(window->windowID) : std::nullopt;
    });
    ASSERT_TRUE(focused);
    EXPECT_EQ(std::count(dim.begin(), dim.end(), *focused), 0) << "the focused window stays bright";
}

TEST(FocusPaneEndToEnd, TheBorderSwitchAndThicknessReachTheRing) {
    LaunchedSettings program;
    program.show(Tab::focus);
    program.act([](ViewProbe& probe) { EXPECT_TRUE(probe.toggle("settings.focus.border.enabled")); });
    // Thickness 8 on the track from 1 to 20.
    program.act([](ViewProbe& probe) {
        // A thickness t sits at (t - 1) / 19 of the track, so the drag starts at 3, which is 2/19,
        // and ends at 8, which is 7/19.
        EXPECT_TRUE(probe.dragSlider("settings.focus.border.thickness", {2.0 / 19, 7.0 / 19}));
    });
    EXPECT_EQ(program.onLaneNow([&] {
        return program.context->sharedConfigStore()->value("border.width")->value;
    }), JSONValue(8.0));
    program.world.activate(501);
    program.world.advance(0.5);
    program.now([&](AppDelegate& d) {
        BorderController& border = *d.border;
        EXPECT_EQ(border.styleWidth, 8);
        // One ring of the right width on some display is enough; the loop does not ask that all
        // the panels have it.
        bool drawn = false;
        for (const auto& [display, panel] : border.panels)
            if (panel->ring().shape().lineWidth == 8) drawn = true;
        EXPECT_TRUE(drawn) << "the ring is drawn 8 pt wide";
        const auto canvases = d.windowManager->currentCanvases();
        const auto focused = canvases.front().first->focusedWindow();
        EXPECT_TRUE(focused && border.isRingVisible(focused->windowID));
    });
}

TEST(FocusPaneEndToEnd, OpenedOnTheBorderSectionItScrollsThereOnce) {
    LaunchedSettings program;
    std::vector<std::string> scrolled;
    program.now([&](AppDelegate& d) {
        GeneralSettingsView& pane = d.preferences().rootView().generalPane();
        // The capture copies the pane's own handler before the assignment replaces it, so the
        // wrapper records the target and still passes it on.
        pane.scrollTo = [&scrolled, original = pane.scrollTo](const std::string& target) {
            scrolled.push_back(target);
            if (original) original(target);
        };
        // No tab is named: the section alone has to lead to the focus tab.
        d.preferences().show(std::nullopt, std::string("border"));
    });
    program.world.advance(0.5);
    EXPECT_EQ(program.onLaneNow([&] { return program.delegate->preferences().model().tab(); }), Tab::focus);
    // Comparing the whole list also fails on a second scroll, which a search for the entry would
    // miss.
    EXPECT_EQ(scrolled, std::vector<std::string>{"border"});
    EXPECT_EQ(program.onLaneNow([&] { return program.delegate->preferences().model().scrollTarget(); }), std::nullopt);
}

TEST(FocusPaneEndToEnd, ADisplaysMinimapSwitchClosesItsMinimapAndPinningGreysTheFade) {
    // Pinning keeps the minimap on screen from launch, so the first assertion does not depend on
    // any navigation to wake it.
    LaunchedSettings program("[minimap]\nalways-show = true\n");
    const std::string display = "HHHHHHHH-7777";
    const auto shown = [&] { return program.onLaneNow([&] { return program.delegate->minimap->isShown(display); }); };
    const auto visiblePanels = [&] {
        std::size_t count = 0;
        for (const auto& [number, panel] : program.world.state().panels) count += panel.visible;
        return count;
    };
    ASSERT_TRUE(shown());
    program.show(Tab::minimap);
    // Counted once Settings is already open, so that opening it cannot blur the difference of one
    // checked at the end.
    const std::size_t before = visiblePanels();
    program.now([](AppDelegate& d) {
        ViewProbe probe(d.preferences().hosting().view());
        EXPECT_FALSE(probe.enabled("settings.minimap.wakeOnNavigation")) << "pinned, the fade group is greyed";
        EXPECT_TRUE(probe.toggle("settings.minimap.display.HHHHHHHH-7777"));
    });
    program.world.advance(0.5);
    EXPECT_FALSE(shown());
    EXPECT_EQ(visiblePanels(), before - 1) << "its panel leaves the screen";
}

}  // namespace
}  // namespace kestrune
