#pragma once

// Adding and removing a user Desktop the way a user does: wake Mission
// Control with the Dock's notification, press its own controls found in its
// accessibility tree, then poll the window server until the change shows.
// Also whether Mission Control is open. Main thread; the Desktop operations
// are tasks on the main queue that give it up for 20 ms between polls, each
// step within its time limit on the uptime clock. Cancelling one neither ends
// it nor shortens its pauses: stopping half-way would leave Mission Control open.

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Platform/Queue/Task.hpp"

#include <optional>
#include <vector>

namespace kestrune {

struct SpaceCreator {
    static constexpr const char* exposeAwake = "com.apple.expose.awake";
    static constexpr double pollPause = 0.02;

    /// The new Desktop's Space id; none when no Desktop was confirmed.
    static Task<std::optional<SpaceId>> createDesktopInMissionControl(ProcessContext& context, DisplayInfo display);
    /// True only when the removal is confirmed.
    static Task<bool> removeDesktopInMissionControl(ProcessContext& context, DisplayInfo display, SpaceId space);
    /// None when it cannot tell.
    static std::optional<bool> isMissionControlShowing(ProcessContext& context);

    /// Once per process; logs its WARN line when the call is nowhere.
    static bool resolveCoreDockSendNotification(ProcessContext& context);
    static std::optional<AXElement> addDesktopButton(ProcessContext& context, const DisplayInfo& display);
    static std::optional<std::vector<AXElement>> desktopTiles(ProcessContext& context, const DisplayInfo& display);
    static std::optional<AXElement> removableTile(ProcessContext& context, const DisplayInfo& display, SpaceId space);
    /// Sends the toggle once when the shield is on screen.
    static void dismissMissionControlIfShown(ProcessContext& context);
};

}  // namespace kestrune
