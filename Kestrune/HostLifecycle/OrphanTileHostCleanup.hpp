#pragma once

// The orphan tile-host cleanup pass: finds host Spaces that no live host of
// this process uses (left by a crash, a kill or a failed hand-back, or by an
// earlier pass), adopts those the ledger does not name, hands their windows
// back and destroys them (StaleTileHostCleanup), and retries on its own
// schedule until nothing owned is left. While hosts stay unresolved, or the
// window server's Space list cannot be read, tile placement stays off. At
// most one retry is scheduled at a time; each pass cancels it first.
// Main thread.

#include "Platform/Host/Identifiers.hpp"

#include <set>
#include <string>

namespace kestrune {

class WindowManager;

class OrphanTileHostCleanup {
public:
    /// The retry guard's delay.
    static constexpr double guardRetrySeconds = 1.0;
    /// The retry while destructions are pending and the attempts' rule has none.
    static constexpr double pendingFallbackSeconds = 30.0;

    explicit OrphanTileHostCleanup(WindowManager& manager) : manager_(manager) {}

    void adoptOrphanTileHosts(bool forceScratchpadCleanup);
    void ensureOrphanCleanupScheduled();
    void scheduleTileCleanupRetry(double delay);
    void reportScratchpadHandBackExhausted();

    /// The start of every tile host's name.
    static std::string hostPrefix();

private:
    /// The names of this process's hosts, the scratchpad's included.
    std::set<std::string> liveNames();
    /// What an earlier launch left of the zoom overview, stack chrome and drag cue.
    void clearLaunchLeftovers();

    WindowManager& manager_;
};

}  // namespace kestrune
