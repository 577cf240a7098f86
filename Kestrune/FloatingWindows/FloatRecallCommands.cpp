/*
 * Finds the desktop under the pointer, brings its canvas up to date and acts on its floats in the
 * order given by their last focus. Both commands pass through start(), which turns them down
 * before anything is reconciled if the session is inactive or the desktop is not an ordinary one.
 * Recall then minimizes or focuses a single float, while the switcher receives a callback that
 * works out the list again whenever it is asked. Between recalls only a weak reference to the
 * float last minimized is kept, in the manager's float state.
 */
#include "Kestrune/FloatingWindows/FloatRecallCommands.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/Switcher/SwitcherController.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Floating/FloatRecall.hpp"

#include <set>

namespace kestrune {

// Minimized and hidden floats stay in the list, since recall must be able to bring them back.
// Snoozed windows, those owned by a native full-screen desktop and those of ended applications
// drop out.
std::vector<Canvas::WindowRef> FloatRecallCommands::candidates(Canvas& canvas) {
    Workspace& workspace = manager_.context().host().workspace();
    std::vector<Canvas::WindowRef> floats;
    // Copied: the ownership update may change the canvas's list.
    const Canvas::WindowList windows = canvas.windows;
    for (const auto& window : windows) {
        if (!window->isFloating()) continue;
        const auto app = workspace.application(window->pid);
        if (!app || app->terminated) continue;
        if (manager_.updateNativeFullscreenOwnership(*window, false, false)) continue;
        if (manager_.snoozes().record(window->element)) continue;
        floats.push_back(window);
    }
    std::vector<std::optional<double>> used;
    used.reserve(floats.size());
    for (const auto& window : floats) used.push_back(window->lastFloatFocus);
    std::vector<Canvas::WindowRef> ordered;
    ordered.reserve(floats.size());
    // The ordering works on positions in `floats`; a float that was never focused takes part with
    // an empty time.
    for (const std::size_t i : FloatRecall::order(used)) ordered.push_back(floats[i]);
    return ordered;
}

std::optional<std::pair<std::shared_ptr<Canvas>, DisplayInfo>> FloatRecallCommands::start() {
    ProcessContext& context = manager_.context();
    // The cached answer is dropped so that the check below asks about the session afresh.
    manager_.startup.sessionActiveCache.reset();
    if (!manager_.isSessionActive()) return std::nullopt;
    const auto pointer = DisplayInfo::underPointer(context.displayModel());
    if (!pointer) return std::nullopt;
    const auto display = displayInfoForUUID(context.displayModel(), pointer->uuid);
    if (!display) return std::nullopt;
    auto current = manager_.currentCanvas(*display);
    if (!current) return std::nullopt;
    const SpaceId space = current->first->key.spaceID;
    // A desktop of unknown identity (0) is refused like a full-screen one.
    if (space == 0 || context.skyLight().spaceType(space) != SpaceType::user) return std::nullopt;
    // Done last, so a refused command changes no canvas, and before candidates() reads the window
    // list.
    manager_.reconcileLabelled(current->first, current->second, nullptr, nullptr, nullptr, std::nullopt);
    return current;
}

bool FloatRecallCommands::recall() {
    const auto current = start();
    if (!current) return false;
    const auto& [canvas, display] = *current;
    const std::vector<Canvas::WindowRef> floats = candidates(*canvas);
    if (floats.empty()) return false;

    std::weak_ptr<ManagedWindow>& remembered = manager_.floats.recalledMinimizedFloat;
    Canvas::WindowRef target = floats.front();
    // The memory is spent as soon as its float is found here, even if the user has already
    // restored it; the most recent float is then the target. If it is not among this desktop's
    // floats, it is kept for a later recall.
    if (const auto kept = remembered.lock())
        for (const auto& window : floats)
            if (window == kept) {
                remembered.reset();
                if (window->minimized) target = window;
                break;
            }

    ProcessContext& context = manager_.context();
    const auto focused = context.axClient().frontmostFocusedWindow();
    if (focused && focused->application.pid == target->pid && focused->window == target->element &&
        !target->minimized && !target->hiddenByApp) {
        manager_.clearFocusIntent(true);
        // A refused minimize returns before the float is remembered, so the next recall does not
        // look for a window that never went away.
        if (context.host().accessibility().setAttribute(target->element, "AXMinimized", AXValue(true)) !=
            axError::success)
            return false;
        remembered = target;
        return true;
    }
    manager_.minimapFocusFloat(display.uuid, target->windowID, target.get());
    return true;
}

bool FloatRecallCommands::cycleSwitcher(std::int64_t step) {
    const auto current = start();
    if (!current) return false;
    // Without a switcher the command still counts as handled.
    const std::shared_ptr<SwitcherController> switcher = manager_.collaborators.switcher;
    if (!switcher) return true;
    // The switcher may keep the callback, so it holds the manager weakly and yields an empty set
    // once the manager is gone.
    std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
    const SpaceKey key = current->first->key;
    const std::string displayUUID = current->second.uuid;
    // Asked afresh each time: the desktop's floats now, none once the display shows another desktop.
    auto scope = [weak, key, displayUUID]() -> std::set<WindowNumber> {
        const auto manager = weak.lock();
        if (!manager) return {};
        const auto canvas = manager->model.canvases.find(key);
        if (canvas == manager->model.canvases.end()) return {};
        const auto shown = manager->context().skyLight().managedDisplayCurrentSpace(displayUUID);
        if (!shown || displayUUID != key.displayUUID || *shown != key.spaceID) return {};
        // A reference of its own keeps the canvas alive while candidates() updates full-screen
        // ownership.
        const std::shared_ptr<Canvas> held = canvas->second;
        std::set<WindowNumber> ids;
        for (const auto& window : FloatRecallCommands(*manager).candidates(*held)) ids.insert(window->windowID);
        return ids;
    };
    switcher->showFloats(std::move(scope), step);
    return true;
}

}  // namespace kestrune
