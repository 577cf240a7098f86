#pragma once

// The window a context menu is for; the scratchpad's member list is a list of them.

#include "Platform/Host/Identifiers.hpp"

#include <optional>
#include <string>

namespace kestrune {

struct WindowMenuItem {
    WindowNumber windowID = 0;
    std::string appName;
    std::optional<std::string> bundleID;
    std::string windowTitle;
    bool isFloating = false;
    bool isMinimized = false;
    friend bool operator==(const WindowMenuItem&, const WindowMenuItem&) = default;
};

}  // namespace kestrune
