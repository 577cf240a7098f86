/*
 * Positions a panel in two parts: the window is given a frame, and the transform of the Space
 * carrying it makes up the remaining distance. Stack chrome panels get an optional clip, a frame
 * and a transform, with the frame and offset recorded in their hosted entry. The drag cue is drawn
 * at its new size first, then its Space is translated and, on a reveal, shown and ordered. Callers
 * pass top-left rectangles, which are flipped against the primary screen's height for the panel
 * calls.
 */
#include "Kestrune/SpaceMover/SpaceCarriedPanels.hpp"

#include "Kestrune/Overlays/BorderPanel.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "KestruneRules/Stack/StackLayout.hpp"

#include <cstdio>

namespace kestrune {

namespace {

// The time is uptime in milliseconds: 12.5 seconds prints as t=12500.000. The operation is
// appended outside the fixed buffer, so its length is not cut.
std::string traceHead(const SpaceCarriedPanelServices& services, WindowNumber window, std::string_view operation) {
    char head[96];
    std::snprintf(head, sizeof head, "STACKTRACE t=%.3f wid=%u op=", services.processInfo.uptime() * 1000, window);
    return std::string(head).append(operation);
}

// Starts with a space so it can be appended directly: tag r and a 300 by 200 rectangle at 10,20
// give " r=10.0,20.0,300.0,200.0".
std::string rectFields(const char* tag, const Rect& rect) {
    char text[160];
    std::snprintf(text, sizeof text, " %s=%.1f,%.1f,%.1f,%.1f", tag, rect.minX(), rect.minY(), rect.width(),
                  rect.height());
    return text;
}

// Runs inside the update hold its two callers open; the order of drawing, waiting, translating and
// showing matters.
void presentCue(const SpaceCarriedPanelServices& services, const DragDestinationCue::Stage& stage,
                DragDestinationCue& cue, std::string_view label, const Rect& cueFrame, double dropWidth,
                double dropHeight, float alpha, bool reveal) {
    Panels& panels = services.panels;
    SpaceMover& mover = services.spaceMover;
    const double primaryHeight = primaryScreenHeight(services.workspace);
    // Only the size follows the cue; its position is left to the Space's translation below.
    const Rect home = flipped(Rect{0, 0, cueFrame.width(), cueFrame.height()}, primaryHeight);
    BorderPanel* carried = cue.borderPanel(stage.panel);
    if (carried) carried->setFrame(home);
    else panels.setFrame(stage.panel, home, false);
    cue.draw(label, stage.panel, Size{dropWidth, dropHeight});
    if (carried) carried->displayNow();
    panels.flush();
    // The wait is skipped only when the cue has both a handle and a mover Space.
    if (!cue.handle || !cue.moverSpace)
        awaitTileResize(services.resizeWait, stage.window, cueFrame.width(), cueFrame.height());
    // The last alpha is kept on the cue's stage, so repeated updates at the same value send
    // nothing. The tile host gate is asked too because the alpha table covers no perform method.
    if (stage.alpha != alpha) {
        if (mover.tileHostGate() && mover.spaceAlphaGate()) mover.performSetAlpha(stage.space, alpha);
        if (cue.stage) cue.stage->alpha = alpha;
    }
    // The frame is read back, so the distance is measured from where the panel really is: a panel
    // at 0,25 and a cue at 500,300 give a translation of 500,275.
    const Rect panel = flipped(panels.frame(stage.panel), primaryHeight);
    mover.translate(stage.space, cueFrame.minX() - panel.minX(), cueFrame.minY() - panel.minY());
    if (!reveal) return;
    const SpaceId shown[] = {stage.space};
    mover.showSpaces(shown);
    if (cue.handle) panels.order(stage.panel, PanelOrder::above, cue.handle->windowID);
}

}  // namespace

// The hold statuses are returned whether or not the panel was placed.
PanelPlacement withUpdatesDisabledTraced(const SpaceCarriedPanelServices& services, bool clip,
                                         StackBackdropController::Hosted& hosted, PanelId panel,
                                         WindowNumber window, std::string_view operation, const Rect& drawn,
                                         const Rect& display, std::string_view panelName) {
    SpaceMover& mover = services.spaceMover;
    PanelPlacement out;
    out.holds = services.skyLight.withNestedUpdateHold([&] {
        if (clip) {
            // Both steps run in one registry access, and a pinned empty clip must be lifted before
            // the new shape is set. On failure the lambda returns before the panel's frame, the
            // hosted entry or the transform is touched.
            const bool clipped = mover.withRegistry([&](TileTransforms& registry) {
                return mover.unpinEmptyClip(hosted.space, registry, false) &&
                       mover.setShape(hosted.space, StackLayout::displayClip(drawn, display));
            });
            if (!clipped) return;
        }
        const bool tracing = services.stackTraceEnabled();
        const Rect native = StackLayout::nativeFrame(drawn, display);
        services.panels.setFrame(panel, flipped(native, primaryScreenHeight(services.workspace)), false);
        if (tracing)
            services.logger.log(LogLevel::info, traceHead(services, window, operation) + rectFields("r", native) +
                                                    " panel=" + std::string(panelName));
        hosted.home = native;

        // The transform takes the opposite sign of the wanted offset, while the hosted entry keeps
        // the offset itself. With the panel's frame at 100,0 and content wanted at 100,-40, dy is
        // -40 and the Space is given a translation of 0,40.
        const double dx = drawn.minX() - hosted.home.minX();
        const double dy = drawn.minY() - hosted.home.minY();
        mover.setTransform(hosted.space, AffineTransform::translation(-dx, -dy));
        hosted.translation = Point{dx, dy};
        if (tracing) {
            char offset[96];
            std::snprintf(offset, sizeof offset, " p=%.1f,%.1f", dx, dy);
            // A "panel-frame" operation thus logs two distinct lines, the native frame and then
            // the drawn one; other operations keep one name for both.
            const std::string_view label = operation == "panel-frame" ? "panel-transform" : operation;
            services.logger.log(LogLevel::info, traceHead(services, window, label) + offset +
                                                    rectFields("r", drawn) + " panel=" + std::string(panelName));
        }
        out.placed = true;
    });
    return out;
}

HoldStatuses revealDragCueInHold(const SpaceCarriedPanelServices& services, const DragDestinationCue::Stage& stage,
                                 DragDestinationCue& cue, std::string_view label, const Rect& cueFrame,
                                 double dropWidth, double dropHeight, float alpha) {
    return services.skyLight.withNestedUpdateHold(
        [&] { presentCue(services, stage, cue, label, cueFrame, dropWidth, dropHeight, alpha, true); });
}

// Applies size, content, alpha and position like a reveal, but leaves visibility and window order
// alone.
HoldStatuses updateDragCueInHold(const SpaceCarriedPanelServices& services, const DragDestinationCue::Stage& stage,
                                 DragDestinationCue& cue, std::string_view label, const Rect& cueFrame,
                                 double dropWidth, double dropHeight, float alpha) {
    return services.skyLight.withNestedUpdateHold(
        [&] { presentCue(services, stage, cue, label, cueFrame, dropWidth, dropHeight, alpha, false); });
}

}  // namespace kestrune
