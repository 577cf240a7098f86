/*
 * Carries out what the minimap, a window menu or the command bridge asks of a single window. The
 * minimap requests name a display, have the manager reconcile it, and then look the window up on
 * the resulting canvas by id and expected state. The others locate the window by id alone or, for
 * rule overrides, change the rule store first. Switches between floating and tiled go through the
 * manager's setFloating, after the selection snooze or flow anchor where the request uses them. A
 * request whose window is not found changes no window.
 */
#include "Kestrune/WindowActions/WindowMenuCommands.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"
#include "Kestrune/WindowManager/ShortUUID.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/AppRules/RuleResolver.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"

#include <algorithm>
#include <optional>

namespace kestrune {

namespace {

std::string menuWindowText(WindowNumber window) { return "wid=" + std::to_string(window); }

// Matching the id alone is not enough: fits must also accept the window's state, so a menu built
// before a change finds nothing instead of acting on the wrong state. It is a plain function
// pointer, so callers can pass only lambdas without captures.
Canvas::WindowRef findOnCanvas(const Canvas& canvas, WindowNumber window, bool (*fits)(const ManagedWindow&)) {
    const auto found = std::find_if(canvas.windows.begin(), canvas.windows.end(),
                                    [&](const auto& w) { return w->windowID == window && fits(*w); });
    return found == canvas.windows.end() ? nullptr : *found;
}

}  // namespace

void WindowMenuCommands::warn(const std::string& line) { manager_.context().logger().log(LogLevel::warn, line); }

// Tiles the window first and moves it second, because it has a position among the tiled windows
// only after the switch. The slot counts within the strip that holds the window, not across all
// tiled windows.
void WindowMenuCommands::floatToTile(const std::string& displayUUID, WindowNumber window, std::int64_t slot) {
    const auto current = manager_.reconciledForMinimap(displayUUID);
    if (!current) return;
    const std::shared_ptr<Canvas> canvas = current->first;
    const DisplayInfo display = current->second;
    const Canvas::WindowRef target =
        findOnCanvas(*canvas, window, [](const ManagedWindow& w) { return w.isFloating(); });
    if (!target) {
        warn("minimap floatToTile: " + menuWindowText(window) + " not a float on display " + shortUUID(displayUUID));
        return;
    }
    manager_.snoozeSelectionNoted(*target);

    // The live members are worked out against the ids on this canvas, so the group branch depends
    // on which windows are present here.
    if (!canvas->groupOf.empty()) {
        WindowGroups::WindowSet present;
        for (const auto& w : canvas->windows) present.insert(w->windowID);
        if (WindowGroups::liveMembers(canvas->groupOf, present).count(window)) {
            // A group member rejoins its group's lane and keeps no slot of its own.
            if (const auto lane = canvas->groupBoard().lane(window))
                canvas->laneOf[window] = *lane;
            else
                canvas->laneOf.erase(window);
            // Returning here drops the requested slot for a group member.
            manager_.setFloating(*target, false, *canvas, display, false);
            return;
        }
    }
    // The lane is written before the switch, so the window already belongs to the active lane when
    // setFloating runs. With lanes off or only one lane, laneOf is left alone.
    if (canvas->lanesEnabled && canvas->laneOrder.size() > 1) canvas->laneOf[window] = canvas->activeLane();
    manager_.setFloating(*target, false, *canvas, display, false);

    // Read after setFloating so the list can include the target. If it is still missing, the
    // switch did not take effect, and nothing is moved or logged.
    const Canvas::WindowList tiled = canvas->tiledWindows();
    const auto found = std::find(tiled.begin(), tiled.end(), target);
    if (found == tiled.end()) return;
    const auto from = static_cast<std::int64_t>(found - tiled.begin());
    const Canvas::Strip strip = canvas->stripContaining(window);
    // The floor of 0 keeps an empty strip from giving -1, which would put the target before
    // startIndex.
    const auto last = std::max<std::int64_t>(0, static_cast<std::int64_t>(strip.windows.size()) - 1);
    // The slot is clamped to the strip and then shifted to an index in the whole tiled list, the
    // same scale as from. With startIndex 3 and four windows, slot 9 becomes 3 + 3 = 6 and slot -2
    // becomes 3.
    const std::int64_t to = strip.startIndex + std::min(std::max<std::int64_t>(slot, 0), last);
    if (to != from) manager_.reorderTile(*canvas, display, from, to, true, true, true, true);
    manager_.context().logger().log(LogLevel::info, "minimap float\u2192tile " + menuWindowText(window) +
                                                        " \u2192 slot " + std::to_string(slot) +
                                                        " (from=" + std::to_string(from) +
                                                        " to=" + std::to_string(to) + ") on " +
                                                        shortUUID(displayUUID));
}

// Accepts a window that is merely not floating, whereas minimize asks for isTiled.
void WindowMenuCommands::tileToFloat(const std::string& displayUUID, WindowNumber window) {
    const auto current = manager_.reconciledForMinimap(displayUUID);
    if (!current) return;
    const std::shared_ptr<Canvas> canvas = current->first;
    const DisplayInfo display = current->second;
    const Canvas::WindowRef target =
        findOnCanvas(*canvas, window, [](const ManagedWindow& w) { return !w.isFloating(); });
    if (!target) {
        warn("minimap tileToFloat: " + menuWindowText(window) + " not a tiled window on display " +
             shortUUID(displayUUID));
        return;
    }
    manager_.setFlowAnchorID(window);
    manager_.snoozeSelectionNoted(*target);
    manager_.setFloating(*target, true, *canvas, display, false);
    // Written whether or not the switch was made.
    manager_.context().logger().log(LogLevel::info, "minimap tile\u2192float " + menuWindowText(window) +
                                                        " on display " + shortUUID(displayUUID));
}

// Only asks the accessibility layer to minimize the window; the canvas is not edited here.
void WindowMenuCommands::minimize(const std::string& displayUUID, WindowNumber window) {
    const auto current = manager_.reconciledForMinimap(displayUUID);
    if (!current) return;
    const Canvas::WindowRef target =
        findOnCanvas(*current->first, window, [](const ManagedWindow& w) { return w.isTiled(); });
    if (!target) {
        warn("minimap minimizeWindow: " + menuWindowText(window) + " not a visible tiled window on display " +
             shortUUID(displayUUID));
        return;
    }
    // Not verified: the reconcile pass sees the window leave the strip.
    manager_.context().host().accessibility().setAttribute(target->element, "AXMinimized", AXValue(true));
    manager_.context().logger().log(LogLevel::info, "minimap tile\u2192minimize " + menuWindowText(window) +
                                                        " on display " + shortUUID(displayUUID));
}

// Stores the changed rules first, then brings the window in line for the float dimension. An
// ignore override ends once the rules are stored.
void WindowMenuCommands::applyRuleOverride(const RuleOverrideCommand& command) {
    const bool windowLevel = command.level == RuleLevel::window;
    // An absent pattern addresses the whole application; an exact-title pattern limits the rule to
    // windows with that title.
    const std::optional<std::string> pattern =
        windowLevel ? std::optional(RuleOverride::exactTitlePattern(command.title)) : std::nullopt;
    const bool floatDimension = command.dimension == RuleOverride::Dimension::float_;
    std::string line = std::string("menu override ") + (floatDimension ? "float" : "ignore") + " " +
                       (windowLevel ? "window" : "app") + " " + (command.on ? "on" : "off") +
                       " bundle=" + oneLineTitle(command.bundleID) + " ";
    if (windowLevel) line += "title='" + oneLineTitle(command.title) + "' ";
    line += "app='" + oneLineTitle(command.appName) + "'";
    ProcessContext& context = manager_.context();
    context.logger().log(LogLevel::info, line);

    RulesStore& store = *manager_.rules;
    store.setRules(RuleOverride::apply(command.dimension, command.on, store.rules(), command.bundleID, pattern,
                                       command.appName));
    if (!floatDimension) return;

    // When the window is on no canvas, the rules stay changed and only the immediate switch is
    // skipped.
    const auto located = manager_.locateWindow(command.windowID);
    if (!located) return;
    ManagedWindow& window = *located->window;
    // The title is read again because the one in the command dates from when the menu was built,
    // and a title rule has to be judged against the current one.
    const std::string title = window.refreshTitle(context.axClient(), context.host().processInfo().uptime());
    // The stored rules decide, not the toggle, since another rule may also apply to this window.
    // The toggle's value counts only when the resolver has no answer: switching float off with no
    // deciding rule left gives false, so a floating window is tiled.
    const bool wanted =
        RuleResolver::resolvedIsFloating(store.rules(), command.bundleID, title).value_or(command.on);
    // Leaving here also keeps the flow anchor where it was when nothing has to change.
    if (wanted == window.isFloating()) return;
    manager_.setFlowAnchorID(window.windowID);
    manager_.setFloating(window, wanted, *located->canvas, located->display, false);
}

// Answers in the order application float, application ignore, window float, window ignore. The
// pattern is built with the same function as in applyRuleOverride, so a title rule written there
// can be recognised here.
WindowRuleState WindowMenuCommands::ruleState(const std::string& bundleID, const std::string& title) const {
    using D = RuleOverride::Dimension;
    const std::vector<AppRule>& rules = manager_.rules->rules();
    const std::string pattern = RuleOverride::exactTitlePattern(title);
    return {RuleOverride::isSet(D::float_, rules, bundleID, std::nullopt),
            RuleOverride::isSet(D::ignore, rules, bundleID, std::nullopt),
            RuleOverride::isSet(D::float_, rules, bundleID, pattern),
            RuleOverride::isSet(D::ignore, rules, bundleID, pattern)};
}

// Takes its display from the located window, as the caller passes none, and flips the state found
// at the time of the call, not the one the menu showed.
void WindowMenuCommands::toggleFloat(WindowNumber window) {
    const auto located = manager_.locateWindow(window);
    if (!located) {
        warn("toggleFloat(menu): " + menuWindowText(window) + " not on any canvas");
        return;
    }
    manager_.navigationWake(located->display.uuid);
    manager_.setFlowAnchorID(window);
    manager_.snoozeSelectionNoted(*located->window);
    manager_.setFloating(*located->window, !located->window->isFloating(), *located->canvas, located->display,
                         false);
}

void WindowMenuCommands::closeWindow(WindowNumber window) {
    const auto located = manager_.locateWindow(window);
    // The location is tested first, so the ownership update runs only for a window that was found;
    // a true result from it ends the request without a press.
    if (!located || manager_.updateNativeFullscreenOwnership(*located->window, false, false)) return;
    // The result is only logged; the window is not taken off the canvas here.
    const bool pressed = manager_.context().axClient().pressCloseButton(located->window->element);
    manager_.context().logger().log(LogLevel::info, "menu close " + menuWindowText(window) + " '" +
                                                        oneLineTitle(located->window->lastKnownTitle) +
                                                        "' ok=" + (pressed ? "true" : "false"));
}

// Ends the whole application that owns the window, so its other windows are affected too.
void WindowMenuCommands::quitApp(WindowNumber window) {
    const auto located = manager_.locateWindow(window);
    if (!located || manager_.updateNativeFullscreenOwnership(*located->window, false, false)) return;
    const Pid pid = located->window->pid;
    Workspace& workspace = manager_.context().host().workspace();
    const auto app = workspace.application(pid);
    // The window's own record supplies the name only when the workspace no longer knows the
    // process. A known application without a name is logged as "?".
    const std::optional<std::string> name = app ? app->localizedName : located->window->app.localizedName;
    manager_.context().logger().log(LogLevel::info, "menu quitApp " + menuWindowText(window) + " '" +
                                                        (name && !name->empty() ? oneLineTitle(*name) : "?") + "'");
    // Requested after the name has been read and logged, since the lookup needs the application to
    // be still known.
    workspace.terminate(pid);
}

}  // namespace kestrune
