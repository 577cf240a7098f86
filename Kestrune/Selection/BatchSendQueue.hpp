#pragma once

// Sending a selection to another display or desktop. Display sends go out
// at once; desktop sends are refused while another is in flight, so several
// windows bound for a desktop wait in `NotesState::pendingBatchSends` and
// leave one at a time, at least `drainDelay` apart. A send lock that never
// clears ends the queue after `busyAttempts` waits. Main thread only.

#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrune {

class WindowManager;

class BatchSendQueue {
public:
    static constexpr double drainDelay = 0.28;
    /// Busy attempts tolerated; the next one in a row abandons the queue.
    static constexpr std::int64_t busyAttempts = 12;

    explicit BatchSendQueue(WindowManager& manager) : manager_(manager) {}

    void toAdjacentDisplay(WindowNumber anchor, std::int64_t offset);
    void toDisplay(WindowNumber anchor, const std::string& displayUUID);
    void toSpace(WindowNumber anchor, SpaceId space);
    /// A drop on a Desktop of a display; `current`: whether the caller saw it as that display's current one.
    void toDisplayDesktop(WindowNumber anchor, SpaceId space, const std::string& displayUUID, bool current);
    /// The switcher's drop of its own ids; true when the first window was dropped.
    bool switcherDrop(const std::vector<WindowNumber>& ids, SpaceId space, const std::vector<WindowNumber>& order);
    /// Sends the next entry, or counts a busy attempt while a send is in flight.
    void drain();
    /// One drain `drainDelay` from now; a pending one is replaced.
    void scheduleDrain();

private:
    /// The targets group rules let leave their Desktop (the note shown when not).
    std::vector<WindowNumber> leavingTargets(WindowNumber anchor);
    void queue(const std::vector<WindowNumber>& ids, SpaceId space);

    WindowManager& manager_;
};

}  // namespace kestrune
