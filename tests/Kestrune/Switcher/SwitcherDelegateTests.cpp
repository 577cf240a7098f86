/*
 * Runs the switcher as the application delegate wires it, over a simulated world, and checks what
 * passes between the switcher, the window manager, the minimap and quick jump. Two tests create a
 * delegate and call just the wiring they need; the third finishes launching and runs the world
 * until the window manager has started. Delegate state is touched inside `now` or `onLane`, and
 * results are copied out for the checks that follow. World time has to advance between a pick and
 * the checks of its effect.
 */
#include "tests/Kestrune/App/AppDelegateFixture.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

// Display A (primary, at x 0) with Desktops 1-3; display B to its left with
// Desktop 4 and a full-screen Space 9 that Safari fills. Editor: one window on
// Desktop 1, one on Desktop 2 and one minimized that the manager keeps on
// Desktop 2; Viewer on Desktop 4.
constexpr const char* delegateScenario = R"({"format": 1,
  "displays": [
    {"id": 1, "uuid": "AAAA1111-0000", "frame": [0, 0, 1440, 900], "desktops": [1, 2, 3], "current": 1},
    {"id": 2, "uuid": "BBBB2222-0000", "frame": [-1440, 0, 1440, 900],
     "desktops": [4, {"id": 9, "type": "fullScreen"}], "current": 4}],
  "apps": [
    {"pid": 501, "bundle": "com.example.editor", "name": "Editor", "windows": [
      {"id": 11, "element": 1, "title": "notes.md", "frame": [40, 60, 900, 700], "spaces": [1]},
      {"id": 12, "element": 2, "title": "draft", "frame": [40, 60, 900, 700], "spaces": [2]},
      {"id": 13, "element": 3, "title": "old", "frame": [40, 60, 900, 700], "spaces": [1], "minimized": true}]},
    {"pid": 502, "bundle": "com.example.viewer", "name": "Viewer", "windows": [
      {"id": 21, "element": 1, "title": "photo", "frame": [-1000, 100, 600, 400], "spaces": [4]}]},
    {"pid": 504, "bundle": "com.apple.Safari", "name": "Safari", "windows": [
      {"id": 41, "element": 1, "title": "news", "frame": [-1440, 0, 1440, 900], "spaces": [9],
       "attributes": {"AXFullScreen": true}}]}],
  "trust": {"accessibility": ["org.kestrune.Kestrune"], "screenCapture": ["org.kestrune.Kestrune"]}})";

TEST(SwitcherOnTheDelegate, ARebuildListsEveryTargetInOrderAndTypingRanksThem) {
    DelegateProgram program({"kestrune"}, "", delegateScenario);
    program.create();
    program.now([](AppDelegate& d) {
        d.wireSwitcher();
        d.wireSwitcherSelectionAndNames();
        // The scenario gives window 13 Space 1, but this hand-made canvas keeps it on Desktop 2.
        // That is why the expected order has 13 after 12 and not next to 11.
        const SpaceKey key{"AAAA1111-0000", 2};
        auto canvas = std::make_shared<Canvas>(key);
        RunningApp editor;
        editor.pid = 501;
        auto remembered = std::make_shared<ManagedWindow>(editor, AXElement{}, 13, "old", 400.0);
        remembered->minimized = true;
        canvas->windows.push_back(remembered);
        d.windowManager->model.canvases[key] = canvas;
        // The frame spans x -1000 to -600, inside display B's -1440 to 0. The utility window is
        // therefore expected on B's current Space, 4, right after window 21.
        KestruneUtilityWindow settings;
        settings.id = 900;
        settings.title = "Settings";
        settings.appName = "Kestrune";
        settings.frame = {-1000, 200, 400, 300};
        d.utilityWindows.update("settings", settings, [] {});
    });
    const auto [order, cursorOnCurrent, utilityIsOwn, firstAfterTyping] = program.onLane([&] {
        SwitcherController& switcher = *program.delegate->switcher;
        // The ids are copied before any typing, since the query below reorders what can be
        // navigated.
        switcher.refreshSnapshot(false);
        std::vector<WindowNumber> ids;
        for (const SwitcherTarget& target : switcher.model.targets) ids.push_back(target.window.windowID);
        const auto selected = switcher.model.selectedID();
        // With nothing selected this is false, and the empty optional is not dereferenced.
        const bool current = selected && switcher.model.isOnCurrentDesktop(*selected);
        const auto utility = switcher.model.target(900);
        const bool own = utility && utility->window.isUtility &&
                         utility->window.app.pid == program.host->workspace().currentApplication().pid &&
                         utility->spaceID == std::optional<SpaceId>(4);
        // In the listed order window 41 is third, after 21 and 900. Finding it at the front of
        // `navigable` after "sa" shows the query's ranking and not the listing.
        switcher.model.handleKey(SwitcherKey{SwitcherKey::Text{"sa"}});
        return std::tuple(ids, current, own, switcher.model.navigable.front());
    });
    // Monitor by monitor from the left: Desktop 4 with the utility window, the
    // full-screen Safari, then Desktops 1 and 2 with the remembered minimized window last.
    EXPECT_EQ(order, (std::vector<WindowNumber>{21, 900, 41, 11, 12, 13}));
    EXPECT_TRUE(cursorOnCurrent);
    EXPECT_TRUE(utilityIsOwn);
    EXPECT_EQ(firstAfterTyping, SwitcherItemID::window(41));
}

TEST(SwitcherOnTheDelegate, TheShownMinimapsReachTheModelWhenTheyChange) {
    DelegateProgram program({"kestrune"}, "", delegateScenario);
    program.create();
    program.now([](AppDelegate& d) {
        d.wireSwitcher();
        d.wireMinimap();
        int announced = 0;
        d.switcher->model.willChange.push_back([&] { ++announced; });
        // The same set is sent twice. The first call changes the model and announces it; the
        // second must leave the count at 1.
        d.minimap->callbacks.onShownDisplaysChanged({"AAAA1111-0000"});
        d.minimap->callbacks.onShownDisplaysChanged({"AAAA1111-0000"});
        EXPECT_EQ(d.switcher->model.shownMinimapDisplays(), (std::set<std::string>{"AAAA1111-0000"}));
        EXPECT_EQ(announced, 1) << "written only when it differs";
        // The callback holds a reference to the local `announced`, so it has to go before this
        // lambda returns.
        d.switcher->model.willChange.clear();
    });
}

// Quick jump over a shown switcher whose cursor is on a window of Desktop 2,
// which is not current: that desktop's windows are labelled, and a pick
// commits through the switcher, which closes.
TEST(SwitcherOnTheDelegate, QuickJumpOverTheSwitcherLabelsTheCursorsDesktopAndCommitsThroughIt) {
    DelegateProgram program;
    program.create();
    program.finishLaunching();
    // The toggle command below relies on a started window manager, so a start that does not come
    // within the limit ends the test here.
    ASSERT_TRUE(program.world.advanceUntil([&] { return program.delegate->windowManager->startup.started; }, 5));
    program.world.advance(1.0);
    const std::string uuid = "HHHHHHHH-7777";
    // Kept outside the lambdas because the snapshot's targets are called again in later steps,
    // after the switcher that made them has closed.
    std::optional<QuickJumpSnapshot> snapshot;
    std::vector<std::uint32_t> labelled;
    program.now([&](AppDelegate& d) {
        (void)d.windowManager->performCommand(CommandIdentity(CommandIdentity::Kind::toggleSwitcher),
                                              CommandOrigin::hotkey);
        ASSERT_TRUE(d.switcher->visible);
        // The cursor has to move before the capture, which takes its desktop from it: window 13
        // gives Space 2.
        d.switcher->model.moveCursor(13);
        QuickJumpController& jump = d.windowManager->quickJump();
        snapshot = jump.capture(jump.available());
        // A return or a failed ASSERT in here leaves just the lambda. The empty snapshot then
        // stops the test at the ASSERT after it.
        if (!snapshot) return;
        for (const auto& entry : SwitcherJump::entries({SwitcherJump::Bank{"", snapshot->map}}))
            labelled.push_back(entry.id);
    });
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ(snapshot->key, (SpaceKey{uuid, 2}));
    EXPECT_EQ(labelled, (std::vector<std::uint32_t>{13}));
    ASSERT_TRUE(snapshot->targets.contains(13));
    program.now([&](AppDelegate&) {
        EXPECT_TRUE(snapshot->targets.at(13).valid());
        // Run on the delegate's lane like any other change to it; its effect on the Space and the
        // key window is checked after time has advanced.
        snapshot->targets.at(13).select();
    });
    program.world.advance(1.0);
    program.now([&](AppDelegate& d) {
        EXPECT_FALSE(d.switcher->visible) << "the pick committed and closed the switcher";
        EXPECT_FALSE(snapshot->validContext()) << "once hidden";
        EXPECT_EQ(program.context->skyLight().managedDisplayCurrentSpace(uuid), std::optional<SpaceId>(2));
    });
    EXPECT_EQ(program.world.keyWindow(), std::optional<WindowNumber>(13));
}

}  // namespace
}  // namespace kestrune
