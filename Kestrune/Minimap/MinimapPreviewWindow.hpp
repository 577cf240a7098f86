#pragma once

// One window drawn in a desktop's preview card.

#include "Platform/Host/Identifiers.hpp"
#include "Platform/Workspace/Image.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kestrune {

struct MinimapPreviewWindow {
    WindowNumber id = 0;
    std::string title;
    std::string appName;
    std::optional<Image> icon;
    double width = 0;
    double height = 0;
    bool isFocused = false;
    /// Index of the window's lane; absent without lanes.
    std::optional<std::int64_t> lane;
    friend bool operator==(const MinimapPreviewWindow&, const MinimapPreviewWindow&) = default;
};

}  // namespace kestrune
