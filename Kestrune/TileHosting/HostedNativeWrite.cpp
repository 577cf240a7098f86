/*
 * Writes a tile's planned frame to the real window while its container is hidden, then decides
 * from the frame read back whether the placement may go on. Control passes through admission, the
 * Accessibility write, and then the size, origin and Space checks. A check that fails ends the
 * pass with false, after recording what was read, scheduling a refresh or backing the window off.
 * Marks kept in the manager's tile hosting state outlive one pass, so the next refresh can tell a
 * first miss from a second. Sizes are settled before origins are judged.
 */
#include "Kestrune/TileHosting/HostedNativeWrite.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Motion/DesktopTransition.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <array>
#include <cmath>
#include <cstdio>

namespace kestrune {

namespace {

// The format may use up to four doubles, taken in order. Text longer than 159 characters is cut,
// not overrun.
std::string nativeWriteText(const char* format, double a, double b, double c, double d) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, a, b, c, d);
    return buffer;
}

}  // namespace

// Changes the host stored in the model, looked up by window number, not the host object the
// placement is working on. A window with no entry there has its own record changed and nothing
// else.
void HostedNativeWrite::record(ManagedWindow& window, const Rect& read) {
    window.lastManagedRect = read;
    window.stackResizeInset.reset();
    if (const auto entry = manager_.model.tileHosts.find(window.windowID); entry != manager_.model.tileHosts.end())
        entry->second.native = read;
}

// The format must take an unsigned window number and then two doubles, in that order. The caller
// ends its pass right after this, so the refresh with no delay is what brings a new pass that can
// plan with the learned limit.
void HostedNativeWrite::learned(ManagedWindow& window, const Rect& read, const char* format, double got,
                                double asked) {
    record(window, read);
    manager_.tileHosting.tileShowAfterLearn.insert(window.windowID);
    manager_.scheduleRefresh(false, false, 0);
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, window.windowID, got, asked);
    manager_.context().logger().log(LogLevel::info, buffer);
}

bool HostedNativeWrite::writeHostedNativeFrame(ManagedWindow& window, TileHost& host, const Rect& planned,
                                               const Rect& logical, const Canvas& canvas, const DisplayInfo& display,
                                               bool hostAll) {
    ProcessContext& context = manager_.context();
    SpaceMover& mover = context.spaceMover();
    TileHostingState& state = manager_.tileHosting;
    const WindowNumber wid = window.windowID;

    // The container stays hidden until the placement shows it again.
    manager_.requestScreenUpdateHold(true);
    // Hidden before the frame is touched, so the move and resize happen out of sight. The flag is
    // stored at once because the early returns below leave the container hidden.
    const std::array<SpaceId, 1> spaces{host.space};
    mover.hideSpaces(spaces);
    host.hidden = true;
    manager_.model.tileHosts.store(host);

    // An add that reports success is not enough: the window server must then list exactly one
    // Space, the container. A list of container plus desktop fails the comparison, and a failed
    // add skips the read.
    if (!host.admitted) {
        manager_.muteOcclusionNotifications(host, "admission", logical);
        const bool written = mover.addWindowsToSpace(wid, host.space);
        const auto read = written ? mover.bridgedSpacesForWindow(wid) : std::nullopt;
        if (read && *read == std::vector<SpaceId>{host.space}) {
            host.admitted = true;
            manager_.clearAdmissionWait(wid);
            manager_.model.tileHosts.store(host);
        } else {
            // When this answers true, the pass ends with no back-off and no warning.
            if (manager_.awaitDragAdmission(wid, written, read, host.space)) return false;
            manager_.backOffUnconfirmedPlacement(wid,
                                                 "admission " + manager_.hostMembershipDetail(written, read, host.space));
            context.logger().log(LogLevel::warn, "tileHost: admission unconfirmed wid=" + std::to_string(wid));
            return false;
        }
    }

    AXClient& ax = context.axClient();
    ax.setFrame(window.pid, window.element, planned.origin, planned.origin, planned.size, true);
    // Taken after the write, so the interval counts from its end: at uptime 100.0 it runs until
    // 100.35.
    window.echoSuppressUntil = context.host().processInfo().uptime() + echoSeconds;
    const auto readBack = ax.readFrame(window.element);
    // Without a frame there is nothing to compare, so the host is released. The back-off is the
    // fallback for a release that fails.
    if (!readBack) {
        if (!manager_.releaseTileHost(window, std::nullopt, true))
            manager_.backOffUnconfirmedPlacement(wid, "frame unreadable, release failed");
        return false;
    }
    const Rect read = *readBack;
    const Axis axis = display.mainAxis;

    // A stack member's extent across the strip is looked at before the general size check, and an
    // answer that is noted ends the pass there. The lane refit further down excludes stack
    // members.
    const bool stackMember = canvas.stackOf.count(wid) != 0;
    if (stackMember &&
        manager_.noteHostedCrossAnswer(window, axis.crossExtent(planned), axis.crossExtent(read))) {
        record(window, read);
        state.tileShowAfterLearn.insert(wid);
        manager_.scheduleRefresh(false, false, 0);
        char buffer[160];
        std::snprintf(buffer, sizeof buffer, "tileHost: stack child height noted wid=%u cross=%.0f (asked %.0f)", wid,
                      axis.crossExtent(read), axis.crossExtent(planned));
        context.logger().log(LogLevel::info, buffer);
        return false;
    }

    // Both dimensions must be within 1: for 800x600 planned, a read of 800.6x599.5 has landed and
    // 800x602 has not.
    const bool sizeLanded = std::abs(read.width() - planned.width()) <= tolerance &&
                            std::abs(read.height() - planned.height()) <= tolerance;
    if (!sizeLanded) {
        const double gotMain = axis.mainExtent(read);
        const double askedMain = axis.mainExtent(planned);
        // A window taller than its lane share may have the lane refitted around it. When the refit
        // answers false, the mismatch goes on to the checks along the strip.
        if (!stackMember && canvas.lanesEnabled && canvas.laneOrder.size() >= 2 &&
            axis.crossExtent(read) > axis.crossExtent(planned) + tolerance &&
            manager_.refitLaneForWindowHeight(wid, display, axis.crossExtent(read))) {
            record(window, read);
            state.tileShowAfterLearn.insert(wid);
            return false;
        }
        // When raiseMinMain answers false the case falls through: asked 400 and got 460 makes a
        // shortfall of -60, which backs the window off.
        if (gotMain > askedMain + tolerance && window.raiseMinMain(gotMain)) {
            learned(window, read, "tileHost: app minimum learned wid=%u main=%.0f (asked %.0f)", gotMain, askedMain);
            return false;
        }
        if (gotMain < askedMain - tolerance && window.lowerMaxMain(gotMain, askedMain)) {
            learned(window, read, "tileHost: app maximum learned wid=%u main=%.0f (asked %.0f)", gotMain, askedMain);
            return false;
        }
        // Measured along the strip: asked 600 and got 580 is 20 short and accepted, got 560 is 40
        // short and backs off. A mismatch purely across the strip leaves this near 0 and is
        // accepted as well.
        const double shortfall = askedMain - gotMain;
        if (shortfall < -tolerance || shortfall > acceptedShortfall) {
            manager_.backOffUnconfirmedPlacement(
                wid, nativeWriteText("native size read=%.0fx%.0f want=%.0fx%.0f", read.width(), read.height(),
                                     planned.width(), planned.height()));
            return false;
        }
        // Keeps the size that was asked for, not the smaller one that was read.
        state.tileSizeAccepted[wid] = planned.size;
    }

    if (std::abs(read.minX() - planned.minX()) > tolerance || std::abs(read.minY() - planned.minY()) > tolerance) {
        const std::string where = nativeWriteText("read=(%.0f,%.0f) want=(%.0f,%.0f)", read.minX(), read.minY(),
                                                  planned.minX(), planned.minY());
        // The insert succeeds on the first miss, which earns one retry after 0.1 s. A second miss
        // finds the mark still there and backs off; an origin that lands erases it below.
        if (state.tileOriginRetry.insert(wid).second) {
            record(window, read);
            manager_.scheduleRefresh(false, false, originRetrySeconds);
            context.logger().log(LogLevel::info, "tileHost: origin retry wid=" + std::to_string(wid) + " " + where);
            return false;
        }
        manager_.backOffUnconfirmedPlacement(wid, "native origin " + where);
        return false;
    }
    state.tileOriginRetry.erase(wid);

    // The home desktop may still be listed beside the container, but a third Space backs the
    // window off. With no reading the check is passed over.
    if (const auto seen = manager_.desktopTransition().observeMembership(wid, host.space)) {
        for (SpaceId space : *seen)
            if (space != host.space && space != canvas.key.spaceID) {
                manager_.backOffUnconfirmedPlacement(wid, "foreign space read=" + TileAdmission::listText(*seen) +
                                                              " home=" + std::to_string(canvas.key.spaceID));
                return false;
            }
    }
    host.native = read;
    if (hostAll) context.hostAllCounters().fullPath += 1;
    return true;
}

}  // namespace kestrune
