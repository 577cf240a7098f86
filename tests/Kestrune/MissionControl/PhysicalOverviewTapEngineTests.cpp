/*
 * Tests the engine that catches the keyboard shortcuts for Mission Control and App Exposé in an
 * event tap, holds them back until the manager replies, and then replays or drops them. Keys and
 * clicks enter through a simulated World, the engine calls back with a generation number, and the
 * test answers with that number on the tap's thread. The checks compare callbacks, posted events
 * and the keys the system believes are down. After each step the World has to settle, since the
 * engine works on its own thread. A recurring rule is that no key may be left pressed once an
 * attempt has ended.
 */
#include "Kestrune/MissionControl/PhysicalOverviewTapEngine.hpp"
#include "Kestrune/Shell/DockSwipeGesture.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Graphics/InputEvents.hpp"
#include "Platform/Process/ProcessInfo.hpp"
#include "tests/Kestrune/DisplayModel/DisplayWorld.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace kestrune {
namespace {

constexpr std::uint16_t upArrow = 126;
constexpr std::uint16_t downArrow = 125;
constexpr std::uint16_t controlKey = 59;
constexpr std::uint16_t shiftKey = 56;
constexpr std::uint16_t aKey = 0;
// The shortcuts are registered with both flags, although the tests press Control as the only
// modifier key.
constexpr std::uint64_t controlFn = modifierFlag::control | modifierFlag::function;

// One window to receive what passes the taps, listen access granted.
constexpr const char* overviewTapScenario = R"({ "format": 1, "os": { "major": 27 },
  "displays": [ { "id": 1, "uuid": "AAAAAAAA-1111", "frame": [0, 0, 1920, 1080], "menuBar": 25,
                  "desktops": [10], "current": 10 } ],
  "apps": [ { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
              "windows": [ { "id": 11, "element": 1, "title": "notes.md", "frame": [100, 100, 600, 400],
                             "spaces": [10] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"], "inputMonitoring": ["org.kestrune.Kestrune"] } })";

/// An engine catching Control-Up and Control-Down, its callbacks recorded.
struct TapScene : testing::DisplayWorld {
    std::shared_ptr<PhysicalOverviewTapEngine> engine;
    // Callbacks can run on the tap's thread while the test reads the list, so both sides take this
    // lock.
    std::mutex mutex;
    std::vector<std::string> calls;

    TapScene() : DisplayWorld(overviewTapScenario) {
        run([&] {
            engine = PhysicalOverviewTapEngine::make(*host, context->logger());
            engine->setOwner(engine);
            // All callbacks are set before `start`, because events can arrive as soon as the tap
            // runs.
            engine->onShortcut = [this](bool appExpose, std::uint64_t generation) {
                note((appExpose ? "appExpose " : "missionControl ") + std::to_string(generation));
            };
            engine->onCancelRequested = [this](std::uint64_t g) { note("cancel " + std::to_string(g)); };
            engine->onTriggerDownPosted = [this](std::uint64_t g) { note("posted " + std::to_string(g)); };
            engine->onEscapeDown = [this] { note("escape"); };
            engine->onWindowClick = [this](Point p, double) {
                note("click " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
            };
            engine->onDiagnostic = [this](const std::string& m) { note("diagnostic " + m); };
            // The flag in each entry is false for Mission Control and true for App Exposé, and
            // comes back as the first argument of `onShortcut`.
            engine->start({{false, upArrow, controlFn}, {true, downArrow, controlFn}});
            return true;
        });
        // The tap is set up on its own thread, so it must settle before the first key is sent.
        world.runUntilIdle(0);
    }
    // The order matters: stop the tap, let its thread finish, then drop the engine on the lane.
    // The callbacks point into this scene and must not run once its list and lock are gone.
    ~TapScene() {
        run([&] { return engine->stop(); });
        world.runUntilIdle(0);
        run([&] {
            engine.reset();
            return true;
        });
    }
    void note(std::string text) {
        std::lock_guard lock(mutex);
        calls.push_back(std::move(text));
    }
    // Empties the list as it answers, so each expectation covers what happened since the previous
    // call.
    std::vector<std::string> taken() {
        std::lock_guard lock(mutex);
        return std::exchange(calls, {});
    }
    void settle() { world.runUntilIdle(0); }
    void press(std::uint16_t key) {
        world.keyDown(key);
        settle();
    }
    void release(std::uint16_t key) {
        world.keyUp(key);
        settle();
    }
    // The generation ties an answer to one attempt; tests also use it to send an answer that comes
    // too late.
    void reply(std::uint64_t generation, PhysicalOverviewReply answer) {
        engine->performOnTapThread([=](PhysicalOverviewTapEngine& e) { e.acknowledge(generation, answer); });
        settle();
    }
    template <class F>
    auto onTap(F fn) {
        using R = decltype(fn(*engine));
        // The result is filled on the tap's thread and read after the World has settled, so `fn`
        // must return a value and must not leave work that never ends.
        std::optional<R> out;
        engine->performOnTapThread([&](PhysicalOverviewTapEngine& e) { out = fn(e); });
        settle();
        return *out;
    }
    bool holding() {
        return onTap([](PhysicalOverviewTapEngine& e) { return e.attempt().has_value(); });
    }
    /// The key events the system received (down "+", up "-"), modifiers apart.
    std::vector<std::string> delivered(std::size_t from) const {
        // `from` is the count of posted events noted earlier, so older ones are left out. This
        // list tells what was posted: a replay that the tap later swallows is in it too.
        std::vector<std::string> out;
        const auto& posted = world.postedEvents();
        for (std::size_t i = from; i < posted.size(); ++i) {
            const Event& e = posted[i].event;
            if (e.type == cgEventType::keyDown || e.type == cgEventType::keyUp)
                out.push_back((e.type == cgEventType::keyDown ? "+" : "-") + std::to_string(e.keyCode));
        }
        return out;
    }
    // The keys as the system sees them. A key that the engine is holding back is missing here even
    // while it is physically down.
    std::set<std::uint16_t> pressed() const { return world.pressedKeys(); }
};

TEST(PhysicalOverviewTapEngine, TheShortcutIsHeldUntilPreparedThenReplayedOnceInOrder) {
    TapScene s;
    s.press(controlKey);
    // Noted after Control went through, so that the entries past this index belong to the replay.
    const std::size_t before = s.world.postedEvents().size();
    s.press(upArrow);
    EXPECT_EQ(s.taken(), (std::vector<std::string>{"missionControl 1"}));
    EXPECT_EQ(s.world.overviewOpenings(), 0u) << "the system sees nothing yet";
    // Control passed through when it was pressed, before anything showed that a shortcut would
    // follow; only the trigger is held back.
    EXPECT_EQ(s.pressed(), (std::set<std::uint16_t>{controlKey}));
    EXPECT_EQ(s.engine->activeGeneration.get(), 1u);

    s.reply(1, PhysicalOverviewReply::prepared);
    EXPECT_EQ(s.taken(), (std::vector<std::string>{"posted 1"}));
    EXPECT_EQ(s.world.overviewOpenings(), 1u);
    EXPECT_TRUE(s.holding()) << "until the trigger's release and Control's";
    // The releases are replayed as well. The attempt ends with Control's, since until then the tap
    // must keep the order of events.
    s.release(upArrow);
    EXPECT_TRUE(s.holding());
    s.release(controlKey);
    EXPECT_FALSE(s.holding());
    EXPECT_FALSE(s.engine->activeGeneration.get());
    EXPECT_EQ(s.world.overviewOpenings(), 1u) << "opened exactly once";
    EXPECT_TRUE(s.pressed().empty()) << "no key left down";
    // Each replay carries the marker and its own sequence number.
    std::vector<std::int64_t> tags;
    // Keys pressed in the World are not in this list, so the three entries are exactly the three
    // replays.
    for (std::size_t i = before; i < s.world.postedEvents().size(); ++i)
        tags.push_back(s.world.postedEvents()[i].event.integerField(eventField::sourceUserData));
    ASSERT_EQ(tags.size(), 3u) << "the trigger's down and up and Control's change";
    // The marker fills the upper 32 bits and the sequence number the lower 32. Numbers start at 1,
    // so the trigger's down carries 1 and Control's change carries 3.
    for (std::size_t i = 0; i < tags.size(); ++i)
        EXPECT_EQ(tags[i], (std::int64_t{syntheticEventMarker} << 32) | std::int64_t(i + 1));
    // A late reply for it finds no attempt.
    s.reply(1, PhysicalOverviewReply::prepared);
    EXPECT_EQ(s.world.overviewOpenings(), 1u);
}

// Another key while preparing: the manager is asked to cancel; a prepared
// reply then is ignored and the cancel drains everything but the trigger.
TEST(PhysicalOverviewTapEngine, AnotherKeyCancelsAndTheSystemGetsAllButTheShortcutsKey) {
    TapScene s;
    s.press(controlKey);
    s.press(upArrow);
    s.press(aKey);
    EXPECT_EQ(s.taken(), (std::vector<std::string>{"missionControl 1", "cancel 1"}));
    // The active generation is cleared at once, although the attempt still holds its events until
    // the manager has answered.
    EXPECT_FALSE(s.engine->activeGeneration.get());
    const std::size_t before = s.world.postedEvents().size();
    s.reply(1, PhysicalOverviewReply::prepared);
    EXPECT_EQ(s.world.postedEvents().size(), before) << "the engine's own cancel waits for its reply";
    // Both releases come before the reply and are held too. The cancel then delivers the other
    // key's down and up and leaves out both events of the trigger.
    s.release(aKey);
    s.release(upArrow);
    s.reply(1, PhysicalOverviewReply::cancel);
    EXPECT_EQ(s.delivered(before), (std::vector<std::string>{"+0", "-0"}));
    // Control went to the system at the start, so its release is what completes the attempt.
    s.release(controlKey);
    EXPECT_FALSE(s.holding());
    EXPECT_EQ(s.world.overviewOpenings(), 0u);
    EXPECT_TRUE(s.pressed().empty());
    EXPECT_TRUE(s.taken().empty()) << "no trigger was posted";
}

TEST(PhysicalOverviewTapEngine, PassThroughReplaysTheHeldEventsAsTheyAre) {
    TapScene s;
    s.press(controlKey);
    s.press(downArrow);
    // The trigger is already up when the reply comes. Passing through delivers its down and up,
    // where a cancel would have dropped both.
    s.release(downArrow);
    EXPECT_EQ(s.taken(), (std::vector<std::string>{"appExpose 1"}));
    const std::size_t before = s.world.postedEvents().size();
    s.reply(1, PhysicalOverviewReply::passThrough);
    EXPECT_EQ(s.delivered(before), (std::vector<std::string>{"+125", "-125"}));
    s.release(controlKey);
    EXPECT_FALSE(s.holding());
    EXPECT_TRUE(s.pressed().empty());
}

// A shortcut of one key ends once its key up came back.
TEST(PhysicalOverviewTapEngine, AShortcutWithoutModifiersEndsWithItsKeyUp) {
    TapScene s;
    s.run([&] {
        // The engine is stopped and started again with keys that need no modifier; the flags are
        // 0.
        s.engine->stop();
        s.engine->start({{false, 160, 0}, {true, 131, 0}});
        return true;
    });
    s.settle();
    s.press(160);
    EXPECT_EQ(s.taken(), (std::vector<std::string>{"missionControl 1"}));
    s.reply(1, PhysicalOverviewReply::prepared);
    // The trigger's down has been replayed but not yet its up. With no modifier to wait for, the
    // release below is enough to end the attempt.
    EXPECT_TRUE(s.holding());
    s.release(160);
    EXPECT_FALSE(s.holding());
}

TEST(PhysicalOverviewTapEngine, The129thHeldEventCancelsAndOnlyReleasesAreKeptAfter) {
    TapScene s;
    s.press(controlKey);
    s.press(upArrow);
    // Throws away the shortcut's own callback so that the last check sees just the cancel and the
    // diagnostic.
    s.taken();
    // The events go straight to the handler, so that all of them arrive within one turn of the
    // tap's thread and the buffer can be measured between them.
    const auto sizes = s.onTap([](PhysicalOverviewTapEngine& e) {
        Event repeat;
        repeat.type = cgEventType::keyDown;
        repeat.keyCode = upArrow;
        repeat.flags = controlFn;
        // Held as key downs: 127 more fill the buffer.
        for (int i = 0; i < 127; ++i) e.handleEvent(cgEventType::keyDown, repeat);
        // The first press counts as 1 and the 127 repeats bring it to 128, which is still
        // accepted. The next one goes over the limit, requests the cancel and empties the buffer
        // of key downs.
        const std::size_t full = e.attempt()->events.size();
        e.handleEvent(cgEventType::keyDown, repeat);
        const std::size_t afterLimit = e.attempt()->events.size();
        // A release after the limit has to be kept, or the system could be left with a key that it
        // believes is still down.
        Event other = repeat;
        other.keyCode = aKey;
        other.type = cgEventType::keyUp;
        e.handleEvent(cgEventType::keyUp, other);
        return std::pair{full, std::pair{afterLimit, e.attempt()->events.size()}};
    });
    EXPECT_EQ(sizes.first, 128u);
    EXPECT_EQ(sizes.second.first, 0u) << "no release or modifier change was held";
    EXPECT_EQ(sizes.second.second, 1u) << "a key up is kept";
    EXPECT_EQ(s.taken(), (std::vector<std::string>{"cancel 1",
                                                   "diagnostic buffer limit reached; canceling the overview shortcut"}));
}

// Held past 5 s without a reply: the releases go on, every key the system saw
// pressed is released, and a late reply is ignored.
TEST(PhysicalOverviewTapEngine, TheWatchdogAbandonsAnAttemptAndReleasesWhatTheSystemHolds) {
    TapScene s;
    s.press(controlKey);
    s.press(upArrow);
    // The watchdog is armed for generation 1. The reply that follows replays the trigger, but the
    // attempt stays open because neither the trigger nor Control has been released.
    s.onTap([](PhysicalOverviewTapEngine& e) {
        e.armWatchdog(1);
        return true;
    });
    s.reply(1, PhysicalOverviewReply::passThrough);
    EXPECT_EQ(s.pressed(), (std::set<std::uint16_t>{controlKey, upArrow})) << "the trigger replayed and still down";
    // Shift goes down while the attempt is still open, so the abandon has one more key to account
    // for.
    s.press(shiftKey);
    // Just past the limit of 5 s.
    s.world.advance(5.1);
    s.settle();
    const auto calls = s.taken();
    EXPECT_EQ(calls.back(),
              "diagnostic prepare or replay acknowledgement timed out; released forwarded keys and resumed pass-through");
    EXPECT_FALSE(s.holding());
    // Abandoning raises the generation from 1 to 2, so the later answer for 1 matches nothing and
    // opens no overview.
    EXPECT_EQ(s.onTap([](PhysicalOverviewTapEngine& e) { return e.generation(); }), 2u);
    // These physical releases come after the engine has already released the keys for the system,
    // and must leave nothing pressed.
    s.release(upArrow);
    s.release(shiftKey);
    s.release(controlKey);
    EXPECT_TRUE(s.pressed().empty());
    const std::size_t openings = s.world.overviewOpenings();
    s.reply(1, PhysicalOverviewReply::prepared);
    EXPECT_EQ(s.world.overviewOpenings(), openings);
}

// A replay in flight when its attempt is abandoned is swallowed when it
// comes back; the system is told the key's release.
TEST(PhysicalOverviewTapEngine, AReplayInFlightAtTheAbandonIsSwallowed) {
    TapScene s;
    s.press(controlKey);
    s.press(upArrow);
    const std::size_t before = s.world.postedEvents().size();
    // Both calls run in one turn of the tap's thread, so the replay is posted but cannot come back
    // through the tap before the attempt is abandoned.
    s.onTap([](PhysicalOverviewTapEngine& e) {
        e.acknowledge(1, PhysicalOverviewReply::prepared);
        e.abandonAttempt("tap stopped");
        return true;
    });
    // The first entry is the trigger's replay, the second the release that the abandon sends for
    // it.
    EXPECT_EQ(s.delivered(before), (std::vector<std::string>{"+126", "-126"})) << "posted";
    EXPECT_EQ(s.world.overviewOpenings(), 0u) << "the replayed trigger never reached the system";
    s.release(upArrow);
    s.release(controlKey);
    EXPECT_TRUE(s.pressed().empty());
}

TEST(PhysicalOverviewTapEngine, QuickClicksWithoutModifiersAndEscapeAreReported) {
    struct Click {
        const char* name;
        double distance;
        double seconds;
        std::uint32_t carbon;
        bool reported;
    };
    // Six points is still a click, and the time stays just under 0.3 s. Each of the other rows
    // breaks one condition and keeps within the rest.
    const std::vector<Click> clicks{
        {"within 6 points and 0.3 s", 6, 0.29, 0, true},
        {"6.1 points", 6.1, 0.1, 0, false},
        {"0.31 s", 0, 0.31, 0, false},
        {"with a modifier", 0, 0.1, carbonModifier::option, false},
    };
    for (const Click& click : clicks) {
        SCOPED_TRACE(click.name);
        // A new scene for each row, so that the time or position of an earlier click cannot affect
        // the next.
        TapScene s;
        // The modifier is held from before the press until after the release, so that the whole
        // click carries it.
        s.world.holdModifiers(click.carbon);
        s.world.mouseInput(cgEventType::leftMouseDown, {400, 300});
        s.settle();
        s.world.advance(click.seconds);
        s.world.mouseInput(cgEventType::leftMouseUp, {400 + click.distance, 300});
        s.settle();
        s.world.holdModifiers(0);
        s.settle();
        const auto calls = s.taken();
        // The reported point is that of the release, cut to whole numbers: 406 for a distance of
        // 6. Other callbacks in the list are ignored, because only this entry is counted.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "click " + std::to_string(int(400 + click.distance)) + ",300"),
                  click.reported ? 1 : 0)
            << ::testing::PrintToString(calls);
    }
    TapScene s;
    s.press(53);
    s.release(53);
    s.world.pressKey(53, carbonModifier::shift);
    s.settle();
    s.press(controlKey);
    s.press(upArrow);
    // While a shortcut is held, Escape counts as any other key and cancels the attempt instead of
    // being reported.
    s.press(53);
    EXPECT_EQ(s.taken(), (std::vector<std::string>{"escape", "missionControl 1", "cancel 1"}))
        << "Escape with a modifier or while a shortcut is held is not reported";
}

TEST(PhysicalOverviewTapEngine, ATapTheSystemDisablesAbandonsAndIsEnabledAgain) {
    TapScene s;
    s.press(controlKey);
    s.press(upArrow);
    s.taken();
    const auto tap = s.engine->tapRef.with([](const TapBox& box) { return box.tap; });
    ASSERT_TRUE(tap);
    // Disabling by the system is acted out in two steps: the tap is switched off here, then the
    // matching event is given to the handler.
    s.run([&] {
        s.host->graphics().enableTap(*tap, false);
        return true;
    });
    s.onTap([](PhysicalOverviewTapEngine& e) { return e.handleEvent(cgEventType::tapDisabledByTimeout, Event{}); });
    EXPECT_FALSE(s.holding());
    EXPECT_EQ(s.taken(), (std::vector<std::string>{
                             "cancel 1",
                             "diagnostic system disabled tap; released forwarded keys and resumed pass-through"}));
    // The handler has to switch the tap on again, or no later shortcut would be caught.
    EXPECT_TRUE(s.run([&] { return s.host->graphics().isTapEnabled(*tap); }));
}

TEST(PhysicalOverviewTapEngine, StopEndsTheThreadOrAnswersFalseForALaneThatDoesNotEnd) {
    TapScene s;
    s.press(controlKey);
    s.press(upArrow);
    s.taken();
    EXPECT_EQ(s.world.taps().size(), 1u);
    // Stopping in the middle of an attempt abandons it first, so the manager gets its cancel and
    // the held keys are dealt with before the thread ends.
    EXPECT_TRUE(s.run([&] { return s.engine->stop(); }));
    s.settle();
    EXPECT_EQ(s.taken(), (std::vector<std::string>{
                             "cancel 1", "diagnostic tap stopped; released forwarded keys and resumed pass-through"}));
    EXPECT_TRUE(s.world.taps().empty()) << "the tap is gone with its thread";
    s.release(upArrow);
    s.release(controlKey);
    EXPECT_TRUE(s.pressed().empty());
    // A lane kept busy for 2 s does not end within the second.
    s.run([&] {
        s.engine->start({{false, upArrow, controlFn}, {true, downArrow, controlFn}});
        return true;
    });
    s.settle();
    // The sleep occupies the tap's lane, so the stop request below cannot be handled in time and
    // the answer is false.
    s.engine->performOnTapThread([&](PhysicalOverviewTapEngine&) { s.host->executors().sleep(2); });
    EXPECT_FALSE(s.run([&] { return s.engine->stop(); }));
    // Lets the sleep run out so that the lane has finished before the scene's destructor calls
    // `stop` once more.
    s.world.advance(2);
    s.settle();
}

}  // namespace
}  // namespace kestrune
