/*
 * Completes a carry whose left button is already down: a small drag, the desktop switch key, then
 * polling until the window's spaces change or the checks run out. The button is then released, the
 * view switched back if wanted, and the cursor and send lock restored. The steps run one after
 * another on the host's main queue and hold the manager only weakly, so each looks it up again. If
 * it is gone while the button is held, letGo ends the carry; later, only the cursor is restored.
 */
#include "Kestrune/WindowSending/CarryLanding.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Pointer/WarpGate.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/SpaceMover/SpaceSwitcher.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Kestrune/WindowMover/WindowMover.hpp"
#include "Kestrune/WindowSending/SendLock.hpp"

#include <algorithm>
#include <string>

namespace kestrune {

namespace {

// Takes copies so that sorting leaves the callers' lists alone. Order is ignored but repeats
// count: {3, 5} equals {5, 3}, {3, 3} differs from {3}.
bool sameSpaceSet(std::vector<SpaceId> a, std::vector<SpaceId> b) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

void restoreCarryCursor(Host& host, Point at) {
    Graphics& graphics = host.graphics();
    graphics.warpCursor(at);
    graphics.associateMouseAndCursor(true);
}

}  // namespace

void CarryLanding::afterMouseDown(WindowManager& manager, Carry carry, DesktopSwitch forward, double dragDelay,
                                  double keyDelay) {
    Host& host = manager.context().host();
    std::weak_ptr<WindowManager> weak = manager.weak_from_this();
    // `host` is captured by reference and must outlive every queued step; `carry` is copied into
    // each.
    host.mainQueue().after(dragDelay, [weak, &host, carry = std::move(carry), forward, keyDelay] {
        const auto self = weak.lock();
        if (!self) return letGo(host, carry);
        // So that the application starts dragging the window.
        WindowMover::postMouseEvent(host.graphics(), &self->context().logger(), cgEventType::leftMouseDragged, 1,
                                    Point{carry.grab.x + 1, carry.grab.y});
        host.mainQueue().after(keyDelay, [weak, &host, carry, forward] {
            const auto self = weak.lock();
            if (!self) return letGo(host, carry);
            // The window, still held, travels with the switch.
            SpaceSwitcher::pressDesktopSwitchKey(host.graphics(), self->context().logger(), forward.amount,
                                                 forward.kind);
            check(weak, host, carry, furtherChecks);
        });
    });
}

// Without the mouse-up the system would go on seeing the button as held.
void CarryLanding::letGo(Host& host, const Carry& carry) {
    WindowMover::postMouseEvent(host.graphics(), nullptr, cgEventType::leftMouseUp, 0, carry.grab);
    restoreCarryCursor(host, carry.cursor);
}

void CarryLanding::check(std::weak_ptr<WindowManager> weak, Host& host, const Carry& carry, int remaining) {
    const auto self = weak.lock();
    if (!self) return letGo(host, carry);
    const auto spaces = self->context().skyLight().spacesForWindow(carry.windowID);
    // An empty list counts as not moved, so it is polled again.
    const bool moved = !spaces.empty() && !sameSpaceSet(spaces, carry.origin);
    if (!moved && remaining > 0) {
        // With `remaining` 2 there are at most three looks, two intervals apart in all.
        host.mainQueue().after(interval, [weak, &host, carry, remaining] { check(weak, host, carry, remaining - 1); });
        return;
    }
    Logger& logger = self->context().logger();
    // Posted after a timeout too, so that the button is not left down.
    WindowMover::postMouseEvent(host.graphics(), &logger, cgEventType::leftMouseUp, 0, carry.grab);
    logger.log(LogLevel::info, std::string("send: ") + (moved ? "landed" : "timed out \u2014 window may not have moved") +
                                   " wid=" + std::to_string(carry.windowID));
    if (!moved) self->floats.floatHostSentAway.erase(carry.windowID);
    host.mainQueue().after(finishDelay, [weak, &host, carry] { finish(weak, host, carry); });
}

void CarryLanding::finish(std::weak_ptr<WindowManager> weak, Host& host, const Carry& carry) {
    const auto self = weak.lock();
    if (carry.follow || carry.back.kind == DesktopSwitch::none || !self) return finishing(weak, host, carry);
    // The button is up by now, so the window is no longer held and stays behind.
    SpaceSwitcher::pressDesktopSwitchKey(host.graphics(), self->context().logger(), carry.back.amount,
                                         carry.back.kind);
    host.mainQueue().after(returnDelay, [weak, &host, carry] { finishing(weak, host, carry); });
}

void CarryLanding::finishing(std::weak_ptr<WindowManager> weak, Host& host, const Carry& carry) {
    // Noted before the cursor jumps, so that the gate knows of it beforehand.
    const auto self = weak.lock();
    // The edge warp takes the jump back for the program's own.
    if (self) self->warpGate().noteWarp(warpQuiet);
    restoreCarryCursor(host, carry.cursor);
    if (!self) return;
    // Reached after a landing and a timeout alike, so neither leaves the lock held.
    SendLock::release(*self);
    if (carry.follow) self->raiseAndFocus(carry.element, carry.app, carry.windowID, carry.pid, false, true);
    self->scheduleRefresh(true, carry.follow, refreshDelay);
    self->scheduleDeferredSweep(std::nullopt, sweepPasses, sweepDelay);
}

}  // namespace kestrune
