#pragma once

// The key-binding preset a configuration selects and the default bindings that
// preset gives every command, as command id -> chord texts.

#include "KestruneControl/Config/ConfigSections.hpp"
#include "KestruneRules/Chords/ChordPreset.hpp"

#include <optional>
#include <string_view>
#include <utility>

namespace kestrune {

/// "option", "command-option", "hyper"; exact.
std::optional<ChordModifierBase> chordModifierBase(std::string_view configValue);
/// "home-row", "vim", "arrows", "gaming"; exact.
std::optional<ChordKeyLayout> chordKeyLayout(std::string_view configValue);
std::string_view configValue(ChordModifierBase base);
std::string_view configValue(ChordKeyLayout layout);

struct ChordPresetChoice {
    ChordModifierBase base = ChordPreset::defaultBase;
    ChordKeyLayout layout = ChordPreset::defaultLayout;
    friend bool operator==(const ChordPresetChoice&, const ChordPresetChoice&) = default;
};

/// The preset named by the section; Command-Option with arrows where it names none.
ChordPresetChoice chordPreset(const std::optional<KeybindingsSection>& section);
/// Every command's preset chords under `chordPreset(section)`.
ChordMap defaultKeybindingMap(const std::optional<KeybindingsSection>& section);
/// Every command's preset chords under a given pair.
ChordMap keybindingMap(ChordPresetChoice preset);
/// The bindings a file that names no preset had before presets existed: every
/// command's built-in chord under the section's layout (home row when unnamed).
ChordMap legacyKeybindingMap(const std::optional<KeybindingsSection>& section);

}  // namespace kestrune
