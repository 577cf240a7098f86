/*
 * Switches a window between tiled and floating, and places floats in the middle of their display.
 * A switch first asks everything that could refuse it, then flips the mode, clears what belonged
 * to the old one, chooses the focus and lays the canvas out again; a new float is centred last.
 * Centring proceeds in stages, each starting from where the previous one left the window. Direct
 * writes of a frame or position here also set the window's echoSuppressUntil, so new code that
 * moves a window should go through moveTo or do the same.
 */
#include "Kestrune/FloatingWindows/FloatSwitch.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/Recovery/WindowFrameRecovery.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Floating/FloatDodge.hpp"
#include "KestruneRules/Floating/FloatLayout.hpp"
#include "KestruneRules/Strip/TilePresentation.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace kestrune {

namespace {

// Cuts toward zero for the log: 12.9 gives 12 and -0.5 gives 0.
std::string floatSwitchWhole(double value) { return std::to_string(static_cast<long long>(std::trunc(value))); }

std::string floatSwitchName(const ManagedWindow& window) {
    return "wid=" + std::to_string(window.windowID) + " '" + oneLineTitle(window.lastKnownTitle) + "'";
}

}  // namespace

// The result is false in every case, so a probe can log and refuse in one statement. "deferred"
// marks an answer that could not be read, "refused" a definite no.
bool FloatSwitch::keepFloating(const ManagedWindow& window, const char* verdict, const char* reason) {
    manager_.context().logger().log(LogLevel::info, std::string("tile ") + verdict + " " + floatSwitchName(window) +
                                                        " \u2014 " + reason);
    return false;
}

bool FloatSwitch::canTile(ManagedWindow& window) {
    if (manager_.updateNativeFullscreenOwnership(window, false, false)) return false;
    return passesTileProbes(window);
}

// An unreadable answer stops the switch just as a no does, so a window is tiled only when all
// three probes gave a clear yes or no in its favour.
bool FloatSwitch::passesTileProbes(ManagedWindow& window) {
    AXClient& ax = manager_.context().axClient();
    const auto standard = ax.isStandardWindow(window.element);
    if (!standard) return keepFloating(window, "deferred", "subrole unknown");
    if (!*standard) return keepFloating(window, "refused", "not a standard window, stays a float");
    std::optional<bool> modal;
    {
        // The block ends the shortened timeout right after this one read; the checks after it run
        // outside it.
        auto bracket = ax.withTimeout(window.element, probeTimeout);
        modal = ax.modalState(window.element);
    }
    if (!modal) return keepFloating(window, "deferred", "modal read unknown");
    if (*modal) return keepFloating(window, "refused", "modal, stays a float");
    std::optional<bool> sizable;
    {
        auto bracket = ax.withTimeout(window.element, probeTimeout);
        sizable = ax.isSettable(window.element, "AXSize");
    }
    if (!sizable) return keepFloating(window, "deferred", "resize probe unknown");
    if (!*sizable) return keepFloating(window, "refused", "fixed size, stays a float");
    return true;
}

// True also when the window already has the wanted mode, so asking twice for the same mode does no
// layout work.
bool FloatSwitch::refused(ManagedWindow& window, bool floating) {
    if (manager_.updateNativeFullscreenOwnership(window, false, false)) return true;
    if (manager_.tileHosting.tileOverviewHeld) return true;
    if (window.isFloating() == floating) return true;
    // The full-screen check has just been made.
    if (!floating && !passesTileProbes(window)) return true;
    // Kept last because it acts instead of asking: the tile host is released only for a switch
    // that nothing else has refused. A release that fails refuses the switch.
    return !manager_.releaseTileHost(window.windowID, std::nullopt, false);
}

// A window being tiled takes the focus if the caller wants that. Otherwise the earlier focus is
// kept, unless it was the very window that now floats. A target that is not tiled has no index and
// falls through to the clamp.
void FloatSwitch::focusAfterSwitch(ManagedWindow& window, bool floating, Canvas& canvas, bool focusTiled,
                                   const Canvas::WindowRef& focusedBefore) {
    Canvas::WindowRef target;
    if (!floating && focusTiled) {
        for (const auto& w : canvas.windows)
            if (w.get() == &window) target = w;
    } else if (focusedBefore && !(floating && focusedBefore.get() == &window)) {
        target = focusedBefore;
    }
    const auto index = target ? canvas.tiledIndex(target) : std::nullopt;
    if (index) {
        canvas.focusedIndex = *index;
    } else {
        // The tile that now holds the float's place, or the last one.
        const auto count = static_cast<std::int64_t>(canvas.tiledWindows().size());
        // With three tiles and the last one (index 2) floated, two remain and the index becomes 1.
        // With index 1 floated it stays 1, now the next tile. An empty strip gives 0.
        canvas.focusedIndex = std::min(canvas.focusedIndex, std::max<std::int64_t>(0, count - 1));
    }
    canvas.recordFocusSelection();
}

bool FloatSwitch::setFloating(ManagedWindow& window, bool floating, Canvas& canvas, const DisplayInfo& display,
                              bool focusTiled) {
    // The edit opens as this object is built and closes in its destructor, so the early return on
    // refusal ends it too. `manager` must stay declared before `before`, whose initializer uses
    // it.
    struct LayoutEdit {
        WindowManager& manager;
        std::vector<LayoutRecovery::Canvas> before = manager.beginLayoutEdit();
        ~LayoutEdit() { manager.endLayoutEdit(before); }
    } edit{manager_};
    if (refused(window, floating)) return false;

    // Read before the mode flips, because the focused index counts tiled windows and would point
    // elsewhere afterwards.
    const Canvas::WindowRef focusedBefore = canvas.focusedWindow();
    window.setFloating(floating);
    // Smart classification, membership and blocking are dropped along with the parked position, so
    // nothing decided for the old mode carries over into the new one.
    manager_.endSmartClassification(window.windowID);
    manager_.setSmartMembership(window.windowID, std::nullopt);
    manager_.smartStrips.smartBlocked.erase(window.windowID);
    window.parked = false;
    window.parkedOrigin.reset();
    focusAfterSwitch(window, floating, canvas, focusTiled, focusedBefore);

    const Canvas::WindowRef focused = canvas.focusedWindow();
    manager_.context().logger().log(LogLevel::info, std::string(floating ? "float " : "manage ") +
                                                        floatSwitchName(window) + " focus=" +
                                                        (focused ? std::to_string(focused->windowID) : "none"));

    // The focus must be settled before this point, since the scroll follows it, and the layout
    // comes after packing and scrolling so that it applies their results.
    manager_.applySoloWidth(canvas, display, false);
    pack(canvas, currentLayoutConfiguration(manager_.settings()), manager_.context().logger());
    manager_.scrollToFocus(canvas, display);
    manager_.applyLayout(canvas, display, {}, false, true, std::nullopt);
    // A cascade of 0 lets the float dodge the focused window but adds no further step.
    if (floating) centerFloatingWindow(window, display, 0);
    return true;
}

void FloatSwitch::moveTo(ManagedWindow& window, Point origin) {
    manager_.context().axClient().setPosition(window.element, origin);
    window.echoSuppressUntil = manager_.context().host().processInfo().uptime() + echoSeconds;
}

// `working` tracks where the window should now be. The dodge and the cascade build on it, so every
// move has to update it. If the first frame read fails, nothing is moved.
void FloatSwitch::centerFloatingWindow(ManagedWindow& window, const DisplayInfo& display, std::int64_t cascade) {
    ProcessContext& context = manager_.context();
    AXClient& ax = context.axClient();
    const auto frame = ax.readFrame(window.element);
    if (!frame) return;
    const Rect& bounds = display.nativeVisibleFrame;
    const Rect target =
        FloatLayout::centeredFrame(*frame, bounds, horizontalInset, verticalInset, Size{minWidth, minHeight});
    // A float already in place returns here and is neither dodged nor cascaded.
    if (target == *frame) {
        forgetRecoveredFrame(window, bounds, frame);
        return;
    }

    ax.setFrame(window.pid, window.element, target.origin, target.origin, target.size, true);
    window.echoSuppressUntil = context.host().processInfo().uptime() + echoSeconds;
    Rect working = target;
    if (const auto landed = ax.readFrame(window.element);
        landed && (std::abs(landed->width() - target.width()) > sizeTolerance ||
                   std::abs(landed->height() - target.height()) > sizeTolerance)) {
        // The application kept a size of its own: centre that.
        working = Rect(FloatLayout::centeredOrigin(landed->size, bounds), landed->size);
        moveTo(window, working.origin);
    }

    if (const auto focused = ax.frontmostFocusedWindow()) {
        const auto number = axWindowNumber(context.host().accessibility(), focused->window);
        // The window is never its own obstacle. If the focused window's number or frame cannot be
        // read, the dodge is left out.
        if (number && *number != window.windowID)
            if (const auto obstacle = ax.readFrame(focused->window)) {
                const Rect dodged = FloatDodge::dodgedFrame(working, *obstacle, bounds, dodgeSliver, dodgeHysteresis);
                if (dodged.origin != working.origin) {
                    moveTo(window, dodged.origin);
                    working = dodged;
                }
            }
    }

    if (cascade >= 1) {
        const double step = cascadeStep * static_cast<double>(cascade);
        // The outer minimum keeps the far edge inside, and the inner maximum keeps an oversized
        // window at the near edge. In bounds from 0 to 1000, a 400-wide window at 300 with a total
        // step of 500 would reach 800 and is held at 600; a 1200-wide one ends at 0.
        const double x = std::min(std::max(bounds.minX(), bounds.maxX() - working.width()),
                                  std::max(bounds.minX(), working.minX() + step));
        const double y = std::min(std::max(bounds.minY(), bounds.maxY() - working.height()),
                                  std::max(bounds.minY(), working.minY() + step));
        if (Point{x, y} != working.origin) {
            moveTo(window, Point{x, y});
            working.origin = Point{x, y};
        }
    }

    context.logger().log(LogLevel::info, "float-center " + floatSwitchName(window) + " \u2192 " +
                                             floatSwitchWhole(working.width()) + "\u00d7" +
                                             floatSwitchWhole(working.height()) + " @" +
                                             floatSwitchWhole(working.minX()) + "," +
                                             floatSwitchWhole(working.minY()));
    // The frame is read again because the application may not have followed the moves; `working`
    // only says what was asked for.
    forgetRecoveredFrame(window, bounds, ax.readFrame(window.element));
}

// The recovery record is dropped only when a known frame lies wholly inside the bounds and is
// accepted as restored. In any other case it stays, so the window can still be recovered later.
void FloatSwitch::forgetRecoveredFrame(const ManagedWindow& window, const Rect& bounds, std::optional<Rect> frame) {
    if (!frame) return;
    WindowFrameRecovery& recovery = manager_.context().windowFrameRecovery();
    if (!recovery.hasRecord(window.windowID) || !bounds.contains(*frame)) return;
    if (TilePresentation::restorationAccepted(*frame, bounds, 1.0, std::nullopt)) recovery.forget(window.windowID);
}

}  // namespace kestrune
