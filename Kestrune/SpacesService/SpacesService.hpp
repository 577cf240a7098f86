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

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct SpacesService {
    static std::vector<SpaceId> spaceIDs(ProcessContext& context, const DisplayInfo& display);
    static std::vector<SpaceId> missionControlSpaceIDs(ProcessContext& context, const DisplayInfo& display);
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
};

}  // namespace kestrune
