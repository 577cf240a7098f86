/*
 * Drives a switcher controller through its hooks: which desktop it reports to quick jump, the
 * label map it hands out, which picks it commits, and what its bridge commands write to the log.
 * Three tests load a hand-made snapshot and set `visible` directly, so they need no panels; the
 * log test works on the windows of the simulated scenario. Controller calls run on the host's
 * lane, and `told` records the commit callbacks in the order they arrive.
 */
#include "tests/Kestrune/Switcher/SwitcherModelFixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kestrune {
namespace {

using namespace kestrune::testing;

// Repeats the uuid written inside the scenario's raw string, which cannot refer to this constant;
// keep the two equal.
constexpr const char* hookDisplay = "AAAA1111-0000";

// One display with Desktops 1 (current) and 2; Mail's, Safari's and Notes'
// windows 10, 11 and 12 on Desktop 1.
std::string hookScenario() {
    return R"({"format": 1, "displays": [
        {"id": 1, "uuid": "AAAA1111-0000", "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1, 2], "current": 1}],
      "apps": [
        {"pid": 601, "bundle": "com.apple.mail", "name": "Mail", "windows": [
          {"id": 10, "element": 1, "title": "Inbox", "frame": [40, 60, 900, 700], "spaces": [1]}]},
        {"pid": 602, "bundle": "com.apple.Safari", "name": "Safari", "windows": [
          {"id": 11, "element": 1, "title": "Mail \u2014 notes", "frame": [80, 80, 900, 700], "spaces": [1]}]},
        {"pid": 603, "bundle": "com.apple.Notes", "name": "Notes", "windows": [
          {"id": 12, "element": 1, "title": "Groceries", "frame": [120, 100, 600, 500], "spaces": [1]}]}],
      "trust": {"accessibility": ["org.kestrune.Kestrune"], "screenCapture": ["org.kestrune.Kestrune"]}})";
}

// Owns a simulated process and one controller on it. The callbacks capture `this`, so an instance
// has to stay where it was built for as long as the controller lives.
struct HookedSwitcher {
    HookedSwitcher() : process({}, "", hookScenario()) {
        // Mail becomes the active application before the controller is made, so the controller
        // starts with it in front.
        process.world->activate(601);
        lane([&] {
            controller = SwitcherController::make(process.context.get());
            controller->onCommit = [this](const SwitcherTarget& target) {
                told.push_back("commit " + std::to_string(target.window.windowID));
            };
            controller->onDidCommit = [this] { told.push_back("did commit"); };
        });
    }
    ~HookedSwitcher() {
        // The controller is released on the lane it was made on, while the process and its host
        // still exist.
        lane([&] { controller.reset(); });
    }
    void lane(const std::function<void()>& fn) {
        // The callable given to the lane returns a value and `fn` does not, so a constant fills
        // in. Callers read locals written by `fn` right after this returns, which means `fn` must
        // have finished by then.
        sim::onLane(*process.host, [&] {
            fn();
            return true;
        }, 0);
    }
    /// Shown (without panels) over a snapshot made by hand.
    void present(SwitcherSnapshot snapshot) {
        // Set by hand because `show` is not called. A test that wants a hidden switcher with a
        // loaded snapshot has to clear it after this call.
        controller->visible = true;
        controller->model.loadSnapshot(std::move(snapshot));
    }

    // Declared before the controller, so it is destroyed after it.
    SwitcherProcess process;
    std::shared_ptr<SwitcherController> controller;
    std::vector<std::string> told;
};

// Desktop 1: window 10; Desktop 2: windows 11 and 13; full-screen Desktop 5:
// window 12; unplaced: minimized window 20 and the program's utility window 30.
SwitcherSnapshot hookSnapshot() {
    // The pid is the same 601 as Mail's windows, so `isUtility` is what sets this window apart
    // from them.
    SwitcherWindow utility = switcherWindow(30, "Kestrune", "Settings", 601);
    utility.isUtility = true;
    SwitcherDesktop fullScreen = switcherDesktop(5, 0, {switcherWindow(12, "Notes", "Groceries", 603)});
    fullScreen.isFullscreen = true;
    SwitcherMonitor monitor = switcherMonitor(
        1, hookDisplay,
        {switcherDesktop(1, 1, {switcherWindow(10, "Mail", "Inbox", 601)}, true),
         switcherDesktop(2, 2, {switcherWindow(11, "Safari", "", 602), switcherWindow(13, "Safari", "News", 602)}),
         fullScreen});
    // These windows belong to the monitor but to no desktop, so their Space has to come from
    // somewhere else: the canvas home for 20, the display's current Space for 30.
    monitor.unplaced = {switcherWindow(20, "Mail", "Draft", 601), utility};
    SwitcherSnapshot snapshot;
    snapshot.monitors = {monitor};
    return snapshot;
}

TEST(SwitcherHooks, TheQuickJumpDesktopIsTheOneTheCursorIsOn) {
    HookedSwitcher s;
    s.lane([&] {
        SwitcherController& c = *s.controller;
        // Answers for window 20 alone. The keys expected for 11 and 30 must therefore come from
        // the snapshot.
        c.canvasHome = [](WindowNumber window) -> std::optional<SpaceKey> {
            if (window == 20) return SpaceKey{hookDisplay, 2};
            return std::nullopt;
        };
        EXPECT_FALSE(c.quickJumpDesktopKey()) << "hidden";
        s.present(hookSnapshot());
        // Clears whatever the load selected. The switcher is visible by now, so the missing key is
        // due to the selection and not to being hidden.
        c.model.setSelectedID(std::nullopt);
        EXPECT_FALSE(c.quickJumpDesktopKey()) << "nothing selected";
        struct Row {
            SwitcherItemID item;
            std::optional<SpaceKey> key;
        };
        // Window 11 gives Space 2 although Space 1 is current, because its own desktop decides.
        // Desktop 9 and window 99 are not in the snapshot and give no key.
        const Row rows[] = {
            {SwitcherItemID::desktop(2), SpaceKey{hookDisplay, 2}},
            {SwitcherItemID::desktop(9), std::nullopt},
            {SwitcherItemID::window(11), SpaceKey{hookDisplay, 2}},
            {SwitcherItemID::window(20), SpaceKey{hookDisplay, 2}},  // placed on a canvas
            {SwitcherItemID::window(30), SpaceKey{hookDisplay, 1}},  // its display's current Space
            {SwitcherItemID::window(99), std::nullopt},
        };
        for (const Row& row : rows) {
            c.model.setSelectedID(row.item);
            EXPECT_EQ(c.quickJumpDesktopKey(), row.key);
        }
        // Window 20 had a key a moment ago through this hook. Calling an empty `std::function`
        // throws, so the controller has to test it first and report no key.
        c.canvasHome = nullptr;
        c.model.setSelectedID(SwitcherItemID::window(20));
        EXPECT_FALSE(c.quickJumpDesktopKey()) << "no canvas home to ask";
    });
}

TEST(SwitcherHooks, TheSwitchersJumpMapLabelsTheDesktopsValidWindows) {
    HookedSwitcher s;
    // Offers indexes 0 to 29, so the one window that is kept can take the first address,
    // `Direct{0}`.
    const std::set<int> every{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                              15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
    std::optional<QuickJumpSnapshot> map;
    s.lane([&] {
        SwitcherController& c = *s.controller;
        EXPECT_FALSE(c.spatialJumpMap(hookDisplay, 2, every)) << "hidden";
        s.present(hookSnapshot());
        EXPECT_FALSE(c.spatialJumpMap(hookDisplay, 2, every)) << "no validity check, nothing kept";
        // Desktop 2 holds windows 11 and 13. Refusing 13 leaves one target and one map entry, both
        // for 11.
        c.quickJumpTargetIsValid = [](const SwitcherTarget& target) { return target.window.windowID != 13; };
        // The check is in place now, so the missing map comes from the display, which the snapshot
        // does not have.
        EXPECT_FALSE(c.spatialJumpMap("BBBB2222-0000", 2, every));
        map = c.spatialJumpMap(hookDisplay, 2, every);
    });
    ASSERT_TRUE(map);
    EXPECT_EQ(map->key, (SpaceKey{hookDisplay, 2}));
    ASSERT_EQ(map->targets.size(), 1u);
    EXPECT_EQ(map->targets.at(11).title, "Safari") << "an untitled window by its application";
    ASSERT_EQ(map->map.entries.size(), 1u);
    EXPECT_EQ(map->map.entries[0].id, 11u);
    EXPECT_EQ(map->map.entries[0].address, SpatialJump::Address(SpatialJump::Direct{0}));
    s.lane([&] {
        EXPECT_TRUE(map->validContext());
        EXPECT_TRUE(map->targets.at(11).valid());
        // The pick goes through the switcher's own commit.
        map->targets.at(11).select();
    });
    EXPECT_EQ(s.told, (std::vector<std::string>{"commit 11", "did commit"}));
    // The commit hid the switcher. A map kept past that point must refuse both as a whole and for
    // each target, or a late pick could act on a closed switcher.
    s.lane([&] {
        EXPECT_FALSE(s.controller->visible);
        EXPECT_FALSE(map->validContext());
        EXPECT_FALSE(map->targets.at(11).valid());
    });
}

TEST(SwitcherHooks, APickedLabelCommitsOnlyAWindowStillThereForThatDesktop) {
    // One pick and its circumstances. `display` and `space` name the desktop the label was made
    // for, which may differ from where the window is now; `valid` is the answer of the validity
    // check, and `commits` the expected outcome.
    struct Row {
        const char* what;
        bool visible;
        WindowNumber window;
        const char* display;
        SpaceId space;
        std::optional<SpaceId> home;  // the canvas home of the window, on this display
        bool valid;
        bool commits;
    };
    // Window 11 sits on Space 2 while its label was made for Space 1. It commits when its canvas
    // home is Space 1 and is refused when the home is Space 2. Full-screen window 12 is refused
    // even with a home on Space 1.
    const Row rows[] = {
        {"hidden", false, 10, hookDisplay, 1, std::nullopt, true, false},
        {"an unknown window", true, 99, hookDisplay, 1, std::nullopt, true, false},
        {"another display", true, 10, "BBBB2222-0000", 1, std::nullopt, true, false},
        {"refused by the check", true, 10, hookDisplay, 1, std::nullopt, false, false},
        {"the same Space", true, 10, hookDisplay, 1, std::nullopt, true, true},
        {"another Space, homed there", true, 11, hookDisplay, 1, 1, true, true},
        {"another Space, homed elsewhere", true, 11, hookDisplay, 1, 2, true, false},
        {"a full-screen window homed there", true, 12, hookDisplay, 1, 1, true, false},
        {"a utility window", true, 30, hookDisplay, 1, std::nullopt, true, true},
    };
    for (const Row& row : rows) {
        // A fresh switcher for each row, since a commit hides it and adds to `told`.
        HookedSwitcher s;
        s.lane([&] {
            SwitcherController& c = *s.controller;
            s.present(hookSnapshot());
            // Has to follow `present`, which sets it to true.
            c.visible = row.visible;
            c.quickJumpTargetIsValid = [valid = row.valid](const SwitcherTarget&) { return valid; };
            c.canvasHome = [home = row.home](WindowNumber) -> std::optional<SpaceKey> {
                if (!home) return std::nullopt;
                return SpaceKey{hookDisplay, *home};
            };
            c.quickJumpSelect(row.window, row.display, row.space);
        });
        // A refused pick must leave `told` empty, so "did commit" may not arrive without a commit
        // either.
        const std::vector<std::string> committed{"commit " + std::to_string(row.window), "did commit"};
        EXPECT_EQ(s.told, row.commits ? committed : std::vector<std::string>{}) << row.what;
    }
}

TEST(SwitcherHooks, TheBridgesDumpMatchAndSelectReportThroughTheLog) {
    HookedSwitcher s;
    s.lane([&] {
        SwitcherController& c = *s.controller;
        c.floatSwitcherDump();
        c.show(false, false, false);
        c.floatSwitcherDump();
        c.hide(false, false);
        // The float set arrives through a callable and leaves out window 12, so Notes is missing
        // from the dumped ids.
        c.showFloats([] { return std::set<WindowNumber>{10, 11}; }, 1);
        c.floatSwitcherDump();
        // Just window 10 is titled "Inbox", so the query narrows the ids from 10 and 11 to 10 and
        // the selection has to land there.
        c.model.insertQueryText("inbox");
        c.floatSwitcherDump();
    });
    const auto dumps = s.process.logLines("floatSwitcher");
    ASSERT_EQ(dumps.size(), 4u);
    EXPECT_EQ(dumps[0], "floatSwitcher inactive");
    EXPECT_EQ(dumps[1], "floatSwitcher inactive") << "shown, but not the float switcher";
    // The compared text stops after the first digit of the selected id, so a selection of either
    // 10 or 11 passes.
    EXPECT_EQ(dumps[2].rfind("floatSwitcher ids=[10,11] selected=window(1", 0), 0u) << dumps[2];
    EXPECT_EQ(dumps[3], "floatSwitcher ids=[10] selected=window(10)");

    s.lane([&] {
        SwitcherController& c = *s.controller;
        // Hidden first, so the check after the matches can tell whether one of them opened the
        // switcher.
        c.hide(false, false);
        // "ma" finds Mail by its name and Safari's window by its title. The letters "ml" do not
        // stand together in "Mail", so exact mode finds nothing, and an empty query lists all
        // three windows.
        c.switcherMatch("ma", std::nullopt);
        c.switcherMatch("ml", SwitcherSearch::Mode::exact);
        c.switcherMatch(" ma", SwitcherSearch::Mode::fuzzy);
        c.switcherMatch("", std::nullopt);
        EXPECT_FALSE(c.visible) << "the match shows nothing";
    });
    EXPECT_EQ(s.process.logLines("switcherMatch"),
              (std::vector<std::string>{"switcherMatch 'ma' n=2 \u2192 [Mail#10, Safari#11]",
                                        "switcherMatch 'ml' n=0 \u2192 []",
                                        "switcherMatch ' ma' n=2 \u2192 [Mail#10, Safari#11]",
                                        "switcherMatch '' n=3 \u2192 [Mail#10, Safari#11, Notes#12]"}));

    // Both start as the opposite of the expected result, so the checks fail if the calls do not
    // run.
    bool selected = false;
    bool unknown = true;
    s.lane([&] {
        // Works with the switcher hidden and leaves it hidden. An id missing from the enumeration
        // returns false and adds a log line, but no commit.
        selected = s.controller->switcherSelect(10);
        unknown = s.controller->switcherSelect(99);
        EXPECT_FALSE(s.controller->visible);
    });
    EXPECT_TRUE(selected);
    EXPECT_FALSE(unknown);
    EXPECT_EQ(s.told, (std::vector<std::string>{"commit 10", "did commit"}));
    EXPECT_EQ(s.process.logLines("switcherSelect"),
              (std::vector<std::string>{"switcherSelect: committing wid 10 'Mail' D1 current=true",
                                        "switcherSelect: wid 99 not enumerated in snapshot"}));
}

}  // namespace
}  // namespace kestrune
