#include "KestruneControl/Commands/ChordString.hpp"

#include <gtest/gtest.h>

using namespace kestrune;

namespace {
constexpr uint32_t kCmd = 256, kShift = 512, kOpt = 2048, kCtrl = 4096;
}

TEST(ChordString, EmitWritesCanonicalOrderAndNames) {
    struct Row {
        KeyChord chord;
        const char* text;
    };
    const Row rows[] = {
        {{1, kOpt | kCmd}, "alt-cmd-s"},
        {{1, kCtrl | kOpt | kShift | kCmd}, "ctrl-alt-shift-cmd-s"},
        {{123, kCtrl | kOpt}, "ctrl-alt-left"},
        {{105, kCmd}, "cmd-keycode-105"},
        {{96, 0}, "f5"},
        {{1, kCmd | 1024}, "cmd-s"},  // caps lock is not written
        {{117, kShift}, "shift-forward-delete"},
        {{50, kCtrl}, "ctrl-backtick"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ChordString::emit(row.chord), row.text);
    }
}

TEST(ChordString, ParseIsLenientAboutCaseSynonymsOrderAndEmptySegments) {
    struct Row {
        const char* text;
        KeyChord chord;
        const char* rewritten;
    };
    const Row rows[] = {
        {"CMD-Alt-S", {1, kOpt | kCmd}, "alt-cmd-s"},
        {"cmd-alt-s", {1, kOpt | kCmd}, "alt-cmd-s"},
        {"alt-cmd-s", {1, kOpt | kCmd}, "alt-cmd-s"},
        {"command-option-s", {1, kOpt | kCmd}, "alt-cmd-s"},
        {"opt-cmd--s", {1, kOpt | kCmd}, "alt-cmd-s"},
        {"-cmd-s-", {1, kCmd}, "cmd-s"},
        {"cmd-ctrl-cmd-x", {7, kCtrl | kCmd}, "ctrl-cmd-x"},
        {"control-shift-a", {0, kCtrl | kShift}, "ctrl-shift-a"},
        {"cmd-enter", {36, kCmd}, "cmd-return"},
        {"ctrl-grave", {50, kCtrl}, "ctrl-backtick"},
        {"alt-escape", {53, kOpt}, "alt-esc"},
        {"cmd-page-up", {116, kCmd}, "cmd-page-up"},
        {"f5", {96, 0}, "f5"},
        {"keycode-105", {105, 0}, "keycode-105"},  // F13 is a function key
        {"shift-a", {0, kShift}, "shift-a"},       // any modifier is enough
        {"cmd-keycode-012", {12, kCmd}, "cmd-q"},
        {"cmd-keycode-+7", {7, kCmd}, "cmd-x"},
        {"cmd-keycode--5", {5, kCmd}, "cmd-g"},  // the empty segment is dropped before the number is read
        {"cmd-keycode-65535", {65535, kCmd}, "cmd-keycode-65535"},
        {"cmd-\u212A", {40, kCmd}, "cmd-k"},  // the Kelvin sign lower-cases to "k"
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const auto parsed = ChordString::parse(row.text);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, row.chord);
        EXPECT_EQ(ChordString::emit(*parsed), row.rewritten);
    }
}

TEST(ChordString, ParseGivesNothingForWhatIsNotAChord) {
    const char* rows[] = {
        "", "-", "--", "cmd", "cmd-", "cmd-alt", "cmd-s-alt", "cmd-keycode-", "cmd-keycode-70000",
        "cmd-keycode-65536", "cmd-keycode-x", "cmd-keycode-99999999999", " cmd-s", "cmd-s ",
        "cmd- s", "a", "space", "f13", "cmd-f13", "cmd-unknown", "cmd-\xff", "cmd-\xc3\x28",
    };
    for (const char* text : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ChordString::parse(text), std::nullopt);
    }
}

TEST(ChordString, EmitThenParseRoundTripsEveryWritableChord) {
    const uint32_t modifierSets[] = {0, kCmd, kShift, kOpt, kCtrl, kOpt | kCmd, kCtrl | kOpt | kShift | kCmd,
                                     kShift | 1024, kCmd | 1024 | 0x80000};
    for (uint32_t key = 0; key < 300; ++key) {
        for (uint32_t mods : modifierSets) {
            const KeyChord chord{key, mods};
            const uint32_t masked = mods & KeyModifiers::all.rawValue;
            const bool isFunctionKey = ChordString::parse("keycode-" + std::to_string(key)).has_value();
            const auto parsed = ChordString::parse(ChordString::emit(chord));
            if (masked == 0 && !isFunctionKey) {
                EXPECT_EQ(parsed, std::nullopt) << key;
            } else {
                EXPECT_EQ(parsed, (KeyChord{key, masked})) << key << " " << mods;
            }
        }
    }
    EXPECT_EQ(ChordString::parse(ChordString::emit({65535, kCmd})), (KeyChord{65535, kCmd}));
    EXPECT_EQ(ChordString::parse(ChordString::emit({65536, kCmd})), std::nullopt);
}
