#pragma once

// The faint pattern behind a strip's row that shows its focus-centering
// mode: nothing for always-center, a grid of dots for fill-to-edges,
// diagonal hatching for edge-packed. It names the strip, its mode and
// whether the mode is pinned for assistive software, and takes no clicks.
// The strip rows place and size it. Main thread.

#include "Kestrune/Views/ViewNode.hpp"
#include "KestruneRules/Strip/CenteringMode.hpp"

#include <string>

namespace kestrune {

struct StripCenteringCue {
    std::string name;
    CenteringMode mode = CenteringMode::alwaysCenter;
    /// The strip has its own centering override.
    bool isPinned = false;

    static constexpr double cornerRadius = 6;
    /// The dot grid's pitch, its first centre and the dots' size.
    static constexpr double dotPitch = 7;
    static constexpr double dotInset = 3.5;
    static constexpr double dotSize = 1.3;
    /// The hatching's pitch.
    static constexpr double hatchPitch = 9;

    /// The pattern of a cue of `size` (top-left origin); its colour is
    /// white at 18 % with increased contrast, else at 8 %.
    static ViewPathList pattern(CenteringMode mode, Size size, bool increasedContrast);
    /// "Mail, Fill to Edges, pinned for this Strip".
    std::string accessibilityLabel() const;
    /// The cue's node, filling what its row gives it; `increasedContrast`
    /// is the view environment's, read at each build.
    ViewNode build(const std::string& id, bool increasedContrast) const;
    friend bool operator==(const StripCenteringCue&, const StripCenteringCue&) = default;
};

}  // namespace kestrune
