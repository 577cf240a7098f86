/*
 * Builds the labels for Quick Jump's slot keys and picks the slots that can show one. `current`
 * makes sure a layout and enough of its data exist before `glyphTable` translates each key code
 * and stores the upper-cased text. `availableSlots` then works from that finished table, the
 * controller's slot order and the caller's `occupied` test, so a changed layout shows only after a
 * new table is built.
 */
#include "Kestrune/QuickJumpController/QuickJumpKeyboard.hpp"

#include "Kestrune/QuickJumpController/QuickJumpController.hpp"

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace kestrune {

namespace {

constexpr size_t minimumLayoutBytes = 40;
constexpr uint32_t keyCodeCount = 128;
constexpr size_t maxUnits = 8;

}  // namespace

std::optional<QuickJumpKeyboard> QuickJumpKeyboard::current(KeyboardLayouts& layouts) {
    const auto layout = layouts.currentLayout();
    if (!layout) return std::nullopt;
    const auto length = layouts.layoutDataLength(*layout);
    // A length that cannot be read is refused like a short one: 39 bytes fail, 40 pass.
    if (!length || *length < minimumLayoutBytes) return std::nullopt;
    return glyphTable(layouts, *layout);
}

QuickJumpKeyboard QuickJumpKeyboard::glyphTable(KeyboardLayouts& layouts, const KeyboardLayout& layout) {
    QuickJumpKeyboard keyboard;
    const uint32_t type = layouts.keyboardType();
    for (uint32_t code = 0; code < keyCodeCount; ++code) {
        // Fresh for each key, so one key's dead-key state cannot alter the next key's translation.
        uint32_t deadKeyState = 0;
        const auto translated = layouts.translate(layout, static_cast<uint16_t>(code), keyAction::display, 0, type,
                                                  keyTranslateNoDeadKeysMask, deadKeyState, maxUnits);
        if (translated.status != 0 || translated.characters.empty()) continue;
        const auto& units = translated.characters;
        std::string utf8;
        if (std::all_of(units.begin(), units.end(), [](char16_t u) { return u < 0x80; })) {
            // Plain ASCII, the usual answer: no need for ICU.
            if (std::any_of(units.begin(), units.end(), [](char16_t u) { return u < 0x20 || u == 0x7f; })) continue;
            // ASCII arithmetic: 'q' is 113 - 97 + 65 = 81, 'Q'; digits and punctuation pass
            // unchanged.
            for (char16_t u : units) utf8 += static_cast<char>(u >= 'a' && u <= 'z' ? u - 'a' + 'A' : u);
        } else {
            icu::UnicodeString text(reinterpret_cast<const UChar*>(units.data()), static_cast<int32_t>(units.size()));
            // Upper-casing can lengthen the text ("ß" becomes "SS"), so the check below reads the
            // result, by code point.
            text.toUpper();
            bool control = false;
            for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
                // The platform's control-character set: categories Cc and Cf.
                const auto category = u_charType(text.char32At(i));
                if (category == U_CONTROL_CHAR || category == U_FORMAT_CHAR) control = true;
            }
            if (control) continue;
            text.toUTF8String(utf8);
        }
        keyboard.glyphs.emplace(code, std::move(utf8));
    }
    return keyboard;
}

std::set<int> QuickJumpKeyboard::availableSlots(const std::function<bool(const KeyChord&)>& occupied,
                                                KeyModifiers modifiers) const {
    std::set<int> slots;
    const auto& codes = QuickJumpController::slotKeyCodes();
    // Slots are positions in `slotKeyCodes`, not key codes; a skipped key leaves a gap, as in {0,
    // 2}.
    for (int slot = 0; slot < static_cast<int>(codes.size()); ++slot) {
        const uint32_t code = codes[static_cast<size_t>(slot)];
        if (!glyphs.contains(code)) continue;
        if (occupied && occupied(KeyChord{code, modifiers.rawValue})) continue;
        slots.insert(slot);
    }
    return slots;
}

}  // namespace kestrune
