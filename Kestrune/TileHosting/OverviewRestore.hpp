#pragma once

// Taking hosted windows back after Mission Control: one restore pass over
// the hosts stamped with the current episode puts each window back into its
// container at its overview frame, hands it to the Desktop it was dragged
// to, leaves it to macOS, or gives it up; what cannot be settled yet is left
// for the next pass. Also the show pass for restored containers, the restore
// at once that undoes a failed hand-off, and the test of which hosts the
// hand-off takes. Main thread.

#include "Kestrune/TileHosting/TileHost.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class WindowManager;

class OverviewRestore {
public:
    static constexpr const char* forgetReason = "restoreTileOverviewFrames(forceEntryHome:)";

    explicit OverviewRestore(WindowManager& manager) : manager_(manager) {}

    bool pass(bool forceEntryHome);
    bool showRestored();
    bool restoreNow();
    void abandon(WindowNumber window, const std::string& reason);
    bool isCurrentHost(const TileHost& host);

private:
    enum class Outcome { settled, incomplete };
    Outcome restoreHost(WindowNumber window, bool forceEntryHome, std::int64_t generation);
    /// The target, or an outcome that ends the host's turn.
    std::optional<Outcome> chooseTarget(TileHost& host, const std::vector<SpaceId>& spaces, bool forceEntryHome,
                                        SpaceKey& target);
    void leaveToMacOS(TileHost& host, const std::vector<SpaceId>& spaces);
    bool putBack(TileHost& host);
    void hideContainer(const TileHost& host);

    WindowManager& manager_;
};

}  // namespace kestrune
