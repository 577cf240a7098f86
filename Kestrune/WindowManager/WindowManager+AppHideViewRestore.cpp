#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "KestruneRules/Admission/AppHideViewRestore.hpp"

#include <algorithm>

namespace kestrune {

namespace {

bool heldByView(const AppHideView& view, const std::shared_ptr<ManagedWindow>& window) {
    return std::find(view.windows.begin(), view.windows.end(), window) != view.windows.end();
}

/// Where the view's windows sit now, in strip order.
std::vector<AppHideViewRestore::Position> currentPositions(const AppHideView& view,
                                                           const Canvas::WindowList& windows) {
    std::vector<AppHideViewRestore::Position> out;
    for (const auto& window : windows)
        if (heldByView(view, window)) out.push_back({window->windowID, window->canvasX});
    return out;
}

AppHideViewRestore::ClosedRange range(const StripLayout::Bounds& bounds) { return {bounds.min, bounds.max}; }

}  // namespace

std::shared_ptr<ManagedWindow> WindowManager::restoreAppHideView(Canvas& canvas, const DisplayInfo& display) {
    // Consumed whatever happens next.
    const auto entry = refreshing.appHideRestores.find(canvas.key);
    if (entry == refreshing.appHideRestores.end()) return nullptr;
    const AppHideView view = entry->second.view;
    const std::set<Pid> pids = entry->second.pids;
    refreshing.appHideRestores.erase(entry);

    Accessibility& accessibility = context_.host().accessibility();
    AXClient& ax = context_.axClient();
    std::optional<Pid> front;
    if (const auto app = context_.host().workspace().frontmostApplication()) front = app->pid;
    std::optional<Pid> target;
    if (view.systemFocus)
        if (const AXPid read = accessibility.pidOf(*view.systemFocus); read.error == axError::success)
            target = read.pid;
    AXClient::FocusedWindow frontFocus;
    if (front) frontFocus = ax.focusedWindow(*front);
    const bool focusReadFailed = frontFocus.outcome == AXClient::FocusedWindow::Outcome::unreadable;
    const std::optional<AXElement> focusedElement =
        frontFocus.outcome == AXClient::FocusedWindow::Outcome::window ? frontFocus.element : std::nullopt;
    std::optional<bool> sameWindow;
    if (view.systemFocus && focusedElement) {
        const AXPid owner = accessibility.pidOf(*focusedElement);
        if (owner.error == axError::success && owner.pid == *front) sameWindow = *focusedElement == *view.systemFocus;
    }

    bool interacted = view.focusChanged || focus.nativeSelectionGeneration != view.selectionGeneration ||
                      view.capturedAt < focus.lastCanvasPanAt;
    if (view.fallbackPID) {
        // Where the focus went while the application was hidden.
        bool movedAway = false;
        if (!front)
            movedAway = target.has_value();
        else if (front == target)
            movedAway = false;
        else if (*front == *view.fallbackPID)
            movedAway = view.fallbackFocus && focusedElement && !(*view.fallbackFocus == *focusedElement);
        else
            movedAway = !pidIsListed(*front, pids);
        interacted = interacted || movedAway;
    }
    if (!AppHideViewRestore::allowsFocusRestore(front, target, pids, interacted, true, sameWindow, false))
        return nullptr;

    // The window that had the system focus at the hide and still holds the
    // keyboard is the strip's focus: nothing raises another one, and the saved
    // strip focus may lag behind the activation the hide itself caused. With
    // no system focus saved nothing is raised either, so a window of the strip
    // that holds the keyboard now (one focused since the hide) keeps its focus.
    std::optional<WindowNumber> focusID = view.focus;
    bool keyboardHeld = false;
    if (focusedElement && (!view.systemFocus || *focusedElement == *view.systemFocus))
        for (const auto& window : canvas.tiledWindows())
            if (window->element == *focusedElement) {
                focusID = window->windowID;
                keyboardHeld = true;
            }
    // The window the restore raises, decided before the strip's focus moves:
    // with a system focus saved, the strip's focus moves only where the
    // keyboard is or goes, never to a window nothing raises.
    std::shared_ptr<ManagedWindow> raise;
    bool keyboardFollows = !view.systemFocus;
    if (view.systemFocus) {
        std::shared_ptr<ManagedWindow> window;
        std::shared_ptr<Canvas> holder;
        for (const auto& [key, other] : model.canvases)
            for (const auto& candidate : other->windows)
                if (!window && candidate->element == *view.systemFocus) {
                    window = candidate;
                    holder = other;
                }
        if (window && !window->minimized && !window->nativeFullscreenSuspended && !window->hiddenByApp) {
            const bool showing =
                context_.skyLight().managedDisplayCurrentSpace(holder->key.displayUUID) == holder->key.spaceID;
            if (AppHideViewRestore::allowsFocusRestore(front, window->pid, pids, interacted, showing, std::nullopt,
                                                       focusReadFailed)) {
                if (focusedElement && *focusedElement == window->element)
                    keyboardFollows = true;
                else
                    raise = window;
            }
        }
    }
    keyboardFollows = keyboardFollows || keyboardHeld || raise != nullptr;
    if (focusID && keyboardFollows) {
        const auto tiled = canvas.tiledWindows();
        for (std::size_t i = 0; i < tiled.size(); ++i)
            if (tiled[i]->windowID == *focusID && (keyboardHeld || heldByView(view, tiled[i]))) {
                canvas.focusedIndex = static_cast<std::int64_t>(i);
                canvas.recordFocusSelection();
                break;
            }
    }
    const StripLayout::Configuration current = currentLayoutConfiguration(settings());
    pack(canvas, current, context_.logger());
    if (canvas.lanesEnabled && canvas.laneOrder.size() >= 2) {
        for (const LaneID& lane : canvas.occupiedLanes()) {
            const auto saved = view.laneScroll.find(lane);
            const auto positions = currentPositions(view, canvas.windowsInLane(lane));
            canvas.laneScroll[lane] =
                AppHideViewRestore::offset(saved == view.laneScroll.end() ? 0 : saved->second, view.positions,
                                           positions, view.focus, range(scrollBounds(canvas, display, lane, current)));
        }
    } else {
        const auto positions = currentPositions(view, canvas.tiledWindows());
        canvas.setScrollOffset(AppHideViewRestore::offset(view.offset, view.positions, positions, focusID,
                                                          range(scrollBounds(canvas, display, std::nullopt, current))));
    }
    // The saved view never showed a window focused since: the strip shows its focus instead.
    if (keyboardHeld && !view.positions.count(*focusID)) scrollToFocus(canvas, display);

    if (!raise) return nullptr;
    setFlowAnchorID(raise->windowID);
    noteFocusIntent(raise->windowID, raise->pid, true);
    return raise;
}

}  // namespace kestrune
