/*
 * Checks which events reach a registered callback, with which bytes and on which lane. A test
 * registers a callback that records into a vector, changes the world by a Space switch, Mission
 * Control or a window move, and calls runUntilIdle so that deliveries are done before it looks at
 * the vector. Faults on ws.event alter single deliveries, while a fault on the registration call
 * makes the registration itself fail.
 */
#include "tests/Sim/OnLane.hpp"
#include "tests/Sim/WindowServer/WindowServerFixture.hpp"

#include <vector>

namespace kestrune::sim {
namespace {

// One delivered event. The payload is copied out of the span the callback receives, because the
// tests read it after the callback has returned.
struct Received {
    std::uint32_t code = 0;
    std::vector<std::uint8_t> data;
    std::optional<LaneId> lane;
};

struct Notifications : WindowServerTest {
    // The move test below writes AXPosition through Accessibility, which macOS grants only to
    // trusted programs.
    Notifications() : WindowServerTest(R"(, "trust": {"accessibility": ["org.kestrune.Kestrune"]})") {}

    // The callback keeps a pointer to the fixture, and all recorders append to the same vector.
    // Events of several registrations thus end up in one list, told apart by their code.
    NotifyProc recorder() {
        return [this](std::uint32_t code, std::span<const std::uint8_t> data) {
            received.push_back({code, {data.begin(), data.end()}, world.scheduler().currentLane()});
        };
    }
    // Dereferences an optional, so the connection must already have a delivery lane. The tests
    // call this only after events have arrived.
    LaneId deliveryLane() const { return *world.client(host.pid()).connection.deliveryLane; }

    std::vector<Received> received;
};

// Takes ints so that the expected payloads can be written as plain numbers; each value must fit in
// one byte.
std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

TEST(CurrentSpaceEvents, EachSwitchSendsTheSpaceLeftAndTheSpaceArrivedAtLittleEndian) {
    World world(scenarioFrom(R"({"format": 1, "displays": [{"id": 1, "uuid": "U", "frame": [0, 0, 100, 100],
        "desktops": [1, 72623859790382856]}]})"));  // 0x0102030405060708
    LocalHost host(world);
    WindowServer& ws = host.windowServer();
    std::vector<Received> received;
    const auto status = onLane(host, [&] {
        return ws.registerConnectionNotifyProc(ws.mainConnectionID(),
                                               [&](std::uint32_t code, std::span<const std::uint8_t> data) {
                                                   received.push_back({code, {data.begin(), data.end()},
                                                                       world.scheduler().currentLane()});
                                               },
                                               wsEvent::currentSpaceChanged);
    });
    ASSERT_EQ(status, wsStatus::success);
    ASSERT_TRUE(world.switchDesktop(72623859790382856u));
    world.runUntilIdle();
    ASSERT_EQ(received.size(), 2u);
    // The payload is eight bytes of Space id, lowest byte first, then 0 for the Space left or 1
    // for the Space arrived at. The second id is 0x0102030405060708, whose bytes all differ, so a
    // wrong byte order would show.
    EXPECT_EQ(received[0].data, bytes({1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(received[1].data, bytes({8, 7, 6, 5, 4, 3, 2, 1, 1}));
    // On the client's window-server lane, never its main lane.
    const LaneId delivery = *world.client(host.pid()).connection.deliveryLane;
    for (const auto& event : received) {
        EXPECT_EQ(event.code, 1329u);
        EXPECT_EQ(event.lane, delivery);
        EXPECT_NE(event.lane, host.lane());
    }
    // A switch to the current Space sends nothing.
    ASSERT_TRUE(world.switchDesktop(72623859790382856u));
    world.runUntilIdle();
    EXPECT_EQ(received.size(), 2u);
}

TEST_F(Notifications, MissionControlOpeningAndClosingSend1327WithoutPayload) {
    ASSERT_EQ(ws.registerNotifyProc(recorder(), wsEvent::missionControl), wsStatus::success);
    world.setMissionControlOpen(true);
    // Opening what is already open sends nothing: three calls give two events.
    world.setMissionControlOpen(true);
    world.setMissionControlOpen(false);
    world.runUntilIdle();
    ASSERT_EQ(received.size(), 2u);
    for (const auto& event : received) {
        EXPECT_EQ(event.code, 1327u);
        EXPECT_TRUE(event.data.empty());
        EXPECT_EQ(event.lane, deliveryLane());
    }
}

TEST_F(Notifications, MovesOfWindowsInTheConnectionsSetSend806) {
    ASSERT_EQ(ws.registerNotifyProc(recorder(), wsEvent::windowMoved), wsStatus::success);
    const WindowNumber set[] = {101};
    ASSERT_EQ(ws.requestNotificationsForWindows(cid, set), wsStatus::success);
    // An Accessibility write, then a direct move; the other window is not in the set.
    AXElement window{10, world.elements().table(world.state(), *world.app(10)).windowElements.at(101), 0};
    EXPECT_EQ(host.accessibility().setAttribute(window, "AXPosition", AXValue(Point{300, 300})), axError::success);
    EXPECT_EQ(ws.moveWindow(cid, 101, Point{0, 400}), wsStatus::success);
    EXPECT_EQ(ws.moveWindow(cid, 102, Point{0, 400}), wsStatus::success);
    world.runUntilIdle();
    ASSERT_EQ(received.size(), 2u);
    for (const auto& event : received) {
        EXPECT_EQ(event.code, 806u);
        // Guards the four-byte range taken below, which would otherwise run past the end of a
        // shorter payload.
        ASSERT_GE(event.data.size(), 4u);
        // The payload starts with the window number in four bytes, lowest first, so 101 reads as
        // 101, 0, 0, 0. Bytes after these are not checked.
        EXPECT_EQ(std::vector<std::uint8_t>(event.data.begin(), event.data.begin() + 4), bytes({101, 0, 0, 0}));
        EXPECT_EQ(event.lane, deliveryLane());
    }
    // A new request replaces the set.
    ASSERT_EQ(ws.requestNotificationsForWindows(cid, {}), wsStatus::success);
    ws.moveWindow(cid, 101, Point{10, 400});
    world.runUntilIdle();
    EXPECT_EQ(received.size(), 2u);
}

TEST_F(Notifications, EventFaultsDropDuplicateOrCutShort) {
    // Gives the number of events expected after one action and the payload size of the first. A
    // switch normally sends two events of 9 bytes, and the fault hits only the first: "drop"
    // leaves 1, "duplicate:3" makes 3 + 1 = 4, and "short" keeps 2 but cuts the first to 8. A move
    // sends one event of 8 bytes, which "short" cuts to 3.
    struct Case {
        std::uint32_t code;
        const char* effect;
        std::size_t events;
        std::size_t size;
    } cases[] = {
        {1329, "drop", 1, 9},  {1329, "duplicate:3", 4, 9}, {1329, "short", 2, 8},
        {806, "drop", 0, 0},   {806, "duplicate:2", 2, 8},  {806, "short", 1, 3},
    };
    ws.registerConnectionNotifyProc(cid, recorder(), wsEvent::currentSpaceChanged);
    ws.registerNotifyProc(recorder(), wsEvent::windowMoved);
    const WindowNumber set[] = {101};
    ws.requestNotificationsForWindows(cid, set);
    // Grows by 10 before each move, so every move goes to a new position and is a real change.
    double x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.effect);
        received.clear();
        // Removes what the case before may have left, so that one fault at most is in force.
        world.faults().clear();
        ASSERT_TRUE(world.addFault({"ws.event", {{"code", std::to_string(c.code)}}, *FaultEffect::parse(c.effect), 1, 0, {}}));
        if (c.code == 1329) {
            // Goes to whichever of desktops 1 and 2 is not current, because a switch to the
            // current one would send no event to alter.
            world.switchDesktop(world.state().displays[0].current == 1 ? 2 : 1);
        } else {
            ws.moveWindow(cid, 101, Point{x += 10, 100});
        }
        world.runUntilIdle();
        ASSERT_EQ(received.size(), c.events);
        // A dropped move leaves the vector empty, and front() must not be called on an empty
        // vector.
        if (c.events) {
            EXPECT_EQ(received.front().data.size(), c.size);
        }
    }
}

TEST_F(Notifications, ARefusedRegistrationRegistersNothingAndTheNextTries) {
    // The fault is good for one call, which is why the same registration succeeds when it is tried
    // again below.
    ASSERT_TRUE(world.addFault({"ws.registerConnectionNotifyProc", {{"code", "1329"}}, FaultEffect::error(1000), 1, 0, {}}));
    EXPECT_EQ(ws.registerConnectionNotifyProc(cid, recorder(), wsEvent::currentSpaceChanged), 1000);
    world.switchDesktop(2);
    world.runUntilIdle();
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(ws.registerConnectionNotifyProc(cid, recorder(), wsEvent::currentSpaceChanged), wsStatus::success);
    // Neither an id that is not the caller's connection nor an empty callback is accepted, each
    // with a status of its own.
    EXPECT_EQ(ws.registerConnectionNotifyProc(cid + 7, recorder(), wsEvent::currentSpaceChanged),
              wsStatus::invalidConnection);
    EXPECT_EQ(ws.registerNotifyProc(NotifyProc{}, wsEvent::missionControl), wsStatus::illegalArgument);
    world.switchDesktop(1);
    world.runUntilIdle();
    // One switch sends two events to one registration. Had the refused attempt been kept as well,
    // there would be four.
    EXPECT_EQ(received.size(), 2u);
}

TEST_F(Notifications, AClientThatEndedHearsNothingMore) {
    ws.registerNotifyProc(recorder(), wsEvent::missionControl);
    // The registration is still in place at this point, so it is the end of the client that must
    // stop the delivery.
    host.disconnect(ClientEnding::quit);
    world.setMissionControlOpen(true);
    world.runUntilIdle();
    EXPECT_TRUE(received.empty());
}

}  // namespace
}  // namespace kestrune::sim
