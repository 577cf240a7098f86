#include "Kestrune/TileHosting/EdgeZonePublisher.hpp"

#include "Kestrune/Canvas/WindowClass.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Lanes/LaneResizeZone.hpp"
#include "KestruneRules/Pointer/ResizeEdgeZone.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>
#include <span>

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

// A tile its host shows on the display. The host is the registry's own
// entry: nothing is added to or removed from the registry while the zones
// are computed.
using VisibleTile = TileHostingState::EdgeZoneWork::Tile;
// A tile as a neighbour of the others: its place among the strip's tiled
// windows and its rectangle. A tile that shows nothing stands as none.
using Neighbour = std::pair<std::size_t, Rect>;
using Span = TileHostingState::EdgeZoneWork::Span;

// A tile's main edges are narrowed or covered only by tiles within twice the
// zone's outer reach of its own main extent (`ResizeEdgeZone::mainEdge`); the
// neighbours are sorted once by their main start, so each tile looks at those
// near it and not at the whole strip. The edge rule reads them in any order.
class NearEdgeNeighbours {
public:
    /// `order` is storage kept for it.
    NearEdgeNeighbours(const std::vector<Neighbour>& neighbours, const Axis& axis, std::vector<Span>& order)
        : neighbours_(neighbours), axis_(axis), order_(order) {
        order_.clear();
        order_.reserve(neighbours.size());
        for (std::size_t at = 0; at < neighbours.size(); ++at) {
            // Some are the null rectangle of a host hidden.
            const Rect& rect = neighbours[at].second;
            if (rect.size.width == 0 || rect.size.height == 0 || rect.isEmpty()) continue;
            const Rect standard = rect.standardized();
            order_.push_back({axis.mainMin(standard), axis.mainMax(standard), at});
            longest_ = std::max(longest_, axis.mainMax(standard) - axis.mainMin(standard));
        }
        std::sort(order_.begin(), order_.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
    }
    /// The neighbours of the tile at `self` whose main extent meets `window`'s widened by the reach.
    void near(const Rect& window, std::size_t self, std::vector<Rect>& out) const {
        out.clear();
        const Rect standard = window.standardized();
        const double low = axis_.mainMin(standard) - reach, high = axis_.mainMax(standard) + reach;
        auto at = std::lower_bound(order_.begin(), order_.end(), low - longest_,
                                   [](const Span& span, double value) { return span.start < value; });
        for (; at != order_.end() && at->start <= high; ++at)
            if (neighbours_[at->at].first != self && at->end >= low) out.push_back(neighbours_[at->at].second);
    }

private:
    // Past the rule's reach (twice the outer band, and the inner part), with a point to spare.
    static constexpr double reach = 2 * (ResizeEdgeZone::outside + ResizeEdgeZone::inside) + 1;
    const std::vector<Neighbour>& neighbours_;
    const Axis& axis_;
    std::vector<Span>& order_;
    double longest_ = 0;
};

// Whether a rectangle of finite, non-negative size lies a point or more
// beside the display's full frame along either axis: nothing within the one
// meets the other. Asked of most hosts of a strip, so the frame is looked at once.
class BesideDisplay {
public:
    explicit BesideDisplay(const Rect& full) : full_(full), plain_(plain(full)) {}
    bool operator()(Point origin, Size size) const {
        if (!plain_ || !plain(Rect(origin, size))) return false;
        return origin.x + size.width + 1 <= full_.origin.x || full_.origin.x + full_.size.width + 1 <= origin.x ||
               origin.y + size.height + 1 <= full_.origin.y || full_.origin.y + full_.size.height + 1 <= origin.y;
    }

private:
    static bool plain(const Rect& r) {
        return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
               std::isfinite(r.size.height) && r.size.width >= 0 && r.size.height >= 0;
    }
    Rect full_;
    bool plain_ = false;
};

// A title bar is laid out along the window's top by its width: a window made
// only taller or shorter takes the areas read at that width, cut at its height.
void takeTitleAreas(AXClient& ax, TileHost& host) {
    const Size size = host.native.size;
    if (!host.titleAreaReadSize || host.titleAreaReadSize->width != size.width) {
        constexpr double uncut = 1e9;
        host.titleAreasUncut = ax.titleBarDragAreas(host.element, Rect(host.native.origin, Size{size.width, uncut}));
    }
    host.titleAreas.clear();
    const Rect bounds{0, 0, size.width, size.height};
    for (const Rect& area : host.titleAreasUncut) {
        const Rect local = area.intersection(bounds);
        if (!local.isNull() && !local.isEmpty()) host.titleAreas.push_back(local);
    }
    host.titleAreaReadSize = size;
}

}  // namespace

void EdgeZonePublisher::publish() { publish(DisplayInfo::all(manager_.context().displayModel())); }

void EdgeZonePublisher::publish(std::span<const DisplayInfo> displays, const Canvas* current) {
    WindowManager& manager = manager_;
    ProcessContext& context = manager.context();
    OperationLabelScope label(context.operationLabels(), "edge zones");
    TileHostingState& state = manager.tileHosting;
    Host& host = context.host();
    std::optional<StripLayout::Configuration> layout;

    // Taken by this publication alone: a later one walks every host.
    const std::vector<WindowNumber>& zoneless = state.zonelessCarried;

    // Made in the kept lists, which the publication swaps with those it replaces.
    TileHostingState::EdgeZoneWork& work = state.edgeZoneWork;
    std::vector<EdgeZone>& edges = work.edges;
    std::vector<TitleZone>& titles = work.titles;
    auto& chordWindows = work.chordWindows;
    edges.clear();
    titles.clear();
    chordWindows.clear();
    FloatInputs floatInputs;

    for (const DisplayInfo& listed : displays) {
        if (state.tilingPaused || !manager.isSessionActive() || !manager.tileHostingAvailable()) continue;
        if (manager.tileSpaceSwitches().count(listed.uuid) || state.tileOverviewHeld) continue;
        if (manager.zoomOverviewActive()) continue;
        const DisplayInfo* display = &listed;
        std::optional<WindowManager::CanvasOnDisplay> looked;
        const Canvas* shown = current && current->key.displayUUID == listed.uuid ? current : nullptr;
        if (!shown && (looked = manager.currentCanvas(*display))) shown = looked->first.get();
        if (!shown) continue;
        const Canvas& canvas = *shown;
        const Rect full = display->frameFull;
        const BesideDisplay beside(full);

        for (const auto& window : canvas.floatingWindows())
            floatInputs.insert_or_assign(window->windowID,
                                         TileHostingState::FloatInput{window, window->lastManagedRect});

        const bool banded = canvas.lanesEnabled && canvas.laneOrder.size() >= 2;
        // A band reads the whole board, so every strip's is worked out at once,
        // once a pass; a strip without one (no tiled window) has none.
        std::optional<std::map<LaneID, Rect>> bands;
        const auto inBand = [&](const ManagedWindow& window, Rect rect) {
            if (!banded) return rect;
            if (!bands) {
                if (!layout) layout = currentLayoutConfiguration(manager.settings());
                bands.emplace();
                for (const auto& [id, band] : allLaneBands(canvas, *display, *layout)) bands->emplace(id, band);
            }
            const auto lane = canvas.laneOf.find(window.windowID);
            const LaneID id = lane == canvas.laneOf.end() ? LaneID::defaultLane() : lane->second;
            if (const auto known = bands->find(id); known != bands->end()) rect = rect.intersection(known->second);
            return rect;
        };
        const bool titlesShown =
            !manager.chordDrag() && !manager.drag.nativeEdgeDrag && !manager.drag.nativeChordShift;
        std::optional<bool> buttonDown;

        // The strip's tiled windows, held by the canvas while the zones are
        // worked out, numbered in strip order: those with a host that shows
        // them and the others, which stand as neighbours by their managed frames.
        std::size_t tiledCount = 0;
        std::vector<VisibleTile>& visible = work.visible;
        visible.clear();
        std::vector<std::pair<std::size_t, const ManagedWindow*>>& unhosted = work.unhosted;
        unhosted.clear();
        // A strip is most often in the order its windows were numbered, which
        // is the hosts' order: the host after the last one found is tried first.
        auto& hosts = manager.model.tileHosts;
        auto after = hosts.end();
        // The carried hosts come in strip order too; one out of it is only walked.
        std::size_t passed = 0;
        for (const auto& held : canvas.windows) {
            const ManagedWindow* window = held.get();
            if (!WindowClass::tiled(*window)) continue;
            const std::size_t index = tiledCount++;
            if (passed < zoneless.size() && zoneless[passed] == window->windowID) {
                ++passed;
                continue;
            }
            auto found = after != hosts.end() && after->first == window->windowID ? after : hosts.find(window->windowID);
            if (found == hosts.end()) {
                unhosted.emplace_back(index, window);
                continue;
            }
            after = std::next(found);
            TileHost& tileHost = found->second;
            if (!tileHost.admitted || tileHost.exclusive || tileHost.hidden || tileHost.retainedForSpaceSwitch) {
                unhosted.emplace_back(index, window);
                continue;
            }
            if (tileHost.resizing) {
                if (!buttonDown) buttonDown = host.graphics().pressedMouseButtons() != 0;
                if (*buttonDown) {
                    unhosted.emplace_back(index, window);
                    continue;
                }
            }
            // A host parked off the display shows nothing, whatever its shape and
            // band, and stands as no neighbour; most of a strip's hosts are a
            // point or more off it.
            const Rect& presented = tileHost.presented;
            const bool off = beside(presented.origin, presented.size);
            const bool shows = !off && presented.intersects(full);
            if (shows) {
                const auto& stacked = window->stackPresentation;
                const Rect shape =
                    stacked && stacked->visible ? *stacked->visible : tileHost.shape.value_or(tileHost.clip);
                const Rect seen = inBand(*window, presented.intersection(shape)).intersection(full);
                visible.push_back(VisibleTile{index, window, &tileHost, seen});
            }

            if (!titlesShown) continue;
            const Size native = tileHost.native.size;
            if (!tileHost.titleAreaReadSize || tileHost.titleAreaReadSize->width != native.width ||
                tileHost.titleAreaReadSize->height != native.height)
                takeTitleAreas(context.axClient(), tileHost);
            // Its title areas lie within its frame at its native size, none of it on the display.
            if (tileHost.titleAreas.empty() ||
                (!shows && presented.size.width >= 0 && presented.size.height >= 0 &&
                 ((off && presented.size == native) || beside(presented.origin, native))))
                continue;
            const Rect clip = tileHost.shape.value_or(tileHost.clip);
            for (const Rect& area : tileHost.titleAreas) {
                const Rect zone = area.offsetBy(tileHost.presented.minX(), tileHost.presented.minY())
                                      .intersection(full)
                                      .intersection(clip);
                if (!zone.isEmpty()) titles.push_back(TitleZone{zone, window->windowID, tileHost.space});
            }
        }

        const auto focused = canvas.focusedWindow();
        const bool laneEdges = banded && manager.lanesAvailable(*display) && display->mainAxis.isHorizontal();
        // Each tile's rectangle as a neighbour, made once, in strip order:
        // every tile's neighbours are all of them but its own.
        std::vector<Neighbour>& asNeighbor = work.neighbours;
        asNeighbor.clear();
        std::vector<Rect>& neighbors = work.neighbors;
        std::vector<Rect>& nearNeighbors = work.nearNeighbors;
        std::optional<NearEdgeNeighbours> nearEdges;
        for (const VisibleTile& tile : visible) {
            if (tile.visible.isEmpty()) continue;
            if (!nearEdges) {
                asNeighbor.reserve(visible.size() + unhosted.size());
                auto seen = visible.begin();
                for (const auto& [index, other] : unhosted) {
                    for (; seen != visible.end() && seen->index < index; ++seen)
                        asNeighbor.emplace_back(seen->index, seen->visible);
                    const auto otherHost = hosts.find(other->windowID);
                    asNeighbor.emplace_back(
                        index, otherHost != hosts.end() && otherHost->second.hidden
                                   ? Rect::null()
                                   : inBand(*other, other->lastManagedRect.value_or(Rect::null())).intersection(full));
                }
                for (; seen != visible.end(); ++seen) asNeighbor.emplace_back(seen->index, seen->visible);
                neighbors.reserve(asNeighbor.size());
                nearEdges.emplace(asNeighbor, display->mainAxis, work.spans);
            }
            const ManagedWindow& window = *tile.window;
            const TileHost& tileHost = *tile.host;
            const WindowNumber wid = window.windowID;
            chordWindows.emplace_back(wid, tile.visible);
            nearEdges->near(tileHost.presented, tile.index, nearNeighbors);
            const auto& stacked = window.stackPresentation;
            const std::optional<Rect> shown = stacked && stacked->visible ? stacked->visible : tileHost.shape;
            const bool vertical = !display->mainAxis.isHorizontal();
            for (const bool leading : {true, false})
                if (const auto rect = ResizeEdgeZone::mainEdge(tileHost.presented, shown, display->mainAxis, leading,
                                                               full, nearNeighbors))
                    edges.push_back(EdgeZone{*rect, wid, leading, vertical, false});
            if (laneEdges && focused.get() == tile.window && !canvas.stackOf.count(wid)) {
                // The lane-height edge looks across the strip: every other tile, seen or not.
                neighbors.clear();
                for (const auto& [index, rect] : asNeighbor)
                    if (index != tile.index) neighbors.push_back(rect);
                std::vector<Rect>& sides = work.sides;
                sides.clear();
                for (const EdgeZone& zone : edges)
                    if (zone.wid == wid) sides.push_back(zone.rect);
                if (const auto rect = LaneResizeZone::bottomEdge(tileHost.presented, full,
                                                                 manager.settings().innerGap(), sides, neighbors))
                    edges.push_back(EdgeZone{*rect, wid, false, false, true});
            }
        }
    }

    state.zonelessCarried.clear();
    // By window, a window met twice keeping its last rectangle.
    const auto byWindow = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (std::adjacent_find(chordWindows.begin(), chordWindows.end(),
                           [](const auto& a, const auto& b) { return a.first >= b.first; }) != chordWindows.end()) {
        std::stable_sort(chordWindows.begin(), chordWindows.end(), byWindow);
        const auto last = std::unique(chordWindows.rbegin(), chordWindows.rend(),
                                      [](const auto& a, const auto& b) { return a.first == b.first; });
        chordWindows.erase(chordWindows.begin(), last.base());
    }

    // Covers are read again only when the floats or their managed frames changed.
    std::vector<Rect>& covers = work.covers;
    covers.clear();
    if (state.edgeFloatInputs && floatInputsUnchanged(*state.edgeFloatInputs, floatInputs)) {
        covers.assign(state.edgeCovers.begin(), state.edgeCovers.end());
    } else {
        for (const auto& [window, _] : floatInputs)
            if (const auto bounds = manager.windowServerBounds(window)) covers.push_back(*bounds);
        if (covers.size() == floatInputs.size()) state.edgeFloatInputs = std::move(floatInputs);
        else state.edgeFloatInputs.reset();
    }

    std::map<WindowNumber, Rect>& published = state.edgeChordWindows;
    const bool sameWindows =
        published.size() == chordWindows.size() &&
        std::equal(chordWindows.begin(), chordWindows.end(), published.begin(),
                   [](const auto& made, const auto& was) { return made.first == was.first; });
    const bool sameChords =
        sameWindows && std::equal(chordWindows.begin(), chordWindows.end(), published.begin(),
                                  [](const auto& made, const auto& was) { return made.second == was.second; });
    if (edges == state.edgeZones && sameChords && titles == state.titleZones && covers == state.edgeCovers) return;
    // The lists replaced keep their storage for the next publication.
    state.edgeZones.swap(edges);
    state.titleZones.swap(titles);
    state.edgeCovers.swap(covers);
    if (sameWindows) {
        auto made = chordWindows.begin();
        for (auto& [window, rect] : published) rect = (made++)->second;
    } else {
        // The entries replaced lend their nodes to the new ones.
        std::map<WindowNumber, Rect> fresh;
        for (const auto& [window, rect] : chordWindows) {
            if (published.empty()) {
                fresh.emplace_hint(fresh.end(), window, rect);
                continue;
            }
            auto node = published.extract(published.begin());
            node.key() = window;
            node.mapped() = rect;
            fresh.insert(fresh.end(), std::move(node));
        }
        published.swap(fresh);
    }
    if (const auto& changed = manager.collaborators.onEdgeZonesChanged)
        changed(state.edgeZones, state.edgeChordWindows, state.titleZones, state.edgeCovers);
}

}  // namespace kestrune
