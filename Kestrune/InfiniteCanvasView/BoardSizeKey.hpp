#pragma once

// The board's natural size, published up the tree by the board's background.
// A zero size never replaces a real one: the last non-zero size reported wins.

#include "Kestrune/Views/ViewNode.hpp"

#include <cmath>

namespace kestrune {

struct BoardSizeKey {
    static constexpr const char* key = "BoardSizeKey";
    static constexpr Size defaultValue{0, 0};

    static Size combine(Size current, Size next) { return next.width == 0 && next.height == 0 ? current : next; }

    /// The combined size of everything published under the key, in key order.
    /// A size that is not a finite, non-negative one counts as none.
    static Size value(const ViewPreferences& preferences) {
        Size size = defaultValue;
        const auto found = preferences.find(key);
        if (found == preferences.end()) return size;
        for (const auto& [index, frame] : found->second) {
            Size next = frame.size;
            if (!std::isfinite(next.width) || !std::isfinite(next.height) || next.width < 0 || next.height < 0) next = {};
            size = combine(size, next);
        }
        return size;
    }
};

}  // namespace kestrune
