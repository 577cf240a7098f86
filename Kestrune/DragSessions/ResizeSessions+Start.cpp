/*
 * Starts a resize session from an edge zone and brings windows into it. Starting first checks the
 * dragged window and its neighbour, then gathers the run of columns standing one gap apart, and
 * stores the session before enlisting anything, because enlisting adds to the stored session.
 * Enlisting marks a host as resizing and narrows its container's shape to its column. The tick
 * enlists further columns later, as the drag reaches them, and ending the session undoes the marks
 * through the session's list of windows.
 */
#include "Kestrune/DragSessions/ResizeSessions.hpp"
#include "Kestrune/DragSessions/DragSuppressionKey.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace kestrune {

namespace {

/// A host a session may resize through: shown in its container on the desktop.
bool resizeHostQualifies(const std::optional<TileHost>& host, const SpaceKey& key) {
    // A missing host gives false, so a lookup result can be passed in directly.
    return host && host->admitted && !host->exclusive && !host->hidden && !host->retainedForSpaceSwitch &&
           host->key == key;
}

/// The two hosts stand the inner gap apart (within the tolerance), `lower` first.
bool resizeGapFits(const TileHost& lower, const TileHost& higher, Axis axis, double innerGap) {
    // With the lower column ending at 500, the higher starting at 508 and an inner gap of 8, the
    // difference is 0 and the gap fits. Overlapping columns give a negative gap and fail once past
    // the tolerance.
    const double gap = axis.mainMin(higher.presented) - axis.mainMax(lower.presented);
    return std::abs(gap - innerGap) <= ResizeSessions::gapTolerance;
}

/// The rectangle the container shows while the window stands in its column:
/// the column on the main axis, the shape (or clip) across it.
Rect enlistedShape(const TileHost& host, Axis axis) {
    // A column starting at 100 with an extent of 400, inside a bound running from 0 to 450, is cut
    // to 100 through 450.
    const Rect bound = host.shape.value_or(host.clip);
    const Rect column = axis.makeRect(axis.mainMin(host.presented), axis.mainExtent(host.native),
                                      axis.crossMin(bound), axis.crossExtent(bound));
    return column.intersection(bound);
}

}  // namespace

// Describes one column to the resize rules: where it is presented, its native extent, and the
// range it may take.
EdgeResize::Column ResizeSessions::column(const ManagedWindow& window, const TileHost& host, Axis axis,
                                          const DisplayInfo& display) {
    const double floor = std::max(window.minMain.value_or(0), minimumExtent);
    const auto config = currentLayoutConfiguration(manager_.settings());
    const double gap = axis.isHorizontal() ? config.outerGapHorizontal : config.outerGapVertical;
    // A visible extent of 1000 with outer gaps of 10 leaves 980. The lower bound of 1 keeps the
    // result positive on a display smaller than its gaps.
    const double available = std::max(1.0, axis.mainExtent(display.visibleFrame) - 2 * gap);
    const double ceiling =
        std::max(floor, std::min(window.maxMain.value_or(std::numeric_limits<double>::infinity()), available));
    return EdgeResize::Column{window.windowID, axis.mainMin(host.presented), axis.mainExtent(host.native), floor,
                              ceiling};
}

// Returns false before a session is stored or a layout edit opened, so a refusal needs no cleanup
// by the caller.
bool ResizeSessions::begin(const ChordDragController::EdgeZone& zone, Canvas& canvas, const DisplayInfo& display,
                           Point location) {
    WindowManager& wm = manager_;
    ProcessContext& context = wm.context();
    if (canvas.lanesEnabled && !canvas.stackOf.empty()) return false;
    const auto host = wm.model.tileHosts.host(zone.wid);
    if (!host || !host->admitted || host->exclusive || host->hidden) return false;
    const auto strip = canvas.stripContaining(zone.wid).windows;
    const auto found = std::find_if(strip.begin(), strip.end(), [&](const auto& w) { return w->windowID == zone.wid; });
    if (found == strip.end()) return false;
    const auto j = static_cast<std::int64_t>(found - strip.begin());
    const auto count = static_cast<std::int64_t>(strip.size());
    const Axis axis = display.mainAxis;

    std::vector<EdgeResize::Column> columns{column(**found, *host, axis, display)};
    std::optional<WindowNumber> neighbor;
    // A leading edge is shared with the column before, a trailing edge with the one after. For the
    // third column (j = 2) that is index 1 or 3. An index outside the strip means an outer edge,
    // which is dragged without a neighbour.
    const std::int64_t n = zone.leading ? j - 1 : j + 1;
    if (n >= 0 && n < count) {
        const auto other = wm.model.tileHosts.host(strip[n]->windowID);
        if (!resizeHostQualifies(other, host->key)) return false;
        const bool fits = zone.leading ? resizeGapFits(*other, *host, axis, wm.settings().innerGap())
                                       : resizeGapFits(*host, *other, axis, wm.settings().innerGap());
        if (!fits) return false;
        if (!wm.revokeDesktopCopy(strip[n]->windowID, "edge resize")) return false;
        neighbor = strip[n]->windowID;
    }
    // The run of hosted columns the gap joins, each way from the dragged one.
    std::int64_t target = 0;
    // Without a neighbour the start holds the dragged column alone, at index 0.
    if (neighbor) {
        TileHost previous = *host;
        // Each host is measured against the one last accepted, and the first that does not qualify
        // or fit ends the run. Columns found here go in at the front, so target rises with each to
        // keep pointing at the dragged one: two accepted before it give target 2.
        for (std::int64_t i = j - 1; i >= 0; --i) {
            const auto next = wm.model.tileHosts.host(strip[i]->windowID);
            if (!resizeHostQualifies(next, host->key) ||
                !resizeGapFits(*next, previous, axis, wm.settings().innerGap()))
                break;
            columns.insert(columns.begin(), column(*strip[i], *next, axis, display));
            ++target;
            previous = *next;
        }
        previous = *host;
        for (std::int64_t i = j + 1; i < count; ++i) {
            const auto next = wm.model.tileHosts.host(strip[i]->windowID);
            if (!resizeHostQualifies(next, host->key) ||
                !resizeGapFits(previous, *next, axis, wm.settings().innerGap()))
                break;
            columns.push_back(column(*strip[i], *next, axis, display));
            previous = *next;
        }
    }
    const EdgeResize::Start start = EdgeResize::Start{std::move(columns), target, zone.leading}.visible(
        axis.mainMin(display.frameFull), axis.mainMax(display.frameFull));

    std::optional<LaneID> lane;
    if (canvas.lanesEnabled)
        if (const auto entry = canvas.laneOf.find(zone.wid); entry != canvas.laneOf.end()) lane = entry->second;
    double startOffset = canvas.scrollOffset();
    if (lane) {
        const auto entry = canvas.laneScroll.find(*lane);
        // A lane with no entry counts as 0, the same reading stripOffset makes. The tick compares
        // the two and cancels on a difference.
        startOffset = entry == canvas.laneScroll.end() ? 0 : entry->second;
    }

    ResizeSession session;
    // Recorded before enlisting changes any host, since commit and cancel both hand it back when
    // the edit ends.
    session.recoveryBefore = wm.beginLayoutEdit();
    // Each session gets a new number, by which delayed work from an earlier one knows to stop.
    session.id = ++wm.drag.resizeSessionCount;
    session.key = host->key;
    session.wid = zone.wid;
    session.neighbor = neighbor;
    session.leading = zone.leading;
    session.vertical = !axis.isHorizontal();
    session.startPoint = location;
    session.start = start;
    session.lane = lane;
    session.startOffset = startOffset;
    session.offset = startOffset;
    wm.setResizeSession(std::move(session));

    // A failed enlist is left to the first tick ("window changed").
    enlist(zone.wid, axis);
    if (neighbor) enlist(*neighbor, axis);

    auto& refresh = wm.drag.resizeRefresh;
    // Made once and kept for later sessions. Its callback is empty because the session only asks
    // it when the last refresh was.
    if (!refresh) refresh = std::make_unique<ScrollCadenceTicker>(context.host().displayLink(),
                                                                   context.host().mainQueue(), [] {});
    refresh->start(display.displayID);
    context.host().graphics().setCursor(axis.isHorizontal() ? CursorKind::resizeLeftRight : CursorKind::resizeUpDown);
    context.logger().log(LogLevel::info, "edge-drag: session wid=" + std::to_string(zone.wid) +
                                             " neighbor=" + std::to_string(neighbor.value_or(0)) +
                                             " leading=" + (zone.leading ? "true" : "false"));
    return true;
}

// A window already enlisted, or no running session, gives true without any change, so the tick can
// call this for every column it writes. False means the host is gone or its desktop copy could not
// be revoked.
bool ResizeSessions::enlist(WindowNumber window, Axis axis) {
    WindowManager& wm = manager_;
    ProcessContext& context = wm.context();
    const auto& running = wm.resizeSession();
    if (!running) return true;
    if (std::find(running->windows.begin(), running->windows.end(), window) != running->windows.end()) return true;
    if (!wm.model.tileHosts.host(window)) return false;
    if (!wm.revokeDesktopCopy(window, "edge resize")) return false;
    // Looked up again because the revocation may have changed or removed the host; storing an
    // older copy would overwrite that.
    auto host = wm.model.tileHosts.host(window);
    if (!host) return false;
    context.hostGlide().forget(host->space);
    host->resizing = true;
    wm.model.tileHosts.store(*host);
    const Rect shape = enlistedShape(*host, axis);
    SpaceMover& mover = context.spaceMover();
    mover.withRegistry([&](TileTransforms& registry) {
        if (mover.unpinEmptyClip(host->space, registry, true)) mover.setShape(host->space, shape);
        return true;
    });
    wm.suppressEnhancedUI(dragSuppressionKey(host->key), {host->pid});
    wm.mutateResizeSession([&](std::optional<ResizeSession>& session) {
        if (!session) return false;
        // endPresentation walks this list to clear the resizing flag and restore the shape, so a
        // window marked above must be on it.
        session->windows.push_back(window);
        return true;
    });
    return true;
}

}  // namespace kestrune
