#pragma once

// The chord style picker: chips for the modifier base and the key layout,
// the layouts' summary, a preview of the two strip-scrolling chords under
// the pair, and a warning while the Option base is chosen. It reads and
// writes its two bindings only; applying the style is its owner's. Option
// cannot go with the Arrow keys (Option and an arrow move the text cursor):
// with Arrows the Option chip is dimmed and ignores clicks, and picking
// Arrows over Option moves the base to Command + Option, layout first.

#include "Kestrune/Views/ViewBinding.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "KestruneRules/Chords/ChordPreset.hpp"

#include <optional>
#include <string>

namespace kestrune {

namespace ChordStyleChoice {

/// What a layout chip writes: the layout, then a base when it must move.
struct LayoutPick {
    ChordKeyLayout layout;
    std::optional<ChordModifierBase> base;
    friend bool operator==(const LayoutPick&, const LayoutPick&) = default;
};

/// The base a click on chip `b` writes; none when the chip is unavailable.
std::optional<ChordModifierBase> chooseBase(ChordModifierBase current, ChordKeyLayout layout, ChordModifierBase b);
LayoutPick chooseLayout(ChordModifierBase current, ChordKeyLayout l);
/// "⌥", "⌥⌘", "Hyper ⌃⌥⌘".
std::string baseChipText(ChordModifierBase base);
/// "Home row", "VIM", "Arrows", "Gaming".
std::string layoutChipText(ChordKeyLayout layout);
/// The two chords that scroll the strip under the pair.
std::pair<KeyChord, KeyChord> preview(ChordModifierBase base, ChordKeyLayout layout);

}  // namespace ChordStyleChoice

struct ChordStylePicker {
    static constexpr const char* summary = "Home row S/F · VIM H/L · Arrows ←/→ · Gaming A/D";
    static constexpr const char* optionWarning =
        "Option shortcuts clash with typing — e.g. ⌥- types “– en dash”, ⌥e starts an accent. Command + Option "
        "avoids this.";
    static constexpr const char* unavailableTooltip = "Unavailable with the Arrow keys layout (⌥←/⌥→ move the cursor)";

    std::string id = "chordStyle";
    ViewBinding<ChordModifierBase> base = {};
    ViewBinding<ChordKeyLayout> layout = {};
    /// Where the Option warning wraps.
    double width = 520;

    static std::string baseChipID(const std::string& id, ChordModifierBase base);
    static std::string layoutChipID(const std::string& id, ChordKeyLayout layout);

    ViewNode node(const ViewEnvironment& environment) const;
};

}  // namespace kestrune
