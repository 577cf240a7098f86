/*
 * Finds what a chord loses for text editing when Option is its only strong modifier. The lookup
 * first rejects chords with Command or Control, then scans a fixed table by key code and Shift
 * state. Severities convert to text and back through one set of names.
 */
#include "KestruneRules/Chords/OptionKeyConflicts.hpp"

namespace kestrune {

std::string_view toString(OptionKeyConflict::Severity s) {
    switch (s) {
    case OptionKeyConflict::Severity::navigation: return "navigation";
    case OptionKeyConflict::Severity::deadKey: return "deadKey";
    case OptionKeyConflict::Severity::character: return "character";
    }
    return "character";
}

std::optional<OptionKeyConflict::Severity> parseOptionKeyConflictSeverity(std::string_view raw) {
    using S = OptionKeyConflict::Severity;
    // Compares against toString, so the names are spelled in one place. The match is exact and
    // case-sensitive, and a new enumerator must join this list to be parsed.
    for (auto s : {S::navigation, S::deadKey, S::character}) {
        if (toString(s) == raw) return s;
    }
    return std::nullopt;
}

const std::vector<OptionKeyConflict>& OptionKeyConflicts::table() {
    using S = OptionKeyConflict::Severity;
    // Built on the first call and shared by reference afterwards. Each row gives the key code,
    // whether Shift must be held, the text and the severity.
    static const std::vector<OptionKeyConflict> rows = {
        {123, false, "word left", S::navigation},
        {124, false, "word right", S::navigation},
        {126, false, "paragraph up", S::navigation},
        {125, false, "paragraph down", S::navigation},
        {14, false, "\u00B4 acute accent", S::deadKey},
        {50, false, "` grave accent", S::deadKey},
        {34, false, "\u02C6 circumflex", S::deadKey},
        {32, false, "\u00A8 umlaut", S::deadKey},
        {45, false, "\u02DC tilde", S::deadKey},
        {27, false, "\u2013 en dash", S::character},
        {27, true, "\u2014 em dash", S::character},
        {24, false, "\u2260 not-equal", S::character},
        {49, false, "non-breaking space", S::character},
        {1, false, "\u00DF", S::character},
        {3, false, "\u0192", S::character},
        {8, false, "\u00E7", S::character},
        {17, false, "\u2020 dagger", S::character},
        {46, false, "\u00B5 micro", S::character},
    };
    return rows;
}

bool OptionKeyConflicts::usesBareOption(const KeyChord& chord) {
    // Shift is left out of the mask, so 2048 (Option) and 2560 (Option and Shift) both pass, while
    // 2304 (Option and Command) fails.
    constexpr uint32_t mask = KeyModifiers::commandBit | KeyModifiers::optionBit | KeyModifiers::controlBit;
    return (chord.modifiers & mask) == KeyModifiers::optionBit;
}

std::optional<OptionKeyConflict> OptionKeyConflicts::conflict(const KeyChord& chord) {
    if (!usesBareOption(chord)) return std::nullopt;
    const bool shift = (chord.modifiers & KeyModifiers::shiftBit) != 0;
    for (const auto& row : table()) {
        // Shift has to agree both ways. Key 27 yields the en dash without it and the em dash with
        // it, while key 123 with Shift finds no row.
        if (row.keyCode == chord.keyCode && row.requiresShift == shift) return row;
    }
    return std::nullopt;
}

}  // namespace kestrune
