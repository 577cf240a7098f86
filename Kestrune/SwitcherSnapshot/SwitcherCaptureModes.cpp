/*
 * Builds the sets of callbacks that steer a snapshot capture, one set for each kind of caller.
 * Every callback holds a weak pointer and locks it for the length of one call, so a set neither
 * keeps its owner alive nor reaches one that is gone. The window manager's two modes share a base:
 * the desktop contents start from the diagnostic set and add the rule and content tests. The log
 * dump runs a capture with the diagnostic set straight away.
 */
#include "Kestrune/SwitcherSnapshot/SwitcherCaptureModes.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "Kestrune/Switcher/SwitcherController.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/AppRules/RuleResolver.hpp"

#include <algorithm>

namespace kestrune {

SwitcherSnapshot::Inputs SwitcherCaptureModes::diagnostic(const std::shared_ptr<WindowManager>& manager) {
    std::weak_ptr<WindowManager> weak = manager;
    SwitcherSnapshot::Inputs inputs;
    inputs.isManagedWindow = [weak](WindowNumber window) {
        auto self = weak.lock();
        if (!self) return false;
        // A window counts as managed when any canvas of the model contains it; the canvases are
        // read at call time, so the answer follows the present layout.
        return std::any_of(self->model.canvases.begin(), self->model.canvases.end(),
                           [&](const auto& entry) { return entry.second->containsWindow(window); });
    };
    inputs.hostedHome = [weak](WindowNumber window) -> std::optional<SpaceId> {
        auto self = weak.lock();
        return self ? self->hostedHome(window) : std::nullopt;
    };
    inputs.fullscreenDestinations = [weak](const DisplayInfo& display) {
        auto self = weak.lock();
        if (!self) return std::vector<NativeFullscreenDestination>{};
        return SpacesService::nativeFullscreenDestinations(self->context(), display).destinations;
    };
    return inputs;
}

// Each callback is tested when it is called, not here, so one that the controller gets or loses
// after the inputs are built still counts.
SwitcherSnapshot::Inputs SwitcherCaptureModes::switcher(const std::shared_ptr<SwitcherController>& controller) {
    std::weak_ptr<SwitcherController> weak = controller;
    SwitcherSnapshot::Inputs inputs;
    inputs.nameForSpace = [weak](SpaceId space) -> std::optional<std::string> {
        auto self = weak.lock();
        return self && self->nameForSpace ? self->nameForSpace(space) : std::nullopt;
    };
    inputs.isAINameForSpace = [weak](SpaceId space) {
        auto self = weak.lock();
        // A missing owner, an unset callback and a plain no all end up as false.
        return self && self->isAINameForSpace && self->isAINameForSpace(space);
    };
    inputs.summaryForSpace = [weak](SpaceId space) -> std::optional<std::string> {
        auto self = weak.lock();
        return self && self->summaryForSpace ? self->summaryForSpace(space) : std::nullopt;
    };
    inputs.isIgnored = [weak](const std::optional<std::string>& bundleID,
                              const std::optional<std::string>& title) -> std::optional<bool> {
        auto self = weak.lock();
        // None means that no rule answer is available. The capture leaves a window out only on a
        // definite true, so an unknown one stays in.
        return self && self->isIgnoredBundle ? self->isIgnoredBundle(bundleID, title) : std::nullopt;
    };
    inputs.minimizedHome = [weak](WindowNumber window) -> std::optional<SpaceId> {
        auto self = weak.lock();
        return self && self->minimizedHome ? self->minimizedHome(window) : std::nullopt;
    };
    inputs.minimizedEntries = [weak] {
        auto self = weak.lock();
        return self && self->minimizedEntries ? self->minimizedEntries() : std::vector<SwitcherMinimizedEntry>{};
    };
    inputs.isManagedWindow = [weak](WindowNumber window) {
        auto self = weak.lock();
        return self && self->isManagedWindow && self->isManagedWindow(window);
    };
    inputs.hostedHome = [weak](WindowNumber window) -> std::optional<SpaceId> {
        auto self = weak.lock();
        return self && self->hostedHome ? self->hostedHome(window) : std::nullopt;
    };
    inputs.fullscreenDestinations = [weak](const DisplayInfo& display) {
        auto self = weak.lock();
        // The controller can be alive without a process context, and the context is dereferenced
        // below, so both are tested.
        if (!self || !self->context()) return std::vector<NativeFullscreenDestination>{};
        return SpacesService::nativeFullscreenDestinations(*self->context(), display).destinations;
    };
    return inputs;
}

SwitcherSnapshot::Inputs SwitcherCaptureModes::desktopContents(const std::shared_ptr<WindowManager>& manager) {
    // Starting from the diagnostic set keeps the managed, hosted and full-screen answers the same
    // in both modes.
    SwitcherSnapshot::Inputs inputs = diagnostic(manager);
    std::weak_ptr<WindowManager> weak = manager;
    inputs.isIgnored = [weak](const std::optional<std::string>& bundleID,
                              const std::optional<std::string>& title) -> std::optional<bool> {
        auto self = weak.lock();
        // Without loaded rules the answer is unknown rather than "not ignored".
        if (!self || !self->rules) return std::nullopt;
        return RuleResolver::resolvedIsIgnored(self->rules->rules(), bundleID, title);
    };
    // One remote-read budget for the whole capture, however many windows it asks about.
    auto deadline = std::make_shared<std::optional<double>>();
    // Copies of this callback share the deadline through the pointer. The capture hands a copy to
    // its off-desktop scan, so that scan and the accessibility pass draw on the same budget.
    inputs.contentFilter = [weak, deadline](const RunningApp& app, WindowNumber window,
                                            const std::optional<std::string>& title,
                                            const std::optional<AXElement>& element) {
        auto self = weak.lock();
        if (!self) return false;
        // Only a verdict of true leaves the window out; any other outcome keeps it.
        return self->contentPolicyVerdict(app, window, title, element, *deadline) == true;
    };
    return inputs;
}

SwitcherSnapshot SwitcherCaptureModes::logDump(const std::shared_ptr<WindowManager>& manager) {
    // The manager is dereferenced here without a test, so it must not be null.
    SwitcherSnapshot snapshot = SwitcherSnapshot::capture(manager->context(), diagnostic(manager));
    manager->context().logger().log(LogLevel::info, "switcher dump:\n" + SwitcherSnapshot::dump(snapshot));
    return snapshot;
}

}  // namespace kestrune
