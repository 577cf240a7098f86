#pragma once

// What a panel's user changes after it was made: its level, its collection
// behaviour, its shadow, whether it lets clicks through, whether it takes
// mouse-moved events and its animation behaviour (the NSWindow setters of each).

#include <cstdint>

namespace kestrune {

struct PanelAttribute {
    enum class Kind { level, collection, shadow, ignoresMouse, acceptsMouseMoved, animationBehavior };
    Kind kind = Kind::level;
    /// The level, the collection bits or the NSWindow.AnimationBehavior raw
    /// value (0 default, 2 none); 0 or 1 for the flags.
    std::int64_t value = 0;

    static PanelAttribute level(std::int32_t level) { return {Kind::level, level}; }
    static PanelAttribute collection(std::uint32_t bits) { return {Kind::collection, bits}; }
    static PanelAttribute shadow(bool on) { return {Kind::shadow, on ? 1 : 0}; }
    static PanelAttribute ignoresMouse(bool on) { return {Kind::ignoresMouse, on ? 1 : 0}; }
    static PanelAttribute acceptsMouseMoved(bool on) { return {Kind::acceptsMouseMoved, on ? 1 : 0}; }
    static PanelAttribute animationBehavior(std::int64_t behavior) { return {Kind::animationBehavior, behavior}; }
    friend bool operator==(const PanelAttribute&, const PanelAttribute&) = default;
};

}  // namespace kestrune
