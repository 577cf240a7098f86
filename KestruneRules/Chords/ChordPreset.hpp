#pragma once

// Chord presets: every command's built-in chord turned into the chord the user gets, from
// a modifier base and a key layout chosen once.

#include "KestruneRules/Chords/KeyChord.hpp"

#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

/// Left and right run along the strip; up and down across lanes.
enum class ChordDirection { left, right, up, down };
std::string_view toString(ChordDirection d);
std::optional<ChordDirection> parseChordDirection(std::string_view raw);

enum class ChordModifierBase { option, commandOption, hyper };
std::string_view toString(ChordModifierBase b);
std::optional<ChordModifierBase> parseChordModifierBase(std::string_view raw);

enum class ChordKeyLayout { homeRow, vim, arrows, gaming };
std::string_view toString(ChordKeyLayout l);
std::optional<ChordKeyLayout> parseChordKeyLayout(std::string_view raw);

inline constexpr std::array<ChordModifierBase, 3> allChordModifierBases{
    ChordModifierBase::option, ChordModifierBase::commandOption, ChordModifierBase::hyper};
/// The base's Carbon modifier bits (Shift is never part of a base).
uint32_t carbonMask(ChordModifierBase b);
inline KeyModifiers modifierKeys(ChordModifierBase b) { return KeyModifiers(carbonMask(b)); }
std::string glyphs(ChordModifierBase b);
std::string_view label(ChordModifierBase b);

inline constexpr std::array<ChordKeyLayout, 4> allChordKeyLayouts{ChordKeyLayout::homeRow, ChordKeyLayout::vim,
                                                                  ChordKeyLayout::arrows, ChordKeyLayout::gaming};
uint32_t leftKeyCode(ChordKeyLayout l);
uint32_t rightKeyCode(ChordKeyLayout l);
uint32_t upKeyCode(ChordKeyLayout l);
uint32_t downKeyCode(ChordKeyLayout l);
uint32_t keyCode(ChordKeyLayout l, ChordDirection d);
std::string_view label(ChordKeyLayout l);
/// Option alone would clash with text-cursor movement on the arrow keys.
inline bool allowsOptionBase(ChordKeyLayout l) { return l != ChordKeyLayout::arrows; }

/// What a command contributes to a preset: its id, built-in chord and direction.
struct PresetableCommand {
    std::string id;
    KeyChord defaultChord;
    std::optional<ChordDirection> direction;

    friend bool operator==(const PresetableCommand&, const PresetableCommand&) = default;
};

struct ChordPreset {
    static constexpr ChordModifierBase defaultBase = ChordModifierBase::commandOption;
    static constexpr ChordKeyLayout defaultLayout = ChordKeyLayout::arrows;

    /// The single computed chord of one command (never the fixed table of the default pair).
    static KeyChord chord(const PresetableCommand& command, ChordModifierBase base, ChordKeyLayout layout);
    /// The chords a command gets under a preset: none, one or two.
    static std::vector<KeyChord> chords(const PresetableCommand& command, bool hasDefaultChord,
                                        ChordModifierBase base, ChordKeyLayout layout);
    /// Command id to chord list, each computed with `hasDefaultChord` true; a later command with
    /// the same id replaces an earlier one.
    static std::map<std::string, std::vector<KeyChord>> overrides(ChordModifierBase base, ChordKeyLayout layout,
                                                                  std::span<const PresetableCommand> commands);
    /// A style label for the Command-Option arrows pair only.
    static std::optional<std::string> styleName(ChordModifierBase base, ChordKeyLayout layout);
};

}  // namespace kestrune
