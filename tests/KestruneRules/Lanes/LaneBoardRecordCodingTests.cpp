/*
 * Pins down the JSON text that lane boards, lanes, stacks, identifiers and name sources are stored
 * as, and what the decoder accepts and refuses. Most tests encode a value, compare the exact text,
 * then decode it and compare values, so a change to key names, key order or number format shows up
 * here. The later tests start from hand-written JSON instead. Extra keys are ignored, and a null
 * optional reads as absent. Damage in a required or a typed value fails the whole decode, so no
 * partial board comes back.
 */
#include "KestruneRules/Groups/GroupID.hpp"
#include "KestruneRules/JSON/KeyedRecord.hpp"
#include "KestruneRules/Lanes/LaneBoardRecord.hpp"
#include "KestruneRules/Lanes/LaneID.hpp"
#include "KestruneRules/Lanes/LaneNameSource.hpp"
#include "KestruneRules/Stack/StackID.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kestrune::lane_board_record_coding_tests {

using Lane = LaneBoardRecord::Lane;
using Stack = LaneBoardRecord::Stack;

// Uses EXPECT because an ASSERT cannot return from a function that yields a value. A failed encode
// gives an empty string, so the caller's comparison against real JSON fails as well.
std::string encoded(const auto& value) {
    auto text = encodeRecord(value);
    EXPECT_TRUE(text) << text.error().message();
    return text ? *text : "";
}

// Equal exactly when the names are, at every length either side of a word's,
// whichever byte differs (the compare reads a word at a time).
TEST(IdentifierCoding, LaneIDsAreEqualExactlyWhenTheirNamesAre) {
    // Lengths 0 to 20 pass both 8 and 16, the ends of the first two eight-byte words. The names
    // use only 'a' to 't', so neither the 'Z' nor the "x" used below can match a letter already
    // there.
    for (std::size_t length = 0; length <= 20; ++length) {
        std::string name;
        for (std::size_t i = 0; i < length; ++i) name += static_cast<char>('a' + i);
        SCOPED_TRACE(name);
        EXPECT_EQ(LaneID(name), LaneID(std::string(name)));
        // One extra letter makes the shorter name a prefix of the longer, so comparing only the
        // shared bytes would wrongly call them equal.
        EXPECT_NE(LaneID(name), LaneID(name + "x"));
        for (std::size_t at = 0; at < length; ++at) {
            std::string other = name;
            other[at] = 'Z';
            EXPECT_NE(LaneID(name), LaneID(other)) << "differs at " << at;
        }
    }
}

TEST(IdentifierCoding, RawKeyAlone) {
    EXPECT_EQ(encoded(LaneID("lane \"1\"")), R"({"raw":"lane \"1\""})");
    EXPECT_EQ(encoded(StackID("s")), R"({"raw":"s"})");
    EXPECT_EQ(encoded(GroupID("")), R"({"raw":""})");
    // The unknown key "x" is skipped, and the default lane is an ordinary ID whose text is
    // "default".
    EXPECT_EQ(decodeRecord<LaneID>(R"({"raw":"default","x":1})").value(), LaneID::defaultLane());
    EXPECT_EQ(decodeRecord<GroupID>(R"({"raw":"g"})").value(), GroupID("g"));
    // The key missing, a number, a null, a bare string and an array. The bare string matters most:
    // an ID must be wrapped in an object even though its only content is text.
    for (const char* bad : {R"({})", R"({"raw":1})", R"({"raw":null})", R"("default")", "[]"}) {
        EXPECT_FALSE(decodeRecord<LaneID>(bad)) << bad;
        EXPECT_FALSE(decodeRecord<StackID>(bad)) << bad;
        EXPECT_FALSE(decodeRecord<GroupID>(bad)) << bad;
    }
}

TEST(LaneNameSourceCoding, RawTextOnly) {
    // The stored text is "app-default", not the enumerator's spelling, so renaming the enumerator
    // must leave the text alone. The spelling "appDefault" is refused below.
    EXPECT_EQ(encoded(LaneNameSource::appDefault), R"("app-default")");
    EXPECT_EQ(decodeRecord<LaneNameSource>(R"("user")").value(), LaneNameSource::user);
    EXPECT_FALSE(decodeRecord<LaneNameSource>(R"("appDefault")"));
    EXPECT_FALSE(decodeRecord<LaneNameSource>("1"));
}

TEST(LaneBoardRecordCoding, RequiredFieldsOnly) {
    Lane lane;
    lane.id = "A";
    lane.scrollOffset = 12.5;
    // 4294967295 is the largest value a 32-bit window number can hold. One more is refused in
    // DamagedRecordsFailWhole.
    lane.windowIDs = {1, 4294967295u};
    lane.bundleIDs = {"com.app", std::nullopt};
    // Keys come out in alphabetical order, not in the order the fields are declared. An unset
    // optional field is left out entirely, while an unset entry inside bundleIDs is written as
    // null and so keeps its place in the array.
    EXPECT_EQ(encoded(lane), R"({"bundleIDs":["com.app",null],"id":"A","scrollOffset":12.5,"windowIDs":[1,4294967295]})");
    auto back = decodeRecord<Lane>(encoded(lane));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, lane);
    EXPECT_FALSE(back->name || back->nameSource || back->heightFraction || back->stacks || back->centeringMode ||
                 back->smart);
}

TEST(LaneBoardRecordCoding, FullRecordRoundTrips) {
    // Set but falsy values, such as a scroll offset of 0 and smart as false, must still be
    // written. Only an unset optional is omitted.
    Lane lane{"A", "Work", "user", 0, {1, 2, 3}, {"a", std::nullopt, "c"}, 0.5,
              std::vector<Stack>{{"S", {2, 3}, {0.25, std::nullopt}, -4, std::vector<uint32_t>{3}}},
              "fillToEdges", false};
    // Lane keeps nameSource and centeringMode as plain text, so a word like "bogus" survives the
    // round trip, although decoding it as a LaneNameSource could fail. The empty stacks list is
    // set, so it is written as [], unlike the unset heightFraction.
    Lane unknowns{"B", std::nullopt, "bogus", 1, {}, {}, std::nullopt, std::vector<Stack>{}, "edge-packed", true};
    LaneBoardRecord record{{lane, unknowns}};
    std::string text = encoded(record);
    EXPECT_EQ(text,
              R"({"lanes":[{"bundleIDs":["a",null,"c"],"centeringMode":"fillToEdges","heightFraction":0.5,)"
              R"("id":"A","name":"Work","nameSource":"user","scrollOffset":0,"smart":false,)"
              R"("stacks":[{"fractions":[0.25,null],"id":"S","nativeFullscreenWindowIDs":[3],)"
              R"("scrollOffset":-4,"windowIDs":[2,3]}],"windowIDs":[1,2,3]},)"
              R"({"bundleIDs":[],"centeringMode":"edge-packed","id":"B","nameSource":"bogus",)"
              R"("scrollOffset":1,"smart":true,"stacks":[],"windowIDs":[]}]})");
    auto back = decodeRecord<LaneBoardRecord>(text);
    ASSERT_TRUE(back) << back.error().message();
    EXPECT_EQ(*back, record);
}

TEST(LaneBoardRecordCoding, NullAndMissingOptionalsAndExtraKeys) {
    auto lane = decodeRecord<Lane>(
        R"({"id":"A","scrollOffset":0,"windowIDs":[],"bundleIDs":[],"name":null,"stacks":null,"extra":{"deep":[1]}})");
    ASSERT_TRUE(lane) << lane.error().message();
    EXPECT_EQ(lane->name, std::nullopt);
    EXPECT_EQ(lane->stacks, std::nullopt);
    // Writing the lane again drops the nulls and the extra key: null and missing become the same
    // state, and unknown data is not carried along.
    EXPECT_EQ(encoded(*lane), R"({"bundleIDs":[],"id":"A","scrollOffset":0,"windowIDs":[]})");
    // Whole numbers written as doubles are window numbers all the same.
    auto whole = decodeRecord<Lane>(R"({"id":"A","scrollOffset":1e2,"windowIDs":[7.0],"bundleIDs":[]})");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->windowIDs, std::vector<uint32_t>{7});
}

TEST(LaneBoardRecordCoding, DamagedRecordsFailWhole) {
    // Both fragments lack their outer braces so that a case can append one more field. That makes
    // the appended field the only thing wrong in the cases built on them.
    const std::string ok = R"("id":"A","scrollOffset":0,"windowIDs":[1],"bundleIDs":["x"])";
    const std::string stackOk = R"("id":"S","windowIDs":[1],"fractions":[0.5],"scrollOffset":0)";
    // The brackets balance, so this text cannot be refused as merely cut short. A decoder that
    // recursed once per level without a limit could exhaust the call stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The cases run from wrong outer shapes through missing or mistyped required fields, bad
    // numbers, mistyped optionals and damaged stacks to broken text. Among the numbers, 4294967296
    // is one past 32 bits, 18446744073709551616 is one past 64 bits, and 1e400 is too large for a
    // double. The byte 0xff can never occur in valid UTF-8.
    const std::string damaged[] = {
        "",
        "not json",
        "[]",
        R"({})",
        R"({"lanes":null})",
        R"({"lanes":{}})",
        R"({"lanes":[1]})",
        R"({"lanes":[{"scrollOffset":0,"windowIDs":[],"bundleIDs":[]}]})",
        R"({"lanes":[{"id":"A","windowIDs":[],"bundleIDs":[]}]})",
        R"({"lanes":[{"id":"A","scrollOffset":0,"bundleIDs":[]}]})",
        R"({"lanes":[{"id":"A","scrollOffset":0,"windowIDs":[]}]})",
        R"({"lanes":[{"id":"A","scrollOffset":0,"windowIDs":[],"bundleIDs":null}]})",
        R"({"lanes":[{"id":null,"scrollOffset":0,"windowIDs":[],"bundleIDs":[]}]})",
        R"({"lanes":[{"id":7,"scrollOffset":0,"windowIDs":[],"bundleIDs":[]}]})",
        R"({"lanes":[{"id":"A","scrollOffset":"0","windowIDs":[],"bundleIDs":[]}]})",
        R"({"lanes":[{"id":"A","scrollOffset":0,"windowIDs":[-1],"bundleIDs":[]}]})",
        R"({"lanes":[{"id":"A","scrollOffset":0,"windowIDs":[1.5],"bundleIDs":[]}]})",
        R"({"lanes":[{"id":"A","scrollOffset":0,"windowIDs":[4294967296],"bundleIDs":[]}]})",
        R"({"lanes":[{"id":"A","scrollOffset":0,"windowIDs":[1e400],"bundleIDs":[]}]})",
        R"({"lanes":[{"id":"A","scrollOffset":1e400,"windowIDs":[],"bundleIDs":[]}]})",
        R"({"lanes":[{"id":"A","scrollOffset":0,"windowIDs":[18446744073709551616],"bundleIDs":[]}]})",
        R"({"lanes":[{"id":"A","scrollOffset":0,"windowIDs":["1"],"bundleIDs":[]}]})",
        R"({"lanes":[{"id":"A","scrollOffset":0,"windowIDs":[null],"bundleIDs":[]}]})",
        R"({"lanes":[{"id":"A","scrollOffset":0,"windowIDs":[],"bundleIDs":[1]}]})",
        R"({"lanes":[{"id":"A","scrollOffset":0,"windowIDs":[],"bundleIDs":"x"}]})",
        R"({"lanes":[{)" + ok + R"(,"smart":"yes"}]})",
        R"({"lanes":[{)" + ok + R"(,"smart":1}]})",
        R"({"lanes":[{)" + ok + R"(,"name":5}]})",
        R"({"lanes":[{)" + ok + R"(,"heightFraction":"half"}]})",
        R"({"lanes":[{)" + ok + R"(,"stacks":{}}]})",
        R"({"lanes":[{)" + ok + R"(,"stacks":[{"id":"S","windowIDs":[1],"scrollOffset":0}]}]})",
        R"({"lanes":[{)" + ok + R"(,"stacks":[{"id":"S","windowIDs":[1],"fractions":["a"],"scrollOffset":0}]}]})",
        R"({"lanes":[{)" + ok + R"(,"stacks":[{)" + stackOk + R"(,"nativeFullscreenWindowIDs":[-3]}]}]})",
        R"({"lanes":[{)" + ok + R"(,"stacks":[{)" + stackOk + R"(}, 3]}]})",
        R"({"lanes":[{)" + ok + R"(}],)",
        R"({"lanes":[{)" + ok + R"(}]} trailing)",
        "{\"lanes\":[{\"id\":\"\xff\",\"scrollOffset\":0,\"windowIDs\":[],\"bundleIDs\":[]}]}",
        R"({"lanes":)" + deep + "}",
        deep,
    };
    // The message is cut to 120 characters because the deeply nested cases are 200000 characters
    // or longer.
    for (const std::string& text : damaged) EXPECT_FALSE(decodeRecord<LaneBoardRecord>(text)) << text.substr(0, 120);
    // The good forms of the same pieces decode.
    EXPECT_TRUE(decodeRecord<LaneBoardRecord>(R"({"lanes":[{)" + ok + R"(,"stacks":[{)" + stackOk + "}]}]}"));
    // An empty board is valid, whereas a board without the "lanes" key is not.
    EXPECT_TRUE(decodeRecord<LaneBoardRecord>(R"({"lanes":[]})"));
}

}  // namespace kestrune::lane_board_record_coding_tests
