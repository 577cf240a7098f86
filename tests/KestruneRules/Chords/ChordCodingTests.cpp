/*
 * Checks how key chords, modifiers and preset choices are written to JSON and read back, and which
 * input is refused.
 */
#include "KestruneRules/Chords/ChordPreset+Coding.hpp"
#include "KestruneRules/Chords/KeyChord.hpp"

#include <gtest/gtest.h>

namespace chord_coding_tests {

using namespace kestrune;

TEST(ChordCoding, KeyChordIsAKeyedRecordOfTwoUnsignedNumbers) {
    // The bits do not overlap, so they appear as the sum 1280. 1024 lies outside KeyModifiers::all
    // and is still kept.
    const KeyChord chord{105, 256 | 1024};
    const auto decoded = decodeJSON<KeyChord>(encodeJSON(chord));
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(*decoded, chord);
    EXPECT_EQ(*encodeRecord(chord), R"({"keyCode":105,"modifiers":1280})");

    // 4294967296 is 2 to the 32nd, one past the largest 32-bit value; it must fail, not wrap to 0.
    const char* bad[] = {
        R"({"keyCode":1})",                       // no modifiers
        R"({"modifiers":256})",                   // no key code
        R"({"keyCode":-1,"modifiers":256})",      // out of range
        R"({"keyCode":4294967296,"modifiers":0})",
        R"({"keyCode":"1","modifiers":256})",     // not a number
        R"([1,256])",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(decodeRecord<KeyChord>(text).ok());
    }
    EXPECT_EQ(decodeRecord<KeyChord>(R"({"keyCode":1})").error().kind, JSONError::Kind::keyNotFound);
}

TEST(ChordCoding, ModifiersAndPresetEnumerationsUseTheirRawValues) {
    EXPECT_EQ(encodeJSON(KeyModifiers(2304)), JSONValue(2304));
    // 6912 is 256 + 512 + 2048 + 4096.
    EXPECT_EQ(decodeJSON<KeyModifiers>(JSONValue(6912)).value(), KeyModifiers::all);
    EXPECT_EQ(encodeJSON(ChordModifierBase::commandOption), JSONValue("commandOption"));
    EXPECT_EQ(decodeJSON<ChordKeyLayout>(JSONValue("vim")).value(), ChordKeyLayout::vim);
    EXPECT_EQ(decodeJSON<ChordDirection>(JSONValue("up")).value(), ChordDirection::up);
    // Names are matched with their exact case, and a number is not taken as a position in the
    // enumeration.
    EXPECT_FALSE(decodeJSON<ChordKeyLayout>(JSONValue("Vim")).ok());
    EXPECT_FALSE(decodeJSON<ChordModifierBase>(JSONValue(1)).ok());
}

}  // namespace chord_coding_tests
