#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"

namespace kestrune {

// Synchronous until the focus-raise worker gets a lane of its own: the calls
// run here, in the worker's order, and the result is recorded on its record.
std::optional<std::uint64_t> WindowManager::raiseAndFocus(const ManagedWindow& window, bool remoteToken,
                                                          bool frontmost) {
    return raiseAndFocus(window.element, window.windowID, window.pid, remoteToken, frontmost);
}

std::optional<std::uint64_t> WindowManager::raiseAndFocus(const AXElement& element, WindowNumber windowID, Pid pid,
                                                          bool, bool frontmost) {
    ProcessInfo& info = context_.host().processInfo();
    Accessibility& ax = context_.host().accessibility();
    FocusRaiseWorker& worker = context_.focusRaiseWorker();
    const AXElement app = context_.axClient().appElement(pid);
    const double now = info.uptime();
    const std::uint64_t id = worker.beginSynchronous(
        FocusRaiseActivity{0, windowID, pid, focus.focusPinGeneration, now}, FocusRaiseHandles{element, app, frontmost});

    ax.setAttribute(element, "AXMain", AXValue(true));
    ax.setAttribute(element, "AXFocused", AXValue(true));
    context_.axClient().raise(element);
    if (frontmost) {
        const AXResult read = ax.copyAttribute(app, "AXFrontmost");
        const bool already = read.error == axError::success && read.value && read.value->boolean() == true;
        if (!already) ax.setAttribute(app, "AXFrontmost", AXValue(true));
    }
    worker.finishSynchronous(id, info.uptime());
    return id;
}

}  // namespace kestrune
