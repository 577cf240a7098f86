#include "Kestrune/TileHosting/EdgeZonePublisher.hpp"

#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Lanes/LaneResizeZone.hpp"
#include "KestruneRules/Pointer/ResizeEdgeZone.hpp"

namespace kestrune {

namespace {

using FloatInputs = std::map<WindowNumber, TileHostingState::FloatInput>;

bool sameObject(const std::weak_ptr<ManagedWindow>& a, const std::weak_ptr<ManagedWindow>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

bool floatInputsUnchanged(const FloatInputs& stored, const FloatInputs& fresh) {
    if (stored.size() != fresh.size()) return false;
    for (const auto& [window, input] : fresh) {
        const auto found = stored.find(window);
        if (found == stored.end() || !sameObject(found->second.window, input.window)) return false;
        if (found->second.frame != input.frame) return false;
    }
    return true;
}

struct VisibleTile {
    std::shared_ptr<ManagedWindow> window;
    TileHost host;
    Rect visible;
};

}  // namespace

void EdgeZonePublisher::publish() {
    WindowManager& manager = manager_;
    ProcessContext& context = manager.context();
    OperationLabelScope label(context.operationLabels(), "edge zones");
    TileHostingState& state = manager.tileHosting;
    Host& host = context.host();
    const StripLayout::Configuration layout = currentLayoutConfiguration(manager.settings());

    std::vector<EdgeZone> edges;
    std::vector<TitleZone> titles;
    std::map<WindowNumber, Rect> chordWindows;
    FloatInputs floatInputs;

    for (const DisplayInfo& listed : DisplayInfo::all(context.displayModel())) {
        if (state.tilingPaused || !manager.isSessionActive() || !manager.tileHostingAvailable()) continue;
        if (manager.tileSpaceSwitches().count(listed.uuid) || state.tileOverviewHeld) continue;
        if (manager.zoomOverviewActive()) continue;
        const auto display = displayInfoForUUID(context.displayModel(), listed.uuid);
        if (!display) continue;
        const auto current = manager.currentCanvas(*display);
        if (!current) continue;
        const Canvas& canvas = *current->first;
        const Rect full = display->frameFull;

        for (const auto& window : canvas.floatingWindows())
            floatInputs.insert_or_assign(window->windowID,
                                         TileHostingState::FloatInput{window, window->lastManagedRect});

        const bool banded = canvas.lanesEnabled && canvas.laneOrder.size() >= 2;
        const auto inBand = [&](const ManagedWindow& window, Rect rect) {
            if (!banded) return rect;
            const auto lane = canvas.laneOf.find(window.windowID);
            const LaneID id = lane == canvas.laneOf.end() ? LaneID::defaultLane() : lane->second;
            if (const auto band = laneBands(canvas, id, *display, layout)) rect = rect.intersection(*band);
            return rect;
        };
        const bool titlesShown =
            !manager.chordDrag() && !manager.drag.nativeEdgeDrag && !manager.drag.nativeChordShift;
        std::optional<bool> buttonDown;

        const auto tiled = canvas.tiledWindows();
        std::vector<VisibleTile> visible;
        for (const auto& window : tiled) {
            const auto found = manager.model.tileHosts.find(window->windowID);
            if (found == manager.model.tileHosts.end()) continue;
            TileHost& tileHost = found->second;
            if (!tileHost.admitted || tileHost.exclusive || tileHost.hidden || tileHost.retainedForSpaceSwitch) continue;
            if (tileHost.resizing) {
                if (!buttonDown) buttonDown = host.graphics().pressedMouseButtons() != 0;
                if (*buttonDown) continue;
            }
            const auto& stacked = window->stackPresentation;
            const Rect shape = stacked && stacked->visible ? *stacked->visible : tileHost.shape.value_or(tileHost.clip);
            const Rect seen = inBand(*window, tileHost.presented.intersection(shape)).intersection(full);
            visible.push_back(VisibleTile{window, tileHost, seen});

            if (!titlesShown) continue;
            const Size nativeSize = tileHost.native.size;
            if (tileHost.titleAreaReadSize != std::optional(nativeSize)) {
                tileHost.titleAreas = context.axClient().titleBarDragAreas(tileHost.element, tileHost.native);
                tileHost.titleAreaReadSize = nativeSize;
            }
            const Rect clip = tileHost.shape.value_or(tileHost.clip);
            for (const Rect& area : tileHost.titleAreas) {
                const Rect zone = area.offsetBy(tileHost.presented.minX(), tileHost.presented.minY())
                                      .intersection(full)
                                      .intersection(clip);
                if (!zone.isEmpty()) titles.push_back(TitleZone{zone, window->windowID, tileHost.space});
            }
        }

        std::map<const ManagedWindow*, Rect> visibleOf;
        for (const VisibleTile& tile : visible) visibleOf.emplace(tile.window.get(), tile.visible);
        const auto focused = canvas.focusedWindow();
        const bool laneEdges = banded && manager.lanesAvailable(*display) && display->mainAxis.isHorizontal();
        for (const VisibleTile& tile : visible) {
            if (tile.visible.isEmpty()) continue;
            const WindowNumber wid = tile.window->windowID;
            chordWindows[wid] = tile.visible;
            // The neighbour walk: every other tile, seen or not, once per tile.
            std::vector<Rect> neighbors;
            neighbors.reserve(tiled.size());
            for (const auto& other : tiled) {
                if (other == tile.window) continue;
                if (const auto seen = visibleOf.find(other.get()); seen != visibleOf.end()) {
                    neighbors.push_back(seen->second);
                    continue;
                }
                const auto otherHost = manager.model.tileHosts.find(other->windowID);
                if (otherHost != manager.model.tileHosts.end() && otherHost->second.hidden) {
                    neighbors.push_back(Rect::null());
                    continue;
                }
                neighbors.push_back(inBand(*other, other->lastManagedRect.value_or(Rect::null())).intersection(full));
            }
            const auto& stacked = tile.window->stackPresentation;
            const std::optional<Rect> shown = stacked && stacked->visible ? stacked->visible : tile.host.shape;
            const bool vertical = !display->mainAxis.isHorizontal();
            for (const bool leading : {true, false})
                if (const auto rect = ResizeEdgeZone::mainEdge(tile.host.presented, shown, display->mainAxis, leading,
                                                               full, neighbors))
                    edges.push_back(EdgeZone{*rect, wid, leading, vertical, false});
            if (laneEdges && focused == tile.window && !canvas.stackOf.count(wid)) {
                std::vector<Rect> sides;
                for (const EdgeZone& zone : edges)
                    if (zone.wid == wid) sides.push_back(zone.rect);
                if (const auto rect = LaneResizeZone::bottomEdge(tile.host.presented, full,
                                                                 manager.settings().innerGap(), sides, neighbors))
                    edges.push_back(EdgeZone{*rect, wid, false, false, true});
            }
        }
    }

    // Covers are read again only when the floats or their managed frames changed.
    std::vector<Rect> covers;
    if (state.edgeFloatInputs && floatInputsUnchanged(*state.edgeFloatInputs, floatInputs)) {
        covers = state.edgeCovers;
    } else {
        for (const auto& [window, _] : floatInputs)
            if (const auto bounds = manager.windowServerBounds(window)) covers.push_back(*bounds);
        if (covers.size() == floatInputs.size()) state.edgeFloatInputs = std::move(floatInputs);
        else state.edgeFloatInputs.reset();
    }

    if (edges == state.edgeZones && chordWindows == state.edgeChordWindows && titles == state.titleZones &&
        covers == state.edgeCovers)
        return;
    state.edgeZones = std::move(edges);
    state.edgeChordWindows = std::move(chordWindows);
    state.titleZones = std::move(titles);
    state.edgeCovers = std::move(covers);
    if (const auto& changed = manager.collaborators.onEdgeZonesChanged)
        changed(state.edgeZones, state.edgeChordWindows, state.titleZones, state.edgeCovers);
}

}  // namespace kestrune
