/*
 * Tests typed jump labels, from key press to chosen target. Presses become tokens, either a key
 * index or a digit, and labels are token lists built from banks of spatial maps. A sequence holds
 * the labels and the prefix typed so far, so its checks depend on the order of the calls. Another
 * rule decides which chords the switcher keeps while its modifiers are held.
 */
#include "KestruneRules/Switcher/SwitcherJump.hpp"

#include <gtest/gtest.h>

namespace switcher_jump_tests {

using namespace kestrune;
using SJ = SwitcherJump;

SJ::Token key(int k) { return SJ::Direct{k}; }
SJ::Token dig(const char* t) { return SJ::Digit{t}; }

SpatialJump::Map mapOf(std::vector<SpatialJump::Entry> entries) { return {std::move(entries)}; }

// The order is glyph, then text, then the key code, and the first one-character ASCII digit wins.
// With code 19, "77" is too long and "x" is no digit, so the key itself gives 2.
TEST(SwitcherJump, DigitsComeFromGlyphTextOrThePhysicalKey) {
    struct Row {
        int code;
        std::optional<std::string> glyph, text, expected;
    };
    const Row rows[] = {
        {18, "&", "&", "1"},        // main-row table
        {0, "7", std::nullopt, "7"},  // a one-character digit glyph wins, whatever the key
        {0, "77", "4", "4"},        // two characters: the glyph is skipped
        {19, "77", "x", "2"},
        {91, std::nullopt, std::nullopt, "8"},  // keypad 8
        {29, std::nullopt, std::nullopt, "0"},
        {0, std::nullopt, std::nullopt, std::nullopt},
        {0, "\xd9\xa3", std::nullopt, std::nullopt},  // Arabic-Indic three is not ASCII
    };
    for (const auto& row : rows) {
        EXPECT_EQ(SJ::digit(row.code, row.glyph, row.text), row.expected) << row.code;
    }
}

TEST(SwitcherJump, OwnsPlainKeysItsOwnChordsAndNavigationKeys) {
    // These are modifier bits, so a set is their bitwise or, and the 1024 in the table is the caps
    // lock bit.
    constexpr uint32_t cmd = 256, shf = 512, opt = 2048, ctl = 4096;
    struct Row {
        KeyChord chord;
        uint32_t held;
        bool expected;
    };
    // The answer depends on the held set as well as the chord: key 38 with Command, Option and
    // Shift is owned while Option and Shift are held, but not while Command and Option are.
    const Row rows[] = {
        {{53, cmd | opt | ctl}, cmd | opt, true},  // Escape with anything
        {{8, cmd}, cmd | opt | shf, true},         // Command-C
        {{8, ctl | opt}, cmd | opt | shf, false},
        {{8, ctl | opt}, ctl | opt, true},  // exactly the quick-jump set
        {{38, opt}, cmd | opt | shf, true},
        {{38, cmd | opt | shf}, opt | shf, true},
        {{38, cmd | opt | shf}, cmd | opt, false},
        {{12, shf}, cmd | opt, true},  // shifted keys belong to the switcher
        {{40, ctl}, cmd | opt, true},
        {{40, cmd}, cmd | opt, false},
        {{12, cmd | 1024}, cmd, true},  // caps lock does not hide the held set
        {{0, cmd | shf}, cmd | opt, true},
        {{0, cmd | opt}, cmd | opt | shf, false},
        {{29, cmd}, cmd | opt, true},  // Command-0 fits the canvas's board
        {{29, cmd | shf}, cmd | opt, true},
        {{29, cmd | opt | shf}, cmd | opt, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(SJ::owns(row.chord, row.held), row.expected) << row.chord.keyCode << "/" << row.chord.modifiers;
    }
}

TEST(SwitcherJump, EntriesPlaceEachTargetOnceWithItsBankPrefix) {
    const std::vector<SJ::Bank> banks{
        {"", mapOf({{7, SpatialJump::Direct{10}, false}, {8, SpatialJump::Pair{11, 12}, false}})},
        {"12", mapOf({{7, SpatialJump::Direct{0}, false}, {9, SpatialJump::Pair{1, 2}, true}})},
    };
    // Target 7 is in both banks and keeps the label from the first. Target 9 is only in bank "12",
    // so its label starts with the digits 1 and 2, followed by its pair of keys.
    const auto entries = SJ::entries(banks);
    const std::vector<SJ::Entry> expected{
        {7, {key(10)}},
        {8, {key(11), key(12)}},
        {9, {dig("1"), dig("2"), key(1), key(2)}},
    };
    EXPECT_EQ(entries, expected);
    // Entry 8 drops out because it needs keys 11 and 12, and a label is usable only when all its
    // keys are.
    EXPECT_EQ(SJ::available(entries, {10, 1, 2}), (std::vector<SJ::Entry>{expected[0], expected[2]}));
    EXPECT_TRUE(SJ::available(entries, {}).empty());
    EXPECT_EQ(SJ::available({{3, {dig("4")}}}, {}).size(), 1u);  // digits always pass
}

TEST(SwitcherJump, SequenceNarrowsIgnoresStrayKeysAndCompletes) {
    // Label 1 is a single key, while 2 and 3 share the prefix 11. An append returns an id only
    // when it completes a label.
    SJ::Sequence seq({{1, {key(10)}}, {2, {key(11), key(10)}}, {3, {key(11), key(11)}}});
    EXPECT_EQ(seq.matchingIDs(), (std::set<uint32_t>{1, 2, 3}));

    EXPECT_EQ(seq.append(key(11), false), std::nullopt);
    EXPECT_EQ(seq.matchingIDs(), (std::set<uint32_t>{2, 3}));

    EXPECT_EQ(seq.append(key(5), false), std::nullopt);  // continues nothing
    EXPECT_EQ(seq.prefix, (std::vector<SJ::Token>{key(11)}));

    // The flag marks an auto-repeat. Without that check, holding 11 down would complete label 3 by
    // itself.
    EXPECT_EQ(seq.append(key(11), true), std::nullopt);  // a repeat, even one that would complete
    EXPECT_EQ(seq.prefix.size(), 1u);

    EXPECT_EQ(seq.append(key(11), false), 3u);
    EXPECT_EQ(seq.matchingIDs(), (std::set<uint32_t>{3}));  // the prefix stays at the full label

    seq.backspace();
    seq.backspace();
    seq.backspace();  // on an empty prefix: nothing
    EXPECT_TRUE(seq.prefix.empty());
    EXPECT_EQ(seq.append(dig("1"), false), std::nullopt);
    // A digit and a key never compare equal, even with the same number, so digit 1 can't stand in
    // for key index 1.
    EXPECT_NE(SJ::Token(dig("1")), SJ::Token(key(1)));
}

TEST(SwitcherJump, ModesParseOnlyTheirExactTexts) {
    EXPECT_EQ(SJ::parseMode("jump"), SJ::Mode::jump);
    EXPECT_EQ(SJ::parseMode("search"), SJ::Mode::search);
    EXPECT_EQ(SJ::parseMode("Jump"), std::nullopt);
    EXPECT_EQ(SJ::toString(SJ::Mode::jump), "jump");
}

}  // namespace switcher_jump_tests
