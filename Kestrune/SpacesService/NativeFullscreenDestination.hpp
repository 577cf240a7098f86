#pragma once

// A native full-screen Space as a place to go: its windows and applications
// and whether it is current; and the last list built for each display, the
// fallback when a reading fails. Main thread.

#include "Platform/Host/Identifiers.hpp"
#include "Platform/Workspace/RunningApp.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kestrune {

struct NativeFullscreenDestination {
    SpaceId id = 0;
    std::vector<WindowNumber> windows;
    std::vector<RunningApp> apps;
    bool isCurrent = false;
    /// The members were read just now.
    bool membersKnown = false;
    friend bool operator==(const NativeFullscreenDestination&, const NativeFullscreenDestination&) = default;
};

/// What the Spaces service keeps for the process: display uuid -> last list.
struct SpacesServiceState {
    std::map<std::string, std::vector<NativeFullscreenDestination>, std::less<>> lastNativeFullscreenDestinations;
};

}  // namespace kestrune
