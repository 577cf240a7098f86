#include "Kestrune/SwitcherSnapshot/SwitcherCaptureModes.hpp"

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
        return std::any_of(self->model.canvases.begin(), self->model.canvases.end(),
                           [&](const auto& entry) { return entry.second->containsWindow(window); });
    };
    inputs.hostedHome = [weak](WindowNumber window) -> std::optional<SpaceId> {
        auto self = weak.lock();
        return self ? self->hostSpace(window) : std::nullopt;
    };
    return inputs;
}

SwitcherSnapshot::Inputs SwitcherCaptureModes::desktopContents(const std::shared_ptr<WindowManager>& manager) {
    SwitcherSnapshot::Inputs inputs = diagnostic(manager);
    std::weak_ptr<WindowManager> weak = manager;
    inputs.isIgnored = [weak](const std::optional<std::string>& bundleID,
                              const std::optional<std::string>& title) -> std::optional<bool> {
        auto self = weak.lock();
        if (!self || !self->rules) return std::nullopt;
        return RuleResolver::resolvedIsIgnored(self->rules->rules(), bundleID, title);
    };
    return inputs;
}

SwitcherSnapshot SwitcherCaptureModes::logDump(const std::shared_ptr<WindowManager>& manager) {
    SwitcherSnapshot snapshot = SwitcherSnapshot::capture(manager->context(), diagnostic(manager));
    manager->context().logger().log(LogLevel::info, "switcher dump:\n" + SwitcherSnapshot::dump(snapshot));
    return snapshot;
}

}  // namespace kestrune
