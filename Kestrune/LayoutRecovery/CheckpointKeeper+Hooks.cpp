#include "Kestrune/LayoutRecovery/CheckpointKeeper.hpp"

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>
#include <vector>

// What scrolling, the reconcile pass and tile hosting ask of recovery, so that
// the checkpoint and the live model do not undo each other.

namespace kestrune {

void CheckpointKeeper::noteScroll(const Canvas& canvas) {
    if (manager_.recovery.applyingRecovery) return;
    std::set<std::uint32_t> ids;
    for (const auto& window : canvas.navigationOrder(currentLayoutConfiguration(manager_.settings())))
        ids.insert(window->windowID);
    LayoutRecovery::Checkpoint& saved = checkpoint();
    std::vector<LayoutRecovery::Canvas> touched;
    for (const auto& [key, recorded] : saved.canvases)
        if (std::any_of(recorded.windows.begin(), recorded.windows.end(),
                        [&](const LayoutRecovery::Window& window) { return ids.contains(window.id); }))
            touched.push_back(recorded);
    for (const LayoutRecovery::Canvas& before : touched) {
        LayoutRecovery::Canvas after = before;
        after.scrollOffset = canvas.scrollOffset();
        after.activeLane = canvas.activeLane().raw;
        for (auto& strip : after.board.lanes)
            if (const auto scroll = canvas.laneScroll.find(LaneID(strip.id)); scroll != canvas.laneScroll.end())
                strip.scrollOffset = scroll->second;
        for (const auto& [lane, window] : canvas.laneSelected) after.laneSelected[lane.raw] = window;
        saved.applyEdits(before, after);
    }
}

namespace {

// Verification acts on a pending window only on a frozen canvas whose Desktop
// is matched on its own display and that display can be trusted; asking recovery
// to hold a window it will never place would keep it unmanaged for the session.
bool verificationActs(const LayoutRecovery::Checkpoint& saved, const RecoveryState& recovery, const std::string& key,
                      const LayoutRecovery::Canvas& recorded, const LayoutRecovery::Desktop& match) {
    return saved.frozen.contains(key) && match.display == recorded.desktop.display &&
           !recovery.recoveryObservation->uncertain.contains(match.display);
}

}  // namespace

bool CheckpointKeeper::placesWindow(const std::string& display, SpaceId space, WindowNumber window) {
    const auto& recovery = manager_.recovery;
    const LayoutRecovery::Checkpoint& saved = checkpoint();
    if (recovery.recoveryUserMoves.contains(window) || !saved.pendingWindows.contains(window) ||
        !recovery.recoveryObservation)
        return false;
    if (const auto placed = recovery.recoveryPlacements.find(window);
        placed != recovery.recoveryPlacements.end() && placed->second > 1)
        return false;
    // Past its sends, or once verification could not carry it through this
    // generation (its identity unreadable, say), recovery does not take the
    // window again until the next freeze: adoption must.
    if (const auto moves = recovery.recoveryMoves.find(window);
        moves != recovery.recoveryMoves.end() && moves->second >= 2)
        return false;
    const std::string reported = std::to_string(saved.generation) + ":window:" + std::to_string(window) + ":";
    if (const auto after = recovery.recoveryReportedFailures.lower_bound(reported);
        after != recovery.recoveryReportedFailures.end() && after->starts_with(reported))
        return false;
    // Of several recorded canvases, the one of the lowest Desktop key.
    const auto holder = std::find_if(saved.canvases.begin(), saved.canvases.end(), [&](const auto& entry) {
        return std::any_of(entry.second.windows.begin(), entry.second.windows.end(),
                           [&](const LayoutRecovery::Window& w) { return w.id == window; });
    });
    if (holder == saved.canvases.end()) return false;
    const auto matched = matchCanvases();
    const auto match = matched.find(holder->first);
    if (match == matched.end()) return false;
    if (!verificationActs(saved, recovery, holder->first, holder->second, match->second)) return false;
    return match->second.display == display && match->second.id == space;
}

std::vector<WindowNumber> CheckpointKeeper::placedElsewhere(const Canvas& canvas) {
    const auto& recovery = manager_.recovery;
    if (recovery.applyingRecovery || !recovery.recoveryObservation) return {};
    const LayoutRecovery::Checkpoint& saved = checkpoint();
    // Sorted arrays, not trees: this runs for every canvas of every host-all pass.
    std::vector<WindowNumber> live(canvas.windows.size());
    std::transform(canvas.windows.begin(), canvas.windows.end(), live.begin(),
                   [](const auto& window) { return window->windowID; });
    // Mostly in order already: a strip's windows mostly stand in the order they came.
    if (!std::is_sorted(live.begin(), live.end())) std::sort(live.begin(), live.end());
    const auto isLive = [&](WindowNumber window) { return std::binary_search(live.begin(), live.end(), window); };
    std::vector<WindowNumber> elsewhere;
    const auto answer = [&] {
        std::sort(elsewhere.begin(), elsewhere.end());
        elsewhere.erase(std::unique(elsewhere.begin(), elsewhere.end()), elsewhere.end());
        return elsewhere;
    };
    for (const auto& [window, move] : recovery.recoveryUserMoves)
        if (isLive(window) && (move.desktop.display != canvas.key.displayUUID || move.desktop.id != canvas.key.spaceID))
            elsewhere.push_back(window);
    const bool anyPending =
        std::any_of(live.begin(), live.end(), [&](WindowNumber window) { return saved.pendingWindows.contains(window); });
    if (!anyPending) return answer();
    // Past its backoffs recovery neither sends nor places the window again
    // until the next freeze, and a move the user made wins over the record:
    // such a window is hosted where it is.
    const auto givenUp = [&](WindowNumber window) {
        const auto moves = recovery.recoveryMoves.find(window);
        const auto placements = recovery.recoveryPlacements.find(window);
        return (moves != recovery.recoveryMoves.end() && moves->second >= 2) ||
               (placements != recovery.recoveryPlacements.end() && placements->second > 1);
    };
    const auto matched = matchCanvases();
    for (const auto& [key, recorded] : saved.canvases) {
        const auto match = matched.find(key);
        if (match == matched.end() || !verificationActs(saved, recovery, key, recorded, match->second)) continue;
        if (match->second.display == canvas.key.displayUUID && match->second.id == canvas.key.spaceID) continue;
        for (const auto& window : recorded.windows)
            if (isLive(window.id) && saved.pendingWindows.contains(window.id) && !givenUp(window.id) &&
                !recovery.recoveryUserMoves.contains(window.id))
                elsewhere.push_back(window.id);
    }
    return answer();
}

}  // namespace kestrune
