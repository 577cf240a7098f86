/*
 * Opens the canvas and turns scroll and pinch events into camera moves. toggleCanvas chooses the
 * route by what is on screen: a hidden switcher is shown, a float switcher is reopened, a canvas
 * is cancelled, and the full switcher becomes a canvas in place. beginCanvas prepares the model
 * and subscribes to application activations, which canvasAppActivated weighs against
 * canvasOwnsActivation. handleBoardEvent computes the next camera from the current one and stores
 * it in model.camera in a single update, so a rejected event leaves no partial change.
 */
#include "Kestrune/Switcher/SwitcherController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Switcher/KeyablePanel.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"
#include "KestruneRules/Zoom/InfiniteCanvasCamera.hpp"

#include <cmath>
#include <string>

// The canvas presentation: the board of every desktop's strips on one
// display, panned by scrolls and zoomed by Command-scrolls and pinches. Once
// the program has been active since it opened, another application's
// activation dismisses it.

namespace kestrune {
namespace {

// The Command bit of an event's modifierFlags; handleBoardEvent tests it alone, so other modifiers
// held with it do not matter.
constexpr std::uint64_t canvasCommandFlag = 0x100000;
// One wheel line zooms by 1.25; a trackpad's points zoom gently.
constexpr double canvasLineZoom = 0.22314355131420976;
// Used as an exponent per point: a delta of 100 points zooms by exp(0.5), about 1.65.
constexpr double canvasPreciseZoom = 0.005;
constexpr double canvasLinePan = 16;

}  // namespace

void SwitcherController::beginCanvas(const DisplayInfo& display) {
    model.canvasDisplayUUID = display.uuid;
    ++model.camera.openingGeneration;
    model.camera.homed = false;
    model.setPresentation(SwitcherPresentation::canvas);
    if (!context_) return;
    Workspace& workspace = context_->host().workspace();
    const auto front = workspace.frontmostApplication();
    // True from the start only if this program is already frontmost. Otherwise canvasAppActivated
    // sets it on the program's own first activation, and until then other applications'
    // activations are ignored.
    canvasOwnsActivation = front && front->pid == workspace.currentApplication().pid;
    canvasActivationObserver = workspace.observe(
        didActivateApplicationNotification, [weak = weak_from_this()](const WorkspaceNotification& note) {
            if (const auto self = weak.lock()) self->canvasAppActivated(note);
        });
}

void SwitcherController::canvasAppActivated(const WorkspaceNotification& note) {
    if (!context_) return;
    if (note.application && note.application->pid == context_->host().workspace().currentApplication().pid) {
        canvasOwnsActivation = true;
        return;
    }
    if (!canvasOwnsActivation) return;
    const std::string name = note.application && note.application->localizedName
                                 ? oneLineTitle(*note.application->localizedName)
                                 : std::string("another app");
    context_->logger().log(LogLevel::info, "canvas dismissed: " + name + " activated");
    hide(false, true);
}

void SwitcherController::toggleCanvas() {
    if (!visible) {
        show(false, false, true);
        return;
    }
    // An empty scope makes reshow drop the float filter while keeping the application and window
    // to hand focus back to.
    if (floatScope) {
        reshow(nullptr, false, true);
        return;
    }
    if (model.presentation() == SwitcherPresentation::canvas) {
        if (context_) context_->logger().log(LogLevel::info, "switcher cancel");
        if (model.onCancel) model.onCancel();
        return;
    }
    if (!context_) return;
    std::optional<std::string> uuid;
    // The display whose panel has key status wins; the display under the pointer is the fallback,
    // and with neither nothing changes.
    for (const auto& [display, panel] : panels)
        if (panel->panels().isKey(panel->id())) {
            uuid = display;
            break;
        }
    if (!uuid)
        if (const auto under = DisplayInfo::underPointer(context_->displayModel())) uuid = under->uuid;
    if (!uuid) return;
    for (const DisplayInfo& display : DisplayInfo::all(context_->displayModel())) {
        if (display.uuid != *uuid) continue;
        syncPanels({display});
        beginCanvas(display);
        if (onCanvasChanged) onCanvasChanged(true);
        return;
    }
}

bool SwitcherController::handleBoardEvent(const PanelEvent& event, const std::shared_ptr<KeyablePanel>& panel) {
    if (!visible || model.presentation() != SwitcherPresentation::canvas || !panel) return false;
    const bool magnify = event.kind == PanelEvent::Kind::magnify;
    if (!magnify && event.kind != PanelEvent::Kind::scrollWheel) return false;
    // During a drag the event is consumed with the camera left where it is.
    if (model.isDragging()) return true;

    const double height = panel->panels().contentRect(panel->id()).size.height;
    // The event's y runs up from the bottom and the anchor's runs down from the top: in a panel
    // 800 high, y 100 becomes 700.
    const Point anchor{event.location.x, height - event.location.y};
    InfiniteCanvasCameraModel& camera = model.camera;
    const auto& now = camera.camera();
    // A device may report anything: an event that would give no finite,
    // positive zoom or no finite pan is taken and changes nothing.
    ZoomOverview::Camera next = now;
    if (magnify) {
        // A magnification of 0.1 gives a factor of 1.1; one of -1 or less gives no positive factor
        // and is refused below.
        const double factor = 1 + event.magnification;
        if (!std::isfinite(factor) || factor <= 0) return true;
        next = InfiniteCanvasCamera::zoom(now, anchor, factor, camera.board, camera.visible);
    } else {
        const double dx = event.scrollingDeltaX;
        const double dy = event.scrollingDeltaY;
        if (!std::isfinite(dx) || !std::isfinite(dy)) return true;
        if ((event.modifierFlags & canvasCommandFlag) != 0) {
            // The axis with the larger movement sets the zoom; on a tie the vertical one does.
            const double delta = std::abs(dy) <= std::abs(dx) ? dx : dy;
            // The exponential makes opposite scrolls cancel out: one wheel line gives 1.25, one
            // line back gives 0.8.
            const double factor =
                std::exp((event.hasPreciseScrollingDeltas ? canvasPreciseZoom : canvasLineZoom) * delta);
            // A huge delta can overflow the exponential to infinity or underflow it to zero.
            if (!std::isfinite(factor) || factor <= 0) return true;
            next = InfiniteCanvasCamera::zoom(now, anchor, factor, camera.board, camera.visible);
        } else {
            const double step = event.hasPreciseScrollingDeltas ? 1 : canvasLinePan;
            ZoomOverview::Camera panned = now;
            // Dividing by the scale turns screen distance into board distance: at scale 0.5 one
            // wheel line of 16 moves the origin by 32.
            panned.origin = Point{now.origin.x - step * dx / now.scale, now.origin.y - step * dy / now.scale};
            next = InfiniteCanvasCamera::clamp(panned, camera.board, camera.visible);
        }
    }
    camera.updateCamera(next);
    return true;
}

}  // namespace kestrune
