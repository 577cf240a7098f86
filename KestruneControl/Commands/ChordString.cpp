/*
 * Converts key chords to their text form and back. emit looks the key code up in an array indexed
 * by code; parse lower-cases the text, splits it at dashes, takes the leading modifier words and
 * looks the rest up as one key name. Both lookups are built from kCanonicalNames, so a key name
 * that emit writes reads back to the same code. kReadOnlyNames feeds only the reading side.
 */
#include "KestruneControl/Commands/ChordString.hpp"

#include "KestruneRules/Chords/DecimalText.hpp"
#include "KestruneRules/Chords/ShortcutValidation.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <array>
#include <unordered_map>
#include <vector>

namespace kestrune {

namespace {

struct KeyName {
    std::string_view name;
    uint32_t code;
};

// Codes must be unique and below 128: in makeWrittenNames a repeated code would silently replace
// the earlier name, and a larger one would index past the array and fail to compile.
constexpr KeyName kCanonicalNames[] = {
    {"a", 0}, {"b", 11}, {"c", 8}, {"d", 2}, {"e", 14}, {"f", 3}, {"g", 5}, {"h", 4}, {"i", 34},
    {"j", 38}, {"k", 40}, {"l", 37}, {"m", 46}, {"n", 45}, {"o", 31}, {"p", 35}, {"q", 12},
    {"r", 15}, {"s", 1}, {"t", 17}, {"u", 32}, {"v", 9}, {"w", 13}, {"x", 7}, {"y", 16}, {"z", 6},
    {"0", 29}, {"1", 18}, {"2", 19}, {"3", 20}, {"4", 21}, {"5", 23}, {"6", 22}, {"7", 26},
    {"8", 28}, {"9", 25},
    {"f1", 122}, {"f2", 120}, {"f3", 99}, {"f4", 118}, {"f5", 96}, {"f6", 97}, {"f7", 98},
    {"f8", 100}, {"f9", 101}, {"f10", 109}, {"f11", 103}, {"f12", 111},
    {"left", 123}, {"right", 124}, {"down", 125}, {"up", 126},
    {"return", 36}, {"tab", 48}, {"space", 49}, {"backspace", 51}, {"esc", 53},
    {"forward-delete", 117}, {"home", 115}, {"end", 119}, {"page-up", 116}, {"page-down", 121},
    {"keypad-enter", 76},
    {"minus", 27}, {"equal", 24}, {"open-bracket", 33}, {"close-bracket", 30}, {"quote", 39},
    {"semicolon", 41}, {"backslash", 42}, {"comma", 43}, {"slash", 44}, {"period", 47},
    {"backtick", 50},
};
static_assert(std::size(kCanonicalNames) == 74);

// Accepted when reading but not written back: "enter" reads as 36, which emit writes as "return".
constexpr KeyName kReadOnlyNames[] = {{"enter", 36}, {"escape", 53}, {"grave", 50}};

// Every named key code is below 128.
constexpr std::array<std::string_view, 128> makeWrittenNames() {
    // An empty view marks a code that has no name; emit tests for it.
    std::array<std::string_view, 128> t{};
    for (const auto& k : kCanonicalNames) t[k.code] = k.name;
    return t;
}
constexpr auto kWrittenNames = makeWrittenNames();

// Built once, on the first call. The keys are views of string literals, so they stay valid for the
// life of the program.
const std::unordered_map<std::string_view, uint32_t>& readableNames() {
    static const auto table = [] {
        std::unordered_map<std::string_view, uint32_t> t;
        for (const auto& k : kCanonicalNames) t.emplace(k.name, k.code);
        for (const auto& k : kReadOnlyNames) t.emplace(k.name, k.code);
        return t;
    }();
    return table;
}

std::optional<uint32_t> modifierBits(std::string_view word) {
    if (word == "cmd" || word == "command") return KeyModifiers::commandBit;
    if (word == "alt" || word == "option" || word == "opt") return KeyModifiers::optionBit;
    if (word == "ctrl" || word == "control") return KeyModifiers::controlBit;
    if (word == "shift") return KeyModifiers::shiftBit;
    return std::nullopt;
}

std::string lowercased(std::string_view text) {
    bool ascii = true;
    for (unsigned char c : text) ascii = ascii && c < 0x80;
    if (ascii) {
        std::string out(text);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        }
        return out;
    }
    // Full Unicode lower-casing (the Kelvin sign, for one, lower-cases to "k").
    std::string out;
    // The root locale keeps the result independent of the user's language; under Turkish rules,
    // for example, "I" would not become "i".
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(out);
    return out;
}

// Names are tried first, then "keycode-N" with N up to 65535. "keycode-0" and "a" therefore give
// the same code.
std::optional<uint32_t> keyCodeNamed(std::string_view name) {
    const auto& names = readableNames();
    if (const auto it = names.find(name); it != names.end()) return it->second;
    constexpr std::string_view prefix = "keycode-";
    if (!name.starts_with(prefix)) return std::nullopt;
    const auto code = parseUnsigned32Decimal(name.substr(prefix.size()));
    if (!code || *code >= 65536) return std::nullopt;
    return code;
}

}  // namespace

std::string ChordString::emit(const KeyChord& chord) {
    const KeyModifiers mods = chord.modifierSet();
    std::string out;
    if (mods.contains(KeyModifiers::control)) out += "ctrl-";
    if (mods.contains(KeyModifiers::option)) out += "alt-";
    if (mods.contains(KeyModifiers::shift)) out += "shift-";
    if (mods.contains(KeyModifiers::command)) out += "cmd-";
    // The size test must come first, since codes can be far above the table's 128 entries. Code 10
    // is inside the table but has no name, so it is written as "keycode-10".
    if (chord.keyCode < kWrittenNames.size() && !kWrittenNames[chord.keyCode].empty()) {
        out += kWrittenNames[chord.keyCode];
    } else {
        out += "keycode-";
        out += std::to_string(chord.keyCode);
    }
    return out;
}

// Example: "Alt-Cmd-Page-Up" is split into alt, cmd, page and up; the first two set the option and
// command bits, and the rest is joined to "page-up", code 116.
std::optional<KeyChord> ChordString::parse(std::string_view text) {
    const std::string lower = lowercased(text);
    // The segments below are views into lower, which must stay alive and unchanged until the key
    // name has been built.
    const std::string_view whole = lower;

    // Segments, dropping empty ones; no other trimming.
    std::vector<std::string_view> segments;
    size_t start = 0;
    // After a trailing dash start equals the size; that last pass finds no dash, adds no segment
    // and leaves the loop.
    while (start <= whole.size()) {
        const size_t dash = whole.find('-', start);
        const size_t end = dash == std::string_view::npos ? whole.size() : dash;
        if (end > start) segments.push_back(whole.substr(start, end - start));
        if (dash == std::string_view::npos) break;
        start = dash + 1;
    }
    if (segments.empty()) return std::nullopt;

    uint32_t modifiers = 0;
    size_t keyStart = 0;
    // Stops at the first word that is not a modifier. Repeated modifiers are harmless because the
    // bits are combined with OR.
    while (keyStart < segments.size()) {
        const auto bits = modifierBits(segments[keyStart]);
        if (!bits) break;
        modifiers |= *bits;
        ++keyStart;
    }
    // Only modifier words, as in "ctrl-alt", leave no key.
    if (keyStart == segments.size()) return std::nullopt;

    // The key is every remaining segment, modifier words included, joined again.
    std::string keyName(segments[keyStart]);
    // Rejoining is what lets names with dashes, such as "page-up" and "keycode-10", survive the
    // split. It also means a modifier after the key spoils the name: "a-ctrl" is looked up whole
    // and not found.
    for (size_t i = keyStart + 1; i < segments.size(); ++i) {
        keyName += '-';
        keyName += segments[i];
    }
    const auto code = keyCodeNamed(keyName);
    if (!code) return std::nullopt;
    // Without a modifier only the codes that isFunctionKey accepts make a chord.
    if (modifiers == 0 && !ShortcutValidation::isFunctionKey(*code)) return std::nullopt;
    return KeyChord{*code, modifiers};
}

}  // namespace kestrune
