#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"

#include <algorithm>

// Quick jump's view of one desktop: every window addressed by its place on the
// strip, the program's utility windows beside them, and the action that
// focuses a window; and whether a switcher card still denotes its window.

namespace kestrune {

namespace {

constexpr double quickJumpReadTimeout = 0.25;
constexpr double quickJumpFallbackHeight = 600;

bool quickJumpOrdinaryDesktop(ProcessContext& context, SpaceId space) {
    return context.skyLight().rawSpaceType(space) == std::optional<std::int32_t>(0);
}

bool quickJumpAppGone(ProcessContext& context, Pid pid) {
    const auto app = context.host().workspace().application(pid);
    return !app || app->terminated;
}

std::optional<WindowNumber> quickJumpElementWindow(ProcessContext& context, const AXElement& element) {
    const AXWindow read = context.host().accessibility().windowNumber(element);
    if (read.error != axError::success || read.number == 0) return std::nullopt;
    return read.number;
}

std::shared_ptr<ManagedWindow> quickJumpMember(const Canvas& canvas, WindowNumber id) {
    const auto found = std::find_if(canvas.windows.begin(), canvas.windows.end(),
                                    [&](const auto& window) { return window->windowID == id; });
    return found == canvas.windows.end() ? nullptr : *found;
}

}  // namespace

std::optional<QuickJumpSnapshot> WindowManager::quickJumpTargets(const std::string& displayUUID, SpaceId space,
                                                                 const std::set<int>& available,
                                                                 std::function<void(WindowNumber)> selectHook,
                                                                 std::function<bool()> validContext) {
    if (!quickJumpOrdinaryDesktop(context_, space)) return std::nullopt;
    const SpaceKey key{displayUUID, space};
    const auto found = model.canvases.find(key);
    if (found == model.canvases.end()) return std::nullopt;
    const std::shared_ptr<Canvas> canvas = found->second;
    for (const auto& window : std::vector(canvas->windows)) updateNativeFullscreenOwnership(*window, false, false);

    std::vector<std::shared_ptr<ManagedWindow>> eligible;
    for (const auto& window : canvas->windows)
        if (!window->nativeFullscreenSuspended) eligible.push_back(window);

    std::vector<std::vector<std::uint32_t>> lanes;
    std::vector<LaneID> laneIDs;
    if (canvas->lanesEnabled && canvas->laneOrder.size() > 1) laneIDs = canvas->occupiedLanes();
    else laneIDs.push_back(canvas->activeLane());
    std::set<WindowNumber> inLanes;
    for (const LaneID& lane : laneIDs) {
        std::vector<std::uint32_t> ids;
        for (const auto& column : canvas->columns(lane))
            for (const std::uint32_t id : column) {
                ids.push_back(id);
                inLanes.insert(id);
            }
        lanes.push_back(std::move(ids));
    }
    std::vector<std::uint32_t> auxiliary;
    for (const auto& window : eligible)
        if (!inLanes.count(window->windowID)) auxiliary.push_back(window->windowID);

    QuickJumpSnapshot snapshot;
    snapshot.key = key;
    std::weak_ptr<WindowManager> weak = weak_from_this();
    for (const auto& window : eligible) {
        const WindowNumber id = window->windowID;
        QuickJumpTarget target;
        target.title = !window->lastKnownTitle.empty() ? window->lastKnownTitle
                                                       : window->app.localizedName.value_or("Window");
        // The checks up to canvas membership, shared by `valid` and `select`.
        auto stillThere = [weak, window, id, key]() -> std::shared_ptr<WindowManager> {
            auto self = weak.lock();
            if (!self || window->windowID != id || quickJumpAppGone(self->context(), window->pid)) return nullptr;
            const auto canvasNow = self->model.canvases.find(key);
            if (canvasNow == self->model.canvases.end()) return nullptr;
            const auto& members = canvasNow->second->windows;
            if (std::find(members.begin(), members.end(), window) == members.end()) return nullptr;
            return self;
        };
        target.valid = [stillThere, window, space] {
            const auto self = stillThere();
            if (!self) return false;
            if (self->context().skyLight().spaceType(space) != std::optional(SpaceType::user)) return false;
            return !self->updateNativeFullscreenOwnership(*window, false, false);
        };
        target.select = [stillThere, window, id, displayUUID, space, selectHook] {
            const auto self = stillThere();
            if (!self || self->updateNativeFullscreenOwnership(*window, false, false)) return;
            if (selectHook) selectHook(id);
            else self->quickJumpSelect(displayUUID, space, id);
        };
        snapshot.targets.emplace(id, std::move(target));
    }

    if (collaborators.utilityJumpTargets) {
        const auto displays = sortedDisplays();
        const auto display = std::find_if(displays.begin(), displays.end(),
                                          [&](const DisplayInfo& d) { return d.uuid == displayUUID; });
        if (display != displays.end() &&
            context_.skyLight().managedDisplayCurrentSpace(displayUUID) == std::optional(space)) {
            for (auto& entry : collaborators.utilityJumpTargets(*display)) {
                const WindowNumber id = entry.first;
                const QuickJumpTarget utility = std::move(entry.second);
                if (snapshot.targets.count(id)) continue;
                QuickJumpTarget target;
                target.title = utility.title;
                target.valid = utility.valid;
                target.select = [weak, id, utility, selectHook] {
                    if (selectHook) {
                        selectHook(id);
                        return;
                    }
                    auto run = [utility] {
                        if (utility.valid && utility.valid() && utility.select) utility.select();
                    };
                    const auto self = weak.lock();
                    if (self && self->zoom) self->exitZoom("utility jump", run);
                    else run();
                };
                snapshot.targets.emplace(id, std::move(target));
                auxiliary.push_back(id);
            }
        }
    }

    snapshot.map = SpatialJump::map(lanes, auxiliary, available);
    snapshot.validContext = std::move(validContext);
    return snapshot;
}

void WindowManager::quickJumpSelect(const std::string& displayUUID, SpaceId space, WindowNumber window) {
    if (!quickJumpOrdinaryDesktop(context_, space)) return;
    const SpaceKey key{displayUUID, space};
    const auto found = model.canvases.find(key);
    if (found == model.canvases.end()) return;
    const std::shared_ptr<Canvas> canvas = found->second;
    const std::shared_ptr<ManagedWindow> managed = quickJumpMember(*canvas, window);
    if (!managed) return;
    const auto displays = sortedDisplays();
    const auto display = std::find_if(displays.begin(), displays.end(),
                                      [&](const DisplayInfo& d) { return d.uuid == displayUUID; });
    if (display == displays.end()) return;
    if (updateNativeFullscreenOwnership(*managed, false, false)) return;

    if (zoom) {
        const auto tiled = canvas->tiledWindows();
        if (zoom->key == key && std::find(tiled.begin(), tiled.end(), managed) != tiled.end()) {
            jumpZoomToWindow(window);
            return;
        }
        std::weak_ptr<WindowManager> weak = weak_from_this();
        exitZoom("auxiliary jump", [weak, key, managed, window, displayUUID, space] {
            const auto self = weak.lock();
            if (!self) return;
            const auto canvasNow = self->model.canvases.find(key);
            if (canvasNow == self->model.canvases.end()) return;
            if (quickJumpMember(*canvasNow->second, window) != managed) return;
            if (quickJumpAppGone(self->context(), managed->pid)) return;
            self->quickJumpSelect(displayUUID, space, window);
        });
        return;
    }

    const auto current = context_.skyLight().managedDisplayCurrentSpace(displayUUID);
    if (!current || *current != space || managed->minimized || managed->hiddenByApp) {
        SwitcherWindow record;
        record.app = managed->app;
        record.element = managed->element;
        record.windowID = managed->windowID;
        record.title = managed->app.localizedName.value_or("");
        record.appName = managed->app.localizedName.value_or("Window");
        record.icon = context_.host().workspace().icon(managed->pid);
        record.width = managed->clampedRequestedWidth();
        record.height = managed->lastManagedRect ? managed->lastManagedRect->height() : quickJumpFallbackHeight;
        record.minimized = managed->minimized;
        SwitcherTarget target;
        target.window = std::move(record);
        target.display = *display;
        target.monitorIndex = 1;
        const auto numbers = SpacesService::desktopNumbers(context_);
        if (const auto number = numbers.find(space); number != numbers.end()) target.desktopIndex = number->second;
        target.spaceID = space;
        target.desktopIsCurrent = current == std::optional(space);
        switcherSelectWindow(target, {});
        return;
    }
    if (managed->isFloating()) minimapFocusFloat(displayUUID, window, managed.get());
    else minimapFocusIndex(displayUUID, window, managed.get(), true);
}

bool WindowManager::isQuickJumpTargetValid(const SwitcherTarget& target) {
    const SwitcherWindow& window = target.window;
    if (quickJumpAppGone(context_, window.app.pid)) return false;
    if (window.isUtility) return true;
    Accessibility& accessibility = context_.host().accessibility();
    const WindowNumber id = window.windowID;
    auto elementGivesID = [&] {
        return window.element && quickJumpElementWindow(context_, *window.element) == std::optional(id);
    };

    const auto owner = windowOwnerPID(id);
    if (owner && *owner == window.app.pid) {
        if (window.element && !elementGivesID()) return false;
    } else {
        if (owner || !window.minimized || !window.element) return false;
        const AXPid pid = accessibility.pidOf(*window.element);
        if (pid.error != axError::success || pid.pid != window.app.pid) return false;
        if (!elementGivesID()) return false;
        AXClient::MinimizedState state;
        {
            AXClient::TimeoutBracket bracket(accessibility, *window.element, quickJumpReadTimeout);
            state = context_.axClient().minimizedState(*window.element);
        }
        if (state.minimized != true) return false;
        if (!elementGivesID()) return false;
    }

    if (!target.spaceID) return window.element && elementGivesID();
    const SpaceId space = *target.spaceID;
    if (target.isFullscreen) {
        if (context_.skyLight().spaceType(space) != std::optional(SpaceType::fullscreen)) return false;
        const auto spaces = context_.spaceMover().bridgedSpacesForWindow(id);
        return spaces && std::find(spaces->begin(), spaces->end(), space) != spaces->end();
    }
    if (context_.skyLight().spaceType(space) != std::optional(SpaceType::user)) return false;

    for (const auto& [key, canvas] : model.canvases) {
        const std::shared_ptr<ManagedWindow> managed = quickJumpMember(*canvas, id);
        if (!managed) continue;
        if (managed->pid != window.app.pid || canvas->key != SpaceKey{target.display.uuid, space}) return false;
        if (updateNativeFullscreenOwnership(*managed, true, false)) return false;
        return !window.element || *window.element == managed->element;
    }

    const auto spaces = context_.spaceMover().bridgedSpacesForWindow(id);
    if (!spaces || std::find(spaces->begin(), spaces->end(), space) == spaces->end()) return false;
    for (const SpaceId each : *spaces)
        if (context_.skyLight().rawSpaceType(each) != std::optional<std::int32_t>(0)) return false;
    if (!window.element) return true;
    std::optional<bool> fullScreen;
    {
        AXClient::TimeoutBracket bracket(accessibility, *window.element, quickJumpReadTimeout);
        fullScreen = context_.axClient().readBool(*window.element, "AXFullScreen");
    }
    return fullScreen == false;
}

}  // namespace kestrune
