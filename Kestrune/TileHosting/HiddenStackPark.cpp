/*
 * Moves a hidden stack child's real frame to a park position while its presented frame stays at
 * the logical one. applies screens out windows that must not be moved, then parkHiddenStackChild
 * records the window for recovery, tries candidate origins in order and checks each by readback.
 * The translation is written after a safe readback, since it is computed from the frame actually
 * reached. The caller's host is updated along the way and stored on each exit after a move.
 */
#include "Kestrune/TileHosting/HiddenStackPark.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/Recovery/WindowFrameRecovery.hpp"
#include "Kestrune/TileHosting/HostedNativeWrite.hpp"
#include "Kestrune/TileHosting/TileTransformWriter.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Stack/StackLayout.hpp"
#include "KestruneRules/Strip/StripLayout.hpp"

#include <cmath>

namespace kestrune {

namespace {

bool parkSizeWithin(Size a, Size b) {
    return std::abs(a.width - b.width) <= HiddenStackPark::tolerance &&
           std::abs(a.height - b.height) <= HiddenStackPark::tolerance;
}

}  // namespace

// Both conditions are needed: a frame just off this display could still lie on the one beside it.
bool HiddenStackPark::isSafePark(const Rect& frame, const Rect& display, std::span<const Rect> neighbours) {
    return StackLayout::parkFrameIsSafe(frame, display, sliver, tolerance) &&
           StripLayout::isNeighborFree(frame, neighbours);
}

bool HiddenStackPark::applies(const ManagedWindow& window, bool continuous, const TileHost& host,
                              const Rect& logical) {
    if (continuous) return false;
    // A presentation that has a shape still has something to show, so its window stays where it
    // is.
    if (!window.stackPresentation || window.stackPresentation->shape) return false;
    // A pending size check still has to judge this window's frame, so the window is left in place
    // until then.
    if (manager_.tileHosting.tileSizeChecks.contains(window.windowID)) return false;
    if (!host.admitted || !host.hidden || !host.stackHidden) return false;
    // The focused window is never parked, even when its plan hides it.
    if (const auto canvas = manager_.model.canvases.find(host.key); canvas != manager_.model.canvases.end() &&
                                                                    canvas->second) {
        if (const auto focused = canvas->second->focusedWindow(); focused && focused->windowID == window.windowID)
            return false;
    }
    if (host.windowID != window.windowID || !(host.element == window.element)) return false;
    // Parking changes the origin alone, so the native size must already match the logical one.
    return parkSizeWithin(host.native.size, logical.size);
}

// The reason is appended directly to the bundle text, so callers pass it with a leading space.
void HiddenStackPark::warnUnconfirmed(const ManagedWindow& window, std::string_view reason) {
    const std::string bundle = window.app.bundleIdentifier.value_or("?");
    manager_.context().logger().log(LogLevel::warn, "tileHost: hidden stack park unconfirmed wid=" +
                                                        std::to_string(window.windowID) + " bundle=" + bundle +
                                                        std::string(reason));
}

bool HiddenStackPark::parkHiddenStackChild(ManagedWindow& window, const DisplayInfo& display,
                                           const std::vector<DisplayInfo>& allDisplays, bool continuous,
                                           TileHost& host, const Rect& logical) {
    if (!applies(window, continuous, host, logical)) return true;
    ProcessContext& context = manager_.context();
    TileHostRegistry& hosts = manager_.model.tileHosts;
    AXClient& ax = context.axClient();
    const WindowNumber wid = window.windowID;

    std::vector<Rect> neighbours;
    for (const DisplayInfo& other : allDisplays)
        if (other.uuid != display.uuid) neighbours.push_back(other.frameFull);
    // Already parked safely: no request at all.
    if (isSafePark(host.native, display.frameFull, neighbours)) return true;

    // The full frame fills both rectangle slots, so candidates do not depend on the visible area.
    const StripLayout::Display strip{display.displayID, display.frameFull, display.frameFull, display.mainAxis};
    const auto candidates = StripLayout::parkCandidates(strip, host.native.size,
                                                        currentLayoutConfiguration(manager_.settings()));

    const auto ref = manager_.managedWindow(wid, window.pid);
    const WindowFrameRecovery::ParkRequest request{host.key.displayUUID, host.key.spaceID, true, logical,
                                                   display.visibleFrame};
    // The recovery record has to be accepted before the first move; without it the window would go
    // off the display with no note of where it belongs. A refusal stops here with nothing moved.
    if (!ref || !context.windowFrameRecovery().recordBeforePark(ref, request)) return false;
    context.hostGlide().forget(host.space);

    for (const Point candidate : candidates) {
        const Rect wanted(candidate, host.native.size);
        // Unsuitable candidates are dropped before any write, so the window is never sent onto a
        // neighbour on purpose.
        if (!StripLayout::isNeighborFree(wanted, neighbours)) continue;
        ax.setPositionSuppressingEUI(window.pid, window.element, candidate);
        window.echoSuppressUntil = context.host().processInfo().uptime() + HostedNativeWrite::echoSeconds;
        const auto named = axWindowNumber(context.host().accessibility(), window.element);
        std::optional<Rect> read;
        // The element's window number is confirmed first, so a frame belonging to another window
        // is not taken for this one; a mismatch counts as an unknown readback.
        if (named && *named == wid) read = ax.readFrame(window.element);
        if (!read) {
            warnUnconfirmed(window, " reason=frame-readback-unknown");
            hosts.store(host);
            manager_.backOffUnconfirmedPlacement(wid, "hidden stack park frame readback unknown");
            manager_.scheduleRefresh(false, false, 0);
            return false;
        }
        // Kept even if the position is rejected below, because the window has moved and the host
        // must describe where it now is.
        host.native = *read;
        // The app may have adjusted the origin or size, so the frame that was read is judged, not
        // the one requested.
        if (!parkSizeWithin(read->size, wanted.size) || !isSafePark(*read, display.frameFull, neighbours)) continue;
        window.lastManagedRect = *read;
        window.stackResizeInset.reset();
        // Presented position is native plus translation. With a logical x of 100 and a parked x of
        // 2559, the translation is -2459, which brings the tile back to 100.
        if (context.spaceMover().translate(host.space, logical.minX() - read->minX(), logical.minY() - read->minY())) {
            TileTransformWriter(manager_).trace(wid, "park-hidden", read->origin, *read);
            hosts.store(host);
        } else {
            hosts.store(host);
            warnUnconfirmed(window, " reason=transform-write");
        }
        return true;
    }
    // No candidate passed, but earlier attempts may have moved the window, so the last frame read
    // is stored. The result is still true, and the caller's placement continues.
    hosts.store(host);
    warnUnconfirmed(window, " reason=no-safe-physical-origin");
    return true;
}

}  // namespace kestrune
