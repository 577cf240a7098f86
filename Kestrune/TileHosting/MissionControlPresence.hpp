#pragma once

// The process-wide record of Mission Control being open, written at every
// open and close the overlay reports. Main thread.

namespace kestrune {

struct MissionControlPresence {
    bool isOpen = false;
    /// System uptime of the last change.
    double changedAt = 0;
    friend bool operator==(const MissionControlPresence&, const MissionControlPresence&) = default;
};

}  // namespace kestrune
