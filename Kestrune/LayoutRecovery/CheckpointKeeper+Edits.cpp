#include "Kestrune/LayoutRecovery/CheckpointKeeper.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>
#include <vector>

namespace kestrune {

// Without references: an edit makes no identity check, creates no token and
// copies none (the merge compares every other field), so the only
// Accessibility reads here are the frames of floating windows.
std::vector<LayoutRecovery::Canvas> CheckpointKeeper::beginEdit() {
    if (manager_.recovery.applyingRecovery) return {};
    std::size_t count = 0;
    for (const auto& [key, canvas] : checkpoint().canvases) count += canvas.windows.size();
    std::vector<std::uint32_t> recorded(count);
    auto at = recorded.begin();
    for (const auto& [key, canvas] : checkpoint().canvases)
        for (const auto& window : canvas.windows) *at++ = window.id;
    if (recorded.empty()) return {};
    // Mostly in order already: a strip's windows mostly stand in the order they came.
    if (!std::is_sorted(recorded.begin(), recorded.end())) std::sort(recorded.begin(), recorded.end());
    std::vector<LayoutRecovery::Canvas> before;
    for (const auto& [key, canvas] : manager_.model.canvases) {
        const bool holds = std::any_of(canvas->windows.begin(), canvas->windows.end(), [&](const auto& window) {
            return std::binary_search(recorded.begin(), recorded.end(), window->windowID);
        });
        if (!holds) continue;
        if (auto snapshot = capture(*canvas, References::omit)) before.push_back(std::move(*snapshot));
    }
    return before;
}

// Not persisted here: the next recovery pass or freeze writes the edit.
void CheckpointKeeper::endEdit(const std::vector<LayoutRecovery::Canvas>& before) {
    if (manager_.recovery.applyingRecovery || before.empty()) return;
    for (const auto& snapshot : before) {
        const Canvas* live = liveCanvas(snapshot.desktop);
        if (!live) continue;
        if (auto after = capture(*live, References::omit)) {
            checkpoint().applyEdits(snapshot, *after);
            spare(std::move(after->windows));
        }
    }
}

void CheckpointKeeper::noteMove(WindowNumber window, SpaceId space) {
    auto& recovery = manager_.recovery;
    if (recovery.applyingRecovery || !recovery.recoveryObservation) return;
    const auto& desktops = recovery.recoveryObservation->desktops;
    const auto desktop = std::find_if(desktops.begin(), desktops.end(),
                                      [&](const LayoutRecovery::Desktop& d) { return d.id == space; });
    if (desktop == desktops.end()) return;
    recovery.recoveryUserMoves[window] = RecoveryState::UserMove{*desktop, uptime()};
    checkpoint().generation += 1;
}

void CheckpointKeeper::confirmUserMoves() {
    auto& moves = manager_.recovery.recoveryUserMoves;
    const double now = uptime();
    for (auto move = moves.begin(); move != moves.end();) {
        const WindowNumber window = move->first;
        if (confirmedOnDesktop(window, move->second.desktop.id)) {
            checkpoint().confirmMove(window, move->second.desktop);
            move = moves.erase(move);
        } else if (now - move->second.at > userMoveSeconds || windowGone(window)) {
            move = moves.erase(move);
        } else {
            ++move;
        }
    }
}

// A move given up on before it was seen to land (the user's drag carried the
// window on first) would keep the window off the strip it is in until the
// note runs out, and nothing lays that strip out then.
void CheckpointKeeper::dropMove(WindowNumber window, SpaceId space) {
    auto& moves = manager_.recovery.recoveryUserMoves;
    if (const auto move = moves.find(window); move != moves.end() && move->second.desktop.id == space) moves.erase(move);
}

// Recorded, a released window would be seated again once it shows (its
// restore from the Dock, say), although nothing manages it any more.
void CheckpointKeeper::forgetReleased(const std::set<WindowNumber>& windows) {
    LayoutRecovery::Checkpoint& saved = checkpoint();
    const std::uint64_t generation = saved.generation;
    for (WindowNumber window : windows) {
        manager_.recovery.recoveryUserMoves.erase(window);
        saved.discardWindow(window);
    }
    if (saved.generation != generation) manager_.sessionLayout().persist();
}

bool CheckpointKeeper::confirmedOnDesktop(WindowNumber window, SpaceId space) {
    if (const auto host = manager_.model.tileHosts.host(window); host && host->admitted)
        return manager_.hostMembershipVerdict(window, space) == WindowRetention::SpaceMembership::present;
    // The float host confirms no window yet: the window server's lists decide.
    ProcessContext& context = manager_.context();
    const auto spaces = context.spaceMover().bridgedSpacesForWindow(window);
    if (!spaces || std::find(spaces->begin(), spaces->end(), space) == spaces->end()) return false;
    const auto members = context.skyLight().windowsOnSpace(space, true);
    return members && std::find(members->begin(), members->end(), window) != members->end();
}

}  // namespace kestrune
