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

// The key's glyph, upper-cased, into `out`; false for an answer with a
// control character (the platform's set: categories Cc and Cf).
bool glyphOf(const std::u16string& units, std::string& out) {
    out.clear();
    if (std::all_of(units.begin(), units.end(), [](char16_t u) { return u < 0x80; })) {
        // Plain ASCII, the usual answer: no need for ICU.
        for (char16_t u : units) {
            if (u < 0x20 || u == 0x7f) return false;
            out += static_cast<char>(u >= 'a' && u <= 'z' ? u - 'a' + 'A' : u);
        }
        return true;
    }
    icu::UnicodeString text(reinterpret_cast<const UChar*>(units.data()), static_cast<int32_t>(units.size()));
    text.toUpper();
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const auto category = u_charType(text.char32At(i));
        if (category == U_CONTROL_CHAR || category == U_FORMAT_CHAR) return false;
    }
    text.toUTF8String(out);
    return true;
}

}  // namespace

std::optional<QuickJumpKeyboard> QuickJumpKeyboard::current(KeyboardLayouts& layouts) {
    QuickJumpKeyboard keyboard;
    if (!keyboard.readCurrent(layouts)) return std::nullopt;
    return keyboard;
}

QuickJumpKeyboard QuickJumpKeyboard::glyphTable(KeyboardLayouts& layouts, const KeyboardLayout& layout) {
    QuickJumpKeyboard keyboard;
    keyboard.translateAll(layouts, layout);
    return keyboard;
}

bool QuickJumpKeyboard::readCurrent(KeyboardLayouts& layouts) {
    const auto layout = layouts.currentLayout();
    if (!layout) return false;
    const auto length = layouts.layoutDataLength(*layout);
    if (!length || *length < minimumLayoutBytes) return false;
    translateAll(layouts, *layout);
    return true;
}

void QuickJumpKeyboard::translateAll(KeyboardLayouts& layouts, const KeyboardLayout& layout) {
    const uint32_t type = layouts.keyboardType();
    std::string glyph;
    // Codes come in order, so the table is walked alongside them.
    auto entry = glyphs.begin();
    for (uint32_t code = 0; code < keyCodeCount; ++code) {
        uint32_t deadKeyState = 0;
        const auto translated = layouts.translate(layout, static_cast<uint16_t>(code), keyAction::display, 0, type,
                                                  keyTranslateNoDeadKeysMask, deadKeyState, maxUnits);
        const bool has = entry != glyphs.end() && entry->first == code;
        if (translated.status != 0 || translated.characters.empty() || !glyphOf(translated.characters, glyph)) {
            if (has) entry = glyphs.erase(entry);
            continue;
        }
        if (has) {
            if (entry->second != glyph) entry->second.assign(glyph);
            ++entry;
        } else {
            glyphs.emplace_hint(entry, code, glyph);
        }
    }
    glyphs.erase(entry, glyphs.end());
}

std::bitset<30> QuickJumpKeyboard::usableSlots(const std::function<bool(const KeyChord&)>& occupied,
                                               KeyModifiers modifiers) const {
    std::bitset<30> slots;
    const auto& codes = QuickJumpController::slotKeyCodes();
    for (size_t slot = 0; slot < codes.size(); ++slot) {
        const uint32_t code = codes[slot];
        if (!glyphs.contains(code)) continue;
        if (occupied && occupied(KeyChord{code, modifiers.rawValue})) continue;
        slots.set(slot);
    }
    return slots;
}

std::set<int> QuickJumpKeyboard::availableSlots(const std::function<bool(const KeyChord&)>& occupied,
                                                KeyModifiers modifiers) const {
    const auto bits = usableSlots(occupied, modifiers);
    std::set<int> slots;
    for (size_t slot = 0; slot < bits.size(); ++slot) {
        if (bits.test(slot)) slots.insert(slots.end(), static_cast<int>(slot));
    }
    return slots;
}

}  // namespace kestrune
