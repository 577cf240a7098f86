/*
 * These tests cover how a change of strip on one display makes the other select the strip at the
 * same position, and the menu and bridge that set a strip's centering. `SyncProgram` lays strips
 * by hand on both displays, `moveOnLeft` moves the focus on the left and runs the sync, and
 * `rightFocus` tells whether the right canvas followed. Window 21, the right side's starting
 * focus, therefore means "did not follow". The centering tests need one display only and use
 * `LanesProgram` directly.
 */
#include "tests/Kestrune/Lanes/LanesFixture.hpp"
#include "tests/Kestrune/Motion/TransitionHold.hpp"

#include "Kestrune/Lanes/StripSelectionSync.hpp"

#include <functional>

namespace kestrune {
namespace {

// Display L shows Desktop 1 (the editor's 11 to 14), display R beside it
// Desktop 3 (the viewer's 21 to 24).
constexpr const char* rightDisplay = "RRRRRRRRRR-7777";

// The uuids must equal `laneDisplay` and `rightDisplay`, because the tests build their canvas keys
// from those constants. With a different uuid, `rightCanvas` would make a new canvas without the
// refreshed windows.
constexpr const char* twoDisplays = R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "LLLLLLLL-5555", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1, 2],
      "current": 1 },
    { "id": 2, "uuid": "RRRRRRRRRR-7777", "frame": [1600, 0, 1600, 1000], "menuBar": 0, "desktops": [3, 4],
      "current": 3 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600], "spaces": [1] },
        { "id": 12, "element": 2, "title": "two.md", "frame": [80, 80, 700, 600], "spaces": [1] },
        { "id": 13, "element": 3, "title": "three.md", "frame": [120, 100, 700, 600], "spaces": [1] },
        { "id": 14, "element": 4, "title": "four.md", "frame": [160, 120, 700, 600], "spaces": [1] } ] },
    { "pid": 601, "bundle": "com.example.viewer", "name": "Viewer",
      "windows": [
        { "id": 21, "element": 11, "title": "a.png", "frame": [1640, 60, 700, 600], "spaces": [3] },
        { "id": 22, "element": 12, "title": "b.png", "frame": [1680, 80, 700, 600], "spaces": [3] },
        { "id": 23, "element": 13, "title": "c.png", "frame": [1720, 100, 700, 600], "spaces": [3] },
        { "id": 24, "element": 14, "title": "d.png", "frame": [1760, 120, 700, 600], "spaces": [3] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

constexpr const char* syncOn = "[layout]\nsync-strips-across-displays = true\n";

using Strips = LanesProgram::Strips;

/// Lanes on with these strips, top first, focus on `focused`; every strip remembers its first window.
void layStrips(WindowManager& wm, Canvas& c, const Strips& lanes, WindowNumber focused) {
    c.lanesEnabled = true;
    c.laneOrder.clear();
    c.laneOf.clear();
    c.laneSelected.clear();
    // All window ids in strip order, for example 11, 12, 13, 14; the sort below ranks the canvas's
    // windows by it.
    std::vector<WindowNumber> order;
    for (const auto& [name, ids] : lanes) {
        c.laneOrder.push_back(LaneID(name));
        for (WindowNumber id : ids) c.laneOf[id] = LaneID(name);
        if (!ids.empty()) c.laneSelected[LaneID(name)] = ids.front();
        order.insert(order.end(), ids.begin(), ids.end());
    }
    // A window in no strip ranks at `order.end()`, so it goes behind the others, and the stable
    // sort keeps such windows in their existing order.
    std::stable_sort(c.windows.begin(), c.windows.end(), [&](const auto& a, const auto& b) {
        const auto rank = [&](WindowNumber id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
        return rank(a->windowID) < rank(b->windowID);
    });
    // Taken after the sort, because `focusedIndex` is a position among the tiled windows and would
    // point at another window if the order changed afterwards.
    const auto tiled = c.tiledWindows();
    for (std::size_t i = 0; i < tiled.size(); ++i)
        if (tiled[i]->windowID == focused) c.focusedIndex = static_cast<std::int64_t>(i);
    c.recordFocusSelection();
    pack(c, currentLayoutConfiguration(wm.settings()), wm.context().logger());
}

// A program with strips on both displays. The base constructor refreshes first, so the windows are
// already on their canvases when the strips are laid. The left starts on 12 in the second strip,
// the right on 21 in the first, so the two are not in step at the start.
class SyncProgram : public LanesProgram {
public:
    explicit SyncProgram(const std::string& config = syncOn, const Strips& right = threeRight())
        : LanesProgram(twoDisplays, config) {
        run([&](WindowManager& wm) {
            layStrips(wm, *canvasIn(wm), {{"a1", {11}}, {"a2", {12}}, {"a3", {13, 14}}}, 12);
            layStrips(wm, rightCanvas(wm), right, 21);
            return true;
        });
    }
    // Static because it is the default argument of the constructor, where no object exists yet.
    static Strips threeRight() { return {{"b1", {21}}, {"b2", {22}}, {"b3", {23, 24}}}; }
    static Canvas& rightCanvas(WindowManager& wm) {
        auto& held = wm.model.canvases[SpaceKey{rightDisplay, 3}];
        if (!held) held = std::make_shared<Canvas>(SpaceKey{rightDisplay, 3});
        return *held;
    }
    /// Focus on L moves from 12 (strip a2) to `to`, and the sync runs.
    void moveOnLeft(WindowNumber to) {
        run([&](WindowManager& wm) {
            Canvas& c = *canvasIn(wm);
            // Read before the focus moves, since the sync is told which strip was active earlier.
            // Going from 12 to 13 the previous strip is a2 and the new one a3; read any later,
            // both would be a3 and it would look as if the strip had not changed.
            const LaneID previous = c.activeLane();
            const auto tiled = c.tiledWindows();
            for (std::size_t i = 0; i < tiled.size(); ++i)
                if (tiled[i]->windowID == to) c.focusedIndex = static_cast<std::int64_t>(i);
            c.recordFocusSelection();
            wm.syncStripSelectionAcrossDisplays(c, *displayInfoForUUID(context->displayModel(), laneDisplay), previous);
            return true;
        });
    }
    WindowNumber rightFocus() {
        return run([](WindowManager& wm) {
            const auto focused = rightCanvas(wm).focusedWindow();
            // 0 stands for no focus; the scenario's windows start at 11, so it cannot be mistaken
            // for one of them.
            return focused ? focused->windowID : WindowNumber{0};
        });
    }
};

TEST(StripSelectionSync, TheOtherDisplaySelectsTheStripAtTheSamePosition) {
    SyncProgram program;
    // 13 is in a3, the third strip, so the right display selects its own third strip, b3, and in
    // it the remembered window 23.
    program.moveOnLeft(13);
    EXPECT_EQ(program.rightFocus(), 23u);
    // The log shortens display uuids to their first eight characters, so the ten R's appear as
    // eight.
    EXPECT_EQ(program.logLines("synced strips: ").back().find("synced strips: LLLLLLLL \u2192 'a3' selected 'b3' on "
                                                             "RRRRRRRR wid=23") != std::string::npos,
              true);
    EXPECT_EQ(program.now([](WindowManager& wm) { return SyncProgram::rightCanvas(wm).activeLane(); }), LaneID("b3"));

    // Within the same strip nothing follows.
    program.run([](WindowManager& wm) { return (SyncProgram::rightCanvas(wm).focusedIndex = 0, true); });
    // 13 and 14 are both in a3. The right focus was just put back to index 0, window 21, so a sync
    // that ran anyway would show up as a move to b3.
    program.moveOnLeft(14);
    EXPECT_EQ(program.rightFocus(), 21u);
}

TEST(StripSelectionSync, OffOrNotABooleanNothingFollows) {
    // The last value is the quoted string "true", not a boolean, and it counts as off.
    for (const std::string config : {"", "[layout]\nsync-strips-across-displays = false\n",
                                     "[layout]\nsync-strips-across-displays = \"true\"\n"}) {
        SCOPED_TRACE(config);
        SyncProgram program(config);
        program.moveOnLeft(13);
        EXPECT_EQ(program.rightFocus(), 21u);
        EXPECT_TRUE(program.logLines("synced strips: ").empty());
    }
}

TEST(StripSelectionSync, AFollowerThatCannotFollowIsLeftAlone) {
    struct Case {
        const char* what;
        Strips right;
        std::function<void(SyncProgram&, WindowManager&)> arrange;
    };
    // For cases where the right display's strips alone are the reason not to follow.
    const auto none = [](SyncProgram&, WindowManager&) {};
    // The left always moves to its third strip. In the first two cases the right has no third
    // strip to select; in the others it has three, and the state set by `arrange` is what holds it
    // back.
    const std::vector<Case> cases = {
        {"two occupied strips", {{"b1", {21}}, {"b2", {22, 23, 24}}}, none},
        {"one strip", {{"b1", {21, 22, 23, 24}}}, none},
        {"lanes off", SyncProgram::threeRight(),
         [](SyncProgram&, WindowManager& wm) { SyncProgram::rightCanvas(wm).lanesEnabled = false; }},
        {"a desktop transition", SyncProgram::threeRight(),
         [](SyncProgram&, WindowManager& wm) { holdTransition(wm, rightDisplay); }},
        {"the overview open on it", SyncProgram::threeRight(),
         [](SyncProgram&, WindowManager& wm) { wm.zoom = openOverview(SpaceKey{rightDisplay, 3}); }},
        {"a sent window arriving", SyncProgram::threeRight(),
         [](SyncProgram& p, WindowManager& wm) {
             // Records 21 as a window on its way to the right desktop. The next line also leaves
             // no application frontmost.
             wm.model.moveArrivals[21] = {0, SpaceKey{rightDisplay, 3}};
             p.world.state().frontmost.reset();
         }},
        {"tiling paused", SyncProgram::threeRight(),
         [](SyncProgram&, WindowManager& wm) { wm.tileHosting.tilingPaused = true; }},
        {"tiles held for the system overview", SyncProgram::threeRight(),
         [](SyncProgram&, WindowManager& wm) { wm.tileHosting.tileOverviewHeld = true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SyncProgram program(syncOn, c.right);
        // Arranged in its own `run`, so the state is in place before `moveOnLeft` reads the
        // previous strip and syncs.
        program.run([&](WindowManager& wm) { return (c.arrange(program, wm), true); });
        program.moveOnLeft(13);
        EXPECT_EQ(program.rightFocus(), 21u);
        EXPECT_TRUE(program.logLines("synced strips: ").empty());
        // Drops the overview and the held transition that some cases set, before the program is
        // destroyed; for the other cases it does nothing.
        program.run([](WindowManager& wm) { return (wm.zoom.reset(), wm.desktopTransition().drivers.clear(), true); });
    }
}

TEST(StripSelectionSync, AClosedRememberedWindowGivesWayToTheStripsFirst) {
    SyncProgram program;
    program.run([](WindowManager& wm) {
        // 99 is no window of the scenario, so the remembered choice cannot be used and b3's first
        // window, 23, is selected.
        SyncProgram::rightCanvas(wm).laneSelected[LaneID("b3")] = 99;
        return true;
    });
    program.moveOnLeft(13);
    EXPECT_EQ(program.rightFocus(), 23u);
    program.run([](WindowManager& wm) {
        SyncProgram::rightCanvas(wm).laneSelected[LaneID("b1")] = 21;
        // 24 is the second window of b3. Being selected shows that a remembered member takes
        // precedence over the strip's first window.
        SyncProgram::rightCanvas(wm).laneSelected[LaneID("b3")] = 24;
        return true;
    });
    // The left is still in a3 from the move above, so going to 13 at once would change no strip
    // and sync nothing. The detour over 12 in a2 makes the second move a change of strip again.
    program.moveOnLeft(12);
    program.moveOnLeft(13);
    EXPECT_EQ(program.rightFocus(), 24u) << "the remembered window, still a member";
}

TEST(StripSelectionSync, ShortUUIDsAreWhole) {
    // Ten characters are cut to eight; a name shorter than eight is returned whole.
    EXPECT_EQ(StripSelectionSync::shortUUID("ABCDEFGHIJ"), "ABCDEFGH");
    EXPECT_EQ(StripSelectionSync::shortUUID("Main"), "Main");
}

TEST(StripCenteringMenu, TheStateOfATiledWindowsStripAndItsCommit) {
    LanesProgram program;
    program.strips({{"top", {11, 12}}, {"bottom", {13, 14}}}, 11);
    program.run([](WindowManager& wm) {
        // Only "bottom" gets a held window, so `hasArrangeHold` must be false when asked through
        // 11 and true when asked through 13.
        LanesProgram::canvasIn(wm)->laneHeld[LaneID("bottom")] = {13};
        return true;
    });
    const auto top = program.run([](WindowManager& wm) { return wm.stripCenteringMenuState(11); });
    // No override is reported separately from the global mode, so a menu can tell a strip that
    // inherits `alwaysCenter` from one set to it.
    EXPECT_FALSE(top.centeringOverride);
    EXPECT_EQ(top.global, CenteringMode::alwaysCenter);
    EXPECT_FALSE(top.hasArrangeHold);
    ASSERT_TRUE(top.commit);
    // The state carries its own `commit`, so the lambda needs nothing from the manager, but it
    // still runs on the lane through `now`.
    EXPECT_TRUE(program.now([&](WindowManager&) { return top.commit(CenteringMode::edgePacked); }));
    // Asked through 12 although the commit came from the state of 11: the override belongs to the
    // strip, so its other window reports it too.
    const auto after = program.run([](WindowManager& wm) { return wm.stripCenteringMenuState(12); });
    EXPECT_EQ(after.centeringOverride, std::optional(CenteringMode::edgePacked));
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.stripCenteringMenuState(13).hasArrangeHold; }));

    struct Case {
        const char* what;
        std::function<void(LanesProgram&)> arrange;
    };
    // Each case takes away what the menu depends on: a window tiled in a strip, tiling itself, or
    // a desktop that is on screen.
    const std::vector<Case> empties = {
        {"a floating window",
         [](LanesProgram& p) {
             p.run([](WindowManager& wm) { return (LanesProgram::windowIn(wm, 11)->setFloating(true), true); });
         }},
        {"tiling paused",
         [](LanesProgram& p) { p.run([](WindowManager& wm) { return wm.tileHosting.tilingPaused = true; }); }},
        {"a desktop not shown", [](LanesProgram& p) { p.world.state().displays[0].current = 2; }},
    };
    for (const auto& c : empties) {
        SCOPED_TRACE(c.what);
        LanesProgram fresh;
        fresh.strips({{"top", {11, 12}}, {"bottom", {13, 14}}}, 11);
        c.arrange(fresh);
        EXPECT_TRUE(fresh.run([](WindowManager& wm) { return wm.stripCenteringMenuState(11).empty(); }));
    }
}

TEST(StripCenteringMenu, TheBridgeLogsWhetherTheFocusedStripChanged) {
    LanesProgram program;
    program.strips({{"top", {11, 12}}, {"bottom", {13, 14}}}, 11);
    // The comma expression gives the lambda a value, because `now` stores its result before
    // returning it.
    const auto bridge = [&](std::optional<CenteringMode> mode) {
        program.now([&](WindowManager& wm) { return (wm.bridgeFocusedLaneCentering(mode), true); });
    };
    // No mode means inherit. "top" has no override yet, so nothing changes, but the call is logged
    // all the same.
    bridge(std::nullopt);
    EXPECT_EQ(program.logLines("bridge Strip centering").size(), 1u);
    EXPECT_NE(program.logLines("bridge Strip centering changed=false mode=inherit").size(), 0u);
    bridge(CenteringMode::fillToEdges);
    EXPECT_EQ(program.logLines("bridge Strip centering changed=true mode=fillToEdges").size(), 1u);
    // The bridge names no strip: the override lands on "top" because the focus is on 11.
    EXPECT_EQ(program.canvas()->laneCentering.at(LaneID("top")), CenteringMode::fillToEdges);
}

}  // namespace
}  // namespace kestrune
