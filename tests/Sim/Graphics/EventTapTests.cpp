/*
 * Drives the simulated host's event taps from end to end: keys and scrolls are posted, pass
 * through a chain of callbacks on a tap thread, and come out as stray keystrokes in the World if
 * no tap swallows them. The fixture owns the World, a LocalHost on it and the tap thread, and its
 * callbacks append to one shared record of calls. Posting only queues work, so a test has to run
 * or advance the World before it looks at that record or at the keystrokes. Taps must be added
 * from the thread's own body, because each is bound to the run loop it is given.
 */
#include "Platform/Threads/RunLoop.hpp"
#include "Sim/Host/LocalHost.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace kestrune::sim {
namespace {

// A tap thread as the program makes one: its body adds the taps to its own
// run loop and then runs it.
class EventTapTest : public ::testing::Test {
protected:
    // One callback call. The type argument is kept apart from the event because a disable notice
    // arrives through the same callback as real events.
    struct Seen {
        std::string tap;
        std::uint32_t type = 0;
        Event event;
    };

    // Returns once the new thread has run addTaps and is waiting in its loop, so the taps exist
    // before the test posts anything. A callable that captures test locals by reference may
    // therefore fill them in, as the tap ids below are.
    void startThread(std::function<void(RunLoop&)> addTaps) {
        thread = host.executors().spawnThread("tap thread", 512 * 1024, [addTaps](RunLoop& loop) {
            addTaps(loop);
            while (true) loop.runOnce(std::numeric_limits<double>::infinity());
        });
        world.runUntilIdle(1);
    }

    // The mask asks for key downs and scrolls. With no answer given the tap records the event and
    // passes it on as it came; an answer that returns an empty optional swallows it.
    std::optional<TapId> add(RunLoop& loop, std::string name, EventTapLocation location, EventTapPlacement placement,
                             std::function<std::optional<Event>(Event)> answer = {},
                             EventTapOptions options = EventTapOptions::active) {
        return host.graphics().createTap(
            location, placement, options, eventMaskBit(cgEventType::keyDown) | eventMaskBit(cgEventType::scrollWheel),
            [this, name, answer](std::uint32_t type, const Event& event) -> std::optional<Event> {
                seen.push_back({name, type, event});
                // answer is consulted when the call's type is the event's own type; for another
                // type the event goes back unedited.
                if (answer && type == event.type) return answer(event);
                return event;
            },
            loop);
    }

    static Event key(std::uint16_t code) {
        Event event;
        event.type = cgEventType::keyDown;
        event.keyCode = code;
        return event;
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& s : seen) out.push_back(s.tap);
        return out;
    }

    World world;
    LocalHost host{world};
    // Callbacks write here through this, so it is declared before the thread: members are
    // destroyed in reverse order, and the thread goes first.
    std::vector<Seen> seen;
    std::unique_ptr<RunLoopThread> thread;
};

TEST_F(EventTapTest, TapsRunInChainOrderAndMayEditOrSwallow) {
    startThread([this](RunLoop& loop) {
        add(loop, "a", EventTapLocation::session, EventTapPlacement::headInsert);
        add(loop, "b", EventTapLocation::session, EventTapPlacement::headInsert);  // before a
        add(loop, "c", EventTapLocation::session, EventTapPlacement::tailAppend);
        // Swallows key 2 and turns each other key into 9, so one tap shows both the edit and the
        // swallow.
        add(loop, "late", EventTapLocation::annotatedSession, EventTapPlacement::headInsert, [](Event event) {
            if (event.keyCode == 2) return std::optional<Event>();
            event.keyCode = 9;
            return std::optional<Event>(event);
        });
        add(loop, "hid", EventTapLocation::hid, EventTapPlacement::tailAppend);
    });
    // A post at hid passes through all three locations: hid, then session with b, a and c, then
    // late in annotatedSession. The order of the add calls does not matter between locations,
    // since hid was added last and runs first.
    host.graphics().post(EventTapLocation::hid, key(1));
    EXPECT_TRUE(world.strayKeystrokes().empty()) << "held until the taps have answered";
    world.runUntilIdle(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"hid", "b", "a", "c", "late"}));
    ASSERT_EQ(world.strayKeystrokes().size(), 1u);
    EXPECT_EQ(world.strayKeystrokes()[0].keyCode, 9) << "the edit is what is delivered";

    seen.clear();
    host.graphics().post(EventTapLocation::annotatedSession, key(2));
    world.runUntilIdle(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"late"})) << "a post starts at its location";
    // The list of strays was not cleared with seen, so the 1 is the earlier key 9 and key 2 added
    // nothing.
    EXPECT_EQ(world.strayKeystrokes().size(), 1u) << "swallowed";
}

TEST_F(EventTapTest, ASilentTapIsDisabledAndTheEventPassesUnchanged) {
    std::optional<TapId> tap;
    startThread([&](RunLoop& loop) {
        tap = add(loop, "slow", EventTapLocation::session, EventTapPlacement::headInsert, [](Event event) {
            event.keyCode = 50;
            return std::optional<Event>(event);
        });
    });
    ASSERT_TRUE(tap);
    // A single callback takes 5 seconds to answer, far longer than the tap is given before it is
    // switched off.
    ASSERT_TRUE(world.faults().add({"graphics.tapCallback", {}, FaultEffect::latency(5), 1, 0, {}}, world.now()));
    const double start = world.now();
    world.scroll(-3, 0, false);
    // The scroll does not count as a keystroke, so this wait ends by the clock, just past 1.5
    // seconds. The callback's 5 seconds are not over by then, and the key is posted while the slow
    // call is still out.
    world.advanceUntil([&] { return !world.strayKeystrokes().empty() || world.now() > start + 1.5; }, 2);
    host.graphics().post(EventTapLocation::session, key(7));
    world.runUntilIdle(10);
    ASSERT_EQ(world.strayKeystrokes().size(), 1u);
    // An answer from the tap would have made this 50.
    EXPECT_EQ(world.strayKeystrokes()[0].keyCode, 7) << "the tap is off: the key passes untouched";
    EXPECT_FALSE(host.graphics().isTapEnabled(*tap));
    // Key 7 leaves no entry of its own, because a disabled tap is skipped. The notice arrives
    // although its type is not in the tap's mask.
    ASSERT_EQ(seen.size(), 2u) << "the slow call, then the notice";
    EXPECT_EQ(seen[0].type, cgEventType::scrollWheel);
    EXPECT_EQ(seen[1].type, cgEventType::tapDisabledByTimeout);
    host.graphics().enableTap(*tap, true);
    EXPECT_TRUE(host.graphics().isTapEnabled(*tap));
}

TEST_F(EventTapTest, ListenOnlyTapsNeverHoldAndPostsFromCallbacksComeAfter) {
    startThread([this](RunLoop& loop) {
        add(loop, "listen", EventTapLocation::session, EventTapPlacement::headInsert, {}, EventTapOptions::listenOnly);
        add(loop, "repost", EventTapLocation::session, EventTapPlacement::tailAppend, [this](Event event) {
            // The posted key 3 passes through this same tap later; the test for key 1 keeps it
            // from posting again without end.
            if (event.keyCode == 1) host.graphics().post(EventTapLocation::session, key(3));
            return std::optional<Event>(event);
        });
    });
    host.graphics().post(EventTapLocation::session, key(1));
    host.graphics().post(EventTapLocation::session, key(2));
    world.runUntilIdle(1);
    std::vector<std::uint16_t> delivered;
    for (const auto& k : world.strayKeystrokes()) delivered.push_back(k.keyCode);
    // Key 2 was already queued when the callback for key 1 posted key 3, so the new key lines up
    // behind it.
    EXPECT_EQ(delivered, (std::vector<std::uint16_t>{1, 2, 3}));
}

TEST_F(EventTapTest, FaultsMakeNoTapOrOneThatNeverComesOn) {
    // Each fault serves one call and they are used in the order added: the first createTap returns
    // nothing, the second returns an id for a tap that stays off.
    ASSERT_TRUE(world.faults().add({"graphics.createTap", {}, FaultEffect::of(FaultEffectKind::null), 1, 0, {}}, 0));
    ASSERT_TRUE(world.faults().add({"graphics.createTap", {}, FaultEffect::of(FaultEffectKind::refuse), 1, 0, {}}, 0));
    std::optional<TapId> none, off;
    startThread([&](RunLoop& loop) {
        none = add(loop, "nil", EventTapLocation::session, EventTapPlacement::headInsert);
        off = add(loop, "off", EventTapLocation::session, EventTapPlacement::headInsert);
    });
    EXPECT_FALSE(none);
    ASSERT_TRUE(off);
    host.graphics().enableTap(*off, true);
    EXPECT_FALSE(host.graphics().isTapEnabled(*off));
    host.graphics().post(EventTapLocation::session, key(4));
    world.runUntilIdle(1);
    EXPECT_TRUE(seen.empty());
    // Neither tap stands in the key's way: it is delivered though no callback ran.
    EXPECT_EQ(world.strayKeystrokes().size(), 1u);
}

TEST_F(EventTapTest, ScrollsCarryTheirFieldsAndMouseEventsGetTheWindowUnderThem) {
    startThread([this](RunLoop& loop) {
        add(loop, "s", EventTapLocation::annotatedSession, EventTapPlacement::headInsert);
    });
    world.scroll(12.5, -4, true, 2, 0);
    world.runUntilIdle(1);
    ASSERT_EQ(seen.size(), 1u);
    const Event& event = seen[0].event;
    // Each value is matched to its argument in the scroll call: 12.5 for axis 1, -4 for axis 2,
    // true as 1, and phase 2.
    EXPECT_EQ(event.integerField(eventField::scrollIsContinuous), 1);
    EXPECT_EQ(event.doubleField(eventField::scrollPointDeltaAxis1), 12.5);
    EXPECT_EQ(event.doubleField(eventField::scrollPointDeltaAxis2), -4);
    EXPECT_EQ(event.integerField(eventField::scrollPhase), 2);
    EXPECT_EQ(event.location, world.state().pointer);
}

TEST_F(EventTapTest, AReleasedTapLetsTheEventItHoldsPass) {
    std::optional<TapId> tap;
    startThread([&](RunLoop& loop) {
        tap = add(loop, "t", EventTapLocation::session, EventTapPlacement::headInsert);
    });
    ASSERT_TRUE(world.faults().add({"graphics.tapCallback", {}, FaultEffect::latency(0.5), 1, 0, {}}, world.now()));
    host.graphics().post(EventTapLocation::session, key(5));
    // At 0.1 of the callback's 0.5 seconds the key is still held. Releasing the tap must deliver
    // it at once, as the World is not run again before the check.
    world.advance(0.1);
    host.graphics().releaseTap(*tap);
    EXPECT_EQ(world.strayKeystrokes().size(), 1u);
    EXPECT_TRUE(world.taps().empty());
}

}  // namespace
}  // namespace kestrune::sim
