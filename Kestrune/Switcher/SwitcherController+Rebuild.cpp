/*
 * Edits a captured snapshot in place, works out the model's lookup tables from it, then hands both
 * to the model. The order of the steps matters: utility windows and windows claimed by a canvas
 * are put on their desktops first, so the pass over desktops sees them, and the float scope
 * filters afterwards. The snapshot is moved into the model near the end, and the jump labels are
 * refreshed once everything else is in place.
 */
#include "Kestrune/Switcher/SwitcherController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "Kestrune/SwitcherSnapshot/SwitcherCaptureModes.hpp"

#include <algorithm>
#include <limits>
#include <utility>

// The switcher's rebuild: a captured snapshot edited in place (the program's
// utility windows, snooze deadlines, windows placed by their tile host, each
// desktop's strip order) and turned into the model's targets, lanes, preview
// rows, group locations and the sets of what may be dragged, reordered,
// floats or may be closed.

namespace kestrune {
namespace {

template <class Answer, class Callback, class... Args>
Answer rebuildAsk(const Callback& callback, Args&&... args) {
    // A callback that isn't set answers with an empty value, so callers treat "not set" and
    // "nothing to report" alike.
    if (!callback) return Answer{};
    return callback(std::forward<Args>(args)...);
}

// The windows with a place in `order` by that place (the first, for one
// listed twice), then the others as they were. Each window's place is looked
// up once and the windows are moved once.
void rebuildCanvasOrder(std::vector<SwitcherWindow>& windows, const std::vector<WindowNumber>& order) {
    // emplace keeps the first place of a repeated window. With order 7, 3, 7 and windows 5, 3, 7,
    // the ranks are 7 at 0 and 3 at 1, and 5 is unranked; the pairs sort to 7, 3, 5.
    std::map<WindowNumber, std::size_t> rank;
    for (std::size_t i = 0; i < order.size(); ++i) rank.emplace(order[i], i);
    constexpr std::size_t unranked = std::numeric_limits<std::size_t>::max();
    std::vector<std::pair<std::size_t, std::size_t>> places;
    places.reserve(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const auto at = rank.find(windows[i].windowID);
        places.emplace_back(at == rank.end() ? unranked : at->second, i);
    }
    // The index breaks ties, as a stable sort keeps them.
    std::sort(places.begin(), places.end());
    std::vector<SwitcherWindow> sorted;
    sorted.reserve(windows.size());
    // Each index occurs once in places, so no window is moved from twice.
    for (const auto& [place, index] : places) sorted.push_back(std::move(windows[index]));
    windows = std::move(sorted);
}

}  // namespace

void SwitcherController::refreshSnapshot(bool keep) {
    SwitcherSnapshot snapshot;
    // Without a context the snapshot stays empty and is still passed on, so the model is loaded
    // with no windows. Locking the weak pointer gives null, where shared_from_this would throw, if
    // no shared pointer owns the controller.
    if (context_) snapshot = SwitcherSnapshot::capture(*context_, SwitcherCaptureModes::switcher(weak_from_this().lock()));
    rebuild(std::move(snapshot), keep);
}

void SwitcherController::rebuild(SwitcherSnapshot snapshot, bool keep) {
    // The program's own windows.
    const std::vector<KestruneUtilityWindow> utilities = rebuildAsk<std::vector<KestruneUtilityWindow>>(utilityWindows);
    // Comes before the callbacks that receive desktop.windows, so that they see the utility
    // windows too. Without a context these windows carry a default RunningApp.
    insertUtilityWindows(utilities, snapshot, context_ ? context_->host().workspace().currentApplication() : RunningApp{});

    // Snooze deadlines, on minimized windows only.
    if (snoozedDeadline) {
        const auto stamp = [&](SwitcherWindow& window) {
            window.snoozedUntil = snoozedDeadline(window.windowID, window.app.pid);
        };
        for (SwitcherMonitor& monitor : snapshot.monitors) {
            for (SwitcherDesktop& desktop : monitor.desktops)
                for (SwitcherWindow& window : desktop.minimized) stamp(window);
            for (SwitcherWindow& window : monitor.unplaced)
                if (window.minimized) stamp(window);
        }
    }

    refreshGroupPresentation();

    // A window the capture left on no desktop that a canvas tiles goes to that canvas's desktop.
    if (canvasHome) {
        for (SwitcherMonitor& monitor : snapshot.monitors) {
            std::vector<SwitcherWindow> unplaced;
            // The windows that stay are gathered in a new list, so nothing is erased from the one
            // being walked. The home desktop may belong to another monitor, which moves the window
            // across displays. Minimized windows, and those whose key matches no desktop in the
            // snapshot, stay unplaced.
            for (SwitcherWindow& window : monitor.unplaced) {
                SwitcherDesktop* home = nullptr;
                if (!window.minimized)
                    if (const auto key = canvasHome(window.windowID)) {
                        auto owner = std::find_if(snapshot.monitors.begin(), snapshot.monitors.end(),
                                                  [&](const SwitcherMonitor& m) { return m.display.uuid == key->displayUUID; });
                        if (owner != snapshot.monitors.end()) {
                            auto desktop = std::find_if(owner->desktops.begin(), owner->desktops.end(),
                                                        [&](const SwitcherDesktop& d) { return d.spaceID == key->spaceID; });
                            if (desktop != owner->desktops.end()) home = &*desktop;
                        }
                    }
                if (home) {
                    home->windows.push_back(std::move(window));
                } else {
                    unplaced.push_back(std::move(window));
                }
            }
            monitor.unplaced = std::move(unplaced);
        }
    }

    // Without a context there are no settings to read, and drag reordering counts as on.
    const bool dragReorder =
        !context_ ||
        Settings(context_->sharedConfigStore(), context_->host().defaults().userDefaults().standard()).dragReorder();
    std::map<SpaceId, std::vector<SwitcherLane>> lanes;
    std::map<WindowNumber, std::int64_t> rows;
    std::set<WindowNumber> floating;
    // Utility windows count as floating from the start, whatever the canvas reports.
    for (const KestruneUtilityWindow& window : utilities) floating.insert(window.id);
    std::set<WindowNumber> draggable;
    std::set<SpaceId> reorderable;
    std::set<SpaceId> closable;
    for (SwitcherMonitor& monitor : snapshot.monitors) {
        for (SwitcherDesktop& desktop : monitor.desktops) {
            // Full-screen desktops get no lanes, preview rows or strip order, and add nothing to
            // the sets for dragging, reordering or closing.
            if (desktop.isFullscreen) continue;
            const SpaceKey key{monitor.display.uuid, desktop.spaceID};
            if (auto desktopLanes = rebuildAsk<std::vector<SwitcherLane>>(canvasLanes, key); !desktopLanes.empty())
                lanes[desktop.spaceID] = std::move(desktopLanes);
            // A later desktop's row wins.
            for (const auto& [window, row] :
                 rebuildAsk<std::map<WindowNumber, std::int64_t>>(previewLaneRows, desktop.windows, key))
                rows[window] = row;
            // Has to come before the count of movable windows below, which leaves floating ones
            // out.
            for (WindowNumber window : rebuildAsk<WindowIDs>(canvasFloats, key)) floating.insert(window);
            if (closableWindowCount && closableWindowCount(monitor.display.uuid, desktop.spaceID) > 0)
                closable.insert(desktop.spaceID);
            // Comes after the preview rows were asked for, so that callback saw the windows in
            // their earlier order. An empty answer leaves the desktop as it was.
            if (const WindowIDs order = rebuildAsk<WindowIDs>(canvasOrder, key); !order.empty())
                rebuildCanvasOrder(desktop.windows, order);
            if (!dragReorder) continue;
            // A desktop is reorderable only with two or more movable windows. With three windows,
            // one a utility and one floating, movable ends at 1: the third can be dragged, but the
            // desktop is not reorderable.
            std::size_t movable = 0;
            for (const SwitcherWindow& window : desktop.windows) {
                if (window.isUtility || window.minimized || floating.contains(window.windowID)) continue;
                draggable.insert(window.windowID);
                ++movable;
            }
            if (movable > 1) reorderable.insert(desktop.spaceID);
        }
        // Windows on no desktop can be dragged too, unless minimized; they make no space
        // reorderable.
        if (dragReorder)
            for (const SwitcherWindow& window : monitor.unplaced)
                if (!window.minimized) draggable.insert(window.windowID);
    }

    // The float switcher lists the scope's windows only.
    model.floatsOnly = static_cast<bool>(floatScope);
    // Windows are filtered before desktops, so a desktop that lost its last one is dropped with
    // them. Monitors stay even when no desktop is left. Without a scope, empty desktops are kept.
    if (floatScope) {
        const std::set<WindowNumber> scope = floatScope();
        const auto outside = [&](const SwitcherWindow& window) { return !scope.contains(window.windowID); };
        for (SwitcherMonitor& monitor : snapshot.monitors) {
            for (SwitcherDesktop& desktop : monitor.desktops) {
                std::erase_if(desktop.windows, outside);
                std::erase_if(desktop.minimized, outside);
            }
            std::erase_if(monitor.desktops,
                          [](const SwitcherDesktop& desktop) { return desktop.windows.empty() && desktop.minimized.empty(); });
            std::erase_if(monitor.unplaced, outside);
        }
    }

    std::map<WindowNumber, WindowGroups::Location> locations;
    // Runs after the scope filter, so only windows still listed are looked up. A window listed
    // twice keeps its first location.
    if (groupLocation) {
        const auto locate = [&](const SwitcherWindow& window) {
            if (locations.contains(window.windowID)) return;
            if (auto location = groupLocation(window.windowID)) locations.emplace(window.windowID, std::move(*location));
        };
        for (const SwitcherMonitor& monitor : snapshot.monitors) {
            for (const SwitcherDesktop& desktop : monitor.desktops) {
                for (const SwitcherWindow& window : desktop.windows) locate(window);
                for (const SwitcherWindow& window : desktop.minimized) locate(window);
            }
            for (const SwitcherWindow& window : monitor.unplaced) locate(window);
        }
    }
    model.groupLocations = std::move(locations);
    model.previewLaneRows = std::move(rows);

    // Either branch moves the snapshot away, so nothing below may read it; the tables assigned
    // next were all computed beforehand.
    if (keep) {
        model.reloadTargets(std::move(snapshot));
    } else {
        model.loadSnapshot(std::move(snapshot));
    }

    model.lanes = std::move(lanes);
    model.reorderableSpaces = std::move(reorderable);
    model.draggableWindowIDs = std::move(draggable);
    model.floatingIDs = std::move(floating);
    // With the float scope on, no space is offered as closable, whatever was collected above.
    model.closableSpaces = model.floatsOnly ? std::set<SpaceId>{} : std::move(closable);
    refreshJumpLabels();
}

void SwitcherController::insertUtilityWindows(const std::vector<KestruneUtilityWindow>& windows,
                                              SwitcherSnapshot& snapshot, const RunningApp& ownApp) {
    for (const KestruneUtilityWindow& utility : windows) {
        // A utility window goes on the current desktop of the monitor its frame belongs to. If the
        // snapshot has no monitors, or that monitor has no current desktop, the window is left
        // out.
        const auto monitor = monitorIndex(utility.frame, snapshot);
        if (!monitor) continue;
        auto& desktops = snapshot.monitors[*monitor].desktops;
        auto current = std::find_if(desktops.begin(), desktops.end(), [](const SwitcherDesktop& d) { return d.isCurrent; });
        if (current == desktops.end()) continue;
        SwitcherWindow window;
        window.app = ownApp;
        window.windowID = utility.id;
        window.title = utility.title;
        window.appName = utility.appName;
        window.icon = utility.icon;
        window.width = utility.frame.size.width;
        window.height = utility.frame.size.height;
        // This flag keeps the window out of the draggable set and the movable count in rebuild.
        window.isUtility = true;
        current->windows.push_back(std::move(window));
    }
}

std::optional<std::size_t> SwitcherController::monitorIndex(const Rect& frame, const SwitcherSnapshot& snapshot) {
    if (snapshot.monitors.empty()) return std::nullopt;
    // The monitor containing the frame's centre wins outright, even if another one shares more of
    // its area.
    const Point centre{frame.midX(), frame.midY()};
    for (std::size_t i = 0; i < snapshot.monitors.size(); ++i)
        if (snapshot.monitors[i].display.frameFull.contains(centre)) return i;
    std::size_t best = 0;
    // Starting below zero lets the first monitor win when nothing overlaps, and the strict
    // comparison keeps the earlier one on a tie. With screens spanning x 0 to 1000 and 1200 to
    // 2200, a frame from 900 to 1400 has its centre at 1150, in the gap; it overlaps them by 100
    // and 200, so at equal heights index 1 is returned.
    double bestArea = -1;
    for (std::size_t i = 0; i < snapshot.monitors.size(); ++i) {
        const Rect overlap = frame.intersection(snapshot.monitors[i].display.frameFull);
        const double area = overlap.isNull() ? 0 : overlap.width() * overlap.height();
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    return best;
}

}  // namespace kestrune
