#pragma once

// The program's desktop vocabulary over the window server's managed display
// spaces: a display's user Desktops and all its Spaces in Mission Control
// order, the Desktop numbers shown to the user (1-based, counted over every
// display's Desktops in the server's order), the position of a display's
// current Space, whether displays have separate Spaces, and log texts.
//
// Main thread. Nothing is kept: each operation reads the list again (from
// the pass snapshot when one is installed); an unreadable list reads as empty.

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/SpacesService/NativeFullscreenDestination.hpp"
#include "KestruneRules/Recovery/LayoutRecovery.hpp"

#include <map>
#include <set>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct SpacesService {
    /// One reading of every display's Desktops for layout recovery.
    struct RecoveryObservation {
        std::vector<LayoutRecovery::Desktop> desktops;
        std::map<std::string, LayoutRecovery::Desktop> current;
        std::map<std::string, std::string> signatures;
        std::set<std::string> uncertain;
        bool separate = false;
        friend bool operator==(const RecoveryObservation&, const RecoveryObservation&) = default;
    };
    using NativeFullscreenDestination = kestrune::NativeFullscreenDestination;
    struct NativeFullscreenDestinations {
        std::vector<NativeFullscreenDestination> destinations;
        bool complete = false;
        friend bool operator==(const NativeFullscreenDestinations&, const NativeFullscreenDestinations&) = default;
    };

    static std::vector<SpaceId> spaceIDs(ProcessContext& context, const DisplayInfo& display);
    static std::vector<SpaceId> missionControlSpaceIDs(ProcessContext& context, const DisplayInfo& display);
    /// The same, of a list already read (none: no Spaces).
    static std::vector<SpaceId> missionControlSpaceIDs(const DisplaySpacesList* list, const DisplayInfo& display);
    static std::map<SpaceId, int> desktopNumbers(ProcessContext& context);
    /// None when the current Space is unknown or not a user Desktop.
    static std::optional<int> currentDesktopNumber(ProcessContext& context, const DisplayInfo& display);
    /// 1-based within spaceIDs; none when the current Space is unknown or not there.
    static std::optional<int> currentDesktopIndex(ProcessContext& context, const DisplayInfo& display);
    static bool displaysHaveSeparateSpaces(ProcessContext& context);
    /// "display 1 desktop 2/3"; "?" for an unknown index.
    static std::string describeDisplay(ProcessContext& context, const DisplayInfo& display);
    /// describeDisplay of every display, joined by ", ".
    static std::string displaySummary(ProcessContext& context);

    // --- Recovery observation (SpacesService+Recovery).
    /// Each display's Desktops, current Desktop and signature in one pass;
    /// whatever does not add up marks the display uncertain.
    static RecoveryObservation currentSpacesByDisplay(ProcessContext& context);
    /// "key=value" pairs in ascending key order, joined by "|".
    static std::string joinedSignatures(const std::map<std::string, std::string>& signatures);
    /// "x,y,width,height", each with a fractional part.
    static std::string boundsText(const Rect& rect);

    // --- Native full screen (SpacesService+NativeFullscreen).
    static NativeFullscreenDestinations nativeFullscreenDestinations(ProcessContext& context,
                                                                     const DisplayInfo& display);
    /// None when it cannot tell.
    static std::optional<bool> ownsNativeFullscreenSpace(ProcessContext& context, Pid pid,
                                                         const std::vector<DisplayInfo>& displays);
    /// "A:1,3|B:7": each display's Desktops and full-screen Spaces.
    static std::string topologySignature(ProcessContext& context);
};

}  // namespace kestrune
