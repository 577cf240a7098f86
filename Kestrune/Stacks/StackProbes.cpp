/*
 * Carries out the bridge's probes: one writes a float's position, the other makes the space of a
 * hidden stack child visible. Both look the target up in the manager's model first and log a
 * warning, with nothing changed, when it doesn't fit. After a successful show, an audit is
 * scheduled that finds the child exposed.
 */
#include "Kestrune/Stacks/StackProbes.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/BridgeCommandParser.hpp"
#include "Kestrune/StackChrome/StackBackdropController.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <array>

namespace kestrune {

void StackProbes::simMoveFloat(WindowNumber window, Point to) {
    ProcessContext& context = manager_.context();
    const auto found = floatingWindow(window);
    if (!found) {
        context.logger().log(LogLevel::warn, "simMoveFloat: wid=" + std::to_string(window) + " is not a float");
        return;
    }
    // The model isn't touched here, so its stored frame is still the old one when this returns.
    context.axClient().setPositionSuppressingEUI(found->pid, found->element, to);
}

std::shared_ptr<ManagedWindow> StackProbes::floatingWindow(WindowNumber window) {
    for (const auto& [key, canvas] : manager_.model.canvases)
        for (const auto& one : canvas->windows)
            if (one->windowID == window && one->isFloating()) return one;
    return nullptr;
}

// A bridge command's argument: the bridge's own integer rule.
std::optional<WindowNumber> StackProbes::parseWindowID(const std::string& text) {
    return bridgeInteger<WindowNumber>(text);
}

void StackProbes::stackHostProbe(const std::string& text) {
    static constexpr std::string_view prefix = "hidden-show:";
    // Matches only at position 0: "hidden-show:42" passes "42" on, while "hidden-show" without the
    // colon goes to the backdrop controller.
    if (text.rfind(prefix, 0) != 0) {
        manager_.stackBackdrops().hostProbe(text);
        return;
    }
    hiddenShow(text.substr(prefix.size()));
}

void StackProbes::hiddenShow(const std::string& argument) {
    ProcessContext& context = manager_.context();
    const auto refuse = [&] {
        context.logger().log(LogLevel::warn, "stacks: host-probe hidden-show refused wid-or-plan=" + argument);
    };
    const auto window = parseWindowID(argument);
    if (!window) return refuse();
    const auto host = manager_.model.tileHosts.find(*window);
    // The host must be admitted and hidden by its stack; a host with only `hidden` set is refused.
    if (host == manager_.model.tileHosts.end() || !host->second.admitted || !host->second.hidden ||
        !host->second.stackHidden)
        return refuse();
    const auto canvas = manager_.model.canvases.find(host->second.key);
    if (canvas == manager_.model.canvases.end() || !canvas->second) return refuse();
    std::shared_ptr<ManagedWindow> child;
    // Id and element must both match, so a tile that has the id but another element isn't taken
    // for the hosted one.
    for (const auto& tiled : canvas->second->tiledWindows())
        if (tiled->windowID == *window && tiled->element == host->second.element) child = tiled;
    // The child needs a stack presentation that carries no shape; a presentation with a shape is
    // refused.
    if (!child || !child->stackPresentation || child->stackPresentation->shape) return refuse();

    const std::array<SpaceId, 1> spaces{host->second.space};
    if (!context.spaceMover().showSpaces(spaces)) {
        context.logger().log(LogLevel::warn,
                             "stacks: host-probe hidden-show command refused wid=" + std::to_string(*window));
        return;
    }
    context.logger().log(LogLevel::info, "stacks: host-probe exposed hidden child wid=" + std::to_string(*window));
    manager_.scheduleStackChromeAudit("bridge-hidden-child", hiddenShowAuditDelay, 40);
}

}  // namespace kestrune
