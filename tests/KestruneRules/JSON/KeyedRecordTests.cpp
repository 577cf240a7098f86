/*
 * Checks the layer that turns structs into JSON objects and back, using a sample record that
 * covers the supported field forms. Reading goes from text through decodeRecord to the record's
 * fromJSON, where a KeyedReader fills the fields and finish gives either the record or an error
 * with a kind and a path. Writing goes through toJSON and a KeyedWriter to encodeRecord. Most
 * failure cases start from one valid text, sampleText, and change a single member, so the reported
 * error can come from that member alone. The last tests cover Base64 and dates on their own.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "KestruneRules/JSON/KeyedRecord.hpp"

namespace keyed_record_tests {

using namespace kestrune;
using namespace std::chrono;

// A record shaped like the stored ones: required and optional fields of every
// value form, a nested record and a list of them.
struct Stamp {
    std::uint64_t seconds = 0;
    friend bool operator==(const Stamp&, const Stamp&) = default;

    // The calls to required return nothing that is checked here, so a missing or bad member has to
    // surface in finish. Returning s directly would pass off a half-filled record as a good one.
    static JSONResult<Stamp> fromJSON(const JSONValue& json) {
        KeyedReader in(json);
        Stamp s;
        in.required("seconds", s.seconds);
        return in.finish(s);
    }
    JSONValue toJSON() const {
        KeyedWriter out;
        out.put("seconds", seconds);
        return std::move(out).take();
    }
};

// A new field has to be added to fromJSON and toJSON under the same key, and to sampleText and
// sample() if it is required. The defaulted comparison covers all fields, so a field that is
// written but not read back makes the round trip fail once it holds something other than its
// default.
struct Sample {
    std::uint32_t id = 0;
    std::int32_t pid = 0;
    std::int64_t index = 0;
    bool floating = false;
    std::string name;
    double width = 0;
    Bytes reference;
    Stamp process;
    std::vector<std::optional<std::string>> bundles;
    // The two maps take different JSON forms. Integer keys cannot be object keys, so this one is a
    // flat list of alternating keys and values, [7,0.5,9,null], while the string-keyed map below
    // becomes an object.
    std::map<std::uint32_t, std::optional<double>> fractions;
    std::map<std::string, double> widths;
    std::set<std::uint32_t> frozen;
    std::optional<Rect> floatFrame;
    std::optional<sys_seconds> deadline;
    std::optional<std::string> bundle;
    std::vector<Stamp> history;
    friend bool operator==(const Sample&, const Sample&) = default;

    static JSONResult<Sample> fromJSON(const JSONValue& json) {
        KeyedReader in(json);
        Sample s;
        in.required("id", s.id);
        in.required("pid", s.pid);
        in.required("index", s.index);
        in.required("floating", s.floating);
        in.required("name", s.name);
        in.required("width", s.width);
        in.required("reference", s.reference);
        in.required("process", s.process);
        in.required("bundles", s.bundles);
        in.required("fractions", s.fractions);
        in.required("widths", s.widths);
        in.required("frozen", s.frozen);
        in.optional("floatFrame", s.floatFrame);
        in.optional("deadline", s.deadline);
        in.optional("bundle", s.bundle);
        in.required("history", s.history);
        // The record is moved into finish, so this has to stay the last use of s.
        return in.finish(std::move(s));
    }
    JSONValue toJSON() const {
        KeyedWriter out;
        out.put("id", id);
        out.put("pid", pid);
        out.put("index", index);
        out.put("floating", floating);
        out.put("name", name);
        out.put("width", width);
        out.put("reference", reference);
        out.put("process", process);
        out.put("bundles", bundles);
        out.put("fractions", fractions);
        out.put("widths", widths);
        out.put("frozen", frozen);
        out.put("floatFrame", floatFrame);
        out.put("deadline", deadline);
        out.put("bundle", bundle);
        out.put("history", history);
        return std::move(out).take();
    }
};

// Members stand in sorted key order with no spaces because the encoder's output is compared with
// this text byte for byte. The one exception is frozen, whose [3,1,3] is unsorted and repeats a
// value; it reads as the set {1, 3}. The id is the largest 32-bit unsigned value, and the Base64
// text stands for the bytes 0, 1, 2, 255.
const char* const sampleText =
    R"({"bundles":["com.a",null],"floating":false,"fractions":[7,0.5,9,null],"frozen":[3,1,3],)"
    R"("history":[{"seconds":1}],"id":4294967295,"index":-2,"name":"n","pid":-1,)"
    R"("process":{"seconds":12},"reference":"AAEC/w==","width":800.5,"widths":{"a/b":640}})";

Sample sample() {
    Sample s;
    s.id = 4294967295u;
    s.pid = -1;
    s.index = -2;
    s.name = "n";
    s.width = 800.5;
    s.reference = {0, 1, 2, 255};
    s.process.seconds = 12;
    s.bundles = {"com.a", std::nullopt};
    s.fractions = {{7, 0.5}, {9, std::nullopt}};
    s.widths = {{"a/b", 640}};
    s.frozen = {1, 3};
    s.history = {Stamp{1}};
    return s;
}

// The sample text with one member replaced (or removed, for a null `value`).
std::string with(const std::string& key, const char* value) {
    // The value must itself be valid JSON, since the decoded results are dereferenced unchecked.
    // The whole text is decoded and encoded again, so a number may come out spelled differently:
    // 2.0 is returned as 2. A test that depends on exact digits has to edit sampleText directly.
    JSONValue json = *WireCoder::decode(sampleText);
    JSONObject object = *json.asObject();
    if (value)
        object.insert_or_assign(key, *WireCoder::decode(value));
    else
        object.erase(key);
    return *WireCoder::encode(object);
}

TEST(KeyedRecord, ReadsAndWritesEveryValueForm) {
    auto read = decodeRecord<Sample>(sampleText);
    ASSERT_TRUE(read.ok()) << read.error().message();
    EXPECT_EQ(*read, sample());
    // Absent optionals are left out; a set comes back without duplicates.
    std::string expected = sampleText;
    // The 7 is the length of "[3,1,3]"; the set is written back sorted and without the repeat.
    expected.replace(expected.find("[3,1,3]"), 7, "[1,3]");
    EXPECT_EQ(*encodeRecord(sample()), expected);

    Sample full = sample();
    full.floatFrame = Rect{10, -20, 300.5, 400};
    full.deadline = sys_days{2024y / May / 1} + 12h;
    full.bundle = "";
    const std::string text = *encodeRecord(full);
    EXPECT_NE(text.find(R"("floatFrame":[[10,-20],[300.5,400]])"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("deadline":"2024-05-01T12:00:00Z")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("bundle":"")"), std::string::npos) << text;
    EXPECT_EQ(*decodeRecord<Sample>(text), full);
}

TEST(KeyedRecord, OptionalMembersMayBeMissingOrNullAndUnknownOnesAreIgnored) {
    auto read = decodeRecord<Sample>(with("floatFrame", "null"));
    ASSERT_TRUE(read.ok()) << read.error().message();
    EXPECT_EQ(read->floatFrame, std::nullopt);
    EXPECT_EQ(*decodeRecord<Sample>(with("extra", R"({"anything": [1e300]})")), sample());
    // Whole numbers are whole however they are spelled.
    EXPECT_EQ(decodeRecord<Sample>(with("index", "2.0"))->index, 2);
    // This is the lowest 32-bit signed value. Its neighbour at the other end, 2147483648, is one
    // too high and is refused in the next test.
    EXPECT_EQ(decodeRecord<Sample>(with("pid", "-2147483648"))->pid, -2147483648);
}

TEST(KeyedRecord, AnyBadMemberFailsTheWholeRecord) {
    using Kind = JSONError::Kind;
    struct Case {
        const char* key;
        const char* value;  // null: member removed
        Kind kind;
        const char* path;
    };
    // The kind separates two failures: typeMismatch is the wrong JSON type, as with the text "2"
    // for index, while dataCorrupted is the right type with an unusable value, as with 2.5. The
    // path leads to the offending element, such as history[1].seconds. For a missing key it stops
    // at the object that lacks it, so a missing name gives an empty path and an empty process
    // gives "process".
    const Case cases[] = {
        {"name", nullptr, Kind::keyNotFound, ""},
        {"name", "null", Kind::typeMismatch, "name"},
        {"name", "12", Kind::typeMismatch, "name"},
        {"floating", "0", Kind::typeMismatch, "floating"},
        {"floating", "\"true\"", Kind::typeMismatch, "floating"},
        {"index", "2.5", Kind::dataCorrupted, "index"},
        {"index", "9223372036854775808", Kind::dataCorrupted, "index"},
        {"index", "\"2\"", Kind::typeMismatch, "index"},
        {"id", "-1", Kind::dataCorrupted, "id"},
        {"id", "4294967296", Kind::dataCorrupted, "id"},
        {"pid", "2147483648", Kind::dataCorrupted, "pid"},
        {"width", "\"800\"", Kind::typeMismatch, "width"},
        {"width", "true", Kind::typeMismatch, "width"},
        {"reference", "\"AAEC/w=\"", Kind::dataCorrupted, "reference"},
        {"reference", "\"AA=C\"", Kind::dataCorrupted, "reference"},
        {"reference", "\"AA\\nC\"", Kind::dataCorrupted, "reference"},
        {"process", "{}", Kind::keyNotFound, "process"},
        {"process", "[12]", Kind::typeMismatch, "process"},
        {"bundles", "[\"a\", 1]", Kind::typeMismatch, "bundles[1]"},
        {"fractions", "[7, 0.5, 9]", Kind::dataCorrupted, "fractions"},
        {"fractions", "[-7, 0.5]", Kind::dataCorrupted, "fractions[0]"},
        {"fractions", "{\"7\": 0.5}", Kind::typeMismatch, "fractions"},
        {"widths", "{\"a\": \"wide\"}", Kind::typeMismatch, "widths.a"},
        {"frozen", "[1, 2.5]", Kind::dataCorrupted, "frozen[1]"},
        {"history", "[{\"seconds\": 1}, {\"seconds\": -1}]", Kind::dataCorrupted, "history[1].seconds"},
        {"floatFrame", "[[1, 2], [3]]", Kind::dataCorrupted, "floatFrame"},
        {"floatFrame", "[1, 2, 3, 4]", Kind::dataCorrupted, "floatFrame"},
        {"floatFrame", "{\"x\": 1}", Kind::typeMismatch, "floatFrame"},
        {"deadline", "\"2024-05-01T12:00:00\"", Kind::dataCorrupted, "deadline"},
        {"deadline", "1714564800", Kind::typeMismatch, "deadline"},
        {"bundle", "false", Kind::typeMismatch, "bundle"},
    };
    for (const auto& c : cases) {
        const std::string text = with(c.key, c.value);
        auto read = decodeRecord<Sample>(text);
        ASSERT_FALSE(read.ok()) << text;
        EXPECT_EQ(read.error().kind, c.kind) << text << ": " << read.error().message();
        EXPECT_EQ(read.error().path, c.path) << text << ": " << read.error().message();
    }
    // A list is valid JSON but no record, so its type is at fault; an unclosed brace never becomes
    // a value at all.
    EXPECT_EQ(decodeRecord<Sample>("[]").error().kind, JSONError::Kind::typeMismatch);
    EXPECT_EQ(decodeRecord<Sample>("{").error().kind, JSONError::Kind::dataCorrupted);
}

// A number whose nearest double is whole but which is not itself a whole number
// in range never reaches an integer field.
TEST(KeyedRecord, IntegerFieldsRefuseNumbersThatOnlyRoundToWholeOnes) {
    // The first number lies nearest to the double 9007199254740994 and the second to -2^63, which
    // is itself a valid index. A check made on the double would therefore accept both.
    for (const char* index : {"9007199254740993.5", "-9223372036854775809"}) {
        std::string text = sampleText;
        // The offset 8 is the length of "index": with its quotes and colon, so just the two
        // characters -2 are replaced. The new digits reach the decoder exactly as written.
        text.replace(text.find("\"index\":-2") + 8, 2, index);
        auto read = decodeRecord<Sample>(text);
        ASSERT_FALSE(read.ok()) << text;
        EXPECT_EQ(read.error().message(), "index: number does not fit a whole number of this field");
    }
    std::string text = sampleText;
    text.replace(text.find("\"index\":-2") + 8, 2, "-9223372036854775808.0");
    EXPECT_EQ(decodeRecord<Sample>(text)->index, std::numeric_limits<std::int64_t>::min());
}

TEST(KeyedRecord, WriterTakesTextViewsAndLiterals) {
    KeyedWriter out;
    out.put("axis", std::string_view("horizontal"));
    // A char pointer converts to bool implicitly, so the literal must be caught as text; otherwise
    // true would be written here.
    out.put("kind", "literal");
    // An empty optional leaves its key out under put but is written as null under putOrNull, which
    // is why the expected text has space and no name.
    out.put("name", std::optional<std::string>());
    out.putOrNull("space", std::optional<std::string>());
    EXPECT_EQ(*WireCoder::encode(std::move(out).take()), R"({"axis":"horizontal","kind":"literal","space":null})");
}

TEST(KeyedRecord, EncodingFailsOnNonFiniteNumbers) {
    Sample s = sample();
    // JSON has no spelling for infinity, so encoding has to report an error rather than write text
    // that no parser could read.
    s.width = std::numeric_limits<double>::infinity();
    auto text = encodeRecord(s);
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error().kind, JSONError::Kind::invalidValue);
}

TEST(KeyedRecord, Base64) {
    // Lengths 0 to 3 cover each amount of padding. The last row reaches the two symbols outside
    // letters and digits: FB FF splits into the six-bit groups 62, 63 and 60, giving +/8 and one
    // padding sign.
    const std::pair<Bytes, const char*> cases[] = {
        {{}, ""}, {{'f'}, "Zg=="}, {{'f', 'o'}, "Zm8="}, {{'f', 'o', 'o'}, "Zm9v"}, {{0xFB, 0xFF}, "+/8="},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(encodeBase64(bytes), text);
        EXPECT_EQ(decodeBase64(text), bytes) << text;
    }
    // Decoding is strict: padding must be complete and final, a lone leading character carries too
    // few bits for a byte, and line breaks and the URL alphabet's minus sign are refused.
    for (const char* bad : {"Zg", "Zg=", "Z===", "Zg==Zg==", "Zm9v\n", "Zm-v", "=Zm9"})
        EXPECT_EQ(decodeBase64(bad), std::nullopt) << bad;
}

TEST(KeyedRecord, DatesOutsideTheClockRangeFailInsteadOfOverflowing) {
    // The year 9999 fits a count of seconds. Where system_clock counts 64-bit nanoseconds, its
    // range ends in the year 2262, so the range has to be checked before converting, as the
    // multiplication would overflow.
    const JSONValue farFuture = "9999-12-31T23:59:59Z";
    EXPECT_EQ(decodeJSON<sys_seconds>(farFuture).ok(), true);
    EXPECT_EQ(decodeJSON<system_clock::time_point>(farFuture).error().kind, JSONError::Kind::dataCorrupted);
    // Dates are written in whole seconds, so the current time is floored first; a leftover
    // fraction would be lost in the text and break the comparison.
    const auto now = floor<seconds>(system_clock::now());
    EXPECT_EQ(*decodeJSON<system_clock::time_point>(encodeJSON(system_clock::time_point(now))), now);
}

}  // namespace keyed_record_tests
