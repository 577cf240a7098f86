#pragma once

// The switcher's card inside its full-screen panel: the part of the panel it
// may use, how large it may grow there and where it stands, what a drag of
// its resize handle makes of the limits, and which size preset a set of
// limits is. Points, origin at the panel's top-left corner.
//
// A NaN length counts as 0, so the floor always holds.

#include "KestruneRules/Geometry/Geometry.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace kestrune {

struct SwitcherCardSizing {
    enum class Preset { small, medium, large, xl };
    static constexpr std::array<Preset, 4> allPresets{Preset::small, Preset::medium, Preset::large, Preset::xl};
    /// Exactly "small", "medium", "large" or "xl".
    static std::optional<Preset> preset(std::string_view rawValue);
    static std::string_view rawValue(Preset preset);

    /// What the card keeps clear of: the menu bar and a Dock.
    struct Insets {
        double top = 0;
        double leading = 0;
        double bottom = 0;
        double trailing = 0;
        friend bool operator==(const Insets&, const Insets&) = default;
    };

    /// Sizes of the fixed presets; `xl` is the large width by the available height.
    struct PresetSizes {
        Size small;
        Size medium;
        Size large;
        friend bool operator==(const PresetSizes&, const PresetSizes&) = default;
    };

    /// The user's limits; with `fullHeight` the card takes the whole
    /// available height and `height` is ignored.
    struct Caps {
        double width = 0;
        double height = 0;
        bool fullHeight = false;
        friend bool operator==(const Caps&, const Caps&) = default;
    };

    static Rect region(Size panel, const Insets& insets, Size floor);
    /// The largest card that fits.
    static Size availableArea(Size panel, const Insets& insets, double pad, Size floor);
    static Rect cardRect(Size panel, const Insets& insets, const Caps& caps, double pad, Size floor);
    /// The limits after a drag of the handle to `width` by `height`; without
    /// `dragHeight` the start's height and full-height flag stay.
    static Caps applyDrag(const Caps& start, double width, double height, bool dragHeight, Size available, Size floor);
    static Caps caps(Preset preset, Size available, const PresetSizes& sizes, Size floor);
    /// The preset a size-cycling action moves to.
    static Preset nextPreset(std::optional<Preset> current, const Caps& caps, Size available, const PresetSizes& sizes);
    /// The preset the limits are, within a point, both clamped to the available area; none for a custom size.
    static std::optional<Preset> detect(const Caps& caps, Size available, const PresetSizes& sizes);
};

}  // namespace kestrune
