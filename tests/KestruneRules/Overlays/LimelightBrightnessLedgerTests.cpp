/*
 * Drives the ledger of darkened windows through its changes, then its JSON payload through
 * decoding, encoding and merging. The ledger holds three linked parts: dimmed, recorded, and
 * identities keyed by recorded window. The changing calls return true when recorded or identities
 * changed, and false when dimmed alone did. A random sweep checks that no identity outlives its
 * recorded window. The payload carries recorded windows and identities under an epoch, and merging
 * takes over just those stored under the current one.
 */
#include "KestruneRules/Overlays/LimelightBrightnessLedger.hpp"

#include <gtest/gtest.h>

#include "KestruneRules/JSON/KeyedRecord.hpp"

#include <limits>
#include <random>
#include <string>
#include <vector>

namespace limelight_ledger_tests {

using namespace kestrune;
using Ledger = LimelightBrightnessLedger;
using Identity = Ledger::Identity;
using Set = std::set<Ledger::WindowID>;
using Plan = LimelightBrightness::Plan;
using Outcome = LimelightBrightness::WriteOutcome;

// The last member, the launch date, stays empty, so these owners compare by pid and start stamp.
Identity owner(std::int32_t pid, std::optional<ProcessStamp> start = std::nullopt) { return {pid, start, {}}; }

// A stamp closure that counts its calls.
struct StampSource {
    // Lets a test show whether record asked for a stamp at all, not just which owner it stored.
    int calls = 0;
    std::optional<ProcessStamp> stamp = ProcessStamp{100, 7};
    Ledger::Stamp closure() {
        // The closure holds a pointer to this source and reads stamp when called, so the source
        // must outlive it and a later reset of stamp takes effect.
        return [this] {
            ++calls;
            return stamp;
        };
    }
};

// The rule runs one way: an identity needs a recorded window, but a recorded window may lack an
// identity. Recorded {4} with no identities passes, identities {4} with nothing recorded does not.
bool identitiesRecorded(const Ledger& ledger) {
    for (const auto& [id, identity] : ledger.identities)
        if (!ledger.recorded.contains(id)) return false;
    return true;
}

TEST(LimelightBrightnessLedger, RecordChangesNothingForTheSameOwnerAndReplacesAnother) {
    Ledger ledger({4}, {{4, owner(10)}});
    // Construction counts window 4 as dark. Clearing that here lets the check at the end show that
    // record never adds to dimmed.
    ledger.dimmed.clear();
    StampSource source;

    // Window 4 already belongs to pid 10, so nothing changes and no stamp is taken.
    EXPECT_FALSE(ledger.record(4, 10, source.closure()));
    EXPECT_EQ(source.calls, 0);

    // Another pid means the window id now has a new owner, so one stamp is taken and the old
    // identity is replaced.
    EXPECT_TRUE(ledger.record(4, 11, source.closure()));
    EXPECT_EQ(source.calls, 1);
    EXPECT_EQ(ledger.identities.at(4), owner(11, ProcessStamp{100, 7}));

    ledger.identities.erase(4);  // recorded without an owner
    // Without a stamp the owner is still stored, with its pid alone.
    source.stamp.reset();
    EXPECT_TRUE(ledger.record(4, 11, source.closure()));
    EXPECT_EQ(ledger.identities.at(4), owner(11));

    EXPECT_TRUE(ledger.record(9, 12, source.closure()));
    EXPECT_EQ(ledger.recorded, (Set{4, 9}));
    EXPECT_TRUE(ledger.dimmed.empty());
    EXPECT_FALSE(ledger.identities.at(9).launchedAt);
}

TEST(LimelightBrightnessLedger, ApplyKeepsRefusedWindowsDarkAndDropsGoneOnes) {
    Ledger ledger({1, 2, 3, 4}, {{1, owner(1)}, {2, owner(2)}, {3, owner(3)}, {4, owner(4)}});
    // 2 was restored; 3 refused its restore and is still there; 4 and 8 are gone,
    // 8 never recorded.
    const Plan plan{{1, 5}, {2, 3, 4}, {5}};
    // Dimmed becomes the plan's wanted set {1, 5} plus the refused restore 3. Recorded loses 4,
    // which is gone, and does not gain 5, because adding windows to it is the work of record.
    const Outcome outcome{{1, 2, 5}, {4, 8}, {3}};
    EXPECT_TRUE(ledger.apply(plan, outcome));
    EXPECT_EQ(ledger.dimmed, (Set{1, 3, 5}));
    EXPECT_EQ(ledger.recorded, (Set{1, 2, 3}));  // restored windows stay recorded
    EXPECT_EQ(ledger.identities.size(), 3u);
    EXPECT_FALSE(ledger.identities.contains(4));

    // This time no refusal is reported, so 3 leaves dimmed and the plan's {1, 5} remains. The
    // result is still false, since recorded and identities stay as they were.
    EXPECT_FALSE(ledger.apply(plan, Outcome{{}, {8}, {}}));  // gone, but never recorded
    EXPECT_EQ(ledger.dimmed, (Set{1, 5}));
}

TEST(LimelightBrightnessLedger, ForgetAndRetainFailedShrinkTheLedger) {
    Ledger ledger({1, 2}, {{1, owner(1)}, {2, owner(2)}});
    // Window 7 is dark but not recorded, so forgetting it changes dimmed and yet returns false.
    ledger.dimmed.insert(7);
    EXPECT_FALSE(ledger.forget({7, 8}));
    EXPECT_EQ(ledger.dimmed, (Set{1, 2}));
    // One recorded id among those given is enough for true; the unknown 9 is ignored.
    EXPECT_TRUE(ledger.forget({2, 9}));
    // The expected ledger is built by the constructor, which also marks 1 as dark, so this
    // equality covers dimmed as well.
    EXPECT_EQ(ledger, Ledger({1}, {{1, owner(1)}}));

    // Window 2 has no identity here, a state the ledger allows.
    Ledger refused({1, 2, 3}, {{1, owner(1)}, {3, owner(3)}});
    // Just the refused window 3 stays. Unlike apply, this also drops window 1, whose write
    // succeeded, from recorded.
    EXPECT_TRUE(refused.retainFailed(Outcome{{1}, {2}, {3}}));
    EXPECT_EQ(refused, Ledger({3}, {{3, owner(3)}}));
    EXPECT_FALSE(refused.retainFailed(Outcome{{}, {}, {3}}));

    // An outcome without refusals empties the ledger, and the result is true because 3 leaves
    // recorded.
    EXPECT_TRUE(refused.retainFailed(Outcome()));
    EXPECT_EQ(refused, Ledger());
    // With nothing recorded, clearing dimmed alone gives false.
    refused.dimmed = {5};
    EXPECT_FALSE(refused.retainFailed(Outcome()));
    EXPECT_TRUE(refused.dimmed.empty());
}

TEST(LimelightBrightnessLedger, LoadingCountsEveryRecordedWindowAsDarkAndDropsStrayIdentities) {
    // Window 3 has no identity and stays recorded; identity 6 has no recorded window and is
    // dropped.
    const Ledger ledger({2, 3}, {{2, owner(5)}, {6, owner(6)}});
    EXPECT_EQ(ledger.dimmed, (Set{2, 3}));
    EXPECT_EQ(ledger.recorded, (Set{2, 3}));
    EXPECT_EQ(ledger.identities, (std::map<Ledger::WindowID, Identity>{{2, owner(5)}}));
}

TEST(LimelightBrightnessLedger, EveryIdentityStaysRecordedOverRandomSequences) {
    // The seeds are fixed, so a failure can be repeated from the seed and step in its message.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 random(seed);
        const auto pick = [&](unsigned n) { return static_cast<Ledger::WindowID>(random() % n); };
        // Draws up to three ids from 0 to 7. Repeated draws collapse in the set, and the narrow
        // range makes the steps meet the same windows often.
        const auto someIDs = [&] {
            Set ids;
            for (unsigned i = pick(4); i > 0; --i) ids.insert(pick(8));
            return ids;
        };
        // The ids come from a set and each goes into one group, so an outcome never lists a window
        // as both gone and refused.
        const auto someOutcome = [&] {
            Outcome outcome;
            for (const auto id : someIDs()) {
                switch (pick(3)) {
                    case 0: outcome.succeeded.insert(id); break;
                    case 1: outcome.gone.insert(id); break;
                    default: outcome.failedLive.push_back(id);
                }
            }
            return outcome;
        };
        StampSource source;
        Ledger ledger;
        for (int step = 0; step < 300; ++step) {
            const unsigned op = pick(5);
            switch (op) {
                // With pids 0 to 2, the same window meets its known owner as well as a new one.
                case 0: ledger.record(pick(8), static_cast<std::int32_t>(pick(3)), source.closure()); break;
                // The plan restores nothing, so the outcome often names windows that the plan does
                // not mention.
                case 1: ledger.apply(Plan{someIDs(), {}, {}}, someOutcome()); break;
                case 2: ledger.forget(someIDs()); break;
                case 3: ledger.retainFailed(someOutcome()); break;
                // Recorded windows and identities are drawn separately, which regularly hands the
                // constructor stray identities to drop.
                default: {
                    std::map<Ledger::WindowID, Identity> identities;
                    for (const auto id : someIDs()) identities.emplace(id, owner(1));
                    ledger = Ledger(someIDs(), identities);
                }
            }
            ASSERT_TRUE(identitiesRecorded(ledger)) << "seed " << seed << " step " << step << " operation " << op;
        }
    }
}

// --- The payload ---

using Payload = Ledger::Payload;

// Reduces the decoder's result to an optional: refusals all become nullopt, so the tests check
// that a text is refused and not for what reason.
std::optional<Payload> decoded(const std::string& text) {
    auto payload = decodeRecord<Payload>(text);
    if (!payload) return std::nullopt;
    return *payload;
}

const std::string stampJSON = R"({"pid":501,"start":{"seconds":1,"microseconds":2}})";

TEST(LimelightBrightnessPayload, DecodesTheCurrentAndTheOlderShapeAlike) {
    // In the JSON, ids and identities alternate in one flat array, [12,{...}], which becomes the
    // map entry 12 here. The older shape differs in its two key names, "dimmed" and "owners".
    const Payload expected{"B:S", {12}, {{12, owner(501, ProcessStamp{1, 2})}}};
    EXPECT_EQ(decoded(R"({"epoch":"B:S","recorded":[12],"identities":[12,)" + stampJSON + "]}"), expected);
    EXPECT_EQ(decoded(R"({"epoch":"B:S","dimmed":[12],"owners":[12,)" + stampJSON + "]}"), expected);
    // Ids in any order, repeated ids once; the current shape wins when both are there.
    EXPECT_EQ(decoded(R"({"epoch":"E","recorded":[9,3,9],"identities":[],"dimmed":"x"})"),
              (Payload{"E", {3, 9}, {}}));
    // A null start or launch date is absent; ids up to 32 bits, pids within 32 signed bits.
    EXPECT_EQ(decoded(R"({"epoch":"E","recorded":[4294967295],"identities":[4294967295,)"
                      R"({"pid":-2147483648,"start":null,"launchedAt":null}]})"),
              (Payload{"E", {4294967295u}, {{4294967295u, owner(std::numeric_limits<std::int32_t>::min())}}}));
}

// One bad element refuses the whole payload; the decoder does not skip it and keep the rest.
TEST(LimelightBrightnessPayload, RefusesEveryOtherShapeWhole) {
    const std::string identity = "[12," + stampJSON + "]";
    // The numeric rows sit one step outside the range: 4294967296 is the largest 32-bit id plus
    // one, 2147483648 the largest pid plus one. In the odd-length row the trailing 13 is an id
    // with no identity after it.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"no epoch", R"({"recorded":[12],"identities":)" + identity + "}"},
        {"recorded without identities", R"({"epoch":"E","recorded":[12]})"},
        {"dimmed without owners", R"({"epoch":"E","dimmed":[12]})"},
        {"neither shape", R"({"epoch":"E","windows":[12]})"},
        {"recorded null", R"({"epoch":"E","recorded":null,"identities":[]})"},
        {"a string for an id", R"({"epoch":"E","recorded":["12"],"identities":[]})"},
        {"an id above 32 bits", R"({"epoch":"E","recorded":[4294967296],"identities":[]})"},
        {"a negative id", R"({"epoch":"E","recorded":[-1],"identities":[]})"},
        {"a fractional id", R"({"epoch":"E","recorded":[12.5],"identities":[]})"},
        {"a pid above 32 bits", R"({"epoch":"E","recorded":[1],"identities":[1,{"pid":2147483648}]})"},
        {"a pid below 32 bits", R"({"epoch":"E","recorded":[1],"identities":[1,{"pid":-2147483649}]})"},
        {"an identity without pid", R"({"epoch":"E","recorded":[1],"identities":[1,{}]})"},
        {"odd-length identities", R"({"epoch":"E","recorded":[12],"identities":[12,)" + stampJSON + ",13]}"},
        {"start without microseconds",
         R"({"epoch":"E","recorded":[1],"identities":[1,{"pid":1,"start":{"seconds":1}}]})"},
        {"a launch date that is text", R"({"epoch":"E","recorded":[1],"identities":[1,{"pid":1,"launchedAt":"x"}]})"},
        {"a launch date far from any launch",
         R"({"epoch":"E","recorded":[1],"identities":[1,{"pid":1,"launchedAt":1e300}]})"},
        {"a number for the epoch", R"({"epoch":7,"recorded":[],"identities":[]})"},
        {"an array", R"([{"epoch":"E","recorded":[],"identities":[]}])"},
        {"no JSON", "limelight"},
        {"empty", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(decoded(c.text), std::nullopt) << c.what;
}

TEST(LimelightBrightnessPayload, EncodesTheCurrentShapeAndReadsItBack) {
    // The payload stores a launch date as seconds counted from the 978307200-second point, so the
    // 722000123456 microseconds added here appear as 722000.123456 in the text.
    const auto launched = Ledger::Date(std::chrono::seconds(978307200)) + std::chrono::microseconds(722'000'123'456);
    // The start seconds are the largest unsigned 64-bit value, which a double cannot hold exactly,
    // so a detour through floating point would show up in the text.
    const Payload payload{"B:S", {9, 3}, {{9, owner(7)}, {3, {-4, ProcessStamp{18446744073709551615u, 999999}, launched}}}};
    const auto text = encodeRecord(payload);
    ASSERT_TRUE(text);
    // Compared as exact text: keys in alphabetical order, ids ascending although given as 9, 3,
    // and absent fields left out, as in {"pid":7}.
    EXPECT_EQ(*text, R"({"epoch":"B:S","identities":[3,{"launchedAt":722000.123456,"pid":-4,"start":)"
                     R"({"microseconds":999999,"seconds":18446744073709551615}},9,{"pid":7}],"recorded":[3,9]})");
    EXPECT_EQ(decoded(*text), payload);

    // A launch date before the reference date, and one at the far edge.
    for (const double seconds : {-1.5, 4294967296.0, -4294967295.999999}) {
        // std::to_string writes six decimals, which is enough for whole microseconds.
        const auto stored = decoded(R"({"epoch":"E","recorded":[1],"identities":[1,{"pid":1,"launchedAt":)" +
                                    std::to_string(seconds) + "}]}");
        ASSERT_TRUE(stored) << seconds;
        const auto again = encodeRecord(*stored);
        ASSERT_TRUE(again);
        // Compares the decoded values and not the texts, since the encoder may write the same
        // number differently from std::to_string.
        EXPECT_EQ(decoded(*again), stored) << *again;
    }
}

TEST(LimelightBrightnessPayload, MergeKeepsOnlyPayloadsOfTheCurrentKnownSession) {
    // Identity 5 here and identity 6 below belong to no recorded window, so they must not reach a
    // merged payload.
    const Payload current{"B:S", {1, 2}, {{1, owner(10)}, {2, owner(20)}, {5, owner(50)}}};
    const Payload legacy{"B:S", {2, 3}, {{2, owner(21)}, {3, owner(30)}, {6, owner(60)}}};
    const Payload empty{"B:S", {}, {}};
    // Takes the payload by value, so current and legacy keep their own epoch for the other rows.
    const auto other = [](Payload payload, std::string epoch) {
        payload.epoch = std::move(epoch);
        return payload;
    };

    // Recorded windows are joined. Window 2 is in both payloads with different owners, and the
    // legacy owner 21 wins over 20.
    EXPECT_EQ(Payload::merged(current, legacy, "B:S"),
              (Payload{"B:S", {1, 2, 3}, {{1, owner(10)}, {2, owner(21)}, {3, owner(30)}}}));
    // With nothing stored the result is an empty payload that already carries the current epoch,
    // not an absent one.
    EXPECT_EQ(Payload::merged(std::nullopt, std::nullopt, "B:S"), empty);
    EXPECT_EQ(Payload::merged(std::nullopt, legacy, "B:S"),
              (Payload{"B:S", {2, 3}, {{2, owner(21)}, {3, owner(30)}}}));

    // An epoch is made of pieces split by colons, and a piece "?" means unknown. An unknown piece
    // rules a payload out even when the texts agree: "B:?" against "B:?" merges nothing. An empty
    // piece is not unknown, so "B::S" still matches itself.
    const struct {
        const char* what;
        std::optional<Payload> current, legacy;
        std::string epoch;
        Payload expected;
    } cases[] = {
        {"a stored boot session unknown", other(current, "?:S"), legacy, "B:S", Payload{"B:S", {2, 3}, {{2, owner(21)}, {3, owner(30)}}}},
        {"a stored window-server session unknown", current, other(legacy, "B:?"), "B:S", Payload{"B:S", {1, 2}, {{1, owner(10)}, {2, owner(20)}}}},
        {"the current session unknown", other(current, "B:?"), other(legacy, "B:?"), "B:?", Payload{"B:?", {}, {}}},
        {"the current boot unknown", current, legacy, "?:S", Payload{"?:S", {}, {}}},
        {"empty pieces dropped: no unknown piece", other(current, "B::S"), std::nullopt, "B::S", Payload{"B::S", {1, 2}, {{1, owner(10)}, {2, owner(20)}}}},
        {"another session", other(current, "B:T"), other(legacy, "C:S"), "B:S", empty},
        {"the epoch compared as whole text", other(current, "B:S "), std::nullopt, "B:S", empty},
    };
    for (const auto& c : cases) EXPECT_EQ(Payload::merged(c.current, c.legacy, c.epoch), c.expected) << c.what;
}

}  // namespace limelight_ledger_tests
