#pragma once

// Where the desktop-name chips sit over Mission Control's row of desktop
// thumbnails: one per named desktop, inside its thumbnail, near its bottom.
// Frames are Accessibility frames of another process (top-left origin); one
// that is not finite or has a negative size gets no chip.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Support/FunctionRef.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct MissionControlChips {
    struct Chip {
        std::string name;
        Rect rect;
        friend bool operator==(const Chip&, const Chip&) = default;
    };

    /// A desktop's name by Space id; none for an unnamed one.
    using Name = FunctionRef<std::optional<std::string>(std::uint64_t)>;

    /// The thumbnail's frame; when its position is its centre, moved back by
    /// half its size.
    static Rect tileFrame(const Rect& axFrame, bool positionIsCenter);

    /// 86% of the tile's width, centred; 18% of its height kept within 22
    /// and 34 (never taller than the tile), centred on the line 78% down the
    /// tile and kept inside it, its top winning.
    static Rect chipRect(const Rect& tile);

    /// One chip per tile that has a Space id, lies wholly inside
    /// `visibleBounds` (when given and finite) and whose desktop has a
    /// non-empty name; in tile order.
    static std::vector<Chip> chips(const std::vector<Rect>& tileFrames, const std::vector<std::uint64_t>& spaceIDs,
                                   const std::optional<Rect>& visibleBounds, Name name);
};

}  // namespace kestrune
