/*
 * Checks when a hold on window updates reaches the server and when it is merely absorbed by one
 * already in force. A hold is a disable call, a body and a re-enable call, and an inner hold can
 * skip both calls because the outer one covers it. The tests run holds on the program's lane and
 * compare the statuses returned, the depth seen inside the body and the number of calls. Disables
 * and re-enables must come out equal, since a disable left alone would keep updates frozen.
 */
#include "tests/Kestrune/SkyLight/SkyLightFixture.hpp"

namespace kestrune {
namespace {

struct Holds : SkyLightProgram {
    explicit Holds(const std::string& extra = "") : SkyLightProgram(extra) {}

    std::size_t disables() const { return count("ws.disableUpdate"); }
    std::size_t reenables() const { return count("ws.reenableUpdate"); }
    // Searches the pictures that were presented, which tells a state that was shown from one that
    // existed only during a hold.
    bool logShows(const std::string& text) const {
        for (const auto& presented : world.presentationLog())
            if (presented.picture.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST(UpdateHolds, ANestedHoldWithHoldnestOnMakesNoCallsOfItsOwn) {
    Holds program;
    int deepest = 0;
    // Starting at -1 means the zeros checked below must have been returned by the inner hold,
    // which reports success without a call of its own.
    HoldStatuses inner{-1, -1};
    const HoldStatuses outer = program.onLane([&] {
        SkyLight& sl = program.skyLight();
        return sl.withNestedUpdateHold([&] {
            inner = sl.withNestedUpdateHold([&] { deepest = sl.updateHoldDepth(); });
        });
    });
    EXPECT_EQ(outer, (HoldStatuses{0, 0}));
    EXPECT_EQ(inner, (HoldStatuses{0, 0}));
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(program.disables(), 1u);
    EXPECT_EQ(program.reenables(), 1u);
    EXPECT_EQ(program.onLane([&] { return program.skyLight().updateHoldDepth(); }), 0);
}

TEST(UpdateHolds, WithHoldnestOffEveryNestedHoldCallsTheServer) {
    Holds program;
    int deepest = 0;
    program.onLane([&] {
        SkyLight& sl = program.skyLight();
        program.context->benchSwitches().set(BenchSwitch::holdnest, false);
        sl.withNestedUpdateHold([&] { sl.withNestedUpdateHold([&] { deepest = sl.updateHoldDepth(); }); });
        return true;
    });
    EXPECT_EQ(deepest, 2);
    EXPECT_EQ(program.disables(), 2u);
    EXPECT_EQ(program.reenables(), 2u);
}

// The long hold makes the first disable call. The nested hold inside it makes none, and
// withUpdatesDisabled makes the second, though the depth stays 1. After endUpdateHold() the depth
// is 0 again, so the next nested hold is an outermost one and brings both counts to 3.
TEST(UpdateHolds, ALongHoldMakesNestedHoldsRunAloneUntilItEnds) {
    Holds program;
    program.onLane([&] {
        SkyLight& sl = program.skyLight();
        EXPECT_TRUE(sl.beginUpdateHold());
        EXPECT_EQ(sl.withNestedUpdateHold([] {}), (HoldStatuses{0, 0}));
        // The any-thread form calls again and leaves the count alone.
        sl.withUpdatesDisabled([&] { EXPECT_EQ(sl.updateHoldDepth(), 1); });
        EXPECT_EQ(sl.updateHoldDepth(), 1);
        sl.endUpdateHold();
        EXPECT_EQ(sl.updateHoldDepth(), 0);
        return true;
    });
    EXPECT_EQ(program.disables(), 2u);
    EXPECT_EQ(program.reenables(), 2u);
    program.onLane([&] { return program.skyLight().withNestedUpdateHold([] {}); });
    EXPECT_EQ(program.disables(), 3u);
    EXPECT_EQ(program.reenables(), 3u);
}

// The fault covers two disable calls, one for each form. The status 1000 is handed back, but the
// hold goes on: the re-enable is still called and returns 0, and beginUpdateHold() answers false
// while the depth goes to 1. A false here therefore still has to be paired with endUpdateHold().
TEST(UpdateHolds, ARefusedDisableIsReportedButNotActedOn) {
    Holds program;
    program.fault("ws.disableUpdate", {}, "error:1000", 2);
    program.onLane([&] {
        SkyLight& sl = program.skyLight();
        EXPECT_EQ(sl.withNestedUpdateHold([] {}), (HoldStatuses{1000, 0}));
        EXPECT_FALSE(sl.beginUpdateHold());
        EXPECT_EQ(sl.updateHoldDepth(), 1);
        sl.endUpdateHold();
        return true;
    });
}

// Either half missing disables holds altogether: a disable without its
// re-enable would leave the depth above 0 for good.
TEST(UpdateHolds, WithEitherHalfMissingNoFormCallsTheServer) {
    for (const char* missing : {"SLSDisableUpdate", "SLSReenableUpdate"}) {
        SCOPED_TRACE(missing);
        Holds program(std::string(R"(, "symbols": {"missing": [")") + missing + R"("]})");
        int bodies = 0;
        program.onLane([&] {
            SkyLight& sl = program.skyLight();
            EXPECT_EQ(sl.withNestedUpdateHold([&] { ++bodies; }), (HoldStatuses{}));
            sl.withUpdatesDisabled([&] { ++bodies; });
            // Unlike after a refused disable, the depth stays 0 here, and the endUpdateHold() that
            // follows must not take it below 0.
            EXPECT_FALSE(sl.beginUpdateHold());
            sl.endUpdateHold();
            EXPECT_EQ(sl.updateHoldDepth(), 0);
            // Later nested holds still report their missing statuses.
            EXPECT_EQ(sl.withNestedUpdateHold([&] { ++bodies; }), (HoldStatuses{}));
            return true;
        });
        // A body runs even when no hold is possible: two nested holds and one withUpdatesDisabled
        // make 3.
        EXPECT_EQ(bodies, 3);
        EXPECT_EQ(program.disables(), 0u);
        EXPECT_EQ(program.reenables(), 0u);
        // Nothing was left frozen for the server's timeout to thaw.
        program.world.runUntilIdle();
        EXPECT_FALSE(program.world.updatesFrozen());
        EXPECT_EQ(program.world.hazards("holdTimedOut"), 0u);
    }
}

TEST(UpdateHolds, NoIntermediateStateOfAHeldGroupIsShown) {
    Holds program;
    program.onLane([&] {
        SkyLight& sl = program.skyLight();
        WindowServer& ws = program.host->windowServer();
        sl.withNestedUpdateHold([&] {
            const Cid cid = sl.connection();
            ws.moveWindow(cid, 101, Point{100, 100});
            // The end of this inner hold must not let updates through, or 200,200 would be
            // presented before the last move.
            sl.withNestedUpdateHold([&] { ws.moveWindow(cid, 101, Point{200, 200}); });
            ws.moveWindow(cid, 101, Point{300, 300});
            EXPECT_TRUE(program.world.updatesFrozen());
        });
        return true;
    });
    EXPECT_FALSE(program.world.updatesFrozen());
    EXPECT_TRUE(program.logShows("window 101 300,300"));
    EXPECT_FALSE(program.logShows("window 101 100,100"));
    EXPECT_FALSE(program.logShows("window 101 200,200"));
    EXPECT_EQ(program.world.hazards("holdTimedOut"), 0u);
}

TEST(UpdateHolds, WithNavtraceTheHeldBodyIsASpan) {
    Holds program;
    program.onLane([&] {
        program.context->benchSwitches().set(BenchSwitch::navtrace, true);
        return program.skyLight().withNestedUpdateHold([] {});
    });
    std::vector<std::string> names;
    for (const auto& site : program.context->navTrace().sites())
        names.push_back(site.name + (site.kind == NavTrace::Kind::span ? "/span" : "/ws"));
    // The span for the body must stand between the two server calls.
    EXPECT_EQ(names, (std::vector<std::string>{"SLSDisableUpdate/ws", "UpdatesHeld/span", "SLSReenableUpdate/ws"}));
}

}  // namespace
}  // namespace kestrune
