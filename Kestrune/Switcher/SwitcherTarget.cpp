/*
 * Flattens a snapshot's monitors and desktops into one list of targets, each a copy of its window
 * plus the place where it was found. A desktop's placed windows first go through the preview
 * board's row grouping, so the list follows its rows; minimized and unplaced windows skip that
 * step and keep the snapshot's order. Nothing is merged or filtered on the way.
 */
#include "Kestrune/Switcher/SwitcherTarget.hpp"

#include "KestruneRules/Minimap/DesktopPreviewBoard.hpp"

namespace kestrune {

std::vector<SwitcherTarget> SwitcherTarget::targets(const SwitcherSnapshot& snapshot,
                                                    const std::map<WindowNumber, std::int64_t>& laneRows) {
    std::vector<SwitcherTarget> out;
    std::size_t count = 0;
    for (const SwitcherMonitor& monitor : snapshot.monitors) {
        count += monitor.unplaced.size();
        for (const SwitcherDesktop& desktop : monitor.desktops) count += desktop.windows.size() + desktop.minimized.size();
    }
    // The count covers every window added below, so the list gets its full size once and the
    // targets are not moved again while it grows.
    out.reserve(count);
    // The rows are made of the windows' addresses, so a window is copied once, into its target.
    const auto laneOf = [&laneRows](const SwitcherWindow* window) -> std::optional<std::int64_t> {
        // A window missing from the map has no row, rather than row 0, which could mix it into a
        // real lane.
        if (auto at = laneRows.find(window->windowID); at != laneRows.end()) return at->second;
        return std::nullopt;
    };
    std::vector<const SwitcherWindow*> listed;
    for (const SwitcherMonitor& monitor : snapshot.monitors) {
        for (const SwitcherDesktop& desktop : monitor.desktops) {
            const auto add = [&](const SwitcherWindow& window) {
                out.push_back(SwitcherTarget{
                    .window = window,
                    .display = monitor.display,
                    .monitorIndex = monitor.index,
                    .desktopIndex = desktop.isFullscreen ? std::nullopt : std::optional(desktop.index),
                    .spaceID = desktop.spaceID,
                    .desktopIsCurrent = desktop.isCurrent,
                    .isFullscreen = desktop.isFullscreen,
                    .exact = false,
                });
            };
            // The pointers lead into the snapshot, which outlives the loop; only the vector is
            // reused from desktop to desktop.
            listed.clear();
            for (const SwitcherWindow& window : desktop.windows) listed.push_back(&window);
            for (const auto& row : DesktopPreviewBoard::rows(listed, laneOf))
                for (const SwitcherWindow* window : row) add(*window);
            for (const SwitcherWindow& window : desktop.minimized) add(window);
        }
        // An unplaced window is tied to a monitor alone, so its Desktop number and Space stay
        // empty.
        for (const SwitcherWindow& window : monitor.unplaced)
            out.push_back(SwitcherTarget{.window = window,
                                         .display = monitor.display,
                                         .monitorIndex = monitor.index,
                                         .desktopIndex = std::nullopt,
                                         .spaceID = std::nullopt,
                                         .desktopIsCurrent = false,
                                         .isFullscreen = false,
                                         .exact = false});
    }
    return out;
}

}  // namespace kestrune
