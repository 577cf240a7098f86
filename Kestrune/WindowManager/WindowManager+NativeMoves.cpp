#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/TileHosting/HostNativeFrames.hpp"

#include <cmath>

namespace kestrune {

namespace {

// The origin slack the layout apply also allows a placed window.
constexpr double nativeMoveTolerance = 1;
// A move reported while the window's echo time runs is looked at again this
// long after it ends.
constexpr double echoRecheckSlack = 0.05;

}  // namespace

void WindowManager::scheduleNativeRecheck(WindowNumber window, const AXElement& element, bool recheck,
                                          double after) {
    auto& pending = tileHosting.resizeRechecks;
    if (const auto found = pending.find(window); found != pending.end()) found->second.cancel();
    std::weak_ptr<WindowManager> weak = weak_from_this();
    pending[window] = context_.host().mainQueue().after(after, [weak, window, element, recheck] {
        const auto self = weak.lock();
        if (!self) return;
        self->tileHosting.resizeRechecks.erase(window);
        self->observeNativeMoveOrResize(element, recheck);
    });
}

void WindowManager::repinEchoedHost(const TileHost& host) {
    const auto canvas = model.canvases.find(host.key);
    if (canvas == model.canvases.end()) return;
    const auto display = displayInfoForUUID(context_.displayModel(), host.key.displayUUID);
    if (!display) return;
    if (host.key.spaceID != 0 && context_.skyLight().managedDisplayCurrentSpace(display->uuid) != host.key.spaceID)
        return;
    pinEmptyClipTransform(host, *canvas->second, *display, host.key.spaceID);
}

void WindowManager::observeNativeMoveOrResize(const AXElement& element, bool) {
    const auto window = managedWindow(element);
    if (!window) return;
    // A tab drag holding the window's desktop owns its moves.
    if (tileHosting.tabDrag)
        for (const auto& [key, canvas] : model.canvases) {
            if (!canvas->containsWindow(window->windowID)) continue;
            if (tabDragHoldsNativeMove(window->windowID, element, key)) {
                context_.logger().log(LogLevel::info,
                                      "resize ignored wid=" + std::to_string(window->windowID) + " reason=tab-drag");
                return;
            }
            break;
        }
    if (!window->isTiled()) return;
    // Our own writes echo back for a moment; those are not moves. The
    // application may move the window meanwhile too (a torn-off tab it still
    // drags), so the window is looked at again once the echo time is over.
    if (const double now = context_.host().processInfo().uptime(); now < window->echoSuppressUntil) {
        scheduleNativeRecheck(window->windowID, element, false, window->echoSuppressUntil - now + echoRecheckSlack);
        return;
    }
    // An application moving or resizing its own hosted window: the host keeps
    // the native frame it really has (the container's offset stays, so the
    // window shows moved), or the next placement would translate the container
    // from a native frame the window left and draw it away from its slot.
    if (const auto hosted = model.tileHosts.find(window->windowID);
        hosted != model.tileHosts.end() && hosted->second.admitted) {
        const auto frame = context_.axClient().readFrame(element);
        if (!frame) return;
        if (!HostNativeFrames::adopt(hosted->second, *frame)) {
            // The echo of our own write: the empty clip the write took down goes back up.
            repinEchoedHost(hosted->second);
            return;
        }
        HostNativeFrames(*this).logAdopted(hosted->second);
        window->lastManagedRect.reset();
        noteStep("observeNativeMoveOrResize " + std::to_string(window->windowID));
        return;
    }
    if (window->parked || !window->lastManagedRect) return;
    const auto frame = context_.axClient().readFrame(element);
    if (!frame) return;
    const Rect& planned = *window->lastManagedRect;
    if (std::abs(frame->origin.x - planned.origin.x) <= nativeMoveTolerance &&
        std::abs(frame->origin.y - planned.origin.y) <= nativeMoveTolerance)
        return;
    // Forgetting where it was put makes the next apply write it back.
    window->lastManagedRect.reset();
    noteStep("observeNativeMoveOrResize " + std::to_string(window->windowID));
}

}  // namespace kestrune
