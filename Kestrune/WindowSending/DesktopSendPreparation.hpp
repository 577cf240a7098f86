#pragma once

// What every desktop send of a managed window does before its mover runs:
// the group check, the send lock test, the refusals that need no words,
// the release from the tile host and the float host, the arrival record and
// the end of the window's Smart Strip claim; and the undo of the records
// when the send stops after them. Main thread only.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/ManagedWindow/ManagedWindow.hpp"

#include <optional>

namespace kestrune {

class WindowManager;

class DesktopSendPreparation {
public:
    explicit DesktopSendPreparation(WindowManager& manager) : manager_(manager) {}

    /// False when a step refuses; only the group note and a send in flight say so.
    bool prepare(ManagedWindow& window, const SpaceKey& from, SpaceId target,
                 const std::optional<SpaceKey>& followTarget);
    /// Forgets the arrival and the float host's record of the window; it
    /// stays out of its hosts until the next layout pass.
    void undo(WindowNumber window);
    /// The Smart Strip's claim on a window the user moved by hand.
    void endSmartClaim(WindowNumber window);
    /// Logs and answers true while a send is in flight.
    bool sendInFlight();

private:
    WindowManager& manager_;
};

}  // namespace kestrune
