#pragma once

// The platform's materials: the blur materials and glass a shape is filled
// with, and the visual-effect view's materials. There is no blur here, so each
// is drawn as a translucent fill over what the panel shows; nothing reads the
// blur back.

#include "Platform/Process/AccentColor.hpp"

namespace kestrune {

enum class ViewMaterial {
    ultraThin,
    regular,
    glass,
    /// The visual-effect view's full-screen interface material (raw value 15).
    fullScreenUI,
};

/// The fill a material is drawn as.
inline constexpr SRGBColor materialFill(ViewMaterial material) {
    switch (material) {
        case ViewMaterial::ultraThin: return {0.16, 0.16, 0.18, 0.55};
        case ViewMaterial::regular: return {0.13, 0.13, 0.15, 0.78};
        case ViewMaterial::glass: return {0.20, 0.20, 0.23, 0.62};
        case ViewMaterial::fullScreenUI: return {0.11, 0.11, 0.13, 0.82};
    }
    return {0, 0, 0, 0};
}

}  // namespace kestrune
