/*
 * Checks hot keys from registration to delivery: a client registers a chord, the World is fed key
 * input, and handlers installed by that client are called once its main lane runs. A key that
 * matches no chord goes to the focused application and shows up as a stray keystroke, so tests
 * look at both ends to see where a press went. Chords are shared by all clients of a World, while
 * references and handlers belong to one. Input is only queued, so the World must be run or
 * advanced before arrivals are checked.
 */
#include "tests/Sim/ScenarioOf.hpp"
#include "Sim/Host/LocalHost.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace kestrune::sim {
namespace {

constexpr std::uint32_t tkvh = fourCharCode("TKVH");
constexpr std::uint32_t tkvx = fourCharCode("TKVX");
// The two bits are 256 and 2048, so this is the 2304 seen in the scenario and journal text below.
constexpr std::uint32_t commandOption = carbonModifier::command | carbonModifier::option;
constexpr std::uint16_t keyK = 40;

const std::vector<HandlerEventType> hotKeyKinds{{eventClassKeyboard, hotKeyEventKind::pressed},
                                             {eventClassKeyboard, hotKeyEventKind::released}};

// One process whose handler records every hot-key event with the uptime it arrived at.
struct Receiver {
    // The event has the time it was made and at has the time it was handled; the difference is how
    // long it was under way.
    struct Arrival {
        HotKeyEvent event;
        double at = 0;
        friend bool operator==(const Arrival&, const Arrival&) = default;
    };
    // The handler keeps a pointer to this object, so a Receiver must stay at one address for as
    // long as its host can deliver. Answering noErr ends the chain at this handler.
    Receiver(World& world, ClientSetup setup = {}) : host(world, std::move(setup)) {
        host.hotKeys().installHandler(hotKeyKinds, [this](const HotKeyEvent& event) {
            arrivals.push_back({event, host.hotKeys().currentEventTime()});
            return noErr;
        });
    }
    LocalHost host;
    std::vector<Arrival> arrivals;
};

TEST(HotKeys, APressAndReleaseReachTheOwnerOnItsMainLaneWithKindIdAndTime) {
    World world;
    Receiver app(world);
    auto registered = app.host.hotKeys().registerHotKey(keyK, commandOption, {tkvh, 7}, true);
    ASSERT_EQ(registered.status, noErr);
    ASSERT_TRUE(registered.ref);

    const double start = world.now();
    world.holdModifiers(commandOption);
    world.keyDown(keyK);
    EXPECT_TRUE(app.arrivals.empty());  // not before its lane runs
    // Running the lane hands over the press before the clock moves, which is why its arrival time
    // is start and not start + 0.1.
    world.advance(0.1);
    world.keyUp(keyK);
    world.holdModifiers(0);
    world.runUntilIdle();

    using Arrival = Receiver::Arrival;
    EXPECT_EQ(app.arrivals,
              (std::vector<Arrival>{{{eventClassKeyboard, hotKeyEventKind::pressed, HotKeyID{tkvh, 7}, start}, start},
                                    {{eventClassKeyboard, hotKeyEventKind::released, HotKeyID{tkvh, 7}, start + 0.1},
                                     start + 0.1}}));
    // The chord went to the hot key, not to the focused application.
    EXPECT_TRUE(world.strayKeystrokes().empty());
}

TEST(HotKeys, HandlersRunNewestFirstUntilOneAnswersOtherThanNotHandled) {
    World world;
    LocalHost host(world);
    std::vector<std::string> calls;
    // Two families on one target, each passing on the other's signature.
    const auto family = [&](std::string name, std::uint32_t signature) {
        // name and signature are copied because they are gone when family returns, while the
        // handler lives on; calls outlives the handler's use and is taken by reference.
        host.hotKeys().installHandler(hotKeyKinds, [&calls, name, signature](const HotKeyEvent& event) {
            calls.push_back(name);
            return event.id && event.id->signature == signature ? noErr : eventNotHandledErr;
        });
    };
    family("TKVH", tkvh);
    family("TKVX", tkvx);
    ASSERT_EQ(host.hotKeys().registerHotKey(keyK, commandOption, {tkvh, 1}, true).status, noErr);
    ASSERT_EQ(host.hotKeys().registerHotKey(12, commandOption, {tkvx, 1}, true).status, noErr);

    world.pressKey(keyK, commandOption);
    world.runUntilIdle();
    // TKVX was installed last and is asked first, but passes on the other signature. That makes
    // two calls for the press and two for the release.
    EXPECT_EQ(calls, (std::vector<std::string>{"TKVX", "TKVH", "TKVX", "TKVH"}));
    calls.clear();
    world.pressKey(12, commandOption);
    world.runUntilIdle();
    // Here the first handler asked takes the event, so TKVH is not called at all.
    EXPECT_EQ(calls, (std::vector<std::string>{"TKVX", "TKVX"}));
}

// A clash needs one exclusive side, whichever came first; two shared registrations of the same
// chord can stand together. The clients are separate, so the check spans processes.
TEST(HotKeys, AChordAlreadyHeldIsRefusedWithTheClashStatus) {
    struct Case {
        const char* what;
        std::string scenario;
        bool firstExclusive;
        bool secondExclusive;
        OSStatus second;
    } cases[] = {
        {"exclusive after exclusive", R"({"format": 1})", true, true, -9878},
        {"shared after exclusive", R"({"format": 1})", true, false, -9878},
        {"exclusive after shared", R"({"format": 1})", false, true, -9878},
        {"shared after shared", R"({"format": 1})", false, false, noErr},
        {"the knob's status", R"({"format": 1, "knobs": {"hotKeyClash": -9879}})", true, true, -9879},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World world(scenarioOf(c.scenario));
        LocalHost first(world);
        LocalHost second(world);
        ASSERT_EQ(first.hotKeys().registerHotKey(keyK, commandOption, {tkvh, 1}, c.firstExclusive).status, noErr);
        auto answer = second.hotKeys().registerHotKey(keyK, commandOption, {tkvh, 1}, c.secondExclusive);
        EXPECT_EQ(answer.status, c.second);
        // A reference is handed out exactly when the status is noErr.
        EXPECT_EQ(answer.ref.has_value(), c.second == noErr);
        // Another chord and the same key with other modifiers are free.
        EXPECT_EQ(second.hotKeys().registerHotKey(keyK, carbonModifier::command, {tkvh, 2}, true).status, noErr);
    }
}

TEST(HotKeys, ChordsOtherApplicationsTookAreRefusedAndTheirPressesReachNoOne) {
    // Each pair is a key code and its modifiers: 49 with 256, and 40 with 256 + 2048 = 2304.
    World world(scenarioOf(R"({"format": 1, "hotKeysTaken": [[49, 256], [40, 2304]]})"));
    Receiver app(world);
    EXPECT_EQ(app.host.hotKeys().registerHotKey(49, carbonModifier::command, {tkvh, 1}, true),
              (RegisterResult{-9878, std::nullopt}));
    // Asking for a shared registration does not help, so a chord taken elsewhere counts as
    // exclusive.
    EXPECT_EQ(app.host.hotKeys().registerHotKey(keyK, commandOption, {tkvh, 2}, false).status, -9878);
    world.pressKey(keyK, commandOption);
    world.runUntilIdle();
    EXPECT_TRUE(app.arrivals.empty());
    // The press is used up by the unseen owner: it reaches neither this client nor the focused
    // application.
    EXPECT_TRUE(world.strayKeystrokes().empty());
}

TEST(HotKeys, UnregisteringFreesTheChordAndAStaleReferenceIsRefused) {
    World world;
    Receiver first(world);
    LocalHost second(world);
    // The reference is taken without a check, so the registration has to succeed for the rest to
    // make sense.
    auto ref = *first.host.hotKeys().registerHotKey(keyK, commandOption, {tkvh, 1}, true).ref;
    EXPECT_EQ(second.hotKeys().unregisterHotKey(ref), eventHotKeyInvalidErr);  // not its own
    EXPECT_EQ(first.host.hotKeys().unregisterHotKey(ref), noErr);
    // A reference is good for one release; the second attempt is refused just like a number that
    // was not handed out.
    EXPECT_EQ(first.host.hotKeys().unregisterHotKey(ref), eventHotKeyInvalidErr);
    EXPECT_EQ(first.host.hotKeys().unregisterHotKey(HotKeyRef{999}), eventHotKeyInvalidErr);

    world.pressKey(keyK, commandOption);
    world.runUntilIdle();
    EXPECT_TRUE(first.arrivals.empty());
    ASSERT_EQ(world.strayKeystrokes().size(), 2u);  // down and up reached the focused application
    EXPECT_EQ(second.hotKeys().registerHotKey(keyK, commandOption, {tkvh, 1}, true).status, noErr);
}

TEST(HotKeys, AProcessThatEndsTakesItsHotKeysAndHandlersWithIt) {
    World world;
    auto app = std::make_unique<Receiver>(world);
    ASSERT_EQ(app->host.hotKeys().registerHotKey(keyK, commandOption, {tkvh, 1}, true).status, noErr);
    world.holdModifiers(commandOption);
    world.keyDown(keyK);
    // The client ends while the press is queued and the key is still down, the point at which a
    // leftover owner would be reached.
    app->host.disconnect(ClientEnding::crash);
    world.keyUp(keyK);  // its release has no one to reach
    world.runUntilIdle();
    // The Receiver is kept until the World is idle, because its handler points to it; then it can
    // go.
    app.reset();

    LocalHost next(world);
    EXPECT_EQ(next.hotKeys().registerHotKey(keyK, commandOption, {tkvh, 1}, true).status, noErr);
}

TEST(HotKeys, TheReleaseGoesWhereThePressWentWhateverIsHeldByThen) {
    World world;
    Receiver app(world);
    ASSERT_EQ(app.host.hotKeys().registerHotKey(keyK, commandOption, {tkvh, 3}, true).status, noErr);
    world.holdModifiers(commandOption);
    world.keyDown(keyK);
    // The chord is matched on the press alone. The release is tied to the key, so it must not be
    // looked up again with the modifiers of that moment.
    world.holdModifiers(0);  // modifiers up before the key
    world.keyUp(keyK);
    world.runUntilIdle();
    ASSERT_EQ(app.arrivals.size(), 2u);
    EXPECT_EQ(app.arrivals[1].event.kind, hotKeyEventKind::released);
    EXPECT_EQ(app.arrivals[1].event.id, (HotKeyID{tkvh, 3}));
    EXPECT_TRUE(world.strayKeystrokes().empty());
}

TEST(HotKeys, AHeldKeyRepeatsAfterTheKnobsDelayThenAtItsInterval) {
    World world(scenarioOf(R"({"format": 1, "knobs": {"keyRepeat": {"delay": 0.5, "interval": 0.1}}})"));
    Receiver app(world);
    ASSERT_EQ(app.host.hotKeys().registerHotKey(keyK, commandOption, {tkvh, 1}, true).status, noErr);
    const double start = world.now();
    world.holdModifiers(commandOption);
    world.keyDown(keyK);
    // The key goes up at 0.75, after the repeat at 0.7 and before one at 0.8.
    world.advance(0.75);
    world.keyUp(keyK);
    // A further second with the key up shows that the release stops the repeats.
    world.advance(1);

    std::vector<double> presses;
    for (const auto& arrival : app.arrivals)
        if (arrival.event.kind == hotKeyEventKind::pressed) presses.push_back(arrival.at - start);
    ASSERT_EQ(presses.size(), 4u);  // the press, then repeats at 0.5, 0.6 and 0.7
    EXPECT_DOUBLE_EQ(presses[1], 0.5);
    // Repeat times are built up from steps of 0.1, which binary doubles cannot hold exactly, so a
    // small error is allowed.
    EXPECT_NEAR(presses[3], 0.7, 1e-9);
    EXPECT_EQ(app.arrivals.back().event.kind, hotKeyEventKind::released);

    // A key that reaches the focused application carries the autorepeat field.
    world.holdModifiers(0);
    world.keyDown(0);
    world.advance(0.55);
    world.keyUp(0);
    const auto& strays = world.strayKeystrokes();
    // Down at 0, one repeat at 0.5 and up at 0.55, before the next repeat at 0.6.
    ASSERT_EQ(strays.size(), 3u);
    EXPECT_FALSE(strays[0].autorepeat);
    EXPECT_TRUE(strays[1].autorepeat);
    EXPECT_TRUE(strays[1].down);
    EXPECT_FALSE(strays[2].down);
}

TEST(HotKeys, EventFaultsTakeTheIdAwayDelayOrDropTheEvent) {
    struct Case {
        const char* effect;
        // Counts both kinds: three copies of the press and one release make 4, and a dropped press
        // leaves the release alone. The last two fields describe presses, so they go unused in the
        // drop case.
        std::size_t arrivals;
        bool hasId;
        double age;
    } cases[] = {
        {"missing", 2, false, 0},
        {"latency:0.25", 2, true, 0.25},
        {"drop", 1, true, 0},
        {"duplicate:3", 4, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect);
        World world;
        Receiver app(world);
        ASSERT_EQ(app.host.hotKeys().registerHotKey(keyK, commandOption, {tkvh, 1}, true).status, noErr);
        // Matching on kind 5 picks out the presses, and the release must come through once, with
        // its id, in each case.
        ASSERT_TRUE(world.addFault({"hk.event", {{"kind", "5"}}, *FaultEffect::parse(c.effect), std::nullopt, 0, std::nullopt}));
        world.pressKey(keyK, commandOption);
        world.runUntilIdle();
        ASSERT_EQ(app.arrivals.size(), c.arrivals);
        std::size_t releases = 0;
        for (const auto& arrival : app.arrivals) {
            if (arrival.event.kind == hotKeyEventKind::released) {
                ++releases;
                EXPECT_TRUE(arrival.event.id);  // the fault hit presses only
                continue;
            }
            EXPECT_EQ(arrival.event.id.has_value(), c.hasId);
            // A delay moves the arrival and leaves the event's own time as it was, so a handler
            // can tell that the event is late.
            EXPECT_DOUBLE_EQ(arrival.at - arrival.event.time, c.age);
        }
        EXPECT_EQ(releases, 1u);
    }
}

TEST(HotKeys, RegistrationFaultsGiveAStatusOrNoReference) {
    World world;
    LocalHost host(world);
    // Both conditions must hold: key 40 with TKVX fails, and the same key with TKVH below goes
    // through.
    ASSERT_TRUE(world.addFault({"hk.registerHotKey", {{"key", "40"}, {"signature", "TKVX"}}, FaultEffect::error(-9879),
                                std::nullopt, 0, std::nullopt}));
    ASSERT_TRUE(world.addFault({"hk.registerHotKey", {{"key", "12"}}, FaultEffect::of(FaultEffectKind::null),
                                std::nullopt, 0, std::nullopt}));
    EXPECT_EQ(host.hotKeys().registerHotKey(keyK, commandOption, {tkvx, 1}, true), (RegisterResult{-9879, std::nullopt}));
    // Success with no reference is a possible answer, so a caller has to check the reference as
    // well as the status.
    EXPECT_EQ(host.hotKeys().registerHotKey(12, commandOption, {tkvx, 2}, true), (RegisterResult{noErr, std::nullopt}));
    // This also shows that the failed attempt on the same chord left it free.
    EXPECT_EQ(host.hotKeys().registerHotKey(keyK, commandOption, {tkvh, 3}, true).status, noErr);
    EXPECT_NE(world.journal().text().find("hk.registerHotKey(40, 2304, \"TKVX\", 1, exclusive) -> -9879"), std::string::npos)
        << world.journal().text();
}

TEST(HotKeys, SecureInputIsTheKeyboardsState) {
    World world(scenarioOf(R"({"format": 1, "keyboard": {"secureInput": true}})"));
    LocalHost host(world);
    EXPECT_TRUE(host.hotKeys().isSecureEventInputEnabled());
    // The state is read anew at each call, so a change in the World shows without the client being
    // told.
    world.setSecureInput(false);
    EXPECT_FALSE(host.hotKeys().isSecureEventInputEnabled());
}

}  // namespace
}  // namespace kestrune::sim
