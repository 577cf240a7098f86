/*
 * Turns the base and layout named in the key-binding section into chord texts for each command.
 * The two names are looked up separately, and the resulting pair goes to ChordPreset::chords. The
 * legacy map ignores the base and instead passes each command's built-in chord through
 * KeybindingResolver. Both maps hold an entry for every command, even when its chord list is
 * empty.
 */
#include "Kestrune/Store/KeybindingDefaults.hpp"

#include "KestruneControl/Commands/ChordString.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "KestruneRules/Chords/KeybindingResolver.hpp"

namespace kestrune {

namespace {

std::vector<std::string> chordTexts(const std::vector<KeyChord>& chords) {
    std::vector<std::string> out;
    out.reserve(chords.size());
    for (const auto& chord : chords) out.push_back(ChordString::emit(chord));
    return out;
}

}  // namespace

// The accepted texts must stay in step with configValue, or a name written from the enum would not
// be recognised when read back.
std::optional<ChordModifierBase> chordModifierBase(std::string_view text) {
    if (text == "option") return ChordModifierBase::option;
    if (text == "command-option") return ChordModifierBase::commandOption;
    if (text == "hyper") return ChordModifierBase::hyper;
    return std::nullopt;
}

std::optional<ChordKeyLayout> chordKeyLayout(std::string_view text) {
    if (text == "home-row") return ChordKeyLayout::homeRow;
    if (text == "vim") return ChordKeyLayout::vim;
    if (text == "arrows") return ChordKeyLayout::arrows;
    if (text == "gaming") return ChordKeyLayout::gaming;
    return std::nullopt;
}

std::string_view configValue(ChordModifierBase base) {
    switch (base) {
        case ChordModifierBase::option: return "option";
        case ChordModifierBase::commandOption: return "command-option";
        case ChordModifierBase::hyper: return "hyper";
    }
    // Reached only by a value outside the enumerators; the switch has no default label, so a
    // compiler can warn when a new enumerator lacks a case.
    return "command-option";
}

std::string_view configValue(ChordKeyLayout layout) {
    switch (layout) {
        case ChordKeyLayout::homeRow: return "home-row";
        case ChordKeyLayout::vim: return "vim";
        case ChordKeyLayout::arrows: return "arrows";
        case ChordKeyLayout::gaming: return "gaming";
    }
    return "arrows";
}

ChordPresetChoice chordPreset(const std::optional<KeybindingsSection>& section) {
    ChordPresetChoice choice;
    if (!section) return choice;
    if (section->presetBase) {
        // An unrecognised name leaves just this half at its default: an unknown base with layout
        // "vim" still selects vim.
        if (auto base = chordModifierBase(rawValue(*section->presetBase))) choice.base = *base;
    }
    if (section->presetLayout) {
        if (auto layout = chordKeyLayout(rawValue(*section->presetLayout))) choice.layout = *layout;
    }
    return choice;
}

ChordMap keybindingMap(ChordPresetChoice preset) {
    ChordMap map;
    for (const auto& command : CommandIdentity::all()) {
        map[command.id()] =
            chordTexts(ChordPreset::chords(command.presetable(), command.hasDefaultChord(), preset.base, preset.layout));
    }
    return map;
}

ChordMap defaultKeybindingMap(const std::optional<KeybindingsSection>& section) {
    return keybindingMap(chordPreset(section));
}

ChordMap legacyKeybindingMap(const std::optional<KeybindingsSection>& section) {
    // The fallback here is home row, not the arrows that chordPreset falls back to, so files
    // naming no layout keep their older bindings.
    ChordKeyLayout layout = ChordKeyLayout::homeRow;
    if (section && section->presetLayout) {
        if (auto named = chordKeyLayout(rawValue(*section->presetLayout))) layout = *named;
    }
    ChordMap map;
    for (const auto& command : CommandIdentity::all()) {
        std::vector<KeyChord> chords;
        // A command without a built-in chord is passed on with an empty list, not skipped, so the
        // resolver still sees its id and layout.
        if (command.hasDefaultChord()) chords.push_back(command.presetable().defaultChord);
        map[command.id()] = chordTexts(KeybindingResolver::defaults(command.id(), std::move(chords), layout));
    }
    return map;
}

}  // namespace kestrune
