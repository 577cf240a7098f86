/*
 * Drives the Workspace of a LocalHost against a simulated World and checks screens, running
 * applications, notifications, URLs, the pasteboard and faults. Most tests decode the same
 * two-display scenario, with a Dock setting or extra JSON spliced in, and then build one or more
 * clients on that world. Changes are made either through a client or directly on the world, and
 * the results are read back from both sides. Notifications and queued work arrive only while the
 * world's scheduler runs, so tests that listen call runUntilIdle before they look at what was
 * heard.
 */
#include "tests/Sim/ScenarioOf.hpp"
#include "Sim/Host/LocalHost.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace kestrune::sim {
namespace {

// A primary display of 1440 x 900 and a second of 1920 x 1080 to its right,
// tops aligned: its bottom-left origin is (1440, -180).
std::string twoDisplaysText(std::string primaryDock = R"({"edge": "bottom", "size": 64})", std::string extra = "") {
    // Both arguments are pasted in as raw JSON. The extra text lands between the apps array and
    // the closing brace, so unless it is empty it must begin with a comma.
    return R"({"format": 1,
      "displays": [
        {"id": 1, "uuid": "A", "frame": [0, 0, 1440, 900], "menuBar": 25, "dock": )" + primaryDock + R"(,
         "desktops": [1]},
        {"id": 2, "uuid": "B", "frame": [1440, 0, 1920, 1080], "menuBar": 25, "scale": 1, "desktops": [2]}],
      "apps": [
        {"pid": 10, "bundle": "com.example.editor", "name": "Editor", "windows": [{"id": 100, "frame": [0, 25, 400, 300]}]},
        {"pid": 20, "bundle": "com.example.browser", "name": "Browser", "windows": [{"id": 200, "frame": [0, 25, 400, 300]}]},
        {"pid": 30, "name": "No Bundle", "policy": "accessory"}])" +
           extra + "}";
}

// Keeps the order of the list, so comparing the result also checks the order in which applications
// are reported.
std::vector<Pid> pidsOf(const std::vector<RunningApp>& apps) {
    std::vector<Pid> out;
    for (const auto& app : apps) out.push_back(app.pid);
    return out;
}

TEST(Workspace, ScreensAreBottomLeftFramesFlippedByThePrimaryHeight) {
    World world(scenarioOf(twoDisplaysText()));
    LocalHost host(world);
    EXPECT_EQ(host.graphics().displayBounds(1), (Rect{0, 0, 1440, 900}));
    EXPECT_EQ(host.graphics().displayBounds(2), (Rect{1440, 0, 1920, 1080}));

    // The graphics side measures y downwards from the top, the workspace upwards from the
    // primary's bottom edge. The flip is primary height - (y + height): 900 - (0 + 1080) = -180
    // for the second display.
    auto screens = host.workspace().screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].number, DisplayId{1});
    EXPECT_EQ(screens[0].frame, (Rect{0, 0, 1440, 900}));
    EXPECT_EQ(screens[1].frame, (Rect{1440, -180, 1920, 1080}));
    // The second has a menu bar and no Dock.
    EXPECT_EQ(screens[1].visibleFrame, (Rect{1440, -180, 1920, 1055}));
    EXPECT_EQ(screens[1].backingScaleFactor, 1);
    EXPECT_EQ(host.workspace().mainScreen(), screens[0]);
}

// The menu bar always takes 25 points off the top, which in bottom-left coordinates lowers the
// height and leaves y alone. A bottom Dock of 64 raises y to 64 and leaves 900 - 25 - 64 = 811. A
// left Dock of 80 moves x and narrows the width to 1360; a right one only narrows it. A hiding
// Dock takes nothing.
TEST(Workspace, AVisibleFrameLeavesOutTheMenuBarAndADockThatDoesNotHide) {
    struct Case {
        std::string dock;
        Rect visible;  // bottom-left
    } cases[] = {
        {R"({"edge": "bottom", "size": 64})", {0, 64, 1440, 811}},
        {R"({"edge": "left", "size": 80})", {80, 0, 1360, 875}},
        {R"({"edge": "right", "size": 80})", {0, 0, 1360, 875}},
        {R"({"edge": "bottom", "size": 64, "autohide": true})", {0, 0, 1440, 875}},
    };
    for (const auto& c : cases) {
        World world(scenarioOf(twoDisplaysText(c.dock)));
        LocalHost host(world);
        EXPECT_EQ(host.workspace().screens().at(0).visibleFrame, c.visible) << c.dock;
    }
}

TEST(Workspace, TheDockAutohideIsOneSettingForTheScreensAndTheDocksPreference) {
    World world(scenarioOf(twoDisplaysText(R"({"edge": "bottom", "size": 64})",
                                       R"(, "preferences": {"com.apple.dock": {"autohide": false, "tilesize": 48}})")));
    LocalHost host(world);
    int changes = 0;
    auto subscription = host.workspace().observe(didChangeScreenParametersNotification,
                                                 [&](const WorkspaceNotification& note) {
                                                     // A change of screen parameters belongs to no
                                                     // application, so the note must come without one.
                                                     EXPECT_FALSE(note.application);
                                                     ++changes;
                                                 });
    EXPECT_EQ(host.defaults().value("com.apple.dock", "autohide"), PlistValue(false));
    EXPECT_EQ(host.defaults().keys("com.apple.dock"), (std::vector<std::string>{"autohide", "tilesize"}));

    // One call on the world has to show in three places: a single notification, the Dock's
    // preference, and the visible frame, which grows from 811 to 811 + 64 = 875.
    world.setDockAutohide(true);
    world.runUntilIdle();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(host.defaults().value("com.apple.dock", "autohide"), PlistValue(true));
    EXPECT_EQ(host.workspace().screens().at(0).visibleFrame, (Rect{0, 0, 1440, 875}));

    // Without a word from the scenario the Dock does not hide and the key is absent.
    World plain(scenarioOf(R"({"format": 1})"));
    LocalHost other(plain);
    EXPECT_FALSE(other.defaults().value("com.apple.dock", "autohide"));
    // A scenario that lists no displays is valid; the screen list is then empty and there is no
    // main screen, so callers must be ready for both.
    EXPECT_TRUE(other.workspace().screens().empty());
    EXPECT_FALSE(other.workspace().mainScreen());
    EXPECT_TRUE(other.workspace().screensHaveSeparateSpaces());
    // The scenario states the opposite of what the workspace reports: spansDisplays true means
    // that screens do not have separate Spaces, and leaving it out means that they do.
    World spanning(scenarioOf(R"({"format": 1, "spaces": {"spansDisplays": true}})"));
    LocalHost third(spanning);
    EXPECT_FALSE(third.workspace().screensHaveSeparateSpaces());
}

TEST(Workspace, RunningApplicationsFollowTheWorldsLifecycleAndNotificationsCarryTheApp) {
    // Without the default Finder, quitting the last regular application leaves none in front.
    std::string text = twoDisplaysText();
    // Goes in straight after the opening brace, ahead of the other keys, which is why this piece
    // ends with a comma and does not start with one.
    text.insert(text.find('{') + 1, R"("finder": false, )");
    World world(scenarioOf(text));
    LocalHost host(world);
    ClientSetup helperSetup;
    helperSetup.bundle = "";
    LocalHost helper(world, helperSetup);  // declares no application
    Workspace& workspace = host.workspace();

    // Scenario applications come first in their order, then the host's own. The accessory 30 is
    // listed too, but the helper is not, since it declares no application.
    EXPECT_EQ(pidsOf(workspace.runningApplications()), (std::vector<Pid>{10, 20, 30, host.pid()}));
    EXPECT_EQ(workspace.frontmostApplication()->pid, 10);
    EXPECT_FALSE(workspace.application(30)->bundleIdentifier);
    EXPECT_EQ(workspace.currentApplication().bundleIdentifier, "org.kestrune.Kestrune");
    EXPECT_FALSE(workspace.application(helper.pid()));

    // The observers write here by reference, so this vector is declared before the subscriptions
    // and outlives them. All three names share it, which lets the test check the order between
    // different kinds of notification.
    std::vector<WorkspaceNotification> heard;
    std::vector<WorkspaceSubscription> subscriptions;
    for (auto name : {didActivateApplicationNotification, didHideApplicationNotification,
                      didTerminateApplicationNotification})
        subscriptions.push_back(workspace.observe(name, [&](const WorkspaceNotification& note) { heard.push_back(note); }));

    // The calls run on the host's main queue, so nothing happens until the world runs. The unknown
    // pid 999 must be refused without adding a notification; the count of three below depends on
    // that.
    host.mainQueue().async([&] {
        EXPECT_TRUE(workspace.activate(20));
        EXPECT_TRUE(workspace.hide(10));
        EXPECT_FALSE(workspace.activate(999));
        EXPECT_FALSE(workspace.unhide(999));
    });
    world.runUntilIdle();
    auto front = workspace.frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->pid, 20);
    EXPECT_TRUE(front->active);
    EXPECT_TRUE(workspace.application(10)->hidden);

    // Asked to terminate, the application quits as a user's quit would.
    host.mainQueue().async([&] {
        EXPECT_TRUE(workspace.terminate(20));
        EXPECT_FALSE(workspace.terminate(999));
    });
    world.runUntilIdle();
    // One activation, one hide and one termination. The quit brings no second activation, because
    // 10 is hidden and 30 is only an accessory.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].name, didActivateApplicationNotification);
    EXPECT_EQ(heard[0].application->pid, 20);
    EXPECT_EQ(heard[1].name, didHideApplicationNotification);
    EXPECT_EQ(heard[2].name, didTerminateApplicationNotification);
    // The notification carries its own record of the application, so it can still be read although
    // the lookup by pid below finds nothing.
    EXPECT_TRUE(heard[2].application->terminated);
    EXPECT_FALSE(workspace.application(20)) << "a quit application is not running";
    EXPECT_FALSE(workspace.frontmostApplication()) << "the only regular app left is hidden";

    // An ended subscription hears nothing more.
    subscriptions.clear();
    // An activation is something the first observer was registered for, so a count still at three
    // shows that clearing the vector ended the subscriptions.
    world.activate(10);
    world.runUntilIdle();
    EXPECT_EQ(heard.size(), 3u);
}

TEST(Workspace, AClientThatEndsIsTheApplicationOfItsDidTerminate) {
    // A clean quit and a crash must look the same to an observer: one notification, with the full
    // identity of the application that ended.
    for (ClientEnding ending : {ClientEnding::quit, ClientEnding::crash}) {
        SCOPED_TRACE(ending == ClientEnding::quit ? "quit" : "crash");
        World world(scenarioOf(twoDisplaysText()));
        LocalHost host(world);
        ClientSetup toolSetup;
        toolSetup.bundle = "com.example.tool";
        toolSetup.name = "Tool";
        LocalHost tool(world, toolSetup);
        std::vector<WorkspaceNotification> heard;
        auto subscription = host.workspace().observe(
            didTerminateApplicationNotification, [&](const WorkspaceNotification& note) { heard.push_back(note); });

        // Only the connection ends here. The tool object lives on to the end of the loop body, so
        // its pid can still be compared afterwards.
        tool.disconnect(ending);
        world.runUntilIdle();
        ASSERT_EQ(heard.size(), 1u);
        ASSERT_TRUE(heard[0].application) << "the entry is taken when the notification is posted";
        EXPECT_EQ(heard[0].application->pid, tool.pid());
        EXPECT_EQ(heard[0].application->bundleIdentifier, "com.example.tool");
        EXPECT_EQ(heard[0].application->localizedName, "Tool");
        EXPECT_TRUE(heard[0].application->terminated);
        EXPECT_FALSE(host.workspace().application(tool.pid()));
    }
}

TEST(Workspace, FaultsRefuseChangesAndTakeTheMainScreenAway) {
    const std::string faults = R"(, "faults": [
        {"on": "workspace.activate", "match": {"app": 20}, "effect": "error:-1"},
        {"on": "workspace.hide", "effect": "error:-1", "times": 1},
        {"on": "workspace.mainScreen", "effect": "null"}])";
    World world(scenarioOf(twoDisplaysText(R"({"edge": "bottom", "size": 64})", faults)));
    LocalHost host(world);
    // The fault matches pid 20 alone and has no limit on its uses. The refusal must also leave the
    // world as it was, so the frontmost application is still 10.
    EXPECT_FALSE(host.workspace().activate(20));
    EXPECT_EQ(world.state().frontmost, Pid{10});
    EXPECT_FALSE(host.workspace().hide(10));
    EXPECT_FALSE(world.app(10)->hidden);
    EXPECT_TRUE(host.workspace().hide(10)) << "the refusal was for one call";
    EXPECT_FALSE(host.workspace().mainScreen());
    // The main screen fault has its own key and does not touch the list of screens.
    EXPECT_EQ(host.workspace().screens().size(), 2u);
}

TEST(Workspace, AnOpenedURLIsRecordedUnlessRefused) {
    const std::string faults = R"(, "faults": [
        {"on": "workspace.openURL", "match": {"url": "file:///refused.toml"}, "effect": "refuse:silent"}])";
    World world(scenarioOf(twoDisplaysText(R"({"edge": "bottom", "size": 64})", faults)));
    LocalHost host(world);
    EXPECT_TRUE(host.workspace().openURL("file:///home/config.toml"));
    EXPECT_FALSE(host.workspace().openURL("file:///refused.toml"));
    // Texts that are not URLs open nothing and leave no record.
    for (const char* text : {"", "no scheme", ":missing", "1x:y", "/tmp/a:b"}) EXPECT_FALSE(host.workspace().openURL(text)) << text;
    // Comparing the whole list proves that neither the refused URL nor the malformed texts left a
    // record. Among those, "1x:y" fails because a scheme must start with a letter, and "/tmp/a:b"
    // because a slash comes before the colon.
    EXPECT_EQ(world.state().openedURLs, (std::vector<std::string>{"file:///home/config.toml"}));
}

TEST(Workspace, ThePasteboardHoldsPlainTextAndCountsEveryChange) {
    const std::string faults = R"(, "faults": [
        {"on": "workspace.pasteboardString", "effect": "null", "times": 1},
        {"on": "workspace.setPasteboardString", "effect": "refuse:silent", "times": 1}])";
    World world(scenarioOf(twoDisplaysText(R"({"edge": "bottom", "size": 64})", faults)));
    LocalHost host(world);
    Workspace& workspace = host.workspace();
    // This read uses up the one-time fault. The next gives the same answer for a different reason:
    // the pasteboard really is empty.
    EXPECT_EQ(workspace.pasteboardString(), std::nullopt) << "a failed read";
    EXPECT_EQ(workspace.pasteboardString(), std::nullopt) << "nothing on it";
    EXPECT_EQ(workspace.pasteboardChangeCount(), 0);
    world.setPasteboard("from another app");
    EXPECT_EQ(workspace.pasteboardString(), "from another app");
    // Taken after the other application's write, so the sum below covers only the calls that
    // follow.
    const std::int64_t before = workspace.pasteboardChangeCount();
    workspace.clearPasteboard();
    EXPECT_EQ(workspace.pasteboardString(), std::nullopt);
    EXPECT_FALSE(workspace.setPasteboardString("refused"));
    EXPECT_TRUE(workspace.setPasteboardString("mail"));
    EXPECT_EQ(world.pasteboard(), "mail");
    // The clear adds one, the refused write adds nothing and the accepted write adds one.
    EXPECT_EQ(workspace.pasteboardChangeCount(), before + 2) << "the clear and the write";
}

TEST(Workspace, AScreenNumberFaultLeavesTheMatchingScreenWithoutItsNumber) {
    const std::string faults = R"(, "faults": [
        {"on": "workspace.screenNumber", "match": {"display": 2}, "effect": "missing", "times": 1}])";
    World world(scenarioOf(twoDisplaysText(R"({"edge": "bottom", "size": 64})", faults)));
    LocalHost host(world);
    // The list is kept because the fault is spent while it is built; a second call already gives
    // the number back. Display 1 does not match, so it does not use the fault up.
    auto screens = host.workspace().screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].number, DisplayId{1});
    EXPECT_FALSE(screens[1].number);
    EXPECT_EQ(screens[1].frame, (Rect{1440, -180, 1920, 1080})) << "only the number goes";
    EXPECT_EQ(host.workspace().screens().at(1).number, DisplayId{2}) << "the fault was for one screen";
}

}  // namespace
}  // namespace kestrune::sim

namespace kestrune::sim {
namespace {

// Both clients observe the same name, and the poster must hear its own posts just as the other
// client does.
TEST(Workspace, APostedDistributedNotificationReachesEveryClientOnItsMainLaneInOrder) {
    World world(scenarioOf(twoDisplaysText()));
    LocalHost program(world);
    LocalHost poster(world);
    std::vector<std::string> heard;
    std::vector<std::string> echoed;
    auto listening = program.workspace().observeDistributed("dev.command", [&](const DistributedNotification& note) {
        EXPECT_EQ(world.scheduler().currentLane(), program.lane());
        // An absent object is written down as "nil", so the second post leaves a visible entry and
        // its place in the order can be checked.
        heard.push_back(note.object.value_or("nil"));
    });
    auto own = poster.workspace().observeDistributed(
        "dev.command", [&](const DistributedNotification& note) { echoed.push_back(note.object.value_or("nil")); });
    poster.workspace().postDistributed("dev.command", std::string("first"));
    poster.workspace().postDistributed("dev.command", std::nullopt);
    EXPECT_TRUE(heard.empty());  // not before the lanes run
    world.runUntilIdle();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "nil"}));
    EXPECT_EQ(echoed, heard);
}

// Unlike a distributed post, this one stays inside the client that made it: another client on the
// same world, observing the same name, must hear nothing.
TEST(Workspace, AnOwnPostReachesOnlyThePostersObserversOfThatName) {
    World world(scenarioOf(twoDisplaysText()));
    LocalHost program(world);
    LocalHost other(world);
    std::vector<std::string> heard;
    bool otherHeard = false;
    auto own = program.workspace().observe(std::string(willSleepNotification), [&](const WorkspaceNotification& note) {
        EXPECT_EQ(world.scheduler().currentLane(), program.lane());
        EXPECT_FALSE(note.application);
        heard.push_back(note.name);
    });
    // Writes into the same vector as the matching observer, so a delivery under the wrong name
    // would show up as an extra entry in the comparison below.
    auto unrelated = program.workspace().observe(std::string(didWakeNotification),
                                                 [&](const WorkspaceNotification&) { heard.push_back("other name"); });
    auto elsewhere = other.workspace().observe(std::string(willSleepNotification),
                                               [&](const WorkspaceNotification&) { otherHeard = true; });
    program.workspace().post(std::string(willSleepNotification));
    EXPECT_TRUE(heard.empty());  // not before the lane runs
    world.runUntilIdle();
    EXPECT_EQ(heard, (std::vector<std::string>{std::string(willSleepNotification)}));
    EXPECT_FALSE(otherHeard);
}

}  // namespace
}  // namespace kestrune::sim
