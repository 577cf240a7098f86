#include "Kestrune/Switcher/SwitcherKey.hpp"

#include <gtest/gtest.h>

namespace switcher_key_tests {

using namespace kestrune;
using Key = SwitcherKey;

constexpr std::uint64_t shift = modifierFlag::shift;
constexpr std::uint64_t control = modifierFlag::control;
constexpr std::uint64_t option = modifierFlag::option;
constexpr std::uint64_t command = modifierFlag::command;

PanelEvent keyDown(std::uint16_t code, std::uint64_t flags, std::optional<std::string> characters,
                   std::optional<std::string> ignoringModifiers) {
    PanelEvent event;
    event.kind = PanelEvent::Kind::keyDown;
    event.keyCode = code;
    event.modifierFlags = flags;
    event.characters = std::move(characters);
    event.charactersIgnoringModifiers = std::move(ignoringModifiers);
    return event;
}

std::string describe(const std::optional<Key>& key) {
    if (!key) return "no key";
    if (const auto* text = std::get_if<Key::Text>(&key->value)) return "text " + text->text;
    return "case " + std::to_string(key->value.index());
}

TEST(SwitcherKey, TranslatesKeyEvents) {
    struct Case {
        const char* what;
        std::uint16_t code;
        std::uint64_t flags;
        std::optional<std::string> characters;
        std::optional<std::string> ignoring;
        std::optional<Key> key;
    };
    const std::optional<Key> none;
    const Case cases[] = {
        {"Return", 36, 0, "\r", "\r", Key{Key::Commit{}}},
        {"keypad Enter", 76, modifierFlag::numericPad, "\x03", "\x03", Key{Key::Commit{}}},
        {"Command-Return", 36, command, "\r", "\r", Key{Key::Commit{}}},
        {"Escape", 53, 0, "\x1b", "\x1b", Key{Key::Cancel{}}},
        {"Delete", 51, 0, "\x7f", "\x7f", Key{Key::Backspace{}}},
        {"Option-Delete", 51, option, "\x7f", "\x7f", Key{Key::Backspace{}}},
        {"Tab", 48, 0, "\t", "\t", Key{Key::Next{}}},
        {"Shift-Tab", 48, shift, "\x19", "\x19", Key{Key::Prev{}}},
        {"Left", 123, modifierFlag::function, "\xef\x9c\x82", "\xef\x9c\x82", Key{Key::Prev{}}},
        {"Command-Right", 124, command, "\xef\x9c\x83", "\xef\x9c\x83", Key{Key::Next{}}},
        {"Down", 125, control | option, std::nullopt, std::nullopt, Key{Key::Down{}}},
        {"Up", 126, 0, "\xef\x9c\x80", "\xef\x9c\x80", Key{Key::Up{}}},
        {"Control-H", 4, control, "\x08", "h", Key{Key::Prev{}}},
        {"Control-L", 37, control, "\x0c", "l", Key{Key::Next{}}},
        {"Control-J", 38, control, "\n", "j", Key{Key::Down{}}},
        {"Control-N", 45, control, "\x0e", "n", Key{Key::Down{}}},
        {"Control-P", 35, control, "\x10", "p", Key{Key::Up{}}},
        {"Control-K", 40, control, "\x0b", "k", Key{Key::Up{}}},
        {"Command-A", 0, command, "a", "a", Key{Key::SelectAll{}}},
        {"Command-C", 8, command, "c", "c", Key{Key::Copy{}}},
        {"Command-Shift-C", 8, command | shift, "C", "c", Key{Key::Copy{}}},
        {"Command-X", 7, command, "x", "x", Key{Key::Cut{}}},
        {"Command-V", 9, command, "v", "v", Key{Key::Paste{}}},
        {"Command-0", 29, command, "0", "0", Key{Key::FitBoard{}}},
        {"Command-Option-C", 8, command | option, "\xc3\xa7", "c", none},
        {"Command-Control-A", 0, command | control, "\x01", "a", none},
        {"Command-H", 4, command, "h", "h", none},
        {"Option-H", 4, option, "\xcb\x99", "h", none},
        {"H", 4, 0, "h", "h", Key{Key::Text{"h"}}},
        {"Shift-H", 4, shift, "H", "h", Key{Key::Text{"H"}}},
        {"A without characters", 0, 0, std::nullopt, "a", Key{Key::Text{"a"}}},
        {"no characters at all", 0, 0, "a", std::nullopt, none},
        {"empty characters", 0, 0, "a", "", none},
        {"a control character", 14, 0, "\x05", "\x05", none},
        {"F5", 96, modifierFlag::function, "\xef\x9c\x88", "\xef\x9c\x88", none},
        {"forward delete", 117, modifierFlag::function, "\xef\x9c\xa8", "\xef\x9c\xa8", none},
        {"DEL elsewhere", 10, 0, "\x7f", "\x7f", none},
        {"\u00e9", 14, 0, "\u00e9", "\u00e9", Key{Key::Text{"\u00e9"}}},
        {"\u00df", 27, 0, "\u00df", "\u00df", Key{Key::Text{"\u00df"}}},
        {"a dead key's composition", 14, shift, "\u00c9", "e\u0301", Key{Key::Text{"\u00c9"}}},
    };
    for (const Case& c : cases) {
        const auto key = Key::from(keyDown(c.code, c.flags, c.characters, c.ignoring));
        EXPECT_EQ(key, c.key) << c.what << ": " << describe(key);
    }
}

TEST(SwitcherKey, AControlCharacterIsAScalarBelowASpace) {
    EXPECT_FALSE(containsControlCharacter(""));
    EXPECT_FALSE(containsControlCharacter("caf\u00e9 \x7f"));
    EXPECT_TRUE(containsControlCharacter("a\x1f"));
    EXPECT_TRUE(containsControlCharacter(std::string("a\0b", 3)));
}

}  // namespace switcher_key_tests
