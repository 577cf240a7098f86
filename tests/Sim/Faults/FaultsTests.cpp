/*
 * Checks the fault records that script failures into the simulated host: their text form, when
 * they apply and which are refused. An effect is parsed from text and put into a record, which is
 * added with the current time and then asked for by operation, subject and time. Time is a plain
 * number passed in, so windows are tested without a clock. Asking has a side effect, because a hit
 * uses up one of a record's limited times, so the order of the checks within a test matters.
 */
#include "Sim/Faults/FaultCatalogue.hpp"
#include "Sim/Faults/Faults.hpp"

#include <gtest/gtest.h>

namespace kestrune::sim {
namespace {

TEST(FaultEffect, TextFormsReadAndWriteBack) {
    // Each text must come back character for character. The value 9223372036854775808 is one more
    // than a signed 64-bit integer holds, so it has to be read as unsigned; the last row is the
    // largest unsigned one. In the raw string the backslash and n are two characters, which parse
    // to a real line break.
    struct Case {
        const char* text;
        FaultEffect effect;
    } cases[] = {
        {"missing", FaultEffect::missing()},
        {"error:-25204", FaultEffect::error(-25204)},
        {"latency:0.25", FaultEffect::latency(0.25)},
        {"hung", FaultEffect::of(FaultEffectKind::hung)},
        {"wrongType", FaultEffect::wrongType()},
        {"null", FaultEffect::of(FaultEffectKind::null)},
        {"notArray", FaultEffect::of(FaultEffectKind::notArray)},
        {"short", FaultEffect::of(FaultEffectKind::shortValue)},
        {"value:14", FaultEffect::answer(PlistValue(std::int64_t{14}))},
        {R"(value:"line\nbreak")", FaultEffect::answer(PlistValue("line\nbreak"))},
        {"value:9223372036854775808", FaultEffect::answer(PlistValue(std::uint64_t{9223372036854775808u}))},
        {"refuse:silent", FaultEffect::refuse(false)},
        {"refuse:reported", FaultEffect::refuse(true)},
        {"value:18446744073709551615", FaultEffect::answer(PlistValue(std::uint64_t{18446744073709551615u}))},
    };
    for (const auto& c : cases) {
        auto parsed = FaultEffect::parse(c.text);
        ASSERT_TRUE(parsed) << c.text << ": " << parsed.error();
        EXPECT_EQ(*parsed, c.effect) << c.text;
        EXPECT_EQ(parsed->text(), c.text);
    }
    // The refused texts include a wrong letter case, an argument where none is taken, a missing or
    // malformed one, and numbers out of range: 2147483648 is one above the largest signed 32-bit
    // integer.
    for (const char* bad : {"", "Missing", "missing:1", "error", "error:x", "error:2147483648", "latency:-1",
                            "latency:1e9", "latency:nan", "value:", "value:{", "value:null", "hung:1", "refuse",
                            "refuse:loud"}) {
        EXPECT_FALSE(FaultEffect::parse(bad)) << bad;
    }
}

// Left at the defaults, a record applies at once, without end and any number of times.
FaultRecord record(std::string on, FaultSubject match, FaultEffect effect,
                   std::optional<std::uint64_t> times = std::nullopt, double after = 0,
                   std::optional<double> during = std::nullopt) {
    return {std::move(on), std::move(match), std::move(effect), times, after, during};
}

// The explicit 64-bit type makes an integer property value, which the kind checks tell apart from
// a real number or a date.
PlistValue number(std::int64_t n) { return PlistValue(n); }

// Holds an empty set of faults that knows the whole catalogue of operations, and a sample call
// whose fields the records are matched against.
class FaultsOnTheClock : public ::testing::Test {
protected:
    Faults faults{allFaultOperations()};
    FaultSubject dock{{"pid", "812"}, {"bundle", "org.kestrune.Kestrune"}, {"domain", "com.apple.dock"}, {"key", "k"}};

    // The time given here is the origin for the record's delay and duration. A failed assertion
    // leaves just this helper, and the test itself goes on.
    void set(FaultRecord record, double now) {
        auto added = faults.add(std::move(record), now);
        ASSERT_TRUE(added) << added.error();
    }
    // This is not a plain query: a true answer has spent one of the record's times.
    bool hits(double now, const FaultSubject& call) { return faults.hit("defaults.value", call, now).has_value(); }
};

TEST_F(FaultsOnTheClock, TimesAfterAndDuringCountFromWhenTheRecordWasSet) {
    // Set at 100: applies from 102 until 105, twice at most.
    set(record("defaults.value", {}, FaultEffect::missing(), 2, 2, 3), 100);
    // The window opens at 100 + 2 = 102 and lasts 3 seconds, to 105. The call at 104.95 is inside
    // it but comes after two hits.
    EXPECT_FALSE(hits(101.9, dock));
    EXPECT_TRUE(hits(102, dock));
    EXPECT_TRUE(hits(104.9, dock));
    EXPECT_FALSE(hits(104.95, dock));  // used up
    set(record("defaults.value", {}, FaultEffect::missing(), std::nullopt, 0, 1), 200);
    EXPECT_TRUE(hits(200, dock));
    EXPECT_TRUE(hits(200.5, dock));
    EXPECT_FALSE(hits(201, dock));  // `during` ends before its last instant
}

TEST_F(FaultsOnTheClock, EveryMatchedFieldMustAgreeAndTheFirstRecordSetWins) {
    set(record("defaults.value", {{"domain", "com.apple.dock"}, {"pid", "812"}}, FaultEffect::answer(number(1)), 1), 0);
    set(record("defaults.value", {{"domain", "com.apple.dock"}}, FaultEffect::answer(number(2))), 0);
    // With another pid the call misses the narrower record and falls through to the second one,
    // without spending the first record's single use.
    auto other = dock;
    other["pid"] = "813";
    EXPECT_EQ(faults.hit("defaults.value", other, 1)->value, number(2));
    EXPECT_EQ(faults.hit("defaults.value", dock, 1)->value, number(1));
    // The same call now gets 2, because the first record was used up by the line before.
    EXPECT_EQ(faults.hit("defaults.value", dock, 1)->value, number(2));
    other["domain"] = "com.apple.spaces";
    EXPECT_FALSE(faults.hit("defaults.value", other, 1));
    EXPECT_FALSE(faults.hit("defaults.keys", dock, 1));  // another operation
    faults.clear();
    EXPECT_FALSE(faults.hit("defaults.value", dock, 1));
}

TEST_F(FaultsOnTheClock, RecordsNoOperationCanHonourAreRefused) {
    // The rows cover an operation that does not exist, an effect or match field the operation does
    // not take, answers of the wrong type or outside the named choices, and limits out of range:
    // zero times, a negative delay, a zero duration.
    struct Case {
        FaultRecord record;
        const char* problem;
    } cases[] = {
        {record("ax.observe", {}, FaultEffect::missing()), "unknown operation"},
        {record("process.uptime", {}, FaultEffect::missing()), "no effect missing"},
        {record("defaults.value", {}, FaultEffect::error(-1)), "no effect error"},
        {record("process.uptime", {{"domain", "x"}}, FaultEffect::latency(1)), "cannot match"},
        {record("process.osVersion", {}, FaultEffect::answer(PlistValue(14.5))), "answers an integer"},
        {record("process.wallClock", {}, FaultEffect::answer(number(1))), "answers a date"},
        {record("process.signalZero", {}, FaultEffect::answer(PlistValue(std::string("maybe")))),
         "answers exists, noSuchProcess or otherError"},
        {record("process.uptime", {}, FaultEffect::latency(1), 0), "times"},
        {record("process.uptime", {}, FaultEffect::latency(1), std::nullopt, -1), "after"},
        {record("process.uptime", {}, FaultEffect::latency(1), std::nullopt, 0, 0), "during"},
    };
    for (const auto& c : cases) {
        auto added = faults.add(c.record, 0);
        ASSERT_FALSE(added) << c.problem;
        // The expected text is a fragment, so the message may say more around it.
        EXPECT_NE(added.error().find(c.problem), std::string::npos) << added.error();
    }
    // Several refused records named this operation; a hit here would mean that one had been kept
    // despite its error.
    EXPECT_FALSE(faults.hit("process.uptime", {}, 0));
}

}  // namespace
}  // namespace kestrune::sim
