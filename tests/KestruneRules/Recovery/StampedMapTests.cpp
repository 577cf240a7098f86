#include "KestruneRules/Recovery/StampedMap.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {
namespace {

using Map = StampedMap<std::string, int>;

// What a reader keeps of a map: its stamp and each entry's.
struct Seen {
    MapStamp map;
    Map::Stamps entries;
};

Seen seen(const Map& map) { return {map.stamp(), map.stamps()}; }

// Each call that can write stamps the entry it reaches and the map, and
// nothing else; a read, or a write that reaches nothing, stamps nothing.
TEST(StampedMap, EveryWriteStampsTheEntryItReachesAndTheMap) {
    struct Case {
        const char* what;
        std::function<void(Map&)> call;
        std::vector<std::string> reached;  // entries stamped anew
        bool mapStamped;
    };
    const std::vector<Case> cases = {
        {"at", [](Map& m) { m.at("b") = 5; }, {"b"}, true},
        {"find", [](Map& m) { m.find("b")->second = 5; }, {"b"}, true},
        {"find of a key not held", [](Map& m) { EXPECT_EQ(m.find("x"), m.end()); }, {}, false},
        {"[] of a key held", [](Map& m) { m["a"] += 1; }, {"a"}, true},
        {"[] of a new key", [](Map& m) { m["c"] = 3; }, {"c"}, true},
        {"insert_or_assign", [](Map& m) { m.insert_or_assign("a", 1); }, {"a"}, true},
        {"emplace of a key held (its iterator may write)", [](Map& m) { m.emplace("b", 9).first->second = 7; }, {"b"}, true},
        {"try_emplace", [](Map& m) { m.try_emplace("d", 4); }, {"d"}, true},
        {"erase", [](Map& m) { EXPECT_EQ(m.erase("a"), 1u); }, {}, true},
        {"erase of an iterator", [](Map& m) { m.erase(m.find("a")); }, {}, true},
        {"erase of a key not held", [](Map& m) { EXPECT_EQ(m.erase("x"), 0u); }, {}, false},
        {"clear", [](Map& m) { m.clear(); }, {}, true},
        {"the const reads",
         [](Map& m) {
             const Map& read = m;
             int sum = 0;
             for (const auto& [key, value] : m) sum += value;
             sum += read.at("a") + read.find("b")->second + static_cast<int>(read.contains("a") + read.size());
             EXPECT_EQ(sum, 9);
         },
         {},
         false},
    };
    for (const auto& c : cases) {
        Map map{{"a", 1}, {"b", 2}};
        const Seen before = seen(map);
        c.call(map);
        const Seen after = seen(map);
        EXPECT_EQ(after.map != before.map, c.mapStamped) << c.what;
        ASSERT_EQ(after.entries.size(), map.size()) << c.what;
        for (const auto& [key, stamp] : after.entries) {
            ASSERT_TRUE(map.contains(key)) << c.what;
            const auto old = before.entries.find(key);
            const bool reached = std::find(c.reached.begin(), c.reached.end(), key) != c.reached.end();
            EXPECT_EQ(old == before.entries.end() || old->second != stamp, reached) << c.what << ": " << key;
            if (reached) {
                EXPECT_EQ(stamp, after.map) << c.what << ": the map's stamp is its last write's";
            }
        }
    }
}

// Stamps go with the values: a copy reads as the map it was made from until
// either is written, and no two writes anywhere take one stamp.
TEST(StampedMap, ACopyKeepsTheStampsUntilEitherIsWritten) {
    Map original{{"a", 1}, {"b", 2}};
    Map copy = original;
    EXPECT_EQ(copy.stamp(), original.stamp());
    EXPECT_EQ(copy.stamps(), original.stamps());
    copy.at("a") = 1;
    original.at("a") = 1;
    EXPECT_NE(copy.stamp(), original.stamp()) << "each write takes its own stamp";
    EXPECT_NE(copy.stamps().at("a"), original.stamps().at("a"));
    EXPECT_EQ(copy.stamps().at("b"), original.stamps().at("b"));
    EXPECT_EQ(copy, original) << "equality is the values'";

    Map moved = std::move(copy);
    EXPECT_EQ(moved.stamps().at("a"), moved.stamp());
    EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): a moved-from map is empty
    EXPECT_TRUE(copy.stamps().empty());
    EXPECT_EQ(copy.stamp(), Map().stamp()) << "as a map never written";

    original = Map::Values{{"c", 3}};
    EXPECT_EQ(original.stamps(), (Map::Stamps{{"c", original.stamp()}}));
}

}  // namespace
}  // namespace kestrune
