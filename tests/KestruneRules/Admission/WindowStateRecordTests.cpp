/*
 * Checks the state remembered for a window: its JSON form, how long it may be reused, when it is
 * worth writing again, and how its Smart Strip membership is found or moved to another window.
 * Records sit in a map keyed by window, which rekeying edits in place, so the cases start from
 * freshly built maps. Whole records are mostly compared through their JSON, which leaves out
 * absent optionals and so shows a field that was lost or added.
 */
#include "KestruneRules/Admission/WindowStateMemoryPolicy.hpp"
#include "KestruneRules/Admission/WindowStateRecord.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace window_state_record_tests {

using namespace kestrune;
using Records = std::map<std::uint32_t, WindowStateRecord>;

// Optionals not passed in stay absent, so two records built from the same arguments give the same
// JSON.
WindowStateRecord record(std::string bundle, double updatedAt, double width = 800,
                         std::optional<std::string> smart = std::nullopt) {
    WindowStateRecord r;
    r.width = width;
    r.bundleID = std::move(bundle);
    r.updatedAt = updatedAt;
    r.smartStripID = std::move(smart);
    return r;
}

constexpr const char* kRequiredOnly =
    R"({"width": 640, "isFloating": false, "autoStretched": true, "bundleID": "com.example.app", "updatedAt": 12.5})";

TEST(WindowStateRecord, DecodesRequiredKeysAloneWithEveryOptionalAbsent) {
    const auto r = decodeRecord<WindowStateRecord>(kRequiredOnly);
    ASSERT_TRUE(r) << r.error().message();
    EXPECT_EQ(r->width, 640);
    EXPECT_TRUE(r->autoStretched);
    EXPECT_EQ(r->bundleID, "com.example.app");
    EXPECT_EQ(r->updatedAt, 12.5);
    // Each operand is tested for presence, not value: a seeded flag decoded as false would also
    // fail here.
    EXPECT_FALSE(r->savedWidth || r->seeded || r->canvas || r->stripIndex || r->lane || r->laneIndex || r->group ||
                 r->smartStripID);
}

TEST(WindowStateRecord, RoundTripsAndWritesOnlyPresentOptionals) {
    WindowStateRecord r = record("com.example.app", 99, 512.5, "strip-1");
    r.savedWidth = 700;
    r.seeded = true;
    r.canvas = "display-1:42";
    // A negative index must survive, so the field cannot be read as unsigned.
    r.stripIndex = -1;
    r.lane = "default";
    r.laneIndex = 3;
    r.group = "g1";
    const auto text = encodeRecord(r);
    ASSERT_TRUE(text);
    const auto back = decodeRecord<WindowStateRecord>(*text);
    ASSERT_TRUE(back) << back.error().message();
    EXPECT_EQ(back->toJSON(), r.toJSON());
    EXPECT_EQ(back->stripIndex, -1);
    EXPECT_EQ(back->smartStripID, "strip-1");

    const auto bare = encodeRecord(record("", 1));
    ASSERT_TRUE(bare);
    // An absent optional leaves its key out altogether; it is not written as null.
    EXPECT_EQ(bare->find("null"), std::string::npos);
    EXPECT_EQ(bare->find("savedWidth"), std::string::npos);
}

// One bad field refuses the record, even an optional one such as a numeric lane, so a caller never
// gets a half-read state. Types are strict: 0 is not false, and "640" is not a number.
TEST(WindowStateRecord, DamagedRecordsFailWhole) {
    const char* damaged[] = {
        R"({"width": 640, "isFloating": false, "autoStretched": true, "bundleID": "a"})",             // no updatedAt
        R"({"width": "640", "isFloating": false, "autoStretched": true, "bundleID": "a", "updatedAt": 1})",
        R"({"width": 640, "isFloating": 0, "autoStretched": true, "bundleID": "a", "updatedAt": 1})",
        R"({"width": 640, "isFloating": false, "autoStretched": true, "bundleID": null, "updatedAt": 1})",
        R"({"width": 640, "isFloating": false, "autoStretched": true, "bundleID": "a", "updatedAt": 1, "stripIndex": 2.5})",
        R"({"width": 640, "isFloating": false, "autoStretched": true, "bundleID": "a", "updatedAt": 1, "lane": 7})",
        R"({"width": 640, "isFloating": false, "autoStretched": true, "bundleID": "a", "updatedAt": 1)",  // cut short
        R"([640, false, true, "a", 1])",
        "",
        "null",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(decodeRecord<WindowStateRecord>(text));
    }
    // Null optionals and unknown keys are fine.
    const auto lenient = decodeRecord<WindowStateRecord>(
        R"({"width": 1, "isFloating": true, "autoStretched": false, "bundleID": "", "updatedAt": 0,
            "lane": null, "stripIndex": 2.0, "somethingNew": [1, 2]})");
    ASSERT_TRUE(lenient) << lenient.error().message();
    EXPECT_EQ(lenient->lane, std::nullopt);
    // 2.0 has no fractional part and is taken as the integer 2, while 2.5 above is refused.
    EXPECT_EQ(lenient->stripIndex, 2);
}

TEST(WindowStateRecord, Usability) {
    const auto r = record("", 100);
    // An absent application skips that comparison, leaving the age: 149 - 100 = 49 is below 50,
    // and 50 itself is too old.
    EXPECT_TRUE(r.isUsable(std::nullopt, 149, 50));
    EXPECT_FALSE(r.isUsable(std::nullopt, 150, 50));
    EXPECT_TRUE(r.isUsable("", 100, 50));
    EXPECT_FALSE(r.isUsable("com.other", 100, 50));
    // With a clock that is not a number the age cannot be shown to be within the limit, so the
    // record is refused.
    EXPECT_FALSE(r.isUsable(std::nullopt, std::numeric_limits<double>::quiet_NaN(), 50));
    // A clock behind the record gives a negative age, here -100, which counts as fresh.
    EXPECT_TRUE(record("com.a", 100).isUsable("com.a", 0, 50));
}

// With equal fields only age calls for a write: from 100, a clock of 399 is 299 old and waits, 400
// reaches the limit of 300. An update time that is not a number never reaches it.
TEST(WindowStateMemoryPolicy, ShouldRewrite) {
    using F = WindowStateMemoryPolicy::Fields;
    const F base{800, std::nullopt, false, false, "com.a", false};
    auto changed = [&](auto change) {
        F f = base;
        change(f);
        return f;
    };
    EXPECT_TRUE(WindowStateMemoryPolicy::shouldRewrite(std::nullopt, 100, base, 100, 300));
    EXPECT_FALSE(WindowStateMemoryPolicy::shouldRewrite(base, 100, base, 399, 300));
    EXPECT_TRUE(WindowStateMemoryPolicy::shouldRewrite(base, 100, base, 400, 300));
    EXPECT_FALSE(WindowStateMemoryPolicy::shouldRewrite(base, std::numeric_limits<double>::quiet_NaN(), base, 400, 300));
    // Each entry differs from the base in one field. A saved width of 0 is a value, not the same
    // as none. Later lines pick entries by position, so new ones belong at the end.
    const F changes[] = {
        changed([](F& f) { f.seeded = true; }),
        changed([](F& f) { f.savedWidth = 0; }),
        changed([](F& f) { f.width = 801; }),
        changed([](F& f) { f.width = std::numeric_limits<double>::quiet_NaN(); }),
        changed([](F& f) { f.isFloating = true; }),
        changed([](F& f) { f.autoStretched = true; }),
        changed([](F& f) { f.bundleID = "com.b"; }),
    };
    for (const F& f : changes) {
        // The clock equals the update time, so only the changed field can cause the write. Both
        // directions are tried, because returning to the base value is a change too.
        EXPECT_TRUE(WindowStateMemoryPolicy::shouldRewrite(base, 100, f, 100, 300));
        EXPECT_TRUE(WindowStateMemoryPolicy::shouldRewrite(f, 100, base, 100, 300));
    }
    // NaN is unequal to itself, so such a width counts as changed even against its own copy and is
    // written again each time.
    const F nanWidth = changes[3];
    EXPECT_TRUE(WindowStateMemoryPolicy::shouldRewrite(nanWidth, 100, nanWidth, 100, 300));
    const F saved = changes[1];
    EXPECT_FALSE(WindowStateMemoryPolicy::shouldRewrite(saved, 100, saved, 100, 300));
}

TEST(WindowStateRecord, DeletedMembershipsInWindowOrder) {
    // Window 9 is listed first but comes out after 3, because the map sorts its keys. Window 5 has
    // no strip and is never reported.
    const Records records{{9, record("a", 0, 1, "s1")}, {3, record("a", 0, 1, "s2")}, {5, record("a", 0)}};
    EXPECT_EQ(WindowStateRecord::deletedMemberships(records, {}), (std::vector<std::uint32_t>{3, 9}));
    // The second argument names the strips that still exist, so window 3, on s2, drops out.
    EXPECT_EQ(WindowStateRecord::deletedMemberships(records, {"s2"}), (std::vector<std::uint32_t>{9}));
    EXPECT_TRUE(WindowStateRecord::deletedMemberships(records, {"s1", "s2"}).empty());
}

TEST(WindowStateRecord, RekeyMembership) {
    const double ttl = 259200;
    // No record, or no Smart Strip: nothing moves.
    Records records{{1, record("a", 0)}};
    // Window 1 has a record without a strip, window 7 has no record. Neither may change the map,
    // not even by adding an empty entry for window 2.
    EXPECT_FALSE(WindowStateRecord::rekeyMembership(1, 2, records, 10, ttl));
    EXPECT_FALSE(WindowStateRecord::rekeyMembership(7, 2, records, 10, ttl));
    EXPECT_EQ(records.size(), 1u);
    EXPECT_EQ(records.at(1).toJSON(), record("a", 0).toJSON());

    // A fresh record of the same application keeps its fields and gains the strip.
    records = {{1, record("a", 0, 500, "s")}, {2, record("a", 5, 900)}};
    // The target is 10 - 5 = 5 old and of the same application, so it counts as fresh. Only the
    // strip moves; the old window loses it, so the two never both hold it.
    EXPECT_TRUE(WindowStateRecord::rekeyMembership(1, 2, records, 10, ttl));
    EXPECT_EQ(records.at(2).width, 900);
    EXPECT_EQ(records.at(2).updatedAt, 5);
    EXPECT_EQ(records.at(2).smartStripID, "s");
    EXPECT_EQ(records.at(1).smartStripID, std::nullopt);
    EXPECT_EQ(records.at(1).width, 500);

    // A stale record, one of another application, or none: a copy of the old one.
    const Records targets[] = {
        {{1, record("a", 0, 500, "s")}, {2, record("a", -ttl, 900)}},
        {{1, record("a", 0, 500, "s")}, {2, record("b", 5, 900)}},
        {{1, record("a", 0, 500, "s")}},
    };
    // Taken by value because rekeying edits the map and the table is const.
    for (Records t : targets) {
        EXPECT_TRUE(WindowStateRecord::rekeyMembership(1, 2, t, 10, ttl));
        // The copy keeps the old update time of 0: moving a record does not make it younger.
        EXPECT_EQ(t.at(2).toJSON(), record("a", 0, 500, "s").toJSON());
        EXPECT_EQ(t.at(1).toJSON(), record("a", 0, 500).toJSON());
    }

    // Rekeying a window to itself keeps its membership.
    records = {{1, record("a", 0, 500, "s")}};
    // Copying the strip and then clearing the old entry would wipe the membership here, as both
    // are the same record.
    EXPECT_FALSE(WindowStateRecord::rekeyMembership(1, 1, records, 10, ttl));
    EXPECT_EQ(records.at(1).smartStripID, "s");
}

}  // namespace window_state_record_tests
