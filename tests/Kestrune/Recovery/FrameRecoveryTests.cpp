/*
 * Checks the store that keeps a window's home frame before it is parked, and the session epoch
 * that decides whether stored records still count. The tests drive a simulated program through
 * onLane, then look at the payload in the user defaults, at the call journal or at the log.
 * recordBeforePark writes at once, while recordForPass holds its change until writeHeld. To test
 * loading, store() puts raw text under a key first and reload() then builds a new store over the
 * same defaults.
 */
#include "tests/Kestrune/Placement/PlacementFixture.hpp"

#include "Platform/Process/SessionEpoch.hpp"

#include <functional>
#include <vector>

namespace kestrune {
namespace {

// The epoch the simulated program yields without faults: the boot UUID, a colon, then the login
// session's UUID. Payloads written by hand embed it so that the store takes them as belonging to
// the current session.
constexpr const char* epochNow = "0F3C6A52-7D41-4B8E-9E27-5C1A83D4B690:A81E4D0B-2C39-4F57-8B6A-1E90C7F35D22";

// The default home lies inside the visible frame, which spans x 0 to 1600 and y 25 to 1000, so it
// is stored unchanged. With create false the request may not start a new record.
WindowFrameRecovery::ParkRequest parkRequest(bool create, Rect home = Rect{100, 40, 600, 500}) {
    return {"AAAAAAAA-1111", 1, create, home, Rect{0, 25, 1600, 975}};
}

// Reads the defaults directly and not the store's memory, so a test can tell a held change from a
// written one. An absent key gives nullopt.
std::optional<WindowFrameRecovery::Payload> stored(PlacementProgram& program, const char* key) {
    return program.onLane([&]() -> std::optional<WindowFrameRecovery::Payload> {
        auto value = program.host->defaults().userDefaults().standard()->object(key);
        if (!value) return std::nullopt;
        return WindowFrameRecovery::Payload::decode(*value);
    });
}

// Writes the text as bytes without checking it, so malformed payloads can be planted. The store in
// use is not told; follow with reload() to have the text loaded.
void store(PlacementProgram& program, const char* key, const std::string& text) {
    program.onLane([&] {
        program.host->defaults().userDefaults().standard()->setObject(key, PlistValue(PlistData(text.begin(), text.end())));
        return true;
    });
}

// A new store of the same process, as a later first use would make it.
void reload(PlacementProgram& program) {
    // Replaces the store, so what the old one held without writing is lost and the new one has
    // just the defaults to go by.
    program.onLane([&] {
        program.recovery = std::make_unique<WindowFrameRecovery>(
            program.host->defaults().userDefaults().standard(), program.context->logger(), program.probe(true));
        return true;
    });
}

TEST(SessionEpoch, ComesFromTheBootBufferAndTheSessionDictionary) {
    struct Case {
        const char* what;
        std::vector<sim::FaultRecord> faults;
        std::string epoch;
    };
    const std::string session = "A81E4D0B-2C39-4F57-8B6A-1E90C7F35D22";
    // A part that cannot be read becomes "?" and the other part is kept. An empty boot buffer and
    // one filled with 64 characters and no terminator both count as unreadable, so neither passes
    // for a real boot UUID.
    const Case cases[] = {
        {"both readable", {}, epochNow},
        {"boot unreadable", {axFault("process.bootSessionUUID", {}, "missing")}, "?:" + session},
        {"boot empty", {axFault("process.bootSessionUUID", {}, "value:\"\"")}, "?:" + session},
        {"boot without a zero byte",
         {axFault("process.bootSessionUUID", {}, ("value:\"" + std::string(64, 'A') + "\"").c_str())},
         "?:" + session},
        {"no session dictionary", {axFault("graphics.sessionDictionary", {}, "missing")},
         "0F3C6A52-7D41-4B8E-9E27-5C1A83D4B690:?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new program for each case keeps one case's faults out of the next.
        PlacementProgram program;
        for (const auto& f : c.faults) program.addFault(f);
        EXPECT_EQ(program.onLane([&] { return program.context->currentSessionEpoch(); }), c.epoch);
    }
}

TEST(SessionEpoch, InvalidUTF8InTheBootBufferIsRepaired) {
    PlacementProgram program;
    // The length 3 counts the bytes A, B and 0xFF. 0xFF can never occur in valid UTF-8.
    program.world.state().session.bootUUID = std::string("AB\xFF", 3) + "CD";
    // The bad byte becomes the three-byte replacement character, so the repaired start is 2 + 3 +
    // 2 = 7 bytes. The expected literal is split because a hex escape would otherwise swallow the
    // C and D that follow.
    EXPECT_EQ(program.onLane([&] { return program.context->currentSessionEpoch(); }).substr(0, 7),
              "AB\xEF\xBF\xBD" "CD");
}

// With nothing to record and nothing on record the park may go ahead. The answer is true, and
// neither a token nor a process stamp is asked for.
TEST(FrameRecovery, WithoutCreateAndWithoutARecordNothingIsReadOrWritten) {
    PlacementProgram program;
    auto w = program.window(501, 1, 11);
    // Taken after the window is made, so that just the calls of the park itself are counted.
    const std::size_t start = program.journalSize();
    EXPECT_TRUE(program.onLane([&] { return program.recovery->recordBeforePark(w, parkRequest(false)); }));
    EXPECT_EQ(program.tokenCalls, 0);
    EXPECT_TRUE(program.calls("process.processStamp", start).empty());
    EXPECT_FALSE(stored(program, WindowFrameRecovery::payloadKey));
}

// The second park asks for a home of 300 × 300 at (0, 25) and succeeds, yet the stored home stays
// 600 × 500 at (100, 40). Otherwise a window parked again from a temporary frame would lose its
// real home.
TEST(FrameRecovery, TheFirstHomeStandsWhenTheSameWindowIsParkedTwice) {
    PlacementProgram program;
    auto w = program.window(501, 1, 11);
    program.onLane([&] { return program.recovery->recordBeforePark(w, parkRequest(true)); });
    EXPECT_TRUE(program.onLane([&] { return program.recovery->recordBeforePark(w, parkRequest(true, Rect{0, 25, 300, 300})); }));
    auto payload = stored(program, WindowFrameRecovery::payloadKey);
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->epoch, epochNow);
    // Records are keyed by the window number written as decimal text.
    ASSERT_EQ(payload->records.count("11"), 1u);
    const auto& record = payload->records.at("11");
    EXPECT_EQ(record.home, (Rect{100, 40, 600, 500}));
    EXPECT_EQ(record.reference, fixtureToken(w->element));
    EXPECT_TRUE(record.start);
    // The stored record is what a later process reads back.
    reload(program);
    EXPECT_EQ(program.recovery->records().at("11"), record);
}

// The size is cut first to what fits, 2000 × 1200 to 1600 × 975, which leaves (0, 25) as the one
// origin that keeps the frame inside the visible one.
TEST(FrameRecovery, AHomeLargerThanTheVisibleFrameIsStoredInsideIt) {
    PlacementProgram program;
    auto w = program.window(501, 1, 11);
    program.onLane([&] { return program.recovery->recordBeforePark(w, parkRequest(true, Rect{-100, 0, 2000, 1200})); });
    EXPECT_EQ(program.recovery->records().at("11").home, (Rect{0, 25, 1600, 975}));
}

// The false passed to the fixture makes the recovery identity unavailable, and a park that would
// need a new record is then refused.
TEST(FrameRecovery, AnUnavailableIdentityRefusesWithOneLinePerWindowObject) {
    PlacementProgram program(placementScenario, false);
    auto w = program.window(501, 1, 11);
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(program.onLane([&] { return program.recovery->recordBeforePark(w, parkRequest(true)); }));
    const char* line = "frame recovery: wid=11 park/trim refused (recovery identity unavailable)";
    EXPECT_EQ(program.loggedCount(line), 1u);
    // A second object for the same window 11 logs the line again, so the once-only rule goes by
    // object and not by window number.
    auto again = program.window(501, 1, 11);
    program.onLane([&] { return program.recovery->recordBeforePark(again, parkRequest(true)); });
    EXPECT_EQ(program.loggedCount(line), 2u);
}

// Uses the store owned by the process context instead of the fixture's own, so the token comes
// through the simulated system functions.
TEST(FrameRecovery, TheProcessStoreTakesItsIdentityFromTheSimulatedTokens) {
    PlacementProgram program;
    auto w = program.window(501, 1, 11);
    EXPECT_TRUE(program.onLane([&] { return program.context->windowFrameRecovery().recordBeforePark(w, parkRequest(true)); }));
    const auto record = program.onLane([&] { return program.context->windowFrameRecovery().records().at("11"); });
    const RemoteToken token = remoteToken(501, 1);
    EXPECT_EQ(record.reference, Bytes(token.begin(), token.end()));
    EXPECT_EQ(record.pid, 501);
    EXPECT_FALSE(program.logged("park/trim refused"));
}

TEST(FrameRecovery, WithoutTheTokenFunctionsTheProcessStoreRefuses) {
    // Each function is taken away alone, since either one missing is enough to refuse.
    for (const char* name : {"_AXUIElementRemoteTokenCreate", "_AXUIElementCreateWithRemoteToken"}) {
        PlacementProgram program;
        program.addFault(axFault("ws.lookup", {{"name", name}}, "missing"));
        auto w = program.window(501, 1, 11);
        EXPECT_FALSE(
            program.onLane([&] { return program.context->windowFrameRecovery().recordBeforePark(w, parkRequest(true)); }))
            << name;
        EXPECT_TRUE(program.logged("frame recovery: wid=11 park/trim refused (recovery identity unavailable)")) << name;
    }
}

TEST(FrameRecovery, AShortProcessStampRefuses) {
    PlacementProgram program;
    program.addFault(axFault("process.processStamp", {{"target", "501"}}, "short"));
    auto w = program.window(501, 1, 11);
    EXPECT_FALSE(program.onLane([&] { return program.recovery->recordBeforePark(w, parkRequest(true)); }));
}

// The planted record has the window's number, pid and token but no start or launch, so it cannot
// be told whether pid 501 is still the same process. The park is refused even with create false,
// where having no record at all would have let it pass.
TEST(FrameRecovery, ARecordWithoutStartOrLaunchForTheSamePidIsUnknownAndRefused) {
    PlacementProgram program;
    const std::string token = encodeBase64(fixtureToken(AXElement{501, 1, 0}));
    store(program, WindowFrameRecovery::payloadKey,
          std::string(R"({"epoch":")") + epochNow + R"(","records":{"11":{"windowID":11,"pid":501,"reference":")" +
              token + R"(","home":[[0,25],[400,400]],"displayUUID":"AAAAAAAA-1111","spaceID":1}}})");
    reload(program);
    auto w = program.window(501, 1, 11);
    EXPECT_FALSE(program.onLane([&] { return program.recovery->recordBeforePark(w, parkRequest(false)); }));
}

TEST(FrameRecovery, TheOlderKeyWinsAtLoadAndGoesAtTheNextWrite) {
    PlacementProgram program;
    auto record = [](int x) {
        return std::string(R"({"epoch":")") + epochNow + R"(","records":{"12":{"windowID":12,"pid":9,"reference":"AA==","home":[[)" +
               std::to_string(x) + R"(,25],[400,400]],"displayUUID":"AAAAAAAA-1111","spaceID":1}}})";
    };
    // Both keys hold window 12 and differ just in x, 10 under the current key and 20 under the
    // older one, so the loaded x shows which was used.
    store(program, WindowFrameRecovery::payloadKey, record(10));
    store(program, WindowFrameRecovery::olderPayloadKey, record(20));
    reload(program);
    EXPECT_EQ(program.recovery->records().at("12").home.minX(), 20);
    auto w = program.window(501, 1, 11);
    EXPECT_TRUE(program.onLane([&] { return program.recovery->recordBeforePark(w, parkRequest(true)); }));
    EXPECT_FALSE(stored(program, WindowFrameRecovery::olderPayloadKey));
    // Two records: window 12, carried over from the older key, and window 11, just parked.
    EXPECT_EQ(stored(program, WindowFrameRecovery::payloadKey)->records.size(), 2u);
}

TEST(FrameRecovery, TheStoredTextIsThePayloadsOwnEncodingThroughParksAndForgets) {
    // Records are encoded once each and joined; the joined text must stay the
    // payload's encoding as records come, change, go and come back, keys in
    // text order.
    PlacementProgram program;
    // The planted keys stand as "9" before "100", the reverse of text order, so a store that kept
    // the loaded order would fail at the first step. The quote in display "B\"q" checks that
    // escaping survives the joining.
    store(program, WindowFrameRecovery::payloadKey,
          std::string(R"({"epoch":")") + epochNow + R"(","records":{)" +
              R"("9":{"windowID":9,"pid":9,"reference":"AA==","home":[[0,25],[400,400]],"displayUUID":"A","spaceID":1},)" +
              R"("100":{"windowID":100,"pid":9,"reference":"AQ==","home":[[5,25],[400,400]],"displayUUID":"B\"q","spaceID":2}}})");
    reload(program);
    auto a = program.window(501, 1, 11);
    auto b = program.window(501, 3, 13);
    // Gives the raw bytes, because decoding and encoding again would hide a difference in order or
    // spelling.
    const auto storedText = [&] {
        return program.onLane([&] {
            auto value = program.host->defaults().userDefaults().standard()->object(WindowFrameRecovery::payloadKey);
            const PlistData* data = value ? value->asData() : nullptr;
            return data ? std::string(data->begin(), data->end()) : std::string();
        });
    };
    // The record count starts at 2 and runs 3, 4, 3, 2, 3, 2, 1, 2 through these steps. The order
    // matters: window 11 comes back with another home and window 13 with the same one, so a stale
    // encoding from before a forget would show.
    const std::vector<std::pair<const char*, std::function<bool()>>> steps{
        {"park 11", [&] { return program.recovery->recordBeforePark(a, parkRequest(true)); }},
        {"park 13", [&] { return program.recovery->recordBeforePark(b, parkRequest(true, Rect{0, 25, 300, 300})); }},
        {"forget 9", [&] { return program.recovery->forget(9); }},
        {"forget 11", [&] { return program.recovery->forget(11); }},
        {"park 11 elsewhere", [&] { return program.recovery->recordBeforePark(a, parkRequest(true, Rect{50, 60, 500, 400})); }},
        {"forget 100", [&] { return program.recovery->forget(100); }},
        {"forget 13", [&] { return program.recovery->forget(13); }},
        {"park 13 as before", [&] { return program.recovery->recordBeforePark(b, parkRequest(true, Rect{0, 25, 300, 300})); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(program.onLane(step));
        const auto expected = program.onLane([&] {
            return WindowFrameRecovery::Payload{program.recovery->epoch(), program.recovery->records()}.encodeText();
        });
        ASSERT_TRUE(expected);
        EXPECT_EQ(storedText(), *expected);
    }
    EXPECT_EQ(program.onLane([&] { return program.recovery->records().size(); }), 2u);
}

TEST(FrameRecovery, UnreadableOrUndecidablePayloadsMakeTheStoreUnreadableAndAreNeverOverwritten) {
    // In order: no JSON at all; an epoch whose boot part is unknown, so it cannot be compared; a
    // fractional window number; 4294967296, one more than 32 bits hold; a reference that is not
    // Base64; a home that is not two pairs; and arrays nested 20000 deep.
    const std::string bad[] = {
        "not json",
        R"({"epoch":"?:x","records":{}})",
        std::string(R"({"epoch":")") + epochNow + R"(","records":{"1":{"windowID":1.5,"pid":1,"reference":"","home":[[0,0],[1,1]],"displayUUID":"","spaceID":1}}})",
        std::string(R"({"epoch":")") + epochNow + R"(","records":{"1":{"windowID":4294967296,"pid":1,"reference":"","home":[[0,0],[1,1]],"displayUUID":"","spaceID":1}}})",
        std::string(R"({"epoch":")") + epochNow + R"(","records":{"1":{"windowID":1,"pid":1,"reference":"!!","home":[[0,0],[1,1]],"displayUUID":"","spaceID":1}}})",
        std::string(R"({"epoch":")") + epochNow + R"(","records":{"1":{"windowID":1,"pid":1,"reference":"","home":[0,0,1,1],"displayUUID":"","spaceID":1}}})",
        std::string(20000, '[') + std::string(20000, ']'),
    };
    for (const auto& text : bad) {
        // Cut to 60 characters because the nested case is 40000 long.
        SCOPED_TRACE(text.substr(0, 60));
        PlacementProgram program;
        store(program, WindowFrameRecovery::payloadKey, text);
        reload(program);
        EXPECT_FALSE(program.recovery->readable());
        auto w = program.window(501, 1, 11);
        // Parking and forgetting must both fail here, since either one writing would replace text
        // that the store could not understand.
        EXPECT_FALSE(program.onLane([&] { return program.recovery->recordBeforePark(w, parkRequest(true)); }));
        EXPECT_FALSE(program.onLane([&] { return program.recovery->forget(11); }));
        auto value = program.onLane([&] {
            return program.host->defaults().userDefaults().standard()->object(WindowFrameRecovery::payloadKey);
        });
        ASSERT_TRUE(value && value->asData());
        EXPECT_EQ(std::string(value->asData()->begin(), value->asData()->end()), text);
    }
}

// Both parts of "X:Y" are known and differ from the current epoch, so the payload is surely stale.
// It is dropped and the store stays readable, unlike with an epoch containing "?".
TEST(FrameRecovery, APayloadOfAnotherSessionIsDroppedQuietly) {
    PlacementProgram program;
    store(program, WindowFrameRecovery::payloadKey,
          R"({"epoch":"X:Y","records":{"12":{"windowID":12,"pid":9,"reference":"AA==","home":[[0,25],[400,400]],"displayUUID":"A","spaceID":1}}})");
    reload(program);
    EXPECT_TRUE(program.recovery->readable());
    EXPECT_TRUE(program.recovery->records().empty());
}

TEST(FrameRecovery, AWindowBackAtHomeLosesItsRecordOnlyAtItsHomeSize) {
    PlacementProgram program;
    auto w = program.window(501, 1, 11);
    program.onLane([&] { return program.recovery->recordBeforePark(w, parkRequest(true)); });
    const Rect visible{0, 25, 1600, 975};
    // This call and the next differ just in the last argument, and the record goes only when it is
    // true. The frame is at x 300 instead of 100 and is 601 wide instead of 600, so neither the
    // position nor one point of width stands in the way.
    program.onLane([&] {
        program.recovery->forgetIfAtHome(11, Rect{300, 40, 601, 500}, visible, false);
        return true;
    });
    EXPECT_TRUE(program.recovery->hasRecord(11));
    program.onLane([&] {
        program.recovery->forgetIfAtHome(11, Rect{300, 40, 601, 500}, visible, true);
        return true;
    });
    EXPECT_FALSE(program.recovery->hasRecord(11));
    // The payload stays under its key with no records in it; the key itself is not removed.
    EXPECT_TRUE(stored(program, WindowFrameRecovery::payloadKey)->records.empty());
}

TEST(FrameRecovery, AFailedSynchronisationWarnsAndKeepsTheRecordsForTheNextWrite) {
    PlacementProgram program;
    program.addFault(axFault("defaults.synchronize", {}, "error:1", 1));
    auto w = program.window(501, 1, 11);
    // The park is refused because its record did not surely reach the defaults, though the record
    // stays in memory. Until a write succeeds, readable() is false.
    EXPECT_FALSE(program.onLane([&] { return program.recovery->recordBeforePark(w, parkRequest(true)); }));
    EXPECT_TRUE(program.logged("frame recovery: could not persist recovery records"));
    EXPECT_FALSE(program.recovery->readable());
    EXPECT_TRUE(program.recovery->hasRecord(11));

    // The failure is not kept for the run: the next park writes again, its
    // own record and the one that did not go out.
    auto other = program.window(501, 3, 13);
    EXPECT_TRUE(program.onLane([&] { return program.recovery->recordBeforePark(other, parkRequest(true)); }));
    EXPECT_TRUE(program.recovery->readable());
    EXPECT_EQ(stored(program, WindowFrameRecovery::payloadKey)->records.size(), 2u);

    // A pass whose records are all stored already retries the write too.
    program.addFault(axFault("defaults.synchronize", {}, "error:1", 1));
    EXPECT_TRUE(program.onLane([&] { return program.recovery->recordForPass(other, parkRequest(false)); }));
    // The single failure has been met by now, which the next check shows. The pass after it adds
    // nothing for window 13, yet its writeHeld must still bring the removal of 11 out, leaving one
    // record.
    program.onLane([&] { return program.recovery->forget(11); });
    EXPECT_FALSE(program.recovery->readable());
    EXPECT_TRUE(program.onLane([&] { return program.recovery->recordForPass(other, parkRequest(true)); }));
    EXPECT_TRUE(program.onLane([&] { return program.recovery->writeHeld(); }));
    EXPECT_EQ(stored(program, WindowFrameRecovery::payloadKey)->records.size(), 1u);
}

TEST(FrameRecovery, APassStoresItsRecordsAndItsForgetsWithOneWriteEach) {
    PlacementProgram program;
    auto a = program.window(501, 1, 11);
    auto b = program.window(501, 3, 13);
    const std::size_t start = program.journalSize();
    EXPECT_TRUE(program.onLane([&] { return program.recovery->recordForPass(a, parkRequest(true)); }));
    EXPECT_TRUE(program.onLane([&] { return program.recovery->recordForPass(b, parkRequest(true)); }));
    EXPECT_FALSE(stored(program, WindowFrameRecovery::payloadKey)) << "held until the pass writes";
    EXPECT_TRUE(program.onLane([&] { return program.recovery->writeHeld(); }));
    EXPECT_EQ(stored(program, WindowFrameRecovery::payloadKey)->records.size(), 2u);
    EXPECT_EQ(program.calls("defaults.synchronize", start).size(), 1u);

    // Forgets during the moves go out together at the end.
    program.onLane([&] {
        // Without this, each forget would write on its own. While writes are held a forget answers
        // true for the change in memory, and the defaults keep both records until writeHeld.
        program.recovery->holdWrites();
        return program.recovery->forget(11) && program.recovery->forget(13);
    });
    EXPECT_EQ(stored(program, WindowFrameRecovery::payloadKey)->records.size(), 2u);
    EXPECT_TRUE(program.onLane([&] { return program.recovery->writeHeld(); }));
    EXPECT_TRUE(stored(program, WindowFrameRecovery::payloadKey)->records.empty());
    EXPECT_EQ(program.calls("defaults.synchronize", start).size(), 2u);
    // Nothing owed, nothing written.
    EXPECT_TRUE(program.onLane([&] { return program.recovery->writeHeld(); }));
    EXPECT_EQ(program.calls("defaults.synchronize", start).size(), 2u);

    // A pass reads the login session once for all its checks; the next reads it again.
    std::size_t from = program.journalSize();
    EXPECT_TRUE(program.onLane([&] {
        return program.recovery->recordForPass(a, parkRequest(true)) &&
               program.recovery->recordForPass(b, parkRequest(true));
    }));
    EXPECT_EQ(program.calls("graphics.sessionDictionary", from).size(), 1u);
    EXPECT_TRUE(program.onLane([&] { return program.recovery->writeHeld(); }));
    program.onLane([&] {
        // Changes just the session half of the epoch, as another login would.
        program.world.state().session.sessionUUID = "B0000000-0000-4000-8000-000000000001";
        return true;
    });
    from = program.journalSize();
    // Clears both records first, so the request below needs a new one. The forgets and that
    // request together read the session dictionary once.
    program.onLane([&] { return program.recovery->forget(11) && program.recovery->forget(13); });
    EXPECT_FALSE(program.onLane([&] { return program.recovery->recordForPass(a, parkRequest(true)); }))
        << "another login session: the identity is unavailable";
    EXPECT_EQ(program.calls("graphics.sessionDictionary", from).size(), 1u);
    EXPECT_TRUE(program.onLane([&] { return program.recovery->writeHeld(); }));
    program.onLane([&] {
        // Puts the first session back, so that the last step fails through the write alone and not
        // through the identity.
        program.world.state().session.sessionUUID = "A81E4D0B-2C39-4F57-8B6A-1E90C7F35D22";
        return true;
    });

    // The one write failing is the pass's answer.
    program.addFault(axFault("defaults.synchronize", {}, "error:1", 1));
    // True despite the fault, because nothing is written yet. The failure comes out at writeHeld,
    // so a caller must check that answer before it moves windows.
    EXPECT_TRUE(program.onLane([&] { return program.recovery->recordForPass(a, parkRequest(true)); }));
    EXPECT_FALSE(program.onLane([&] { return program.recovery->writeHeld(); }));
    EXPECT_FALSE(program.recovery->readable());
}

}  // namespace
}  // namespace kestrune
