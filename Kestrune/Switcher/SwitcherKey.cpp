/*
 * Turns a key event into at most one switcher action, in two stages. The key code is looked up
 * first: some codes act whatever is held, others need Control, or Command without Control and
 * Option. What the table leaves goes on to the typing stage, which yields text or nothing.
 */
#include "Kestrune/Switcher/SwitcherKey.hpp"

#include <unicode/utf8.h>

#include <cstdint>

namespace kestrune {
namespace {

template <class Test>
bool switcherKeyAnyScalar(std::string_view text, Test test) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    // `U8_NEXT` moves `at` past the bytes it reads, so the loop has no step of its own.
    for (std::int32_t at = 0; at < length;) {
        UChar32 scalar = 0;
        U8_NEXT(bytes, at, length, scalar);
        // Ill-formed bytes come back as a negative scalar; without the sign check they would pass
        // a test such as `scalar < 0x20`.
        if (scalar >= 0 && test(scalar)) return true;
    }
    return false;
}

// DEL, and the private-use characters the platform gives the function,
// navigation and forward-delete keys: they would type invisible characters.
bool switcherKeyIsFunctionCharacter(UChar32 scalar) { return scalar == 0x7F || (scalar >= 0xF700 && scalar <= 0xF8FF); }

}  // namespace

bool containsControlCharacter(std::string_view text) {
    return switcherKeyAnyScalar(text, [](UChar32 scalar) { return scalar < 0x20; });
}

std::optional<SwitcherKey> SwitcherKey::from(const PanelEvent& event) {
    const std::uint64_t flags = event.modifierFlags;
    const bool control = (flags & modifierFlag::control) != 0;
    const bool option = (flags & modifierFlag::option) != 0;
    const bool command = (flags & modifierFlag::command) != 0;
    const bool shift = (flags & modifierFlag::shift) != 0;
    // Shift is left out: Command with Shift still counts, Command with Option does not.
    const bool commandOnly = command && !control && !option;
    switch (event.keyCode) {
        case 36:
        case 76: return SwitcherKey{Commit{}};
        case 53: return SwitcherKey{Cancel{}};
        case 51: return SwitcherKey{Backspace{}};
        case 48: return shift ? SwitcherKey{Prev{}} : SwitcherKey{Next{}};
        case 123: return SwitcherKey{Prev{}};
        case 124: return SwitcherKey{Next{}};
        case 125: return SwitcherKey{Down{}};
        case 126: return SwitcherKey{Up{}};
        // From here on a code without its modifier breaks out and may still type: 4 with Control
        // is Prev, alone it gives its character.
        case 4:
            if (control) return SwitcherKey{Prev{}};
            break;
        case 37:
            if (control) return SwitcherKey{Next{}};
            break;
        case 38:
        case 45:
            if (control) return SwitcherKey{Down{}};
            break;
        case 35:
        case 40:
            if (control) return SwitcherKey{Up{}};
            break;
        case 0:
            if (commandOnly) return SwitcherKey{SelectAll{}};
            break;
        case 8:
            if (commandOnly) return SwitcherKey{Copy{}};
            break;
        case 7:
            if (commandOnly) return SwitcherKey{Cut{}};
            break;
        case 9:
            if (commandOnly) return SwitcherKey{Paste{}};
            break;
        case 29:
            if (commandOnly) return SwitcherKey{FitBoard{}};
            break;
        default: break;
    }
    // Table codes with other modifiers end here too: 8 with Command and Option gives none, not
    // Copy.
    if (command || option || control) return std::nullopt;
    const auto& plain = event.charactersIgnoringModifiers;
    if (!plain || plain->empty() || containsControlCharacter(*plain) ||
        switcherKeyAnyScalar(*plain, switcherKeyIsFunctionCharacter))
        return std::nullopt;
    // The checks above read the characters without modifiers; those are the text only when the
    // event has no `characters`.
    return SwitcherKey{Text{event.characters.value_or(*plain)}};
}

}  // namespace kestrune
