#pragma once

// A row of the hidden-apps chip: one hidden application.

#include "Platform/Host/Identifiers.hpp"
#include "Platform/Workspace/Image.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kestrune {

struct MinimapHiddenApp {
    Pid id = 0;
    std::string name;
    std::optional<Image> icon;
    std::int64_t windowCount = 0;
    friend bool operator==(const MinimapHiddenApp&, const MinimapHiddenApp&) = default;
};

}  // namespace kestrune
