/*
 * Checks the value types behind a shortcut: a KeyChord made of a key code and raw modifier bits,
 * and the KeyModifiers set that reads those bits. Display text comes from reducing the raw bits to
 * the four known modifiers, writing their glyphs and then the key's label. Equality uses the raw
 * bits instead, so two chords can print alike and still differ.
 */
#include "KestruneRules/Chords/KeyChord.hpp"

#include <gtest/gtest.h>

namespace key_chord_tests {

using namespace kestrune;

TEST(KeyChord, DisplayStringIsGlyphsInFixedOrderThenLabel) {
    struct Row {
        KeyChord chord;
        const char* text;
    };
    // Glyphs run Control, Option, Shift, Command: 6912 = 4096 + 2048 + 512 + 256 prints all four.
    // A key without a label, such as 105, falls back to its number.
    const Row rows[] = {
        {{1, 2304}, "⌥⌘S"},
        {{1, 6912}, "⌃⌥⇧⌘S"},
        {{105, 256}, "⌘key105"},
        {{1, 1280}, "⌘S"},  // caps lock is not shown
        {{123, 4096}, "⌃←"},
        {{36, 0}, "↩"},
        {{49, 512}, "⇧Space"},
        {{42, 256}, "⌘\\"},
        {{76, 2048}, "⌥⌅"},
        {{111, 0}, "F12"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.chord.displayString(), row.text);
    }
}

// 1280 is 256 + 1024. modifierSet drops the 1024 of caps lock, but comparison does not.
TEST(KeyChord, UnmaskedBitsMakeADifferentChordThatPrintsAlike) {
    const KeyChord capsLock{1, 1280};
    const KeyChord plain{1, 256};
    EXPECT_EQ(capsLock.modifierSet(), KeyModifiers::command);
    EXPECT_NE(capsLock, plain);
    EXPECT_EQ(capsLock.displayString(), plain.displayString());
}

// Counts the codes whose label differs from the numeric fallback, so adding or removing a labelled
// key below 1000 changes the 74.
TEST(KeyChord, LabelTableHoldsExactly74Keys) {
    int labelled = 0;
    for (uint32_t code = 0; code < 1000; ++code) {
        if (KeyChord::keyLabel(code) != "key" + std::to_string(code)) ++labelled;
    }
    EXPECT_EQ(labelled, 74);
    EXPECT_EQ(KeyChord::keyLabel(4294967295u), "key4294967295");
}

// typesText holds for no modifiers, Shift and Option, which still type characters; Command or
// Control in the set makes it false.
TEST(KeyModifiers, SetOperationsAndText) {
    const KeyModifiers empty{};
    EXPECT_EQ(empty.rawValue, 0u);
    EXPECT_EQ(empty.glyphs(), "");
    EXPECT_TRUE(empty.typesText());
    EXPECT_TRUE((KeyModifiers{KeyModifiers::shift, KeyModifiers::option}).typesText());
    EXPECT_FALSE(KeyModifiers::command.typesText());
    EXPECT_FALSE((KeyModifiers{KeyModifiers::control, KeyModifiers::option}).typesText());
    EXPECT_EQ(KeyModifiers::all.rawValue, 6912u);
    EXPECT_EQ(KeyModifiers(6912 | 1024).glyphs(), "⌃⌥⇧⌘");

    // The calls below share m, so their order matters. remove and update return the part that was
    // already present, or nullopt: removing Shift and Option from Command plus Shift returns Shift
    // alone.
    KeyModifiers m{KeyModifiers::command};
    EXPECT_EQ(m.insert(KeyModifiers::command), std::make_pair(false, KeyModifiers::command));
    EXPECT_EQ(m.insert(KeyModifiers::shift), std::make_pair(true, KeyModifiers::shift));
    EXPECT_EQ(m.remove(KeyModifiers::option), std::nullopt);
    EXPECT_EQ(m.remove(KeyModifiers{KeyModifiers::shift, KeyModifiers::option}), KeyModifiers::shift);
    EXPECT_EQ(m, KeyModifiers::command);
    EXPECT_EQ(m.update(KeyModifiers::option), std::nullopt);
    EXPECT_EQ(m.update(KeyModifiers{KeyModifiers::option, KeyModifiers::control}), KeyModifiers::option);
    EXPECT_EQ(m.rawValue, 256u + 2048u + 4096u);
    EXPECT_TRUE(m.isSuperset(KeyModifiers::control));
    EXPECT_TRUE(KeyModifiers::control.isSubset(m));
    EXPECT_TRUE(m.isDisjoint(KeyModifiers::shift));
    // 6400 less Command is 6144, and the symmetric difference adds the absent Shift: 6144 + 512 =
    // 6656.
    EXPECT_EQ(m.subtracting(KeyModifiers::command).symmetricDifference(KeyModifiers::shift).rawValue,
              2048u + 4096u + 512u);
}

}  // namespace key_chord_tests
