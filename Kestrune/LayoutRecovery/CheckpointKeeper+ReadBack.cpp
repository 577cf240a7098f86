/*
 * Checks whether windows, strips and groups really stand as recovery expects. The placement check
 * compares a window's frame and desktop, reports each mismatch and hands the caller the frames it
 * used. The strip and group checks compare the live canvas with recorded values and look only at
 * confirmed windows, and the identity check decides whether an element is still the recorded
 * window. None of them moves a window or edits the canvas.
 */
#include "Kestrune/LayoutRecovery/CheckpointKeeper.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/LayoutRecovery/RecoveryText.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Admission/FrameEcho.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

// Recovery does not trust its own writes: what Accessibility and the window
// server report now is compared with what it expects.
bool CheckpointKeeper::readBackPlacement(const ManagedWindow& window, const std::map<WindowNumber, Rect>& written,
                                         std::map<WindowNumber, Rect>& expected,
                                         std::map<WindowNumber, Rect>& hostFrames,
                                         const LayoutRecovery::Desktop& desktop) {
    ProcessContext& context = manager_.context();
    const WindowNumber wid = window.windowID;
    const std::string scope = "window:" + std::to_string(wid);
    const auto actual = context.axClient().readFrame(window.element);
    // A frame with a NaN or infinite part counts as no frame at all: comparisons with such numbers
    // say nothing about the position.
    const bool readable = actual && std::isfinite(actual->origin.x) && std::isfinite(actual->origin.y) &&
                          std::isfinite(actual->size.width) && std::isfinite(actual->size.height);
    if (!readable) {
        reportFailure(scope, "placement-readback-missing");
        return false;
    }
    const auto host = manager_.model.tileHosts.host(wid);
    std::optional<Rect> expectedFrame;
    // The frame just written is the best expectation. Without one, a hosted window is expected at
    // its host's native frame, and any other at the last rect it was managed at.
    if (const auto own = written.find(wid); own != written.end()) expectedFrame = own->second;
    else if (host) expectedFrame = host->native;
    else expectedFrame = window.lastManagedRect;
    if (!expectedFrame) {
        reportFailure(scope, "placement-readback-missing");
        return false;
    }
    // Both output maps are filled before the comparison, so the caller gets the frames even when
    // the check then fails. The two early returns above leave them untouched.
    expected[wid] = *expectedFrame;
    // The expected frame and the host frame can differ: for a hosted window the second is the
    // presented frame, unless the host is hidden in its stack or its space is an issued identity,
    // when it stays native.
    Rect hostFrame = *expectedFrame;
    if (host)
        hostFrame = host->stackHidden || context.spaceMover().isIdentityIssued(host->space) ? host->native
                                                                                            : host->presented;
    hostFrames[wid] = hostFrame;

    bool placed = FrameEcho::isEcho(*actual, *expectedFrame, readBackTolerance);
    // A window that refuses the size (fixed, bounded, on a grid) but sits where
    // it was put is placed, once a second read shows it settled at that size.
    if (!placed && LayoutRecovery::keepsOwnSize(*actual, *expectedFrame, readBackTolerance)) {
        const auto settled = context.axClient().readFrame(window.element);
        // The second read is compared with the first read and not with the expected frame, which
        // this window has already missed. A window still resizing differs between the two and is
        // not placed.
        placed = settled && FrameEcho::isEcho(*settled, *actual, readBackTolerance);
    }
    if (!placed)
        reportFailure(scope, "frame-disagreement actual=" + recoveryRectText(*actual) +
                                 " expected=" + recoveryRectText(*expectedFrame));
    // Membership is checked even when the frame was wrong, so one pass can report both problems
    // for the same window.
    const bool member = confirmedOnDesktop(wid, desktop.id);
    if (!member) {
        const auto spaces = context.spaceMover().bridgedSpacesForWindow(wid);
        reportFailure(scope, "membership-disagreement target=" + std::to_string(desktop.id) +
                                 " host=" + (host ? std::to_string(host->space) : std::string("none")) +
                                 " native=" + (spaces ? recoverySpaceListText(*spaces) : std::string("unknown")));
    }
    return placed && member;
}

// Returns a tag for the first difference found, in the order name, centering, members, or nothing
// when the strip agrees.
std::optional<std::string> CheckpointKeeper::stripDisagreement(const LaneBoardRecord::Lane& strip,
                                                               const std::set<WindowNumber>& confirmed,
                                                               const Canvas& canvas) {
    // A strip none of whose windows came back is not compared.
    if (std::none_of(strip.windowIDs.begin(), strip.windowIDs.end(),
                     [&](std::uint32_t id) { return confirmed.contains(id); }))
        return std::nullopt;
    const LaneID id(strip.id);
    const auto name = canvas.laneNames.find(id);
    const std::optional<std::string> liveName =
        name == canvas.laneNames.end() ? std::nullopt : std::optional<std::string>(name->second);
    // Two optionals are compared, so a strip without a name on both sides agrees, while a name on
    // one side only is a difference.
    if (liveName != strip.name) return "strip-name:" + strip.id;
    const auto centering = canvas.laneCentering.find(id);
    const std::optional<std::string> liveMode =
        centering == canvas.laneCentering.end() ? std::nullopt
                                                : std::optional<std::string>(std::string(toString(centering->second)));
    if (liveMode != strip.centeringMode) return "strip-centering:" + strip.id;
    for (std::uint32_t window : strip.windowIDs) {
        // Windows that are not confirmed may still be on their way back, so their absence from the
        // strip is no disagreement.
        if (!confirmed.contains(window)) continue;
        const auto lane = canvas.laneOf.find(window);
        if (lane == canvas.laneOf.end() || lane->second != id) return "strip-member:" + std::to_string(window);
    }
    return std::nullopt;
}

bool CheckpointKeeper::groupDisagrees(WindowNumber window, const std::string& group,
                                      const std::set<WindowNumber>& confirmed, const Canvas& canvas) {
    // An unconfirmed window never disagrees. A confirmed one does when it has no live group or a
    // different one.
    if (!confirmed.contains(window)) return false;
    const auto live = canvas.groupOf.find(window);
    return live == canvas.groupOf.end() || live->second.raw != group;
}

// A recycled window number or a relaunched process with the same pid fails.
bool CheckpointKeeper::identityMatches(const AXElement& element, const LayoutRecovery::Window& window) {
    Host& host = manager_.context().host();
    const AXPid pid = host.accessibility().pidOf(element);
    if (pid.error != axError::success) return false;
    const auto number = axWindowNumber(host.accessibility(), element);
    // The number is compared before the process stamp is fetched, and a missing or zero number
    // fails.
    if (!number || *number == 0 || *number != window.id) return false;
    if (pid.pid != window.pid) return false;
    const auto stamp = host.processInfo().processStamp(pid.pid);
    // A stamp that cannot be read fails as well: the pid alone does not prove that it is the same
    // process.
    return stamp && *stamp == window.process;
}

}  // namespace kestrune
