#pragma once

// Widths while an item's edge is dragged, and how far its neighbours shift meanwhile.

#include <concepts>
#include <cstdint>
#include <limits>

namespace kestrune {

struct StripResize {
    /// The previewed width: the start plus the drag divided by the scale, kept within
    /// the minimum and the larger of the two limits.
    template <std::floating_point T>
    static T previewExtent(T start, T translation, T scale, bool leading, T minWidth, T maxWidth) {
        const T smallest = T(0.0001);
        const T effectiveScale = scale > smallest ? scale : smallest;
        // Dragging the leading edge towards the strip's start widens the item.
        const T delta = leading ? -translation : translation;
        const T raw = start + delta / effectiveScale;
        const T raised = raw > minWidth ? raw : minWidth;  // a NaN width gives the minimum
        const T cap = maxWidth > minWidth ? maxWidth : minWidth;
        return raised < cap ? raised : cap;
    }

    /// The shift of the item at `index` while the item at `resizingIndex` grows by `growth`.
    template <typename T>
        requires std::is_signed_v<T>
    static T neighborShift(std::int64_t index, std::int64_t resizingIndex, T growth, bool leading) {
        if (leading) {
            if (index > resizingIndex) return T(0);
            if constexpr (std::numeric_limits<T>::is_integer) {
                if (growth == std::numeric_limits<T>::min()) return std::numeric_limits<T>::max();  // saturate
            }
            return -growth;
        }
        return index > resizingIndex ? growth : T(0);
    }
};

}  // namespace kestrune
