// The report written each time the overview's camera comes to rest: where
// the camera is, how many frames it took, how far the windows the window
// server really shows are from where the overview placed them, and, with
// measurement on, how long the container writes took. Diagnostic only.
// The read-back of the container transforms may run off the main thread;
// a container written meanwhile makes the comparison stale.

#include "Kestrune/ZoomOverview/ZoomOverviewDriver.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/StackChrome/StackTrace.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Kestrune/ZoomOverview/ZoomOverlayPanel.hpp"
#include "Kestrune/ZoomOverview/ZoomReadBack.hpp"
#include "KestruneRules/Bench/BenchSummary.hpp"
#include "Platform/Queue/DetachedWork.hpp"

#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

namespace kestrune {

namespace {

// Tolerance on each side of the visible rectangle, in its own units. A window that overhangs an
// edge by 0.4 still counts as on screen; one that overhangs by 0.6 does not.
constexpr double offscreenSlack = 0.5;

// Keeps two cases apart in the log: "none" when the session has no anchor, "0" when it has one
// that names no window.
std::string zoomAnchorText(const std::optional<ZoomOverview::Anchor>& anchor) {
    if (!anchor) return "none";
    return anchor->window ? std::to_string(*anchor->window) : std::string("0");
}

}  // namespace

// One decimal per coordinate, so 12.34 and 5 give "12.3,5.0". Absent points print "none", which
// keeps them distinct from a real 0.0,0.0.
std::string formatZoomPoint(const std::optional<Point>& point) {
    if (!point) return "none";
    char text[64];
    std::snprintf(text, sizeof text, "%.1f,%.1f", point->x, point->y);
    return text;
}

// Gives no read when the window has no tile host or the host's space is no longer the saved one.
// Such a window drops out of the comparison instead of adding a false error.
std::optional<ZoomObservedRead> zoomObservedRead(const ZoomSession::Saved& saved, const TileHostRegistry& hosts) {
    const auto host = hosts.find(saved.wid);
    if (host == hosts.end() || host->second.space != saved.space) return std::nullopt;
    return ZoomObservedRead{saved.wid, saved.space, saved.native, host->second.native.size};
}

// All arguments are taken by value because the coroutine goes on after its caller has returned.
// The weak pointer lets the manager be destroyed during the read, and then no report is written.
Task<> ZoomOverviewDriver::settledReadBack(std::weak_ptr<WindowManager> manager, std::vector<ZoomObservedRead> reads,
                                           ZoomSession copy) {
    Executor* background = nullptr;
    SpaceMover* mover = nullptr;
    // The strong reference ends with this block, before the wait, so a pending read does not keep
    // the manager alive. It is locked again once the read is done.
    if (const auto self = manager.lock()) {
        background = &self->context().host().executors().background();
        mover = &self->context().spaceMover();
    } else {
        co_return;
    }
    // Named types only in the coroutine's frame: a lambda's would have no linkage.
    std::function<std::map<std::uint32_t, Rect>()> read = [mover, reads = std::move(reads)] {
        return observedZoomFrames(*mover, reads);
    };
    auto frames = co_await task::detached(*background, std::move(read));
    const auto self = manager.lock();
    if (!self) co_return;
    // The frames count only if the read gave a result, an overview is open and its write counter
    // still equals the copied one: copied at 7 and now 8 means containers were written in between.
    // Otherwise the report is still logged, with no observed frames and stale=1.
    if (frames && self->zoom && self->zoom->writes == copy.writes)
        self->logZoomSettled(copy, *frames, false);
    else
        self->logZoomSettled(copy, {}, true);
}

// Logs in one of three ways: without observation, with a read made here and now, or with a read
// awaited by settledReadBack. The counters are then cleared in all three.
void ZoomOverviewDriver::reportSettled(ZoomSession& session, bool readBackAsync, bool observe) {
    std::vector<ZoomObservedRead> reads;
    for (const auto& [window, saved] : session.saved)
        if (auto read = zoomObservedRead(saved, manager_.model.tileHosts)) reads.push_back(*read);
    // The copy keeps the counters and samples that are reset below; the awaited report is logged
    // after that reset and would otherwise show zeros.
    ZoomSession copy = session;
    if (!observe) {
        logSettled(copy, {}, true);
    } else if (!readBackAsync) {
        logSettled(copy, observedZoomFrames(manager_.context().spaceMover(), reads), false);
    } else {
        // A started task runs to its end without its handle.
        settledReadBack(manager_.weak_from_this(), std::move(reads), std::move(copy))
            .start(manager_.context().host().mainQueue());
    }
    // Starts the next report's period: the tick count, the overlap maximum and the samples cover
    // only what happens after this report.
    session.ticks = 0;
    session.overlapsMax = 0;
    session.unlogged = false;
    session.benchWriteMs.clear();
    session.benchIntervalMs.clear();
    session.chromeResizes = 0;
    session.chromeMs = 0;
}

void ZoomOverviewDriver::logSettled(const ZoomSession& s, const std::map<std::uint32_t, Rect>& frames, bool stale) {
    // Holds shown and hidden windows, so an anchor on a hidden window can still be found. emplace
    // keeps the first entry, so an id in both lists keeps its shown frame.
    std::map<std::uint32_t, Rect> placed;
    for (const auto& p : s.layout.items) placed.emplace(p.id, p.frame);
    for (const auto& p : s.layout.hidden) placed.emplace(p.id, p.frame);
    // The largest single deviation in left edge, top edge, width or height over the observed
    // windows. Placed at x 100 with width 400 and observed at x 103 with width 398, a window
    // contributes 3.
    double error = 0;
    std::vector<ZoomOverview::Placed> observed;
    for (const auto& p : s.layout.items) {
        const auto found = frames.find(p.id);
        if (found == frames.end()) continue;
        const Rect& o = found->second;
        error = std::max({error, std::abs(o.minX() - p.frame.minX()), std::abs(o.minY() - p.frame.minY()),
                          std::abs(o.width() - p.frame.width()), std::abs(o.height() - p.frame.height())});
        // Carries the drawn rectangle over to the observed frame at the ratio of the widths. With
        // a frame at x 100, width 400, drawn at x 110, width 380, and an observed frame at x 200,
        // width 200, k is 0.5 and the drawn part lands at x 205, width 190. A zero width uses 1 to
        // avoid the division.
        const double k = p.frame.width() > 0 ? o.width() / p.frame.width() : 1;
        const Rect drawn{Point{o.minX() + (p.drawn.minX() - p.frame.minX()) * k,
                               o.minY() + (p.drawn.minY() - p.frame.minY()) * k},
                         Size{p.drawn.width() * k, p.drawn.height() * k}};
        observed.emplace_back(p.id, p.lane, drawn, o);
    }
    const Rect bounds = s.visible.insetBy(-offscreenSlack, -offscreenSlack);
    int offscreen = 0;
    for (const auto& o : observed) offscreen += !bounds.contains(o.drawn);
    const std::string pointer = formatZoomPoint(s.anchor ? std::optional<Point>(s.anchor->point) : std::nullopt);
    // The same anchor carried through the layout's frames and then through the observed ones. With
    // no observed frames a window anchor gives "none" in the second, while an anchor without a
    // window depends on the camera alone and gives the same point in both.
    const std::string anchorDrawn = formatZoomPoint(anchorPoint(s, placed));
    const std::string observedDrawn = formatZoomPoint(anchorPoint(s, frames));
    char line[1024];
    std::snprintf(line, sizeof line,
                  "zoom: settled scale=%.3f unfold=%.3f origin=%.1f,%.1f ticks=%d overlapsMax=%d shown=%d hidden=%d "
                  "anchor=%s pointer=%s anchorDrawn=%s observedAnchorDrawn=%s observedError=%.2f "
                  "observedOverlaps=%d observed=%d offscreen=%d visible=%s stale=%d",
                  s.camera.scale, s.layout.unfold, s.camera.origin.x, s.camera.origin.y, s.ticks, s.overlapsMax,
                  static_cast<int>(s.layout.items.size()), static_cast<int>(s.layout.hidden.size()),
                  zoomAnchorText(s.anchor).c_str(), pointer.c_str(), anchorDrawn.c_str(), observedDrawn.c_str(), error,
                  zoomOverlapCount(observed), static_cast<int>(observed.size()), offscreen,
                  formatRect(s.visible).c_str(), stale ? 1 : 0);
    log(line);
    for (const auto& p : s.layout.items)
        log("zoom: item wid=" + std::to_string(p.id) + " lane=" + p.lane.raw + " drawn=" + formatRect(p.drawn) +
            " frame=" + formatRect(p.frame));
    ProcessContext& context = manager_.context();
    if (context.logger().devLogEnabled() && s.overlay && s.overlay->view)
        for (const auto& [window, rect] : s.overlay->view->badgeFrames())
            log("zoom: badge wid=" + std::to_string(window) + " rect=" + formatRect(rect));
    for (const auto& o : observed)
        log("zoom: observed wid=" + std::to_string(o.id) + " lane=" + o.lane.raw + " drawn=" + formatRect(o.drawn) +
            " frame=" + formatRect(o.frame));
    // This return ends the method, so lines that do not depend on measurement have to be logged
    // above it.
    if (!context.benchSwitches().isOn(BenchSwitch::benchlog) || s.benchWriteMs.empty()) return;
    // Here ticks is the number of timed writes, not the session's tick counter, and windows counts
    // the board's items rather than those the layout shows.
    std::snprintf(line, sizeof line,
                  "BENCH zoom ticks=%d windows=%d write_ms=%s interval_ms=%s chrome=%d resizes=%d resize_ms=%.2f "
                  "scale=%.3f",
                  static_cast<int>(s.benchWriteMs.size()), static_cast<int>(s.board.items().size()),
                  BenchSummary(s.benchWriteMs).field().c_str(), BenchSummary(s.benchIntervalMs).field().c_str(),
                  s.chrome ? 1 : 0, s.chromeResizes, s.chromeMs, s.camera.scale);
    log(line);
}

std::optional<Point> ZoomOverviewDriver::anchorPoint(const ZoomSession& s, const std::map<std::uint32_t, Rect>& frames) {
    if (!s.anchor) return std::nullopt;
    if (!s.anchor->window) return s.camera.draw(s.anchor->offset, s.visible);
    const auto frame = frames.find(*s.anchor->window);
    if (frame == frames.end()) return std::nullopt;
    const auto host = manager_.model.tileHosts.find(*s.anchor->window);
    if (host == manager_.model.tileHosts.end() || !(host->second.native.width() > 0)) return std::nullopt;
    const double k = frame->second.width() / host->second.native.width();
    return Point{frame->second.minX() + s.anchor->offset.x * k, frame->second.minY() + s.anchor->offset.y * k};
}

}  // namespace kestrune
