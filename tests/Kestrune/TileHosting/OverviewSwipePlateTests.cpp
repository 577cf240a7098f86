#include "tests/Kestrune/TileHosting/HostedByHandFixture.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

// Pending plates put up when an overview swipe begins over hosted windows.

namespace kestrune {
namespace {

std::string swipePlateScenario() {
    std::string text = hostedStripScenario;
    const std::string trust = R"("accessibility": ["org.kestrune.Kestrune"])";
    text.replace(text.find(trust), trust.size(), trust + R"(, "screenCapture": ["org.kestrune.Kestrune"])");
    return text;
}

struct SwipePlateProgram : HostedByHandProgram {
    SwipePlateProgram() : HostedByHandProgram({11, 12}, swipePlateScenario()) {}
    void swipe(std::int64_t phase, const std::function<void(WindowManager&)>& before = {}) {
        run([&](WindowManager& wm) {
            if (before) before(wm);
            wm.handleOverviewSwipePhase(phase);
            return true;
        });
    }
    /// On the main lane without running the World to idle, since the idle watch may poll on.
    void swipeSoon(std::int64_t phase) {
        bool done = false;
        ProgramOnWorld::host->mainQueue().async([&] {
            manager->handleOverviewSwipePhase(phase);
            done = true;
        });
        if (!world.advanceUntil([&] { return done; }, 60)) throw std::runtime_error("the lane did not run");
    }
    /// Read without running the World to idle: the plates' own 5 s watchdog would take them down.
    bool platesUp() {
        std::optional<bool> up;
        ProgramOnWorld::host->mainQueue().async(
            [&] { up = manager->reactiveMissionControlCurtain().pendingSpace.has_value(); });
        if (!world.advanceUntil([&] { return up.has_value(); }, 60)) throw std::runtime_error("the lane did not run");
        return *up;
    }
};

TEST(OverviewSwipePlates, ABeganSwipePutsPlatesUpAndOneEndingWithoutMissionControlDropsThemAfterFourIdleChecks) {
    SwipePlateProgram p;
    p.swipeSoon(1);
    p.world.advance(0.001);
    ASSERT_TRUE(p.platesUp());
    const double endedAt = p.world.now();
    p.swipe(8);
    EXPECT_FALSE(p.platesUp());
    EXPECT_TRUE(p.logged("JQX246-MC pending plate swipe canceled idle"));
    // The first check is idle at once; three more 25 ms apart drop them.
    EXPECT_NEAR(p.world.now() - endedAt, 0.075, 0.002);
}

TEST(OverviewSwipePlates, WhileTheShieldShowsThePlatesStayAndGoOnceItHasBeenGoneFourChecks) {
    SwipePlateProgram p;
    p.swipeSoon(1);
    p.world.advance(0.001);
    ASSERT_TRUE(p.platesUp());
    p.world.exposeAwake();
    p.world.advance(0.5);
    p.swipeSoon(8);
    p.world.advance(0.3);
    EXPECT_TRUE(p.platesUp()) << "the shield is up: not idle";
    p.world.keyDown(53);
    p.world.keyUp(53);
    p.world.advance(0.06);
    EXPECT_TRUE(p.platesUp());
    p.world.advance(0.06);
    EXPECT_FALSE(p.platesUp());
}

TEST(OverviewSwipePlates, NoPlatesWhenTheSwipeEndsAtOnceOrSomethingElseOwnsTheOverview) {
    const std::vector<std::pair<const char*, std::function<void(WindowManager&)>>> owners = {
        {"episode held", [](WindowManager& wm) { wm.tileHosting.tileOverviewHeld = true; }},
        {"reactive entry", [](WindowManager& wm) { wm.missionControl.reactiveOverviewGeneration = 3; }},
        {"hosts not admitted",
         [](WindowManager& wm) {
             for (auto& [window, host] : wm.model.tileHosts) host.admitted = false;
         }},
    };
    for (const auto& [what, owner] : owners) {
        SCOPED_TRACE(what);
        SwipePlateProgram p;
        p.swipe(1, owner);
        EXPECT_FALSE(p.platesUp());
    }
    // Began, then ended in the same turn: the deferred start sees a newer swipe.
    SwipePlateProgram p;
    p.run([](WindowManager& wm) {
        wm.handleOverviewSwipePhase(1);
        wm.handleOverviewSwipePhase(8);
        return true;
    });
    EXPECT_FALSE(p.platesUp());
    // Mission Control already up.
    p.world.exposeAwake();
    p.world.advance(0.5);
    p.swipe(1);
    EXPECT_FALSE(p.platesUp());
}

TEST(OverviewSwipePlates, PhasesOtherThanBeganAndEndedChangeNothing) {
    SwipePlateProgram p;
    for (std::int64_t phase : {0, 2, 4, -1, 1000}) p.swipe(phase);
    EXPECT_EQ(p.run([](WindowManager& wm) { return wm.missionControl.overviewPlateSwipeGeneration; }), 0);
    EXPECT_FALSE(p.platesUp());
}

}  // namespace
}  // namespace kestrune
