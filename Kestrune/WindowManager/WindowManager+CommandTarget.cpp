/*
 * Works out which window a command acts on. confirmCommandFocus waits for the latest focus raise
 * and accepts the frontmost window only if it agrees with the pending intent. commandTarget then
 * finds the canvas holding that window, reconciles it and moves the canvas's focus onto the
 * window. With nothing confirmed and no intent pending, the focused window of the canvas under the
 * pointer is taken instead.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/App/ProcessContext.hpp"

namespace kestrune {

std::optional<WindowManager::ConfirmedFocus> WindowManager::confirmCommandFocus() {
    // A coalesced step is carried out first, so that its raise is the one waited for.
    flushTrailingNavigation();
    FocusRaiseWorker& worker = context_.focusRaiseWorker();
    worker.wait(worker.latestID());
    Logger& logger = context_.logger();
    const FocusRaiseIntent* intent = currentFocusIntent();
    if (const auto front = context_.axClient().frontmostFocusedWindow()) {
        if (const auto id = axWindowNumber(context_.host().accessibility(), front->window)) {
            // Without an intent any frontmost window that has a number is accepted. With one, a
            // different window means the raise has not arrived, and acting now would hit the wrong
            // window.
            if (intent && intent->windowID != *id) {
                logger.log(LogLevel::info, "command focus still at wid=" + std::to_string(*id) +
                                               ", waiting for intended wid=" + std::to_string(intent->windowID));
                return std::nullopt;
            }
            return ConfirmedFocus{front->application, front->window, *id};
        }
    }
    if (intent) logger.log(LogLevel::info, "command focus unresolved after raise — ignoring");
    return std::nullopt;
}

std::optional<WindowManager::CommandTarget> WindowManager::commandTarget() {
    Logger& logger = context_.logger();
    const auto confirmed = confirmCommandFocus();
    if (!confirmed) {
        // The raise did not land: confirmCommandFocus said why.
        if (currentFocusIntent()) return std::nullopt;
        // Reached only when no window was confirmed and no intent is pending; the canvas's focus
        // is left as it was.
        const auto display = DisplayInfo::underPointer(context_.displayModel());
        if (!display) return std::nullopt;
        const auto found = currentCanvas(*display);
        if (!found) return std::nullopt;
        const auto focused = found->first->focusedWindow();
        if (!focused) return std::nullopt;
        return CommandTarget{found->first, found->second, focused, found->first->focusMark()};
    }
    const WindowNumber id = confirmed->windowID;
    std::shared_ptr<Canvas> holder;
    for (const auto& [key, canvas] : model.canvases) {
        for (const auto& window : canvas->windows)
            if (window->windowID == id) holder = canvas;
        if (holder) break;
    }
    const auto display = holder ? displayInfoForUUID(context_.displayModel(), holder->key.displayUUID) : std::nullopt;
    if (!holder || !display) {
        logger.log(LogLevel::info,
                   "commandTarget: focused window " + std::to_string(id) + " is unmanaged/floating — ignoring");
        return std::nullopt;
    }
    // Iterates over a copy, so a change to the canvas's window list during the ownership update
    // cannot invalidate the loop.
    for (const auto& window : std::vector(holder->windows))
        if (window->windowID == id) {
            // Native full screen owns it: refused without a line.
            if (updateNativeFullscreenOwnership(*window, false, false)) return std::nullopt;
            break;
        }
    reconcileBeforeNavigation(*holder, *display);
    // Read after the reconcile, which may change the tiles; an index taken earlier could point at
    // another window.
    const auto tiled = holder->tiledWindows();
    for (std::size_t i = 0; i < tiled.size(); ++i) {
        if (tiled[i]->windowID != id) continue;
        // Taken before the index moves. With tiles 11, 12, 13, index 0 and window 13 confirmed,
        // focusedIndex becomes 2 while the returned mark still dates from index 0.
        Canvas::FocusMark previous = holder->focusMark();
        holder->focusedIndex = static_cast<std::int64_t>(i);
        holder->recordFocusSelection();
        return CommandTarget{holder, *display, tiled[i], std::move(previous)};
    }
    logger.log(LogLevel::info,
               "commandTarget: focused window " + std::to_string(id) + " unmanaged/floating after reconcile — ignoring");
    return std::nullopt;
}

}  // namespace kestrune
