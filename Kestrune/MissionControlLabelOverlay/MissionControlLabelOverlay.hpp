#pragma once

// The program-wide test of one on-screen window-list entry for the system
// overview's shield window.

#include "Platform/Defaults/PlistValue.hpp"
#include "Platform/Process/ProcessInfo.hpp"

namespace kestrune {

struct MissionControlLabelOverlay {
    /// Reads the running system's major version at every call.
    static bool isExposeShieldWindow(ProcessInfo& processInfo, const PlistDictionary& entry);
};

}  // namespace kestrune
