/*
 * Computes where the handle bar of a window edge goes, and keeps a tint panel placed over one
 * window in that window's space. The bar calculation is pure geometry and touches no state.
 * Showing and hiding the tint share the record in the manager's drag state: showing reuses,
 * replaces or creates the panel, and hiding clears the record before taking the panel down.
 */
#include "Kestrune/DragSessions/ResizeHandleCue.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/FloatingWindows/FloatDimPanel.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

constexpr double handleScreenInset = 4;
constexpr double handleOvershoot = 12;
constexpr double handleCrossInset = 12;
constexpr double handleThickness = 10;
constexpr double handleLeastLength = 8;

}  // namespace

std::optional<std::pair<Rect, double>> ResizeHandleCue::handleFrame(const Rect& base, bool leading, Axis axis,
                                                                    const Rect& displayFrame,
                                                                    std::optional<double> cornerRadius) {
    // Only the part on this display counts, so a window hanging off the screen gets its bar at the
    // display's border.
    const Rect visible = base.intersection(displayFrame);
    if (visible.isNull() || visible.isEmpty()) return std::nullopt;
    // Half the corner radius, or 4 when the radius is absent or not finite; the caller gets twice
    // this back beside the bar.
    const double e = cornerRadius && std::isfinite(*cornerRadius) ? *cornerRadius * 0.5 : 4;
    const double p = leading ? axis.mainMin(visible) - e : axis.mainMax(visible) + e;
    const double lo = axis.mainMin(displayFrame) + handleScreenInset;
    const double hi = axis.mainMax(displayFrame) - handleScreenInset;
    const double length = axis.crossExtent(visible) - 2 * handleCrossInset;
    // With a display spanning 0 to 1000 and a radius of 10, a trailing edge at 1000 gives p = 1005
    // and hi = 996. That is under the 1008 cutoff, so the bar is centred on 996 and spans 991 to
    // 1001. A visible cross extent of 32 or less gets no bar.
    if (p <= lo - handleOvershoot || p >= hi + handleOvershoot || length <= handleLeastLength) return std::nullopt;
    const double barStart = std::min(std::max(p, lo), hi) - handleThickness / 2;
    const double crossStart = axis.crossMin(visible) + handleCrossInset;
    return std::pair{axis.makeRect(barStart, handleThickness, crossStart, length), 2 * e};
}

void ResizeHandleCue::showResizeTint(const TileHost& host) {
    auto& tint = manager_.drag.resizeTint;
    // A tint belongs to one window in one space; a change of either takes the old panel down
    // first.
    if (tint && (tint->wid != host.windowID || tint->space != host.space)) hideResizeTint();
    ProcessContext& context = manager_.context();
    const double height = primaryScreenHeight(context.host().workspace());
    const Rect& native = host.native;
    // Flips the vertical axis against the primary screen's height: with height 900, a native top
    // of 100 and a height of 300 give y = 500.
    const Rect frame(native.minX(), height - native.minY() - native.height(), native.width(), native.height());
    if (tint && tint->panel) {
        if (tint->frame != frame) {
            tint->panel->setFrame(frame, true);
            tint->frame = frame;
        }
        return;
    }
    auto panel = std::make_shared<FloatDimPanel>(context);
    panel->animationBehavior = FloatDimPanel::animationNone;
    panel->setSystemGray(true);
    panel->setAlphaValue(context.host().workspace().accessibilityDisplayShouldIncreaseContrast()
                             ? increasedContrastTintAlpha
                             : tintAlpha);
    panel->setFrame(frame, true);
    SpaceMover& mover = context.spaceMover();
    const WindowNumber number = panel->windowNumber();
    mover.performWithSpaceAndObjects("SLSBridgedSpaceAddWindowsAndRemoveFromSpacesOperation",
                                     "initWithSpaceID:windows:options:", host.space, WindowList{{number}}, 0);
    // The spaces are read back because the tint is shown and recorded only once the panel is
    // listed in the host's space.
    const auto spaces = mover.bridgedSpacesForWindow(number);
    if (spaces && std::find(spaces->begin(), spaces->end(), host.space) != spaces->end()) {
        panel->orderWindow(PanelOrder::above, host.windowID);
        tint = DragState::ResizeTint{host.windowID, host.space, panel, frame};
        return;
    }
    // Placement failed: the panel leaves whatever spaces it did reach, and with nothing recorded
    // the next call tries again.
    panel->orderOut();
    if (spaces)
        for (SpaceId space : *spaces) mover.removeWindowsFromSpaces(number, space);
}

void ResizeHandleCue::hideResizeTint() {
    auto& tint = manager_.drag.resizeTint;
    if (!tint) return;
    // The copy keeps the panel and its space available after the shared record is cleared.
    const DragState::ResizeTint gone = *tint;
    tint.reset();
    if (!gone.panel) return;
    const WindowNumber number = gone.panel->windowNumber();
    gone.panel->orderOut();
    manager_.context().spaceMover().removeWindowsFromSpaces(number, gone.space);
}

}  // namespace kestrune
