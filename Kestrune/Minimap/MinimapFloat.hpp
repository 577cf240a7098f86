#pragma once

// A header chip for a floating window.

#include "Platform/Host/Identifiers.hpp"
#include "Platform/Workspace/Image.hpp"

#include <optional>
#include <string>

namespace kestrune {

struct MinimapFloat {
    WindowNumber id = 0;
    std::string title;
    std::optional<std::string> bundleID;
    std::optional<Image> icon;
    bool isFocused = false;
    /// A utility or panel window.
    bool isUtility = false;
    friend bool operator==(const MinimapFloat&, const MinimapFloat&) = default;
};

}  // namespace kestrune
