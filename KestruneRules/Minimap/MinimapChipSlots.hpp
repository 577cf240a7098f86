#pragma once

// How many chips of one kind fit in the minimap header, and whether one more
// chip stands for the rest.

#include <cstdint>
#include <optional>

namespace kestrune {

struct MinimapChipSlots {
    struct Fit {
        std::int64_t shown = 0;
        /// Draw one more chip for the chips not shown.
        bool overflow = false;
        friend bool operator==(const Fit&, const Fit&) = default;
    };

    /// Whole slots, each but the last followed by a gap, within `available`
    /// (no limit when absent) and `cap`; when not all fit, one of the slots
    /// is the overflow chip, so a cap counts it. A slot that is not a
    /// positive number, or an available width of no number, shows nothing.
    static Fit fit(std::int64_t count, std::optional<double> available, double slot, double gap,
                   std::optional<std::int64_t> cap);
};

}  // namespace kestrune
