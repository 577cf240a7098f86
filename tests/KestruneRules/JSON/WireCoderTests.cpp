/*
 * Checks the conversion between JSON text and JSONValue in both directions, along with the date
 * format. Decoding picks a number's kind from the exact value of its digits, and typed integer
 * reads later use that exact value too, so rounding to a double never makes a number look whole.
 * Encoding gives compact text with sorted keys and fails on what JSON cannot express. Both
 * directions share the nesting limit maxDepth. The helpers decoded and encoded report a failure
 * and then return a placeholder, so a table of cases runs on to its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "KestruneRules/JSON/WireCoder.hpp"

namespace wire_coder_tests {

using namespace kestrune;
using namespace std::chrono;

JSONValue decoded(std::string_view text) {
    auto result = WireCoder::decode(text);
    EXPECT_TRUE(result.ok()) << text << ": " << (result.ok() ? "" : result.error().message());
    // The placeholder avoids dereferencing a failed result; being a string, it also fails
    // comparison with the numbers most callers expect.
    return result.ok() ? *result : JSONValue("<failed>");
}

std::string encoded(const JSONValue& value) {
    auto result = WireCoder::encode(value);
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().message());
    return result.ok() ? *result : "<failed>";
}

TEST(WireCoderDecode, EachElementTakesTheFirstCaseThatFits) {
    const std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();
    const std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* text;
        JSONValue expected;
    };
    // A number becomes an Int when its exact value is whole and fits 64 signed bits, whatever its
    // spelling: 10e-1 is 1, and -92233720368547758.08e2 is the lowest int64. Anything else finite
    // is a Double. So 0e999999999999 is the Int 0, but 1e-400 is the Double 0.0, because its value
    // is not zero and merely rounds there. A minus sign on zero is dropped with the Int.
    const Case cases[] = {
        {"null", nullptr},
        {"true", true},
        {"false", false},
        {"1", 1},
        {"1.0", 1},
        {"1e0", 1},
        {"10e-1", 1},
        {"0.5e1", 5},
        {"-0", 0},
        {"-0.0", 0},
        {"0e999999999999", 0},
        {"1.5", 1.5},
        {"1e-400", 0.0},  // finite, rounds to the nearest double
        {"\"12\"", "12"},
        {"9223372036854775807", int64Max},
        {"9223372036854775807.0", int64Max},
        {"-9223372036854775808", int64Min},
        {"-92233720368547758.08e2", int64Min},
        {"9223372036854775808", 9223372036854775808.0},
        {"-9223372036854775809", -9223372036854775809.0},
        {"18446744073709551615", 18446744073709551615.0},
        {"18446744073709551616", 18446744073709551616.0},
        {"1e19", 1e19},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
        {"[]", JSONArray{}},
        {"{}", JSONObject{}},
        {" [1, 2.5, \"x\", null, [true]] ", JSONArray{1, 2.5, "x", nullptr, JSONArray{true}}},
        {"{\"b\": {\"c\": []}, \"a\": 1}", JSONObject{{"a", 1}, {"b", JSONObject{{"c", JSONArray{}}}}}},
        {"{\"a\": 1, \"a\": 2}", JSONObject{{"a", 2}}},  // a repeated key: the last wins
        {"\"a\\/b\\u00e9\\ud83d\\ude00\"", "a/b\xC3\xA9\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        const JSONValue value = decoded(c.text);
        EXPECT_EQ(value, c.expected) << c.text;
        EXPECT_EQ(value.kind(), c.expected.kind()) << c.text;
    }
}

TEST(WireCoderDecode, RefusesWhatNoCaseHolds) {
    struct Case {
        // A std::string, not a char pointer, because the last case holds a NUL byte that would end
        // a C string early. That case passes its length of 4 explicitly for the same reason.
        std::string text;
        const char* description;  // null: any description
    };
    // The first four rows are well-formed JSON whose number exceeds the largest double, about
    // 1.8e308, so they fail with a fixed description even deep inside a value. The others break
    // the syntax or the UTF-8 encoding, and their wording is left open.
    const Case cases[] = {
        {"1e400", "unrepresentable JSON value"},
        {"-1e400", "unrepresentable JSON value"},
        {"[1, 1e400]", "unrepresentable JSON value"},
        {"{\"a\": [2, {\"b\": 1e400}]}", "unrepresentable JSON value"},
        {"", nullptr},
        {"[1,", nullptr},
        {"[1] x", nullptr},
        {"{'a': 1}", nullptr},
        {"[1] // comment", nullptr},
        {"\"\xC3\"", nullptr},          // truncated UTF-8
        {"\"\xED\xA0\x80\"", nullptr},  // an encoded surrogate
        {"\"\\ud800\"", nullptr},       // a lone surrogate escape
        {"NaN", nullptr},
        {"01", nullptr},
        {std::string("[1\0]", 4), nullptr},
    };
    for (const auto& c : cases) {
        auto result = WireCoder::decode(c.text);
        ASSERT_FALSE(result.ok()) << c.text;
        EXPECT_EQ(result.error().kind, JSONError::Kind::dataCorrupted) << c.text;
        // The failure belongs to the element decoding started at, not to an inner one.
        EXPECT_EQ(result.error().path, "") << c.text;
        if (c.description) {
            EXPECT_EQ(result.error().description, c.description) << c.text;
        }
    }
}

// Plain texts are read by hand and the rest by the general parser: texts on
// either side of that line decode as the general parser alone reads them.
TEST(WireCoderDecode, PlainTextsReadAsTheGeneralParserReadsThem) {
    // Many rows are near neighbours, such as 18 and 19 digits, 32 and 33 brackets, or the bytes 7F
    // and 1F, of which just the second is a control character JSON forbids inside a string.
    const std::string cases[] = {
        R"({"v":1,"id":"bench","method":"ping"})",
        " {\r\n\t\"a\" : [ 1 , -2 , true , false , null , { } , [ ] ] } ",
        R"({"a":{"b":{"c":"d"}},"a":0})",
        "-0", "0", "-", "--1", "+1", "1.", "1.0", "1e2", "1E2", "00", "-01", "0x1",
        "123456789012345678", "-123456789012345678", "1234567890123456789", "-9223372036854775808",
        R"("")", R"("\"")", R"("a\nb")", "\"\x7f\"", "\"\x1f\"", "\"caf\xC3\xA9\"", "\"\xC3\"", R"("open)",
        "tru", "truex", "nul", "[1,]", "[,1]", "[1 2]", R"({"a"})", R"({"a":})", R"({"a":1,})", R"({a:1})",
        R"({"a":1}})", "[]]", "{} {}", "\xEF\xBB\xBF{}", std::string("{}\0", 3), "",
        std::string(32, '[') + std::string(32, ']'), std::string(33, '[') + std::string(33, ']'),
        std::string(40, '[') + std::string(39, ']'),
    };
    for (const auto& text : cases) {
        // The public entry point is held against the general parser itself rather than a list of
        // expected values, so a new row needs nothing but its text.
        const auto quick = WireCoder::decode(text);
        const auto general = WireCoder::parse(text);
        ASSERT_EQ(quick.ok(), general.ok()) << text;
        if (quick.ok()) {
            EXPECT_EQ(*quick, *general) << text;
        } else {
            // Refusing the same texts is not enough: the descriptions must match as well, so a
            // caller cannot tell which way a text was read.
            EXPECT_EQ(quick.error().description, general.error().description) << text;
        }
    }
}

TEST(WireCoderDecode, NestingIsLimited) {
    // For a depth of 3 this gives [[[]]], so the number of opening brackets is the nesting depth.
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(WireCoder::decode(nested(WireCoder::maxDepth)).ok());
    auto tooDeep = WireCoder::decode(nested(WireCoder::maxDepth + 1));
    ASSERT_FALSE(tooDeep.ok());
    // The message spells out 512 while the depth comes from maxDepth, so a change to the limit has
    // to keep the two in step.
    EXPECT_EQ(tooDeep.error().description, "nesting deeper than 512 levels");
    // A huge run of brackets stops at the limit instead of growing without bound.
    EXPECT_FALSE(WireCoder::decode(std::string(20'000'000, '[')).ok());
    // Objects must stop early too. This text is already malformed at its second brace, since a key
    // has to follow the first.
    EXPECT_FALSE(WireCoder::decode(std::string(1'000'000, '{')).ok());
}

TEST(WireCoderDecode, HugeNumbersAreJudgedByTheirExactValue) {
    // A million zeros rules out shortcuts through a fixed-size buffer or a double. In the row with
    // 1e1000002, the 1 stands at decimal place 1000001, so the exponent moves it to exactly 10, an
    // Int, although the digits before the exponent alone would round to zero.
    const std::string zeros(1'000'000, '0');
    EXPECT_EQ(WireCoder::decode("1" + zeros).error().description, "unrepresentable JSON value");
    EXPECT_EQ(decoded("1." + zeros), JSONValue(1));
    EXPECT_EQ(decoded("-0." + zeros), JSONValue(0));
    EXPECT_EQ(decoded("0." + zeros + "1"), JSONValue(0.0));
    EXPECT_EQ(decoded("0." + zeros + "1e1000002"), JSONValue(10));
    EXPECT_EQ(decoded("1e-" + zeros + "1"), JSONValue(0.1));  // leading zeros of the exponent
    EXPECT_EQ(decoded("1e" + zeros + "1"), JSONValue(10));
    // An exponent of a million nines fits no machine integer, so its size has to be judged without
    // overflow. The outcome then depends on the digits in front: zero stays the Int 0, while 1
    // goes to 0.0 or is refused, depending on the exponent's sign.
    const std::string nines(1'000'000, '9');
    EXPECT_EQ(decoded("1e-" + nines), JSONValue(0.0));
    EXPECT_EQ(decoded("0e" + nines), JSONValue(0));
    EXPECT_EQ(WireCoder::decode("1e" + nines).error().description, "unrepresentable JSON value");
}

// What typed integer fields see: the exact whole value the digits give, never
// the nearest double, while the untyped value stays the Part's double.
TEST(WireCoderDecode, IntegerFieldsReadTheDigitsNotTheDouble) {
    const std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();
    const std::uint64_t uint64Max = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        const char* text;
        std::optional<std::int64_t> asSigned;
        std::optional<std::uint64_t> asUnsigned;
    };
    // Some values fit just one of the two reads: -1 has no unsigned form, and 2^63 is one above
    // the signed maximum. Fractions and exponents count by value, so 1844674407370955161.5e1 is
    // exactly the unsigned maximum. The row ending in 615.5 would round to 2^64, but its exact
    // value is not whole.
    const Case cases[] = {
        {"0", 0, 0},
        {"-1", -1, std::nullopt},
        {"-9223372036854775808", int64Min, std::nullopt},
        {"9223372036854775808", std::nullopt, std::uint64_t{1} << 63},
        {"9223372036854775809", std::nullopt, (std::uint64_t{1} << 63) + 1},
        {"18446744073709551615", std::nullopt, uint64Max},
        {"18446744073709551615.000", std::nullopt, uint64Max},
        {"1844674407370955161.5e1", std::nullopt, uint64Max},
        {"1e19", std::nullopt, 10'000'000'000'000'000'000u},
        // Each of these rounds to a whole double.
        {"18446744073709551616", std::nullopt, std::nullopt},
        {"18446744073709551615.5", std::nullopt, std::nullopt},
        {"9223372036854775809.5", std::nullopt, std::nullopt},
        {"9007199254740993.5", std::nullopt, std::nullopt},
        {"-9223372036854775809", std::nullopt, std::nullopt},
        {"1e20", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const JSONValue value = decoded(c.text);
        EXPECT_EQ(value.signedWholeValue(), c.asSigned) << c.text;
        EXPECT_EQ(value.unsignedWholeValue(), c.asUnsigned) << c.text;
    }
    // Untyped, a number above the signed range is the nearest double and equals it.
    EXPECT_EQ(decoded("9223372036854775809").kind(), JSONValue::Kind::Double);
    // Equality sees the double, not the digits behind it. These two values are equal, yet
    // unsignedWholeValue gives 9223372036854775809 for the first and 9223372036854775808 for the
    // second.
    EXPECT_EQ(decoded("9223372036854775809"), JSONValue(9223372036854775808.0));
    EXPECT_EQ(decoded("9007199254740993.5"), JSONValue(9007199254740994.0));
    // A double built in code is judged by its value.
    EXPECT_EQ(JSONValue(2.0).signedWholeValue(), 2);
    EXPECT_EQ(JSONValue(9223372036854775808.0).unsignedWholeValue(), std::uint64_t{1} << 63);
    EXPECT_EQ(JSONValue(2.5).unsignedWholeValue(), std::nullopt);
    EXPECT_EQ(JSONValue(-1.0).unsignedWholeValue(), std::nullopt);
}

TEST(WireCoderEncode, UnsignedNumbersAboveTheSignedRangeKeepTheirDigits) {
    for (const char* text : {"9223372036854775809", "18446744073709551615"}) {
        EXPECT_EQ(encoded(decoded(text)), text);
        // The value is built from an integer here instead of from text, so both ways in must keep
        // the digits. The nearest double to either number ends in other digits,
        // 9223372036854775808 and 18446744073709551616.
        EXPECT_EQ(encoded(JSONValue(std::stoull(text))), text);
    }
    EXPECT_EQ(encoded(JSONArray{JSONValue(~std::uint64_t{0}), 1e19}), "[18446744073709551615,10000000000000000000]");
}

TEST(WireCoderEncode, WritesCompactSortedText) {
    struct Case {
        JSONValue value;
        const char* text;
    };
    // Doubles get a short text that reads back as the same number, without a trailing .0, and
    // negative zero keeps its sign. In strings, control characters are escaped while slashes, DEL
    // and valid UTF-8 pass through. Bytes that are not valid UTF-8 do not fail: FF and the stray
    // C3 each turn into U+FFFD, the bytes EF BF BD. Keys sort by byte value, so Z (5A) comes
    // before a (61), and the accented key (C3) comes last.
    const Case cases[] = {
        {nullptr, "null"},
        {true, "true"},
        {-42, "-42"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        {2.0, "2"},
        {-0.0, "-0"},
        {2.5, "2.5"},
        {0.1, "0.1"},
        {1e300, "1e+300"},
        {5e-324, "5e-324"},
        {123456789.125, "123456789.125"},
        {"/usr/local/bin", "\"/usr/local/bin\""},
        {"quote\" back\\ nl\n tab\t bell\x07 del\x7F", "\"quote\\\" back\\\\ nl\\n tab\\t bell\\u0007 del\x7F\""},
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xF0\x9F\x98\x80\""},
        {"bad \xFF\xC3 end", "\"bad \xEF\xBF\xBD\xEF\xBF\xBD end\""},
        {JSONArray{1, JSONArray{}, JSONObject{}}, "[1,[],{}]"},
        {JSONObject{{"v", 1}, {"ok", true}, {"id", "x"}, {"data", JSONObject{{"b", nullptr}, {"a", 0.5}}}},
         "{\"data\":{\"a\":0.5,\"b\":null},\"id\":\"x\",\"ok\":true,\"v\":1}"},
        {JSONObject{{"Z", 1}, {"a", 2}, {"\xC3\xA9", 3}}, "{\"Z\":1,\"a\":2,\"\xC3\xA9\":3}"},
    };
    for (const auto& c : cases) EXPECT_EQ(encoded(c.value), c.text);
}

TEST(WireCoderEncode, RoundTripsEveryDoubleAndWholeDoublesComeBackAsInt) {
    for (double d : {0.1, 1.0 / 3.0, 1e-7, 123.456, -2.5e-300, 1.7976931348623157e308, 4.9406564584124654e-324,
                     9007199254740993.0, 1e17, 1e22}) {
        const JSONValue back = decoded(encoded(d));
        // The comparison goes through doubleValue because the kind may change on the way: 1e17 is
        // written as whole digits and comes back as an Int, while 1e22 is beyond that range and
        // stays a Double.
        EXPECT_EQ(back.doubleValue(), d) << encoded(d);
    }
    const JSONValue two = decoded(encoded(2.0));
    EXPECT_EQ(two.kind(), JSONValue::Kind::Int);
    EXPECT_EQ(two, JSONValue(2));
    // A whole Double therefore does not survive a round trip under ==, as Int and Double are never
    // equal; code that compares stored values has to allow for this.
    EXPECT_NE(two, JSONValue(2.0));
}

TEST(WireCoderEncode, NonFiniteNumbersFail) {
    const double inf = std::numeric_limits<double>::infinity();
    // The last value hides the infinity inside an array in an object, so the failure has to travel
    // up and cancel the whole text.
    for (const JSONValue& value : {JSONValue(std::nan("")), JSONValue(inf), JSONValue(-inf),
                                   JSONValue(JSONObject{{"a", JSONArray{1, inf}}})}) {
        auto result = WireCoder::encode(value);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().kind, JSONError::Kind::invalidValue);
    }
}

TEST(WireCoderEncode, RefusesValuesNestedTooDeep) {
    JSONValue value = JSONArray{};
    // The empty array already counts as one level, so starting at 1 leaves the value exactly
    // maxDepth deep.
    for (int i = 1; i < WireCoder::maxDepth; ++i) value = JSONArray{value};
    EXPECT_TRUE(WireCoder::encode(value).ok());
    // One more layer crosses the limit, and using an object for it shows that arrays and objects
    // count together.
    value = JSONObject{{"k", value}};
    EXPECT_FALSE(WireCoder::encode(value).ok());
}

TEST(WireCoderDate, WritesWholeSecondsInUTCAndReadsZones) {
    const sys_seconds noon = sys_days{2024y / May / 1} + 12h + 30min;
    EXPECT_EQ(WireCoder::formatDate(noon), "2024-05-01T12:30:00Z");
    // The fraction is dropped, not rounded: 999 ms past the second still prints that second.
    EXPECT_EQ(WireCoder::formatDate(system_clock::time_point(noon) + 999ms), "2024-05-01T12:30:00Z");
    // One second before the epoch is the count -1, so times before 1970 must be split into date
    // and time correctly as negative numbers.
    EXPECT_EQ(WireCoder::formatDate(sys_days{1969y / December / 31} + 23h + 59min + 59s), "1969-12-31T23:59:59Z");
    EXPECT_EQ(WireCoder::parseDate(WireCoder::formatDate(noon)), noon);

    struct Case {
        const char* text;
        std::optional<sys_seconds> expected;
    };
    // The offset is subtracted to reach UTC: 14:30 at +02:00 and 10:00 at -02:30 are both 12:30.
    // The format is narrow: a zone is required, its offset needs the colon, and fractions, a space
    // or lower-case letters are refused. Fields are checked against the calendar, so February 29
    // passes in 2024 but not in 2023. The bare digits 1714566600 are the same noon in seconds
    // since 1970, yet they are no date text.
    const Case cases[] = {
        {"2024-05-01T14:30:00+02:00", noon},
        {"2024-05-01T10:00:00-02:30", noon},
        {"2024-05-01T12:30:00+00:00", noon},
        {"2024-02-29T00:00:00Z", sys_days{2024y / February / 29}},
        {"2024-05-01T12:30:00", std::nullopt},
        {"2024-05-01", std::nullopt},
        {"2024-05-01T12:30:00.5Z", std::nullopt},
        {"2024-05-01T12:30:00+0200", std::nullopt},
        {"2024-05-01 12:30:00Z", std::nullopt},
        {"2024-05-01t12:30:00z", std::nullopt},
        {"2023-02-29T00:00:00Z", std::nullopt},
        {"2024-13-01T00:00:00Z", std::nullopt},
        {"2024-05-01T24:00:00Z", std::nullopt},
        {"2024-05-01T12:60:00Z", std::nullopt},
        {"2024-05-01T12:30:00+24:00", std::nullopt},
        {"1714566600", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(WireCoder::parseDate(c.text), c.expected) << c.text;
}

}  // namespace wire_coder_tests
