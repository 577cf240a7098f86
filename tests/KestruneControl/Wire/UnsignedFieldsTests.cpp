// Unsigned 64-bit fields (desktop ids, process start seconds, a generation count)
// keep every value to 2^64 - 1 exactly through a query reply, an event and the
// layout checkpoint, and refuse what is no such number.
#include "KestruneControl/Replies/EventsReply.hpp"
#include "KestruneControl/Wire/MonitorInfo.hpp"
#include "KestruneControl/Wire/SpaceInfo.hpp"
#include "KestruneRules/JSON/KeyedRecord.hpp"
#include "tests/KestruneRules/Recovery/CheckpointFixtures.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace kestrune {
namespace {

using namespace fixtures;

// Hides the record type behind two functions, so one loop can test a number wherever it sits,
// whether at the top level of a reply or deep inside a checkpoint.
struct Field {
    std::string member;  // as written
    std::string path;    // where a decode error points
    std::function<std::string(std::uint64_t)> write;
    std::function<JSONResult<std::uint64_t>(std::string_view)> read;
};

// Builds a Field from a maker and a getter for one record type. The lambdas capture them by value
// because they are called long after this function has returned.
template <class Record>
Field field(std::string member, std::string path, std::function<Record(std::uint64_t)> make,
            std::function<std::uint64_t(const Record&)> get) {
    return {std::move(member), std::move(path),
            [make](std::uint64_t value) {
                auto text = encodeRecord(make(value));
                // A failed encode is reported here and yields an empty string, so the dereference
                // is skipped and the caller's search for the member fails too.
                EXPECT_TRUE(text.ok());
                return text.ok() ? *text : std::string();
            },
            [get](std::string_view text) -> JSONResult<std::uint64_t> {
                auto record = decodeRecord<Record>(text);
                // The decode error is passed on whole, since the tests inspect its path as well as
                // its message.
                if (!record) return std::move(record).error();
                return get(*record);
            }};
}

// Sets the three unsigned fields of a one-canvas checkpoint. Each caller varies one and passes 1
// for the others, which keeps the tested number easy to find in the text.
Checkpoint checkpoint(std::uint64_t desktopID, std::uint64_t seconds, std::uint64_t generation) {
    Canvas c = canvas("U", {7});
    c.desktop.id = desktopID;
    c.windows[0].process.seconds = seconds;
    Checkpoint cp = holding({c});
    cp.generation = generation;
    return cp;
}

// Needs a checkpoint with at least one canvas, because it dereferences begin() without a check;
// checkpoint() supplies exactly one.
const Canvas& onlyCanvas(const Checkpoint& cp) { return cp.canvases.begin()->second; }

// The path differs from the member for nested fields: "seconds" is searched for in the text, while
// an error has to point at canvases.D:U.windows[0].process.seconds, including the map key and the
// array index.
std::vector<Field> fields() {
    return {
        field<SpaceInfo>(
            "spaceID", "spaceID", [](std::uint64_t v) { return SpaceInfo{v, "D1", 1, std::nullopt, true, 3}; },
            [](const SpaceInfo& s) { return s.spaceID; }),
        field<MonitorInfo>(
            "currentSpaceID", "currentSpaceID",
            [](std::uint64_t v) {
                MonitorInfo m;
                m.displayUUID = "D1";
                m.axis = "horizontal";
                m.currentSpaceID = v;
                return m;
            },
            [](const MonitorInfo& m) { return m.currentSpaceID; }),
        field<WindowAdoptedEvent>(
            "spaceID", "spaceID",
            [](std::uint64_t v) {
                WindowAdoptedEvent e;
                e.windowID = 7;
                e.app = "Notes";
                e.spaceID = v;
                return e;
            },
            [](const WindowAdoptedEvent& e) { return e.spaceID; }),
        field<Checkpoint>(
            "id", "canvases.D:U.desktop.id", [](std::uint64_t v) { return checkpoint(v, 1, 1); },
            [](const Checkpoint& cp) { return onlyCanvas(cp).desktop.id; }),
        field<Checkpoint>(
            "seconds", "canvases.D:U.windows[0].process.seconds", [](std::uint64_t v) { return checkpoint(1, v, 1); },
            [](const Checkpoint& cp) { return onlyCanvas(cp).windows[0].process.seconds; }),
        field<Checkpoint>(
            "generation", "generation", [](std::uint64_t v) { return checkpoint(1, 1, v); },
            [](const Checkpoint& cp) { return cp.generation; }),
    };
}

TEST(UnsignedFields, EveryValueIsWrittenAndReadExactly) {
    // These sit where a detour through another type would lose something: 2^53 + 1 has no exact
    // double, 2^63 - 1 is the signed maximum, and the values from 2^63 upwards do not fit a signed
    // 64-bit integer.
    const std::uint64_t values[] = {
        0,
        (std::uint64_t{1} << 53) + 1,
        (std::uint64_t{1} << 63) - 1,
        std::uint64_t{1} << 63,
        (std::uint64_t{1} << 63) + 1,
        ~std::uint64_t{0},
    };
    for (const Field& f : fields()) {
        for (std::uint64_t v : values) {
            const std::string text = f.write(v);
            // The quoted name and colon tie the digits to the intended member. A value written in
            // exponent form, or rounded, would not match.
            const std::string member = "\"" + f.member + "\":" + std::to_string(v);
            EXPECT_NE(text.find(member), std::string::npos) << f.path << ": " << text;
            const auto back = f.read(text);
            ASSERT_TRUE(back.ok()) << f.path << " " << v << ": " << back.error().message();
            EXPECT_EQ(*back, v) << f.path;
        }
        // The largest value in other spellings of the same number.
        const std::string text = f.write(12345678987654321);
        // All three equal 2^64 - 1. The last has an extra zero that the exponent removes again:
        // 184467440737095516150 / 10 = 18446744073709551615. Reading them through a double would
        // round up to 2^64.
        for (const char* spelling : {"18446744073709551615.0", "1.8446744073709551615e19", "184467440737095516150e-1"}) {
            std::string other = text;
            other.replace(other.find("12345678987654321"), 17, spelling);
            const auto back = f.read(other);
            ASSERT_TRUE(back.ok()) << f.path << " " << spelling << ": " << back.error().message();
            EXPECT_EQ(*back, ~std::uint64_t{0}) << f.path << " " << spelling;
        }
    }
}

TEST(UnsignedFields, NegativeFractionalAndTooLargeNumbersFailNamingTheField) {
    for (const Field& f : fields()) {
        const std::string text = f.write(12345678987654321);
        // 18446744073709551616 is 2^64, just one too many. 9223372036854775808.5 would lose its
        // half in a double and pass as a whole number, so the fraction has to be judged on the
        // text. The quoted 1 has the wrong JSON type.
        for (const char* bad : {"-1", "1.5", "18446744073709551616", "9223372036854775808.5", "1e20", "\"1\""}) {
            std::string other = text;
            other.replace(other.find("12345678987654321"), 17, bad);
            const auto read = f.read(other);
            ASSERT_FALSE(read.ok()) << f.path << " " << bad;
            // The structured path and the message prefix are checked separately, so a nested
            // failure is as easy to locate as one at the top level.
            EXPECT_EQ(read.error().path, f.path) << bad;
            EXPECT_TRUE(read.error().message().starts_with(f.path + ": ")) << read.error().message();
        }
    }
}

}  // namespace
}  // namespace kestrune
