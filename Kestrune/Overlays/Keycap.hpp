#pragma once

// The keycaps: one cap (`KeycapView`) and the row of one chord's caps
// (`ChordView`), lit from what the user holds, dimmed as ghosts, and popping
// one after another when a chord is completed. Plain view values, rebuilt
// whenever what is held changes. Main thread.

#include "Kestrune/Views/ViewNode.hpp"
#include "KestruneRules/Chords/KeyChord.hpp"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace kestrune {

struct KeycapView {
    std::string label = {};
    bool lit = false;
    bool ghost = false;
    bool victory = false;
    std::int64_t victoryIndex = 0;
    std::int64_t victoryTick = 0;
    bool prominent = false;
    /// The system's reduce-motion setting, from the view environment.
    bool reduceMotion = false;
    /// The outline's corner radius (continuous corners).
    double shapeCornerRadius = 6;

    static constexpr double popScale = 1.14;
    static constexpr double popStagger = 0.05;

    /// The cap as node `id`; a lit face takes the system accent `accent`.
    ViewNode build(const std::string& id, ViewColor accent) const;
};

struct ChordToken {
    struct Modifier {
        KeyModifiers modifiers;
        friend bool operator==(const Modifier&, const Modifier&) = default;
    };
    struct Key {
        friend bool operator==(const Key&, const Key&) = default;
    };
    using Role = std::variant<Modifier, Key>;

    std::int64_t id = 0;
    std::string label = {};
    Role role = Key{};
    friend bool operator==(const ChordToken&, const ChordToken&) = default;
};

struct ChordView {
    KeyChord chord = {};
    KeyModifiers heldModifiers = {};
    bool keyPressed = false;
    bool ghost = false;
    bool victory = false;
    std::int64_t victoryTick = 0;
    bool prominent = false;
    bool reduceMotion = false;

    /// ⌃, ⌥, ⇧, ⌘ as the chord has them, then the key; ids from 0.
    std::vector<ChordToken> tokens() const;
    /// The row as node `id`, each cap keyed `id` + "." + its place.
    ViewNode build(const std::string& id, ViewColor accent) const;
};

}  // namespace kestrune
