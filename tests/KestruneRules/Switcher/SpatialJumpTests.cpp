/*
 * Checks how targets get keyboard labels of one or two keys. The map takes lanes of target ids,
 * auxiliary ids and the set of usable key indices, and gives an ordered list of entries, lane
 * targets before auxiliary ones. Expected maps are written as text: the helpers turn a map into a
 * string of ids and key names, and a separate check tests the rules that any map must keep. Key
 * indices run row by row, 0 to 9 on top, 10 to 19 on the home row and 20 to 29 at the bottom.
 */
#include "KestruneRules/Switcher/SpatialJump.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

namespace spatial_jump_tests {

using namespace kestrune;

// Key names by index, so expectations read like the keyboard.
const char* const names[30] = {"Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "A", "S", "D", "F", "G",
                               "H", "J", "K", "L", ";", "Z", "X", "C", "V", "B", "N", "M", ",", ".", "/"};

// An address holds either one key or a pair, and a pair is written prefix first, so "SA" means S
// and then A. The index goes straight into the name table and must be 0 to 29.
std::string text(const SpatialJump::Address& a) {
    if (const auto* d = std::get_if<SpatialJump::Direct>(&a)) return names[d->key];
    const auto& p = std::get<SpatialJump::Pair>(a);
    return std::string(names[p.first]) + names[p.second];
}

/// "id:keys" for each entry, space-separated; auxiliary entries marked with '*'.
std::string picture(const SpatialJump::Map& m) {
    std::string out;
    for (const auto& e : m.entries) {
        if (!out.empty()) out += ' ';
        out += std::to_string(e.id) + (e.auxiliary ? "*" : "") + ":" + text(e.address);
    }
    return out;
}

std::set<int> allKeys() {
    std::set<int> s;
    for (int i = 0; i < 30; ++i) s.insert(i);
    return s;
}

std::vector<uint32_t> ids(uint32_t first, uint32_t count) {
    std::vector<uint32_t> v(count);
    std::iota(v.begin(), v.end(), first);
    return v;
}

/// The invariants the label rules rely on.
void expectSound(const SpatialJump::Map& m, const std::set<int>& available) {
    std::set<uint32_t> seen;
    std::set<int> directs, prefixes;
    std::set<std::pair<int, int>> pairs;
    for (const auto& e : m.entries) {
        EXPECT_TRUE(seen.insert(e.id).second) << "twice: " << e.id;
        if (const auto* d = std::get_if<SpatialJump::Direct>(&e.address)) {
            EXPECT_TRUE(directs.insert(d->key).second);
            EXPECT_TRUE(available.contains(d->key));
        } else {
            const auto& p = std::get<SpatialJump::Pair>(e.address);
            EXPECT_TRUE(pairs.insert({p.first, p.second}).second);
            EXPECT_TRUE(available.contains(p.first) && available.contains(p.second));
            prefixes.insert(p.first);
        }
    }
    // This has to wait until the loop is done, because a prefix may turn up after the entry that
    // holds the same key. If a key were both, pressing it could finish one label or start another,
    // and the two couldn't be told apart.
    for (int k : directs) EXPECT_FALSE(prefixes.contains(k)) << names[k] << " is both a key and a prefix";
}

// One lane sits on the home row, two take the top and home rows, and with five the first two share
// the top row, the next two the home row and the last gets the bottom row. Auxiliary ids take the
// lowest free keys. A single usable key stays a direct label: as a prefix it would still give just
// one label, AA.
TEST(SpatialJump, MapsFollowTheLanesAndFallBackToPairs) {
    struct Row {
        const char* what;
        std::vector<std::vector<uint32_t>> lanes;
        std::vector<uint32_t> auxiliary;
        std::string expected;
    };
    const Row rows[] = {
        {"one lane of ten, then auxiliary on rows 0 and 2", {ids(1, 10)}, {50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60},
         "1:A 2:S 3:D 4:F 5:G 6:H 7:J 8:K 9:L 10:; 50*:Q 51*:W 52*:E 53*:R 54*:T 55*:Y 56*:U 57*:I 58*:O 59*:P "
         "60*:Z"},
        {"one lane of eleven takes pairs on the home row", {ids(1, 11)}, {50, 51},
         "1:AA 2:AS 3:AD 4:AF 5:AG 6:AH 7:AJ 8:AK 9:AL 10:A; 11:SA 50*:Q 51*:W"},
        {"two lanes of three", {ids(1, 3), ids(4, 3)}, {}, "1:Q 2:W 3:E 4:A 5:S 6:D"},
        {"five lanes of four share rows", {ids(1, 4), ids(5, 4), ids(9, 4), ids(13, 4), ids(17, 4)}, {},
         "1:Q 2:W 3:E 4:R 5:T 6:Y 7:U 8:I 9:A 10:S 11:D 12:F 13:G 14:H 15:J 16:K 17:Z 18:X 19:C 20:V"},
        {"duplicates keep their first place", {{1, 2, 1}, {2, 3}}, {3, 4, 4}, "1:Q 2:W 3:A 4*:E"},
        {"one key, three targets: no prefixes", {{1, 2, 3}}, {}, "1:A"},
    };
    for (const auto& row : rows) {
        // The key set depends on how the row's description begins, so rewording "one key" would
        // change the input and not only the message.
        const std::set<int> available = std::string(row.what).starts_with("one key") ? std::set<int>{10} : allKeys();
        const auto m = SpatialJump::map(row.lanes, row.auxiliary, available);
        EXPECT_EQ(picture(m), row.expected) << row.what;
        expectSound(m, available);
    }
}

// Pairs count through the home row, prefix first: position 22 splits into 22 / 10 = 2 and 22 % 10
// = 2, and the home key at 2 is D both times.
TEST(SpatialJump, TwentyThirdTargetOfALongLaneIsDD) {
    const auto m = SpatialJump::map({ids(1, 23)}, {}, allKeys());
    ASSERT_EQ(m.entries.size(), 23u);
    EXPECT_EQ(text(m.entries[20].address), "DA");
    EXPECT_EQ(text(m.entries[21].address), "DS");
    EXPECT_EQ(text(m.entries[22].address), "DD");
    expectSound(m, allKeys());
}

TEST(SpatialJump, FallbackPrefixIsTheLowestFreeKeyElseTheHighestHeldOne) {
    // No lanes, 40 auxiliary: prefix Q; 29 spare keys, then QQ, QW, … QA.
    auto m = SpatialJump::map({}, ids(1, 40), allKeys());
    ASSERT_EQ(m.entries.size(), 40u);
    EXPECT_EQ(text(m.entries[0].address), "W");
    EXPECT_EQ(text(m.entries[28].address), "/");
    EXPECT_EQ(text(m.entries[29].address), "QQ");
    EXPECT_EQ(text(m.entries[39].address), "QA");
    expectSound(m, allKeys());

    // Three full lanes and five auxiliary: every key is held, so the highest, slash, becomes the prefix.
    m = SpatialJump::map({ids(1, 10), ids(11, 10), ids(21, 10)}, ids(100, 5), allKeys());
    ASSERT_EQ(m.entries.size(), 35u);
    EXPECT_EQ(picture(SpatialJump::Map{{m.entries.begin() + 29, m.entries.end()}}),
              "30:/Q 100*:/W 101*:/E 102*:/R 103*:/T 104*:/Y");
    // Slash alone is now only a prefix and reaches nothing. Slash and then Q reaches target 30,
    // which gave up the single key.
    EXPECT_EQ(m.target(29), std::nullopt);
    EXPECT_EQ(m.target(29, 0), 30u);
    expectSound(m, allKeys());

    // One lane of ten and 25 auxiliary: prefix Q; W…P, Z…/ then QQ…QY.
    m = SpatialJump::map({ids(1, 10)}, ids(100, 25), allKeys());
    // The lane leaves 20 free keys. Q becomes the prefix, 19 auxiliary ids get the others, and the
    // last six get pairs: 10 + 19 + 6 = 35.
    ASSERT_EQ(m.entries.size(), 35u);
    EXPECT_EQ(text(m.entries[10].address), "W");
    EXPECT_EQ(text(m.entries[28].address), "/");
    EXPECT_EQ(picture(SpatialJump::Map{{m.entries.begin() + 29, m.entries.end()}}),
              "119*:QQ 120*:QW 121*:QE 122*:QR 123*:QT 124*:QY");
    expectSound(m, allKeys());
}

TEST(SpatialJump, KeysOutsideTheTableAndUnavailableKeysAreNeverUsed) {
    EXPECT_TRUE(SpatialJump::map({ids(1, 5)}, {9}, {}).entries.empty());
    // Only 11 and 12, S and D, lie inside the table; the other three indices are dropped without
    // an error.
    const std::set<int> odd{-1, 30, 99, 11, 12};
    const auto m = SpatialJump::map({ids(1, 3)}, {}, odd);
    // Two keys for three targets: the held D becomes the prefix.
    EXPECT_EQ(picture(m), "1:S 2:DS 3:DD");
    // A long lane whose pairs are unavailable falls back to the keys that remain.
    const auto sparse = SpatialJump::map({ids(1, 12)}, {}, {0, 1, 10});
    // Just the rules are checked here, not which labels the few remaining keys produce.
    expectSound(sparse, {0, 1, 10});
    // Looking up an index outside the table is a miss, not an error.
    EXPECT_EQ(SpatialJump::map({ids(1, 3)}, {}, odd).target(50), std::nullopt);
}

}  // namespace spatial_jump_tests
