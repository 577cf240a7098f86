/*
 * Tests how SkyLight handles current-Desktop, Mission Control and window-move events in a
 * simulated world. A test registers or subscribes on the host's lane, then provokes an event by
 * changing the world or by handing raw bytes to the notify procedure. The handlers record what
 * they get, and they run on the main lane, so runUntilIdle has to come before the recorded events
 * are compared. Injected faults make the server refuse a call or shorten an event, and the
 * journalled call counts then show whether SkyLight tried again.
 */
#include "tests/Kestrune/SkyLight/SkyLightFixture.hpp"

#include "Kestrune/SkyLight/WindowMovePayload.hpp"

namespace kestrune {
namespace {

struct Notifications : SkyLightProgram {
    explicit Notifications(const std::string& extra = "") : SkyLightProgram(extra) {}

    // The lane is stored with the event and takes part in the comparison, so a delivery off the
    // main lane fails the same check as a wrong Space.
    struct Change {
        SpaceId space;
        bool becameCurrent;
        bool onMain;
        friend bool operator==(const Change&, const Change&) = default;
    };
    bool onMainLane() { return world.scheduler().currentLane() == host->lane(); }
    bool registerDesktops() {
        return onLane([&] {
            return skyLight().registerCurrentDesktopHandler(
                [this](SpaceId space, bool became) { changes.push_back({space, became, onMainLane()}); });
        });
    }
    // The tag is recorded with each move, which tells two handlers for the same window apart.
    void subscribe(std::optional<WindowNumber> window, int tag = 1) {
        onLane([&] {
            skyLight().subscribeWindowMoves(window, [this, tag](WindowNumber moved) {
                moves.push_back({moved, tag});
                EXPECT_TRUE(onMainLane());
            });
            return true;
        });
    }
    // Only x varies and y stays at 100. The move goes through the server, so an event arrives only
    // if the subscription was accepted there.
    void move(WindowNumber window, double x) {
        WindowServer& ws = host->windowServer();
        ws.moveWindow(ws.mainConnectionID(), window, Point{x, 100});
    }

    std::vector<Change> changes;
    std::vector<std::pair<WindowNumber, int>> moves;
};

std::vector<std::uint8_t> payload(std::size_t size, std::uint8_t fill = 0) { return std::vector<std::uint8_t>(size, fill); }

TEST(CurrentDesktopEvents, ADesktopSwitchReachesTheHandlerOnTheMainLane) {
    Notifications program;
    ASSERT_TRUE(program.registerDesktops());
    EXPECT_TRUE(program.logged("SkyLight: current-Desktop event registered"));
    ASSERT_TRUE(program.world.switchDesktop(3));
    program.world.runUntilIdle();
    // Desktop 2 is current in the scenario, so one switch to 3 gives two events in this order: 2
    // stops being current, then 3 becomes current.
    EXPECT_EQ(program.changes, (std::vector<Notifications::Change>{{2, false, true}, {3, true, true}}));

    // An event cut to 8 bytes is ignored.
    program.fault("ws.event", {{"code", "1329"}}, "short", 2);
    // This switch also sends two events, and the fault's count of 2 shortens both. The total
    // therefore stays at the two from the first switch.
    ASSERT_TRUE(program.world.switchDesktop(1));
    program.world.runUntilIdle();
    EXPECT_EQ(program.changes.size(), 2u);
}

TEST(CurrentDesktopEvents, PayloadsOfAnyLengthAreDecodedFromTheirBytes) {
    // The first eight bytes are the Space, lowest byte first, and the ninth says whether it became
    // current. Eight bytes are thus one too few, while bytes past the ninth are ignored. In the
    // fourth case 8, 7, ... 1 reads as 0x0102030405060708, and 0x80 counts as true because the
    // flag only has to be nonzero.
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::optional<Notifications::Change> change;
    } cases[] = {
        {{}, std::nullopt},
        {payload(3, 1), std::nullopt},
        {payload(8, 1), std::nullopt},
        {{8, 7, 6, 5, 4, 3, 2, 1, 0x80}, Notifications::Change{0x0102030405060708u, true, true}},
        {{9, 0, 0, 0, 0, 0, 0, 0, 0}, Notifications::Change{9, false, true}},
        {payload(4096, 0xff), Notifications::Change{~std::uint64_t{0}, true, true}},
    };
    Notifications program;
    ASSERT_TRUE(program.registerDesktops());
    // Calling the procedure directly allows payloads of lengths that a Desktop switch in the world
    // would not send.
    const NotifyProc proc = program.skyLight().notifications().currentDesktopNotifyProc();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        program.changes.clear();
        // Called off the main lane, as the window server does: nothing runs until main does.
        proc(1329, c.bytes);
        EXPECT_TRUE(program.changes.empty());
        program.world.runUntilIdle();
        // This has to stop the test on a mismatch, because changes[0] is read below.
        ASSERT_EQ(program.changes.size(), c.change ? 1u : 0u);
        if (c.change) {
            EXPECT_EQ(program.changes[0], *c.change);
        }
    }
}

TEST(CurrentDesktopEvents, ARefusedRegistrationIsLoggedAndTriedAgain) {
    Notifications program;
    // The count of 1 uses the fault up on the first attempt, so the second registration reaches a
    // server that accepts it.
    program.fault("ws.registerConnectionNotifyProc", {}, "error:1000", 1);
    EXPECT_FALSE(program.registerDesktops());
    EXPECT_TRUE(program.logged("SkyLight: current-Desktop event registration failed"));
    EXPECT_TRUE(program.registerDesktops());
    EXPECT_EQ(program.loggedCount("SkyLight: current-Desktop event registered"), 1u);
    // Once registered, a new handler replaces the old without registering or logging again.
    std::vector<SpaceId> second;
    EXPECT_TRUE(program.onLane([&] {
        return program.skyLight().registerCurrentDesktopHandler([&](SpaceId space, bool) { second.push_back(space); });
    }));
    // One refused and one accepted call. The replaced handler adds no third.
    EXPECT_EQ(program.count("ws.registerConnectionNotifyProc"), 2u);
    // The shared prefix matches both the failure line and the success line, one of each.
    EXPECT_EQ(program.loggedCount("SkyLight: current-Desktop event"), 2u);
    program.world.switchDesktop(1);
    program.world.runUntilIdle();
    // Going from Desktop 2 to 1 reaches only the new handler. The old one would have filled
    // changes.
    EXPECT_EQ(second, (std::vector<SpaceId>{2, 1}));
    EXPECT_TRUE(program.changes.empty());
}

TEST(CurrentDesktopEvents, WithoutTheRegistrationFunctionEachAttemptReportsIt) {
    // The extra text starts with a comma because it is appended after the last top-level key of
    // the scenario's JSON.
    Notifications program(R"(, "symbols": {"missing": ["SLSRegisterConnectionNotifyProc"]})");
    EXPECT_FALSE(program.registerDesktops());
    EXPECT_FALSE(program.registerDesktops());
    EXPECT_EQ(program.loggedCount("SkyLight: could not resolve SLSRegisterConnectionNotifyProc/"
                                  "CGSRegisterConnectionNotifyProc — that feature is disabled"),
              2u);
}

TEST(MissionControlEvents, TheRegistrationIsTriedOnEachCallAndEventsReachTheHandler) {
    Notifications program;
    // Limited to one code and one use, so the first attempt fails and the second succeeds.
    program.fault("ws.registerNotifyProc", {{"code", "1327"}}, "error:1000", 1);
    int rechecks = 0;
    const auto registerRecheck = [&] {
        return program.onLane([&] {
            return program.skyLight().registerMissionControlRecheckHandler([&] {
                EXPECT_TRUE(program.onMainLane());
                ++rechecks;
            });
        });
    };
    EXPECT_FALSE(registerRecheck());
    EXPECT_TRUE(registerRecheck());
    EXPECT_EQ(program.count("ws.registerNotifyProc"), 2u);
    program.world.setMissionControlOpen(true);
    program.world.setMissionControlOpen(false);
    program.world.runUntilIdle();
    // Opening and closing Mission Control each cause one recheck.
    EXPECT_EQ(rechecks, 2);
}

TEST(WindowMoveEvents, MovesOfTheSubscribedWindowReachItsHandler) {
    Notifications program;
    program.subscribe(101);
    program.move(101, 50);
    program.move(102, 60);  // not subscribed: the server sends nothing
    program.world.runUntilIdle();
    EXPECT_EQ(program.moves, (std::vector<std::pair<WindowNumber, int>>{{101, 1}}));
    // The same window again keeps the first handler; none asks for an empty list.
    program.subscribe(101, 2);
    // Had the second subscription replaced the handler, this move would carry tag 2.
    program.move(101, 70);
    program.world.runUntilIdle();
    EXPECT_EQ(program.moves.back(), (std::pair<WindowNumber, int>{101, 1}));
    program.subscribe(std::nullopt);
    const auto requests = program.texts("ws.requestNotificationsForWindows");
    // Three subscribe calls make only two requests: [101] for the first and [] for the last. The
    // repeated 101 sends none.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].find("[101]"), std::string::npos);
    EXPECT_NE(requests[1].find("[]"), std::string::npos);
    EXPECT_EQ(program.count("ws.registerNotifyProc"), 1u);
}

TEST(WindowMoveEvents, EventsQueuedBeforeTheMainLaneRunsCoalescePerWindow) {
    Notifications program;
    program.subscribe(101);
    const NotifyProc proc = program.skyLight().notifications().windowMoveNotifyProc();
    // The window number is the first four bytes, so the trailing 0xAA must not change 101.
    const std::vector<std::uint8_t> window101{101, 0, 0, 0, 0xAA};
    const std::vector<std::uint8_t> window102{102, 0, 0, 0};
    for (int i = 0; i < 5; ++i) proc(806, window101);
    proc(806, window102);
    proc(806, payload(3, 101));  // too short
    // Five events for 101 make one entry. 102 is pending as well although nobody subscribed to it,
    // since the subscription is compared only at delivery, where 102 is dropped.
    EXPECT_EQ(program.skyLight().notifications().pendingWindowMoveEvents(), (std::set<WindowNumber>{101, 102}));
    program.world.runUntilIdle();
    EXPECT_EQ(program.moves, (std::vector<std::pair<WindowNumber, int>>{{101, 1}}));
    EXPECT_TRUE(program.skyLight().notifications().pendingWindowMoveEvents().empty());
    // Once delivered, the next move queues a new hop.
    proc(806, window101);
    program.world.runUntilIdle();
    EXPECT_EQ(program.moves.size(), 2u);
}

TEST(WindowMoveEvents, ARefusedProcedureIsNotRetried) {
    Notifications program;
    // The fault refuses just once, so a second registration would succeed. The single call counted
    // below shows that none is made.
    program.fault("ws.registerNotifyProc", {{"code", "806"}}, "error:1000", 1);
    program.subscribe(101);
    program.subscribe(102);
    program.move(101, 10);
    program.move(102, 10);
    program.world.runUntilIdle();
    EXPECT_TRUE(program.moves.empty());
    EXPECT_EQ(program.count("ws.registerNotifyProc"), 1u);
    // Without a registered procedure no window is requested from the server, for either
    // subscription.
    EXPECT_EQ(program.count("ws.requestNotificationsForWindows"), 0u);
}

TEST(WindowMoveEvents, ARefusedSubscriptionIsClearedSoTheSameWindowIsTriedAgain) {
    Notifications program;
    program.fault("ws.requestNotificationsForWindows", {}, "error:1001", 1);
    program.subscribe(101);
    EXPECT_TRUE(program.logged("SkyLight: window move subscription failed (1001); AX tracking remains active"));
    // A repeated subscription to the stored window is skipped, so the refused window must not stay
    // stored, or the next call would do nothing.
    EXPECT_EQ(program.skyLight().notifications().moveWindow, std::nullopt);
    program.subscribe(101);
    EXPECT_EQ(program.count("ws.requestNotificationsForWindows"), 2u);
    program.move(101, 10);
    program.world.runUntilIdle();
    EXPECT_EQ(program.moves.size(), 1u);
}

TEST(WindowMovePayloads, TheFirstFourBytesAreTheWindowLittleEndian) {
    EXPECT_EQ(WindowMovePayload::decode({}), std::nullopt);
    const std::uint8_t three[] = {1, 2, 3};
    EXPECT_EQ(WindowMovePayload::decode(three), std::nullopt);
    const std::uint8_t five[] = {0x04, 0x03, 0x02, 0x01, 0xff};
    // Lowest byte first: 04 03 02 01 gives 0x01020304, and the fifth byte is ignored.
    EXPECT_EQ(WindowMovePayload::decode(five), 0x01020304u);
    const auto large = payload(4096, 0xff);
    EXPECT_EQ(WindowMovePayload::decode(large), 0xffffffffu);
}

}  // namespace
}  // namespace kestrune
