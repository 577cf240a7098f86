/*
 * Plays whole Mission Control episodes on two displays and checks where the windows and their
 * hosts end up. The drag tests open reactively, move one window while Mission Control shows, then
 * close and let the restore sort out what changed. The last test takes the physical shortcut
 * instead and is turned down before any window leaves its container. A drag has to come between
 * opening and closing, since the restore judges by the Desktops it finds afterwards.
 */
#include "tests/Kestrune/TileHosting/OverviewKeyFixture.hpp"

#include <gtest/gtest.h>

// Mission Control end to end on a Mac of two displays: windows dragged to
// other Desktops while it shows, and a container holding another
// application's window.

namespace kestrune {
namespace {

// Adds a display to the right of the first, with Desktops 3 and 4, and a chat window 21 on Desktop
// 3. Both edits look for exact text in the base scenario, and replace throws if it is absent.
std::string twoDisplayScenario() {
    std::string scenario = OverviewKeyProgram::scenarioText();
    const std::string firstDisplay = R"("current": 1 } ],)";
    scenario.replace(scenario.find(firstDisplay), firstDisplay.size(),
                     R"("current": 1 },
    { "id": 2, "uuid": "BBBBBBBB-2222", "frame": [1600, 0, 1200, 800], "desktops": [3, 4], "current": 3 } ],)");
    const std::string apps = R"("apps": [)";
    scenario.replace(scenario.find(apps), apps.size(),
                     R"("apps": [
    { "pid": 502, "bundle": "com.example.chat", "name": "Chat",
      "windows": [ { "id": 21, "element": 1, "title": "chat", "frame": [1700, 100, 500, 400], "spaces": [3] } ] },)");
    return scenario;
}

struct TwoDisplayProgram : OverviewKeyProgram {
    TwoDisplayProgram() : OverviewKeyProgram(scenarioText()) {}
    // Built once and kept for the whole run, because the base constructor takes only a view of the
    // text.
    static const std::string& scenarioText() {
        static const std::string text = twoDisplayScenario();
        return text;
    }
    // Keeps the empty result, unlike hostNow, which dereferences it: after a drag the host may be
    // gone.
    std::optional<TileHost> hostOf(WindowNumber window) {
        return now([&](WindowManager& wm) { return wm.model.tileHosts.host(window); });
    }
    /// Mission Control opened by the Dock, noticed by the label overlay.
    void openReactively() {
        world.exposeAwake();
        world.advance(0.2);
        opened(true);
        world.advance(0.1);  // the curtain's screenshots first
    }
    // The display state changes before the notice, so Mission Control is already gone when the
    // close is handled. The 0.5 s leaves room for the restore and the refresh.
    void close() {
        world.exposeAwake();
        opened(false);
        world.advance(0.5);
    }
};

TEST(OverviewScenario, AWindowDraggedToAnotherDesktopOfItsDisplayIsMovedThereAndReleased) {
    TwoDisplayProgram program;
    program.openReactively();
    ASSERT_TRUE(program.world.missionControlDrag(12, 2));
    program.close();
    EXPECT_TRUE(program.logged("tileHost: overview restore complete generation=1"));
    EXPECT_EQ(program.spacesOf(12), std::vector<SpaceId>{2});
    const auto host = program.hostOf(12);
    EXPECT_TRUE(!host || !host->admitted) << "its host was released";
    // The drag affects window 12 alone: the others are admitted again and their episode stamp is
    // cleared.
    for (WindowNumber id : {11u, 13u, 14u}) {
        const TileHost other = program.hostNow(id);
        EXPECT_TRUE(other.admitted) << id;
        EXPECT_FALSE(other.overviewGeneration) << id;
    }
    EXPECT_FALSE(program.held());
}

TEST(OverviewScenario, AWindowDraggedToAnotherDisplaysDesktopIsLeftToMacOSAndItsHostForgotten) {
    TwoDisplayProgram program;
    // Read before the episode, to tell a newly made container from the old one if window 13 is
    // hosted again.
    const SpaceId container = program.hostNow(13).space;
    program.openReactively();
    ASSERT_TRUE(program.world.missionControlDrag(13, 3));
    program.close();
    EXPECT_TRUE(program.logged("tileHost: overview left to macOS wid=13 spaces=[3]"));
    // Forgotten; the refresh after the episode may host it again, on its new display.
    const auto host = program.hostOf(13);
    EXPECT_TRUE(!host || (host->key == SpaceKey{"BBBBBBBB-2222", 3} && host->space != container));
    EXPECT_TRUE(program.logged("tileHost: overview restore complete generation=1"));
    EXPECT_FALSE(program.held());
}

TEST(OverviewScenario, AContainerHoldingAnotherApplicationsWindowDeclinesTheHandOff) {
    TwoDisplayProgram program;
    program.now([](WindowManager& wm) {
        wm.context().spaceMover().addWindowsToSpace(21, wm.model.tileHosts.host(11)->space);
        return true;
    });
    // Must match the generation passed to shortcut, as the fixture's callback reports the attempt
    // as current only while the two are equal.
    program.tapAttempt = 3;
    program.shortcut(3);
    program.world.advance(0.1);
    EXPECT_TRUE(program.logged("tileHost: overview omit wid=11 reason=foreign companion"));
    EXPECT_EQ(program.outcomes, std::vector<PhysicalOverviewReply>{PhysicalOverviewReply::cancel});
    EXPECT_FALSE(program.held());
    EXPECT_FALSE(program.curtain().generation) << "the refused attempt's curtain was cleaned up";
    // One foreign window in the first container stops the hand-off for all four: 12, 13 and 14 are
    // still in their containers only.
    for (WindowNumber id : {12u, 13u, 14u})
        EXPECT_EQ(program.spacesOf(id), std::vector<SpaceId>{program.hostNow(id).space}) << id;
}

}  // namespace
}  // namespace kestrune
