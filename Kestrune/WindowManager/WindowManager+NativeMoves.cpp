/*
 * Hands native move and resize notices to a NativeMoveObservation built afresh for each call, and
 * keeps the timers that look at a window again later. The timers sit per window in
 * tileHosting.resizeRechecks and hold the manager weakly, so one that fires after the manager is
 * gone does nothing.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DragSessions/NativeMoveObservation.hpp"

namespace kestrune {

void WindowManager::scheduleNativeRecheck(WindowNumber window, const AXElement& element, bool recheck,
                                          double after) {
    auto& pending = tileHosting.resizeRechecks;
    // Cancelling first leaves one live timer per window: calls at 0 and 0.05 s with a delay of 0.1
    // s lead to a single look, at 0.15 s.
    if (const auto found = pending.find(window); found != pending.end()) found->second.cancel();
    std::weak_ptr<WindowManager> weak = weak_from_this();
    pending[window] = context_.host().mainQueue().after(after, [weak, window, element, recheck] {
        const auto self = weak.lock();
        if (!self) return;
        // Erased before the observation runs, so that a recheck scheduled during it keeps its own
        // entry.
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
    // Made in one block: a notice of the program's own move logs this each time.
    constexpr std::string_view head = "resize ignored wid=";
    constexpr std::string_view middle = " reason=";
    const std::string number = std::to_string(window);
    std::string line;
    line.reserve(head.size() + number.size() + middle.size() + reason.size());
    line.append(head).append(number).append(middle).append(reason);
    context_.logger().log(LogLevel::info, line);
}

}  // namespace kestrune
