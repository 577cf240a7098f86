/*
 * Checks that a disableUpdate freezes the presented picture while the window state moves on, and
 * that the thaw presents the state reached by then. The tests drive the window server through the
 * fixture's ws and cid, then read the outcome from the world's presentation log, updatesFrozen and
 * the holdTimedOut count. The scenario sets holdTimeout to 1.0, so a test that advances the clock
 * must know on which side of that limit it stands. A hold ends here through a re-enable, the
 * timeout or the end of the client that took it.
 */
#include "tests/Sim/WindowServer/WindowServerFixture.hpp"

#include <functional>

namespace kestrune::sim {
namespace {

struct Holds : WindowServerTest {
    Holds() : WindowServerTest(R"(, "knobs": {"holdTimeout": 1.0})") {}

    // Searches every logged picture, not only the last. A false result therefore means that the
    // text was never logged, and a true one may come from an old picture.
    bool logShows(const std::string& text) const {
        for (const auto& presented : world.presentationLog())
            if (presented.picture.find(text) != std::string::npos) return true;
        return false;
    }
    // A failed ASSERT leaves only this helper; the calling test runs on with the window where it
    // was.
    void move(Point to) { ASSERT_EQ(ws.moveWindow(cid, 101, to), wsStatus::success); }
};

TEST_F(Holds, AHeldGroupShowsOnlyItsEndState) {
    ASSERT_TRUE(logShows("window 101 10,40 400x300"));
    EXPECT_EQ(ws.disableUpdate(cid), wsStatus::success);
    move({100, 100});
    move({200, 200});
    // Queries answer the new state at once, while the picture stays frozen.
    EXPECT_EQ(world.window(101).window->frame.origin, (Point{200, 200}));
    EXPECT_TRUE(world.updatesFrozen());
    // The one entry is the picture from before the hold; neither move added another.
    EXPECT_EQ(world.presentationLog().size(), 1u);
    EXPECT_EQ(ws.reenableUpdate(cid), wsStatus::success);
    EXPECT_FALSE(world.updatesFrozen());
    EXPECT_TRUE(logShows("window 101 200,200 400x300"));
    EXPECT_FALSE(logShows("window 101 100,100"));
    EXPECT_EQ(world.hazards("holdTimedOut"), 0u);
}

TEST_F(Holds, WithTheJournalOffNothingIsLoggedAndThePictureAfterTheGapIs) {
    ASSERT_EQ(world.presentationLog().size(), 1u);
    world.journal().setEnabled(false);
    move({100, 100});
    EXPECT_EQ(world.presentationLog().size(), 1u);
    world.journal().setEnabled(true);
    // The same picture as the last one logged, yet another showed in between.
    move({10, 40});
    ASSERT_EQ(world.presentationLog().size(), 2u);
    EXPECT_NE(world.presentationLog().back().picture.find("window 101 10,40 400x300"), std::string::npos);
    // Logged pictures are compared again once the gap is closed.
    move({10, 40});
    EXPECT_EQ(world.presentationLog().size(), 2u);
}

TEST_F(Holds, OverlappingHoldsOfSeveralProcessesThawWhenAllEnd) {
    LocalHost other(world);
    WindowServer& otherWs = other.windowServer();
    const Cid otherCid = otherWs.mainConnectionID();
    // Each on its own lane, neither blocking; the clock stays short of the timeout.
    const auto onItsLane = [&](LocalHost& client, std::function<void()> fn) {
        client.mainQueue().async(std::move(fn));
        // Lets the queued call run. The four uses add up to 0.4, well under the timeout of 1.0.
        world.advance(0.1);
    };
    onItsLane(host, [&] { ws.disableUpdate(cid); });
    onItsLane(other, [&] { otherWs.disableUpdate(otherCid); });
    move({50, 60});
    onItsLane(host, [&] { ws.reenableUpdate(cid); });
    // One of the two holds is released; the other process's hold alone keeps the picture frozen.
    EXPECT_TRUE(world.updatesFrozen());
    EXPECT_FALSE(logShows("50,60"));
    onItsLane(other, [&] { otherWs.reenableUpdate(otherCid); });
    EXPECT_TRUE(logShows("window 101 50,60"));
    // A re-enable without a hold changes nothing.
    EXPECT_EQ(ws.reenableUpdate(cid), wsStatus::success);
    EXPECT_FALSE(world.updatesFrozen());
    EXPECT_EQ(world.hazards("holdTimedOut"), 0u);
}

TEST_F(Holds, AnUnchangedHoldEndsAfterTheTimeoutAsAHazard) {
    const double start = world.now();
    ws.disableUpdate(cid);
    world.advance(0.6);
    ws.disableUpdate(cid);  // a change: the timeout counts from here
    move({70, 80});
    // The clock is now 1.5 past the start: more than 1.0 after the first disable, but only 0.9
    // after the second.
    world.advance(0.9);
    EXPECT_TRUE(world.updatesFrozen());
    world.runUntilIdle();
    // The second disable came at 0.6, so the hold ends at 0.6 + 1.0 = 1.6.
    EXPECT_DOUBLE_EQ(world.now(), start + 1.6);
    EXPECT_FALSE(world.updatesFrozen());
    EXPECT_EQ(world.hazards("holdTimedOut"), 1u);
    EXPECT_TRUE(logShows("window 101 70,80"));
    // The server forgot the count: the late re-enables do nothing.
    EXPECT_EQ(ws.reenableUpdate(cid), wsStatus::success);
    EXPECT_FALSE(world.updatesFrozen());
}

TEST_F(Holds, TheHoldersDeathThawsWithoutAHazard) {
    auto other = std::make_unique<LocalHost>(world);
    WindowServer& otherWs = other->windowServer();
    otherWs.disableUpdate(otherWs.mainConnectionID());
    move({5, 30});
    EXPECT_FALSE(logShows("5,30"));
    // The LocalHost object lives on to the end of the test, so the thaw comes from the disconnect
    // and not from its destructor.
    other->disconnect(ClientEnding::crash);
    EXPECT_FALSE(world.updatesFrozen());
    EXPECT_TRUE(logShows("window 101 5,30"));
    // Runs whatever is still pending, so a timeout left over from the dead client's hold would
    // show in the count.
    world.runUntilIdle();
    EXPECT_EQ(world.hazards("holdTimedOut"), 0u);
}

TEST_F(Holds, AFaultedDisableIsNoHold) {
    ASSERT_TRUE(world.addFault({"ws.disableUpdate", {}, FaultEffect::error(1000), 1, 0, {}}));
    EXPECT_EQ(ws.disableUpdate(cid), 1000);
    EXPECT_FALSE(world.updatesFrozen());
}

}  // namespace
}  // namespace kestrune::sim
