#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DragSessions/NativeMoveObservation.hpp"

namespace kestrune {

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

void WindowManager::observeNativeMoveOrResize(const AXElement& element, bool recheck) {
    NativeMoveObservation(*this).observe(element, recheck);
}

bool WindowManager::deferNativeMoveDuringNavigation(WindowNumber window, const AXElement& element, double now) {
    return NativeMoveObservation(*this).deferDuringNavigation(window, element, now);
}

void WindowManager::scheduleFloatDragEnd(WindowNumber window) { NativeMoveObservation(*this).scheduleFloatDragEnd(window); }

void WindowManager::logResizeIgnored(WindowNumber window, std::string_view reason) {
    context_.logger().log(LogLevel::info, "resize ignored wid=" + std::to_string(window) + " reason=" +
                                              std::string(reason));
}

}  // namespace kestrune
