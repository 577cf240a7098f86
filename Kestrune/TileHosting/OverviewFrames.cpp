/*
 * Finds frames a hosted window can take outside its container, moves it there through
 * Accessibility and accepts the result from a frame read back. A release keeps or centres the
 * frame, staging tries parking places in order, a refused size is trimmed first and staged second,
 * and a reclaim goes the other way, back into the container. The moves share one order:
 * eligibility, unpin, write, echo suppression, a check that the element still names the window,
 * then the read. Callers pass a currency check that is asked again between steps, so a superseded
 * run stops.
 */
#include "Kestrune/TileHosting/OverviewFrames.hpp"

#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Admission/NativeFullscreenOwnership.hpp"
#include "KestruneRules/Strip/StripLayout.hpp"
#include "KestruneRules/Strip/TilePresentation.hpp"
#include "KestruneRules/Support/LogNumber.hpp"

#include <charconv>
#include <cmath>

namespace kestrune {

std::string overviewRectText(const Rect& rect) {
    return "(" + logNumberText(rect.minX()) + ", " + logNumberText(rect.minY()) + ", " +
           logNumberText(rect.width()) + ", " + logNumberText(rect.height()) + ")";
}

// Tells a window that reached the asked origin but stayed larger from one that simply missed. With
// a tolerance well under 100, asked 800x600 and got 900x600 is a refusal. Got 700x600, or the
// larger size at a shifted origin, is not.
bool isOverviewSizeRefusal(const Rect& actual, const Rect& requested) {
    constexpr double t = OverviewFrames::tolerance;
    return std::abs(actual.minX() - requested.minX()) <= t && std::abs(actual.minY() - requested.minY()) <= t &&
           requested.width() <= actual.width() + t && requested.height() <= actual.height() + t &&
           (actual.width() > requested.width() + t || actual.height() > requested.height() + t);
}

namespace {

bool overviewSizeMatches(Size a, Size b) {
    return std::abs(a.width - b.width) <= OverviewFrames::tolerance &&
           std::abs(a.height - b.height) <= OverviewFrames::tolerance;
}

std::string overviewRectListText(const std::vector<Rect>& rects) {
    std::string text = "[";
    for (std::size_t i = 0; i < rects.size(); ++i) text += (i ? ", " : "") + overviewRectText(rects[i]);
    return text + "]";
}

}  // namespace

// Gives the full frames of the other displays, not their visible parts, since a window must not
// show under a neighbour's menu bar or Dock area either. With a single display the list is empty,
// so there is no neighbour to avoid.
std::vector<Rect> OverviewFrames::neighbours(const DisplayInfo& display) {
    std::vector<Rect> frames;
    for (const DisplayInfo& other : DisplayInfo::all(manager_.context().displayModel()))
        if (other.uuid != display.uuid) frames.push_back(other.frameFull);
    return frames;
}

// Asks the element for its number again, because a stored element may no longer stand for the
// stored window. No answer, 0 or another number all count as no.
bool OverviewFrames::namesWindow(const TileHost& host) {
    const auto id = axWindowNumber(manager_.context().host().accessibility(), host.element);
    return id && *id != 0 && *id == host.windowID;
}

// A failed read counts as no, and so does a list that names the container beside another Space.
bool OverviewFrames::onlyInContainer(const TileHost& host) {
    const auto spaces = manager_.context().spaceMover().bridgedSpacesForWindow(host.windowID);
    return spaces && spaces->size() == 1 && spaces->front() == host.space;
}

// The unpin needs the transform registry, so it runs inside withRegistry. Callers give up on false
// before they write a frame.
bool OverviewFrames::unpin(const TileHost& host) {
    SpaceMover& mover = manager_.context().spaceMover();
    return mover.withRegistry(
        [&](TileTransforms& registry) { return mover.unpinEmptyClip(host.space, registry, false); });
}

// The search goes on after a match, because one number can be listed in more than one canvas. With
// matchElement, a record that holds a different element under the same number keeps its own
// deadline.
void OverviewFrames::suppressEchoes(const TileHost& host, bool matchElement) {
    const double until = manager_.context().host().processInfo().uptime() + echoSeconds;
    for (const auto& [key, canvas] : manager_.model.canvases)
        for (const auto& window : canvas->windows)
            if (window->windowID == host.windowID && (!matchElement || window->element == host.element))
                window->echoSuppressUntil = until;
}

// A line is written when the environment enables probing, the window is among the fixture numbers
// and the development log is on; failing one of these drops it silently.
void OverviewFrames::probe(const TileHost& host, const std::string& line) {
    ProcessContext& context = manager_.context();
    if (!JQX246MissionControlCurtain::probeEnabled(context.host().processInfo().environment())) return;
    if (!context.jqx246FixtureIDs().count(host.windowID) || !context.logger().devLogEnabled()) return;
    context.logger().log(LogLevel::info, line);
}

// Stored state is checked first and other processes are asked afterwards. An owner or Space query
// without an answer makes the host ineligible, since a window that cannot be identified must not
// be moved.
bool OverviewFrames::isEligible(const TileHost& host) {
    if (host.desktopCopy || host.desktopCopyPending || host.nativeHandoff) return false;
    // The host passed in may be an older copy, so the live entry is asked about a handoff as well.
    if (const auto live = manager_.model.tileHosts.host(host.windowID); live && live->nativeHandoff) return false;
    for (const auto& [key, canvas] : manager_.model.canvases)
        for (const auto& window : canvas->windows)
            if (window->windowID == host.windowID && window->nativeFullscreenSuspended) return false;
    if (!namesWindow(host)) return false;
    ProcessContext& context = manager_.context();
    const auto owner = manager_.windowQueries().windowOwnerPID(host.windowID);
    if (!owner || *owner != host.pid) return false;
    {
        // The inner scope ends the shorter timeout right after this read. No answer is not equal
        // to true and lets the host pass here; the Space types below are a second test for full
        // screen.
        AXClient::TimeoutBracket bracket(context.host().accessibility(), host.element, fullScreenReadTimeout);
        if (context.axClient().readBool(host.element, "AXFullScreen") == true) return false;
    }
    const auto spaces = context.spaceMover().bridgedSpacesForWindow(host.windowID);
    if (!spaces) return false;
    SkyLight& skyLight = context.skyLight();
    std::vector<NativeFullscreenOwnership::SpaceMembership> memberships;
    bool fullScreen = false;
    for (SpaceId space : *spaces) {
        const auto raw = skyLight.rawSpaceType(space);
        // A Space whose type is unreadable, or is not 0, 2 or 4, is passed on as unknown. Type 4
        // counts as known but also sets the full-screen flag, which refuses the host at the end.
        memberships.push_back({space, raw && (*raw == 0 || *raw == 2 || *raw == 4)});
        if (raw == 4) fullScreen = true;
    }
    const std::span<const NativeFullscreenOwnership::SpaceMembership> read(memberships);
    if (!NativeFullscreenOwnership::membershipKnown(read, host.space)) return false;
    return !fullScreen;
}

// Keeps the requested frame when it already fits, otherwise tries the centre of the visible frame.
// An empty result can also follow a write that failed its check, so it does not mean the window
// stayed where it was.
std::optional<Rect> OverviewFrames::nativeReleaseFrame(const TileHost& host, const DisplayInfo& display,
                                                       const Rect& requested, const Check& isCurrent) {
    if (!isCurrent() || !namesWindow(host)) return std::nullopt;
    ProcessContext& context = manager_.context();
    Logger& logger = context.logger();
    const std::string wid = std::to_string(host.windowID);
    const Rect& visible = display.visibleFrame;
    const std::vector<Rect> others = neighbours(display);
    if (visible.contains(requested) && StripLayout::isNeighborFree(requested, others)) {
        logger.log(LogLevel::info, "tileHost: native release kept wid=" + wid + " frame=" + overviewRectText(requested));
        return requested;
    }
    // Centring cannot make a frame fit that is larger than the visible area in either dimension,
    // so it is refused before a write.
    if (requested.width() > visible.width() || requested.height() > visible.height()) {
        logger.log(LogLevel::warn,
                   "tileHost: native release refused oversized wid=" + wid + " frame=" + overviewRectText(requested));
        return std::nullopt;
    }
    // A visible frame of (0, 25, 1440, 875) has its middle at (720, 462.5), so a window of 800x600
    // gets the origin (320, 162.5).
    const Rect centre{visible.midX() - requested.width() * 0.5, visible.midY() - requested.height() * 0.5,
                      requested.width(), requested.height()};
    if (!StripLayout::isNeighborFree(centre, others) || !isCurrent() || !namesWindow(host)) {
        logger.log(LogLevel::warn,
                   "tileHost: native release refused unsafe center wid=" + wid + " frame=" + overviewRectText(centre));
        return std::nullopt;
    }
    // Eligibility comes first, so that a host that may not be moved is not unpinned either.
    if (!isEligible(host) || !unpin(host)) return std::nullopt;
    context.axClient().setPositionSuppressingEUI(host.pid, host.element, centre.origin);
    suppressEchoes(host, true);
    if (isCurrent() && namesWindow(host)) {
        // The result is judged by size, visible area and neighbours, not by distance from the
        // centre. A window that lands slightly off is still accepted, and the frame returned is
        // the one read.
        if (const auto actual = context.axClient().readFrame(host.element);
            actual && overviewSizeMatches(actual->size, requested.size) && visible.contains(*actual) &&
            StripLayout::isNeighborFree(*actual, others)) {
            logger.log(LogLevel::info,
                       "tileHost: native release moved wid=" + wid + " frame=" + overviewRectText(*actual));
            return actual;
        }
    }
    logger.log(LogLevel::warn, "tileHost: native release move verification failed wid=" + wid +
                                      " requested=" + overviewRectText(centre));
    return std::nullopt;
}

// Walks the parking candidates in order and returns the first frame read back that passes. A bad
// landing goes on to the next candidate, which moves the window again; lost eligibility, a failed
// unpin or a superseded run ends the walk. After an empty result the window may stand at the last
// place tried.
std::optional<Rect> OverviewFrames::stage(const TileHost& host, const DisplayInfo& display, const Rect& requested,
                                          const Check& isCurrent) {
    ProcessContext& context = manager_.context();
    const Size size = requested.size;
    const Rect& visible = display.visibleFrame;
    const std::vector<Rect> others = neighbours(display);
    const Axis axis = display.mainAxis;
    const StripLayout::Display geometry{display.displayID, visible, display.frameFull, axis};
    const auto candidates =
        StripLayout::parkCandidates(geometry, size, currentLayoutConfiguration(manager_.settings()));
    const std::string wid = std::to_string(host.windowID);
    const std::string tail = " homeFull=" + overviewRectText(display.frameFull) +
                             " neighbors=" + overviewRectListText(others);
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        const Rect q{candidates[k], size};
        const std::string head =
            "JQX246 stage wid=" + wid + " index=" + std::to_string(k) + " requested=" + overviewRectText(q);
        // Builds the probe line for a rejected candidate. The extra text carries the visible part,
        // which is known only once a frame has been read.
        const auto fail = [&](const std::string& actual, const std::string& failure, const std::string& extra = "") {
            probe(host, head + " actual=" + actual + " homeVisible=" + overviewRectText(visible) + tail + extra +
                            " firstFailure=" + failure);
        };
        if (!isCurrent()) {
            probe(host, "JQX246 stage wid=" + wid + " cancelled before candidate index=" + std::to_string(k));
            return std::nullopt;
        }
        // Tested before the write, so a place that overlaps a neighbour is not tried at all. The
        // same test is repeated on the frame read back, because the window may land somewhere
        // else.
        if (!StripLayout::isNeighborFree(q, others)) {
            fail("not-moved", "neighbor-requested");
            continue;
        }
        if (!isEligible(host) || !unpin(host)) return std::nullopt;
        context.axClient().setPositionSuppressingEUI(host.pid, host.element, q.origin);
        suppressEchoes(host, false);
        if (!namesWindow(host)) {
            fail("identity-mismatch", "identity");
            continue;
        }
        const auto actual = context.axClient().readFrame(host.element);
        if (!actual) {
            fail("read-failed", "readback");
            continue;
        }
        const std::string actualText = overviewRectText(*actual);
        // Just the position is written here, so the window should still have the size the
        // candidates were computed for; a different size makes the candidate useless.
        if (!overviewSizeMatches(actual->size, size)) {
            fail(actualText, "size");
            continue;
        }
        if (!StripLayout::isNeighborFree(*actual, others)) {
            fail(actualText, "neighbor-actual");
            continue;
        }
        // Anchors are judged on the part inside the visible frame. With its right edge at 1440, a
        // window from 1439 to 2239 shows a strip 1 wide whose right end is 1440, and so it counts
        // as anchored on the right.
        const Rect va = actual->intersection(visible);
        const Rect vq = q.intersection(visible);
        const auto near = [](double a, double b) { return std::abs(a - b) <= anchorTolerance; };
        bool anchored = false;
        bool bounded = false;
        if (!va.isNull() && !va.isEmpty()) {
            // The first four candidates are corners: 0 is right and bottom, 1 left and bottom, 2
            // right and top, 3 left and top. Both edges must be touched, and what shows must be
            // within the sliver bound in width and in height.
            if (k < 4) {
                const bool right = k == 0 || k == 2;
                const bool bottom = k == 0 || k == 1;
                anchored = (right ? near(va.maxX(), visible.maxX()) : near(va.minX(), visible.minX())) &&
                           (bottom ? near(va.maxY(), visible.maxY()) : near(va.minY(), visible.minY()));
                bounded = va.width() <= sliverBound && va.height() <= sliverBound;
            } else {
                // From 4 on the window is pushed out across the strip. Its visible stretch along
                // the strip must match the candidate's, and it must touch the far cross edge for 4
                // or the near one for later candidates. The bound covers the cross extent alone,
                // since the length along the strip stays in view.
                anchored = near(axis.mainMin(va), axis.mainMin(vq)) && near(axis.mainMax(va), axis.mainMax(vq)) &&
                           (k == 4 ? near(axis.crossMax(va), axis.crossMax(visible))
                                   : near(axis.crossMin(va), axis.crossMin(visible)));
                bounded = axis.crossExtent(va) <= sliverBound;
            }
        }
        const std::string shown = " visible=" + overviewRectText(va);
        if (anchored && bounded) {
            probe(host, head + " actual=" + actualText + " homeVisible=" + overviewRectText(visible) + tail + shown +
                            " outcome=accepted");
            return actual;
        }
        // Names the first test that failed: an empty visible part, then the anchor, then the
        // bound.
        fail(actualText, va.isNull() || va.isEmpty() ? "anchor-empty" : (anchored ? "bound" : "anchor"), shown);
    }
    probe(host, "JQX246 stage wid=" + wid + " no-candidate attempted=" + std::to_string(candidates.size()) +
                    " homeVisible=" + overviewRectText(visible) + tail);
    return std::nullopt;
}

// Writes origin and size together and compares them with the read. A wrong origin is refused
// either way; with acceptRestoreSize, a window at the right origin may keep whatever size it took.
// A refusal does not move the window back, so callers read the frame again if they go on.
std::optional<Rect> OverviewFrames::trim(const TileHost& host, const Rect& frame, bool acceptRestoreSize) {
    if (!isEligible(host) || !unpin(host)) return std::nullopt;
    ProcessContext& context = manager_.context();
    Logger& logger = context.logger();
    context.axClient().setFrame(host.pid, host.element, frame.origin, frame.origin, frame.size, true);
    suppressEchoes(host, true);
    const std::string wid = std::to_string(host.windowID);
    // A frame read from an element that now names another window would describe the wrong one, so
    // it is handled as unreadable.
    const auto actual = namesWindow(host) ? context.axClient().readFrame(host.element) : std::nullopt;
    if (!actual) {
        logger.log(LogLevel::warn,
                   "tileHost: overview frame unreadable wid=" + wid + " requested=" + overviewRectText(frame));
        return std::nullopt;
    }
    const bool origin =
        std::abs(actual->minX() - frame.minX()) <= tolerance && std::abs(actual->minY() - frame.minY()) <= tolerance;
    if (origin && overviewSizeMatches(actual->size, frame.size)) return actual;
    const std::string both = " requested=" + overviewRectText(frame) + " actual=" + overviewRectText(*actual);
    if (origin && acceptRestoreSize) {
        logger.log(LogLevel::info, "tileHost: overview accepted restore size wid=" + wid + both);
        return actual;
    }
    logger.log(LogLevel::info, "tileHost: overview trim refused wid=" + wid + both);
    return std::nullopt;
}

// Takes the size the application insisted on as given and looks for a place for it. The first
// attempt uses the origin that restorationFrame suggests with the actual size, and is dropped if
// it would meet a neighbour or is not confirmed. Staging is the second attempt.
std::optional<Rect> OverviewFrames::placeSizeRefused(const TileHost& host, const DisplayInfo& display,
                                                     const Rect& actual, const Check& isCurrent) {
    if (!isCurrent() || !namesWindow(host)) return std::nullopt;
    const std::vector<Rect> others = neighbours(display);
    const Rect placed = TilePresentation::restorationFrame(actual, display.visibleFrame);
    const Rect candidate{placed.origin, actual.size};
    if (StripLayout::isNeighborFree(candidate, others)) {
        if (const auto trimmed = trim(host, candidate, false);
            trimmed && isCurrent() && StripLayout::isNeighborFree(*trimmed, others))
            return trimmed;
    }
    // The first attempt may have moved or resized the window and taken time, so currency and
    // identity are checked again and staging starts from a fresh frame.
    if (!isCurrent() || !namesWindow(host)) return std::nullopt;
    const auto current = manager_.context().axClient().readFrame(host.element);
    if (!current) return std::nullopt;
    return stage(host, display, *current, isCurrent);
}

// Takes a window back into its container at the given frame. The container is hidden before the
// window joins it, and membership is read once more after the frame write, so the host is marked
// admitted only when the container is its sole Space. On false the container may remain hidden.
bool OverviewFrames::reclaimAfterDetach(WindowNumber window, const Rect& frame) {
    auto host = manager_.model.tileHosts.host(window);
    if (!host || !isEligible(*host)) return false;
    SpaceMover& mover = manager_.context().spaceMover();
    const SpaceId container[] = {host->space};
    mover.hideSpaces(container);
    // A window already in the container alone skips the add. Otherwise an add that reports success
    // must still be confirmed by the read.
    if (!onlyInContainer(*host)) {
        manager_.muteOcclusionNotifications(*host, "overview reclaim", host->presented);
        manager_.model.tileHosts.store(*host);
        if (!mover.addWindowsToSpace(window, host->space)) return false;
        if (!onlyInContainer(*host)) return false;
    }
    const auto trimmed = trim(*host, frame, true);
    if (!trimmed || !onlyInContainer(*host)) return false;
    // The entry is fetched again because it may have changed or gone during the steps above.
    // Setting three fields on the fresh copy keeps whatever else was updated meanwhile, and hidden
    // matches the hide made at the start.
    auto live = manager_.model.tileHosts.host(window);
    if (!live) return false;
    live->native = *trimmed;
    live->admitted = true;
    live->hidden = true;
    manager_.model.tileHosts.store(*live);
    return true;
}

}  // namespace kestrune
