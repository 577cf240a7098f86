#include "Kestrune/Overlays/LimelightController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Shell/DockSwipeGesture.hpp"

#include <cmath>

// The dock-swipe tap: listen-only, on the main queue. A Mission Control
// swipe drops the dim at once; any other dock swipe waits out the desktop
// transition. Gestures the program did not post itself, and key presses of
// other processes, are relayed to the shell.

namespace kestrune {

namespace {

constexpr std::uint32_t dockControlType = 30;
constexpr std::uint32_t sourceProcessField = 41;
constexpr std::uint32_t keyCodeField = 9;
constexpr std::int64_t overviewMotion = 2;
constexpr std::int64_t dockSwipeHIDType = 23;

}  // namespace

bool LimelightController::probeEnabled() const {
    return context_.host().processInfo().environment().variable("KESTRUNE_JQX246_MC_PROBE") == "1";
}

void LimelightController::updateNavTap() {
    Host& host = context_.host();
    const bool wanted =
        host.accessibility().isProcessTrusted(false) && (explicitIntensity().has_value() || onDesktopGesture);
    const bool keys = (probeEnabled() || onDesktopKey) && host.graphics().preflightListenEventAccess();
    if (!wanted) {
        if (navTap) stopNavTap();
        return;
    }
    if (navTap && navTapKeys == keys) return;
    if (navTap) stopNavTap();
    startNavTap(keys);
}

void LimelightController::startNavTap(bool keys) {
    std::uint64_t mask = eventMaskBit(dockControlType);
    if (keys) mask |= eventMaskBit(cgEventType::keyDown);
    Graphics& graphics = context_.host().graphics();
    const auto tap = graphics.createTap(
        EventTapLocation::session, EventTapPlacement::tailAppend, EventTapOptions::listenOnly, mask,
        [weak = weakSelf()](std::uint32_t type, const Event& event) -> std::optional<Event> {
            if (const auto self = weak.lock()) self->handleNavTapEvent(type, event);
            return event;
        },
        context_.host().mainQueue());
    if (!tap) {
        context_.logger().log(LogLevel::warn,
                              "Limelight: dock-swipe tap failed to create — dim won't pre-drop on swipe");
        return;
    }
    graphics.enableTap(*tap, true);
    navTap = tap;
    navTapKeys = keys;
}

void LimelightController::stopNavTap() {
    if (!navTap) return;
    Graphics& graphics = context_.host().graphics();
    graphics.enableTap(*navTap, false);
    graphics.releaseTap(*navTap);
    navTap.reset();
    navTapKeys = false;
}

void LimelightController::handleNavTapEvent(std::uint32_t type, const Event& event) {
    if (type == cgEventType::tapDisabledByTimeout || type == cgEventType::tapDisabledByUserInput) {
        if (navTap) context_.host().graphics().enableTap(*navTap, true);
        return;
    }
    const auto uptimeMs = [&] {
        const double uptime = context_.host().processInfo().uptime();
        return std::to_string(std::isfinite(uptime) && uptime > 0 ? static_cast<std::int64_t>(uptime * 1000) : 0);
    };
    const bool ownMarker =
        static_cast<std::uint64_t>(event.integerField(eventField::sourceUserData)) == syntheticEventMarker;
    if (type == cgEventType::keyDown) {
        const bool ownProcess = event.integerField(sourceProcessField) == context_.host().processInfo().ownPid();
        if (!ownProcess && !ownMarker && onDesktopKey)
            onDesktopKey(static_cast<std::uint16_t>(event.integerField(keyCodeField)), event.flags);
        if (probeEnabled())
            context_.logger().log(LogLevel::info, "JQX246-MC probe input uptimeMs=" + uptimeMs() + " type=keyDown");
        return;
    }
    const std::int64_t motion = event.integerField(eventField::gestureSwipeMotion);
    if (probeEnabled())
        context_.logger().log(LogLevel::info, "JQX246-MC probe input uptimeMs=" + uptimeMs() +
                                                  " type=30 motion=" + std::to_string(motion));
    if (type != dockControlType) return;
    const std::int64_t phase = event.integerField(eventField::gesturePhase);
    if (isCanvasPanActive && isCanvasPanActive()) {
        if (!ownMarker && motion == 1 && (phase == 4 || phase == 8) && onDesktopGesture) onDesktopGesture(1, phase);
        return;
    }
    if (!ownMarker) {
        if (onDesktopGesture) onDesktopGesture(motion, phase);
        if (event.integerField(eventField::gestureHIDType) == dockSwipeHIDType && motion == overviewMotion &&
            onOverviewSwipePhase)
            onOverviewSwipePhase(phase);
    } else if (phase == 1) {
        context_.logger().log(LogLevel::info, "nav tap: ignored Kestrune's own switch gesture");
    }
    if (!explicitIntensity()) return;
    if (motion == overviewMotion) return beginOverviewSwipe();
    transitionInFlight = true;
    suppressedUntilQuiet = true;
    scheduleRefresh();
}

}  // namespace kestrune
