/*
 * Carries out one step of a hosted tile's edge resize, live or final. It first proves that the
 * host record, the canvas and the accessibility element still mean the same window, then turns
 * pointer travel into a main-axis extent and writes that size to the window. The size taken goes
 * into the host record and the window's requested width, and for a leading edge into the scroll
 * offset as well. Packing, reflow and a delayed settle follow from those values, so they must come
 * last.
 */
#include "Kestrune/DragSessions/HostedResize.hpp"

#include "Kestrune/DragSessions/ResizeSessions.hpp"
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/TileHosting/OverviewFrames.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Strip/StripResize.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace kestrune {

void HostedResize::commit(WindowNumber wid, bool leading, bool finished, const std::optional<Rect>& startFrame,
                          const std::optional<std::vector<LayoutRecovery::Canvas>>& recoveryBefore,
                          double startExtent, double travel) {
    WindowManager& wm = manager_;
    ProcessContext& context = wm.context();
    auto host = wm.model.tileHosts.host(wid);
    if (!host || !host->admitted) return;
    const auto placed = wm.canvasAndDisplay(host->key);
    if (!placed || !placed->first) return;
    Canvas& canvas = *placed->first;
    const DisplayInfo& display = placed->second;
    std::shared_ptr<ManagedWindow> window;
    for (const auto& tiled : canvas.tiledWindows())
        if (tiled->windowID == wid) window = tiled;
    // The canvas window and the host must hold the same element, and that element must still
    // report this window number. Otherwise the size would be written to some other window.
    if (!window || !(window->element == host->element)) return;
    const auto named = axWindowNumber(context.host().accessibility(), host->element);
    if (!named || *named != wid) return;

    const Axis axis = display.mainAxis;
    const auto config = currentLayoutConfiguration(wm.settings());
    const double gap = axis.isHorizontal() ? config.outerGapHorizontal : config.outerGapVertical;
    // Kept at 1 or more, so gaps wider than the display cannot give a zero or negative upper
    // limit.
    const double usable = std::max(1.0, axis.mainExtent(display.visibleFrame) - 2 * gap);
    const double extent =
        StripResize::previewExtent(startExtent, travel, pointerScale, leading, minimumExtent, usable);

    if (!wm.revokeHostDesktopCopy(*host, "edge resize")) return;
    host->resizing = !finished;
    wm.drag.dragSettleClaim = wid;
    wm.model.tileHosts.store(*host);

    SpaceMover& mover = context.spaceMover();
    const Rect bound = host->shape.value_or(host->clip);
    // The live steps of a leading-edge resize narrow the container's shape; the release puts the
    // full one back.
    if (leading && finished)
        mover.withRegistry([&](TileTransforms& registry) {
            return mover.unpinEmptyClip(host->space, registry, false) && mover.setShape(host->space, bound);
        });

    // Read before the native frame is overwritten, since the scroll shift further down needs the
    // extent from before this step.
    const double oldExtent = axis.mainExtent(host->native);
    const double change = std::abs(extent - oldExtent);
    const Size size = axis.makeSize(extent, axis.crossExtent(host->native));
    AXClient& ax = context.axClient();
    std::optional<Rect> taken;
    bool readFailed = false;
    if (change > changeThreshold) {
        if (!mover.withRegistry(
                [&](TileTransforms& registry) { return mover.unpinEmptyClip(host->space, registry, false); }))
            return;
        // Ends the shape at the far edge the window had at the start. With a clip from x 0 and a
        // start frame reaching to x 900, the shape is at most 900 wide, however large the window
        // is at that moment.
        if (leading && startFrame && !finished) {
            const Rect& clip = host->clip;
            const Rect edge = axis.isHorizontal()
                                  ? Rect(clip.minX(), clip.minY(), startFrame->maxX() - clip.minX(), clip.height())
                                  : Rect(clip.minX(), clip.minY(), clip.width(), startFrame->maxY() - clip.minY());
            const Rect shape = edge.intersection(bound);
            mover.withRegistry([&](TileTransforms& registry) {
                return mover.unpinEmptyClip(host->space, registry, false) && mover.setShape(host->space, shape);
            });
        }
        ax.setSize(window->element, size);
        // Until this time NativeMoveObservation passes over frame reports for this window, unless
        // an edge drag runs on it, so the program's own write is not taken for a user's move.
        window->echoSuppressUntil = context.host().processInfo().uptime() + echoSeconds;
        // A live step trusts the size it asked for and saves a read; the release reads what the
        // application really accepted.
        if (!finished) {
            taken = Rect(host->native.origin, size);
        } else {
            taken = ax.readFrame(window->element);
            // The window would be left out of the edit anyway: stop here.
            if (!taken) return;
        }
    } else if (finished) {
        const auto read = ax.readFrame(window->element);
        // Remembered so that the layout edit is not closed below on a final frame nobody could
        // read.
        readFailed = !read;
        if (read && !(*read == host->native)) taken = read;
    }

    if (taken) {
        host->native = *taken;
        host->presented.size = taken->size;
        wm.model.tileHosts.store(*host);
        const double width = axis.mainExtent(*taken);
        window->requestedWidth = width;
        // A stored maximum below the new width, or a stored minimum above it, contradicts the size
        // just taken and is dropped. A maximum of 800 goes when the width is 850.
        if (window->maxMain && *window->maxMain < width) window->maxMain.reset();
        if (window->minMain && *window->minMain > width) window->minMain.reset();
        window->savedWidth.reset();

        std::optional<Point> presentedOrigin;
        if (!leading) {
            if (startFrame) presentedOrigin = startFrame->origin;
        } else {
            std::optional<LaneID> lane;
            if (canvas.lanesEnabled)
                if (const auto entry = canvas.laneOf.find(wid); entry != canvas.laneOf.end()) lane = entry->second;
            const double scroll = lane ? wm.laneScrollOffset(*lane, canvas) : canvas.scrollOffset();
            // With a scroll of 300 and a window growing from 600 to 650, the strip moves to 350,
            // or to the nearest bound if that lies outside the range.
            const auto bounds = scrollBounds(canvas, display, lane, config);
            // The far edge stays put: the strip moves by what the window grew.
            const double shifted = bounds.clamp(scroll + window->clampedRequestedWidth() - oldExtent);
            if (lane) canvas.laneScroll[*lane] = shifted;
            else canvas.setScrollOffset(shifted);
            // The shown origin is worked back from the far edge: a start frame ending at x 1000
            // and a width of 650 put it at x 350.
            if (startFrame)
                presentedOrigin = axis.isHorizontal() ? Point{startFrame->maxX() - taken->width(), startFrame->minY()}
                                                      : Point{startFrame->minX(), startFrame->maxY() - taken->height()};
        }
        if (presentedOrigin) {
            host->presented.origin = *presentedOrigin;
            wm.model.tileHosts.store(*host);
            context.hostGlide().forget(host->space);
            mover.setTransform(host->space,
                               AffineTransform::translation(host->native.minX() - host->presented.minX(),
                                                            host->native.minY() - host->presented.minY()));
        }
        wm.moveFocusRing(wid, host->presented);
        // The cached picture shows the old size, and a capture still running would bring it back.
        wm.thumbnailCache().remove(wid);
        wm.captureTasks().cancel(wid);
    }

    // Reads the requested width set above, so it cannot run before the size is taken.
    pack(canvas, config, context.logger());
    wm.requestDragReflow(canvas.key, wid);
    wm.publishEdgeZones();
    ResizeSessions::updateEveryDimPanel(wm);
    wm.scheduleDragSettle(canvas.key, std::nullopt, settleDelay);

    context.logger().log(LogLevel::info, "tileHost: managed resize wid=" + std::to_string(wid) +
                                             " leading=" + (leading ? "true" : "false") +
                                             " native=" + overviewRectText(host->native) +
                                             " presented=" + overviewRectText(host->presented) +
                                             " finished=" + (finished ? "true" : "false"));
    if (recoveryBefore && !readFailed) wm.endLayoutEdit(*recoveryBefore);
}

}  // namespace kestrune
