#pragma once

// The rows of the minimap's hidden-apps chip: one per hidden application with
// windows that are not minimized.

#include <cstdint>
#include <span>
#include <vector>

namespace kestrune {

struct MinimapHiddenApps {
    struct Window {
        std::int32_t pid = 0;
        bool appHidden = false;
        bool minimized = false;
        friend bool operator==(const Window&, const Window&) = default;
    };
    struct Row {
        std::int32_t pid = 0;
        std::int64_t windowCount = 0;
        friend bool operator==(const Row&, const Row&) = default;
    };

    /// Rows in the order their processes first appear.
    static std::vector<Row> rows(std::span<const Window> windows);
};

}  // namespace kestrune
