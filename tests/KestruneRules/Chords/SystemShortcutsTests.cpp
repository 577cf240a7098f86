/*
 * Checks how the system's own keyboard shortcut settings, given as JSON, turn into reserved
 * chords. The helpers build the text of an entry, decode it and pass it to
 * ReservedChords::systemShortcuts. An entry counts only if it is enabled, its numeric id has a
 * known name and its three parameters hold a usable key code and flags.
 */
#include "KestruneRules/Chords/ReservedChords.hpp"
#include "KestruneRules/JSON/WireCoder.hpp"

#include <gtest/gtest.h>

namespace system_shortcuts_tests {

using namespace kestrune;

JSONValue json(std::string_view text) {
    auto value = WireCoder::decode(text);
    // EXPECT does not end the helper, so ok() is asked again before the dereference and a failed
    // decode yields a default value.
    EXPECT_TRUE(value.ok()) << text;
    return value.ok() ? *value : JSONValue();
}

std::vector<ReservedChord> read(std::string_view text) { return ReservedChords::systemShortcuts(json(text)); }

// Both arguments are pasted in as raw JSON, which lets a row put the number 1 or null where a
// boolean or an array belongs.
std::string entry(const char* enabled, const char* parameters) {
    return std::string(R"({"enabled":)") + enabled + R"(,"value":{"parameters":)" + parameters + R"(,"type":"standard"}})";
}

// The second parameter is the key code and the third holds Cocoa flags, mapped to Carbon bits:
// 262144 (bit 18, Control) becomes 4096 and 1048576 (bit 20, Command) becomes 256. 1966080 is bits
// 17 to 20, hence 6912. The id is read as a number, so +060 means 60.
TEST(SystemShortcuts, EnabledNamedKeyedEntriesBecomeReservedChords) {
    EXPECT_EQ(read(R"({"118":)" + entry("true", "[65535,18,262144]") + "}"),
              std::vector<ReservedChord>{ReservedChord({18, 4096}, "switching to Desktop 1")});
    EXPECT_EQ(read(R"({"64":)" + entry("true", "[32,49,1048576]") + "}"),
              std::vector<ReservedChord>{ReservedChord({49, 256}, "Spotlight")});
    EXPECT_EQ(read(R"({"133":)" + entry("true", "[0,25,1966080]") + "}"),  // all four flags and nothing else
              std::vector<ReservedChord>{ReservedChord({25, 6912}, "switching to Desktop 16")});
    EXPECT_EQ(read(R"({"+060":)" + entry("true", "[32,49,8650752]") + "}"),  // flag bit 23 is ignored
              std::vector<ReservedChord>{ReservedChord({49, 4096}, "switching input sources")});
}

TEST(SystemShortcuts, MalformedEntriesAreSkippedOneByOne) {
    const std::string good = entry("true", "[65535,18,262144]");
    // Values are not coerced: 1 is not true, 18.5 is not cut to 18, and a quoted 18 is no number.
    // 4294967296 is one more than a uint32_t can hold.
    const std::string rows[] = {
        R"("118":)" + entry("false", "[65535,18,262144]"),
        R"("118":)" + entry("1", "[65535,18,262144]"),
        R"("118":)" + entry("true", "[65535,65535,262144]"),  // no key
        R"("118":)" + entry("true", "[65535,-3,262144]"),
        R"("118":)" + entry("true", "[65535,4294967296,262144]"),
        R"("118":)" + entry("true", "[65535,18]"),
        R"("118":)" + entry("true", "[65535,18,262144,0]"),
        R"("118":)" + entry("true", "[65535,18.5,262144]"),
        R"("118":)" + entry("true", R"([65535,"18",262144])"),
        R"("118":)" + entry("true", "null"),
        R"("118":{"enabled":true})",
        R"("118":{"enabled":true,"value":[65535,18,262144]})",
        R"("118":[true])",
        R"("118":null)",
        R"("abc":)" + good,
        R"("1000":)" + good,
        R"("":)" + good,
        R"("11 8":)" + good,
        R"("99999999999999999999":)" + good,
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row);
        // The valid entry 119 sits beside the bad one, so its lone result shows that a bad entry
        // is dropped without losing its neighbour.
        EXPECT_EQ(read("{" + row + R"(,"119":)" + good + "}"),
                  std::vector<ReservedChord>{ReservedChord({18, 4096}, "switching to Desktop 2")});
    }
    EXPECT_TRUE(read("[]").empty());
    EXPECT_TRUE(read("{}").empty());
    EXPECT_TRUE(ReservedChords::systemShortcuts(JSONValue()).empty());
}

}  // namespace system_shortcuts_tests
