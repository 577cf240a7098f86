/*
 * Answers whether a requested strip order still suits the live desktop, applies it if so, and
 * describes a desktop's strips for the switcher and the strip order submenu. Reorder requests all
 * pass through admittedOrder, which compares the snapshot in the request with the canvas and
 * returns the full new order or nothing. The submenu builds its requests from the live canvas and
 * tests them through the same gate, so it offers only steps that would be admitted at that moment.
 * The switcher queries only read, and return nothing when strips are not usable.
 */
#include "Kestrune/Lanes/StripRequests.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Lanes/LaneLayout.hpp"

#include <algorithm>

namespace kestrune {

namespace {

// The order of the numbers counts: admittedOrder compares this list with the one in the request
// element by element.
std::vector<WindowNumber> laneWindowNumbers(const Canvas& canvas, const LaneID& lane) {
    std::vector<WindowNumber> out;
    for (const auto& window : canvas.windowsInLane(lane)) out.push_back(window->windowID);
    return out;
}

std::vector<std::string> laneTexts(const std::vector<LaneID>& lanes) {
    std::vector<std::string> out;
    out.reserve(lanes.size());
    for (const LaneID& lane : lanes) out.push_back(lane.raw);
    return out;
}

}  // namespace

std::optional<std::vector<LaneID>> StripRequests::admittedOrder(const StripReorderRequest& request, bool dragged) {
    if (!manager_.isSessionActive() || manager_.desktops.isSendingWindow) return std::nullopt;
    // The setting switches off dragging only; a menu request is still admitted.
    if (dragged && !manager_.settings().dragReorder()) return std::nullopt;
    ProcessContext& context = manager_.context();
    const auto held = manager_.model.canvases.find(request.key);
    if (held == manager_.model.canvases.end()) return std::nullopt;
    const Canvas& canvas = *held->second;
    const auto display = displayInfoForUUID(context.displayModel(), request.key.displayUUID);
    // The requested desktop must be on screen. A failed read of the current space gives an empty
    // optional, which differs from the requested one and so refuses too.
    if (!display ||
        context.skyLight().managedDisplayCurrentSpace(display->uuid) != std::optional<SpaceId>(request.key.spaceID))
        return std::nullopt;
    if (!manager_.lanesAvailable(*display) || !canvas.lanesEnabled) return std::nullopt;
    const std::vector<LaneID> occupied = canvas.occupiedLanes();
    // Both the set of strips and their order must match. A snapshot showing A, B is stale once the
    // desktop shows B, A, even with the same windows.
    if (laneTexts(occupied) != request.visible) return std::nullopt;
    // Only strips named in the request are compared. A window opened, closed or moved makes its
    // strip's list differ, and so does a swap: 4, 7 against 7, 4 is refused.
    for (const auto& [lane, members] : request.members)
        if (laneWindowNumbers(canvas, LaneID(lane)) != members) return std::nullopt;
    const auto before = request.before ? std::optional<LaneID>(LaneID(*request.before)) : std::nullopt;
    auto order = LaneLayout::reordered(canvas.laneOrder, occupied, LaneID(request.source), before);
    // Two refusals meet here: the rule yields no new order for this move, or the order would not
    // fit the windows.
    if (!order || !manager_.stripOrderFits(*order, canvas, *display)) return std::nullopt;
    return order;
}

bool StripRequests::canReorder(const StripReorderRequest& request, bool dragged) {
    return admittedOrder(request, dragged).has_value();
}

// Admission runs again here, so an earlier yes from canReorder is not relied on; the desktop may
// have changed between the question and the drop.
bool StripRequests::applyReorder(const StripReorderRequest& request, bool dragged) {
    const auto order = admittedOrder(request, dragged);
    if (!order) return false;
    const auto located = manager_.canvasAndDisplay(request.key);
    if (!located) return false;
    // The edit begins only once the request is admitted and is ended whether or not the order was
    // applied, so begin and end stay paired.
    const auto before = manager_.beginLayoutEdit();
    const bool applied = manager_.applyStripOrder(*order, *located->first, located->second, std::nullopt);
    manager_.endLayoutEdit(before);
    return applied;
}

// The first desktop that tiles the window decides the answer; if that one has no strip recorded
// for it, the search stops without looking at the others.
std::optional<StripOrderMenuState> StripRequests::menuState(WindowNumber window) {
    for (const auto& [key, canvas] : manager_.model.canvases) {
        const Canvas::WindowList tiled = canvas->tiledWindows();
        if (std::none_of(tiled.begin(), tiled.end(), [&](const auto& w) { return w->windowID == window; })) continue;
        const auto lane = canvas->laneOf.find(window);
        if (lane == canvas->laneOf.end()) return std::nullopt;
        // The snapshot is taken from the canvas that admittedOrder will compare it with, so strips
        // and members agree and the remaining checks decide.
        StripReorderRequest base;
        base.key = key;
        for (const LaneID& occupied : canvas->occupiedLanes()) {
            base.visible.push_back(occupied.raw);
            base.members[occupied.raw] = laneWindowNumbers(*canvas, occupied);
        }
        base.source = lane->second.raw;
        StripOrderMenuState state;
        // Copies: the checks may reach a pack that rewrites the canvas's tables.
        if (auto up = base.stepped(false); up && canReorder(*up, false)) state.up = std::move(up);
        // Passed as not dragged, so the submenu keeps working while drag reordering is switched
        // off.
        if (auto down = base.stepped(true); down && canReorder(*down, false)) state.down = std::move(down);
        // With neither step possible there is no state at all, not an empty one.
        if (!state.up && !state.down) return std::nullopt;
        return state;
    }
    return std::nullopt;
}

std::vector<SwitcherLane> StripRequests::switcherLanes(const std::string& displayUUID, SpaceId spaceID) {
    ProcessContext& context = manager_.context();
    const auto held = manager_.model.canvases.find(SpaceKey{displayUUID, spaceID});
    if (held == manager_.model.canvases.end()) return {};
    const Canvas& canvas = *held->second;
    const auto display = displayInfoForUUID(context.displayModel(), displayUUID);
    // Only the desktop now shown on the display has strips to report; another desktop gives an
    // empty list.
    if (!display || context.skyLight().managedDisplayCurrentSpace(display->uuid) != std::optional<SpaceId>(spaceID))
        return {};
    if (!manager_.lanesAvailable(*display) || !canvas.lanesEnabled) return {};
    std::vector<SwitcherLane> out;
    for (const LaneID& lane : canvas.occupiedLanes()) {
        SwitcherLane record;
        record.id = lane.raw;
        record.name = manager_.laneTag(lane, canvas).name;
        record.windowIDs = laneWindowNumbers(canvas, lane);
        if (const auto own = canvas.laneCentering.find(lane); own != canvas.laneCentering.end())
            record.centeringOverride = own->second;
        // The override stays empty for a strip without its own mode, while the effective mode is
        // always filled, from the global setting if need be. The two fields let the reader tell an
        // inherited mode from a chosen one.
        record.effectiveCentering = record.centeringOverride.value_or(manager_.settings().centering());
        out.push_back(std::move(record));
    }
    return out;
}

// Unlike switcherLanes, this does not ask for the desktop to be on screen, so desktops in the
// background get indexes too.
std::map<WindowNumber, std::int64_t> StripRequests::laneIndexByWindow(const std::string& displayUUID, SpaceId spaceID,
                                                                      const std::vector<SwitcherWindow>& windows) {
    ProcessContext& context = manager_.context();
    const auto display = displayInfoForUUID(context.displayModel(), displayUUID);
    if (!display) return {};
    const auto held = manager_.model.canvases.find(SpaceKey{displayUUID, spaceID});
    if (held == manager_.model.canvases.end()) return {};
    const Canvas& canvas = *held->second;
    if (!manager_.lanesAvailable(*display) || !canvas.lanesEnabled) return {};
    const std::vector<LaneID> occupied = canvas.occupiedLanes();
    if (occupied.size() < 2) return {};
    // Remembers which process the switcher listed for each number. If a number appears twice,
    // emplace keeps the first process.
    std::map<WindowNumber, Pid> listed;
    for (const SwitcherWindow& window : windows) listed.emplace(window.windowID, window.app.pid);
    std::map<WindowNumber, std::int64_t> out;
    // The index counts occupied strips only. If A, B and C are in order and B is empty, the
    // windows of C get 1, not 2.
    for (std::size_t index = 0; index < occupied.size(); ++index)
        for (const auto& window : canvas.windowsInLane(occupied[index])) {
            // A number the system handed to another application's window is not this one.
            const auto found = listed.find(window->windowID);
            if (found != listed.end() && found->second == window->pid)
                out[window->windowID] = static_cast<std::int64_t>(index);
        }
    return out;
}

}  // namespace kestrune
