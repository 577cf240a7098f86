#pragma once

// Tells the system's own overlay panels (Notification Center, Control Center) apart from
// application windows in the platform window list. Callers pass in what the list gives them.

#include "KestruneRules/Geometry/Geometry.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace kestrune {

struct SystemOverlays {
    /// Owner names of the system overlay windows.
    static const std::set<std::string, std::less<>>& systemOverlayOwnerNames();

    /// An overlay owner's window that lies within one screen (1 point of slack on every side)
    /// and is at least that screen's width less 1 point.
    static bool isFullWidthSystemOverlay(std::optional<std::string_view> ownerName, const Rect& windowFrame,
                                         std::span<const Rect> screenFrames);

    /// Whether float-host placement considers a window of this layer: above 0 and at most the
    /// help window level (which the caller reads once from the platform).
    static bool isWithinHelpWindowLevel(int64_t layer, int64_t helpWindowLevel) {
        return layer > 0 && layer <= helpWindowLevel;
    }
};

}  // namespace kestrune
