#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/TileHosting/HostNativeFrames.hpp"

#include <cmath>

namespace kestrune {

namespace {

// The origin slack the layout apply also allows a placed window.
constexpr double nativeMoveTolerance = 1;

}  // namespace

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
    // Our own writes echo back for a moment; those are not moves.
    if (context_.host().processInfo().uptime() < window->echoSuppressUntil) return;
    // An application moving or resizing its own hosted window: the host keeps
    // the native frame it really has (the container's offset stays, so the
    // window shows moved), or the next placement would translate the container
    // from a native frame the window left and draw it away from its slot.
    if (const auto hosted = model.tileHosts.find(window->windowID);
        hosted != model.tileHosts.end() && hosted->second.admitted) {
        const auto frame = context_.axClient().readFrame(element);
        if (!frame || !HostNativeFrames::adopt(hosted->second, *frame)) return;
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
