#pragma once

// One native full-screen Space of a display, as a place the user can go to.

#include "Platform/Host/Identifiers.hpp"
#include "Platform/Workspace/RunningApp.hpp"

#include <vector>

namespace kestrune {

struct NativeFullscreenDestination {
    SpaceId id = 0;
    /// Layer-0 windows of regular applications, in window-list order.
    std::vector<WindowNumber> windows;
    /// Owners of those windows, each once, in order of first window.
    std::vector<RunningApp> apps;
    bool isCurrent = false;
    /// False when `windows` and `apps` come from the last stored list.
    bool membersKnown = false;
    friend bool operator==(const NativeFullscreenDestination&, const NativeFullscreenDestination&) = default;
};

}  // namespace kestrune
