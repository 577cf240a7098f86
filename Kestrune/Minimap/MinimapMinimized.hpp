#pragma once

// A header chip for a minimized or snoozed window.

#include "Platform/Host/Identifiers.hpp"
#include "Platform/Workspace/Image.hpp"

#include <chrono>
#include <optional>
#include <string>

namespace kestrune {

struct MinimapMinimized {
    WindowNumber id = 0;
    std::string title;
    std::optional<std::string> bundleID;
    std::optional<Image> icon;
    /// The window was floating.
    bool isFloating = false;
    /// When a snoozed window comes back; absent for a minimized one.
    std::optional<std::chrono::system_clock::time_point> snoozedUntil;
    friend bool operator==(const MinimapMinimized&, const MinimapMinimized&) = default;
};

}  // namespace kestrune
