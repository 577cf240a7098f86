/*
 * Checks how a JSONValue is read, compared and copied, with values built in code rather than
 * parsed. Accessors answer with an optional, so a value of another kind reads as nullopt instead
 * of being coerced, though an int may widen to a double. Equality looks at the kind as well as the
 * content, and the copy test relies on it to compare a whole tree.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "KestruneRules/JSON/JSONValue.hpp"

namespace json_value_tests {

using namespace kestrune;

const double notANumber = std::numeric_limits<double>::quiet_NaN();

TEST(JSONValue, NumericAccessorsKeepIntAndDoubleApart) {
    EXPECT_EQ(JSONValue(3).doubleValue(), 3.0);
    EXPECT_EQ(JSONValue(3.0).intValue(), std::nullopt);
    EXPECT_EQ(JSONValue(3).intValue(), 3);
    // Bool and int stay apart in both directions, although C++ itself converts freely between
    // them.
    EXPECT_EQ(JSONValue(true).intValue(), std::nullopt);
    EXPECT_EQ(JSONValue(1).boolValue(), std::nullopt);
    EXPECT_EQ(JSONValue("12").intValue(), std::nullopt);  // never read out of text
    EXPECT_EQ(JSONValue("12").doubleValue(), std::nullopt);
    EXPECT_EQ(JSONValue(nullptr).stringValue(), std::nullopt);
    // The int is converted to the nearest double.
    EXPECT_EQ(JSONValue(std::int64_t{9007199254740993}).doubleValue(), 9007199254740992.0);
    // An unsigned value above the signed range can only be a double.
    EXPECT_EQ(JSONValue(std::uint64_t{1} << 63).kind(), JSONValue::Kind::Double);
}

TEST(JSONValue, ListAccessors) {
    const JSONValue empty = JSONArray{};
    const JSONValue strings = JSONArray{"a", "b"};
    const JSONValue mixed = JSONArray{"a", 1};
    const JSONValue numbers = JSONArray{1, 2.5};
    const JSONValue numberAndBool = JSONArray{1, true};

    // An empty list has no element of the wrong kind, so it reads as an engaged optional holding
    // an empty vector, for strings and doubles alike. One bad element refuses the whole list:
    // {"a", 1} gives nullopt, not {"a"}.
    EXPECT_EQ(empty.stringArrayValue(), std::vector<std::string>{});
    EXPECT_EQ(strings.stringArrayValue(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(mixed.stringArrayValue(), std::nullopt);
    EXPECT_EQ(JSONValue("a").stringArrayValue(), std::nullopt);

    EXPECT_EQ(empty.doubleArrayValue(), std::vector<double>{});
    EXPECT_EQ(numbers.doubleArrayValue(), (std::vector<double>{1.0, 2.5}));
    EXPECT_EQ(numberAndBool.doubleArrayValue(), std::nullopt);

    EXPECT_EQ(numbers.doublePairValue(), (std::array<double, 2>{1.0, 2.5}));
    for (const JSONValue& notAPair : {JSONValue(JSONArray{1}), JSONValue(JSONArray{1, 2, 3}), JSONValue(JSONArray{}),
                                      JSONValue(JSONArray{1, "2"}), JSONValue(2)})
        EXPECT_EQ(notAPair.doublePairValue(), std::nullopt);
}

TEST(JSONValue, Equality) {
    struct Case {
        const char* what;
        JSONValue a, b;
        bool equal;
    };
    // The accented rows spell one character two ways: C3 A9 is the code point U+00E9, while an e
    // followed by CC 81 is that letter plus the combining accent U+0301. A byte comparison would
    // call them different, both as values and as keys.
    const Case cases[] = {
        {"int and double are different cases", 1, 1.0, false},
        {"bool is not an int", true, 1, false},
        {"null equals null", nullptr, JSONValue(), true},
        {"NaN is unequal to itself", notANumber, notANumber, false},
        {"zero equals negative zero", 0.0, -0.0, true},
        {"canonically equivalent strings", "caf\xC3\xA9", "cafe\xCC\x81", true},
        {"different strings", "cafe", "caf\xC3\xA9", false},
        {"ASCII strings by bytes", "a", "A", false},
        {"arrays by position", JSONArray{1, 2}, JSONArray{2, 1}, false},
        {"arrays of different length", JSONArray{1}, JSONArray{1, 1}, false},
        {"objects ignore member order", JSONObject{{"b", 2}, {"a", 1}}, JSONObject{{"a", 1}, {"b", 2}}, true},
        {"objects with another value", JSONObject{{"a", 1}}, JSONObject{{"a", 2}}, false},
        {"objects with another key", JSONObject{{"a", 1}}, JSONObject{{"b", 1}}, false},
        {"object keys by canonical equivalence", JSONObject{{"caf\xC3\xA9", 1}, {"x", 2}},
         JSONObject{{"x", 2}, {"cafe\xCC\x81", 1}}, true},
        {"equivalent keys, different values", JSONObject{{"caf\xC3\xA9", 1}}, JSONObject{{"cafe\xCC\x81", 2}}, false},
        {"nested values", JSONObject{{"a", JSONArray{"caf\xC3\xA9", 1.5}}},
         JSONObject{{"a", JSONArray{"cafe\xCC\x81", 1.5}}}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.what;
        // Both orders are checked because a walk over one side alone could pass one way: {1} is a
        // prefix of {1, 1}, but not the reverse.
        EXPECT_EQ(c.b == c.a, c.equal) << c.what << " (swapped)";
    }
}

TEST(JSONValue, CopiesAreIndependent) {
    JSONValue original = JSONObject{{"list", JSONArray{1, 2}}};
    JSONValue copy = original;
    // Replacing the original must leave the list nested in the copy intact, so a change to one
    // value may never show through in another.
    original = JSONValue("replaced");
    EXPECT_EQ(copy, (JSONValue(JSONObject{{"list", JSONArray{1, 2}}})));
    ASSERT_NE(copy.find("list"), nullptr);
    EXPECT_EQ(copy.find("missing"), nullptr);
    EXPECT_EQ(JSONValue(1).find("list"), nullptr);
}

}  // namespace json_value_tests
