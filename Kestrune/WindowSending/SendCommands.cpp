/*
 * Resolves the focused tile and the Desktop it should go to, then prepares the window and passes
 * it to one of two movers. The bridged send is taken whenever it is available; the carry, which
 * switches Desktops with the window, is the fallback and works on one display only. Both public
 * entries put the strip's focus back when the send is refused and the window is parked.
 * Preparation comes before the choice of mover, so a refusal found after it has to undo it.
 */
#include "Kestrune/WindowSending/SendCommands.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Kestrune/WindowSending/DesktopSendPreparation.hpp"

#include <algorithm>
#include <optional>

namespace kestrune {

namespace {

constexpr const char* noSendTarget = "send: no focused managed window";

}  // namespace

// Called after `prepare` has succeeded, so besides logging it takes the preparation back for this
// window.
void SendCommands::crossDisplayRefused(const std::string& label, WindowNumber window) {
    manager_.context().logger().log(LogLevel::info,
                                    "send " + label +
                                        ": cross-display send needs the macOS bridged API (absent here) \u2014 "
                                        "drag-carry can't cross screens");
    DesktopSendPreparation(manager_).undo(window);
}

// Passes `sent` through unchanged, so callers can return its result directly.
bool SendCommands::handBackFocusIfRefused(const WindowManager::CommandTarget& target, bool sent) {
    // The target took the strip's focus; a window a scroll parked would keep it
    // out of view, while a send that got as far as bringing it into view keeps it.
    if (!sent && target.window->parked) target.canvas->restoreFocus(target.previousFocus);
    return sent;
}

bool SendCommands::toNeighbour(std::int64_t step, bool follow) {
    const auto target = manager_.commandTarget();
    if (!target) {
        manager_.context().logger().log(LogLevel::info, noSendTarget);
        return false;
    }
    return handBackFocusIfRefused(*target, toNeighbourOf(*target, step, follow));
}

// Source and target are the same display here, which is why the carry needs no cross-display
// check.
bool SendCommands::toNeighbourOf(const WindowManager::CommandTarget& target, std::int64_t step, bool follow) {
    ProcessContext& context = manager_.context();
    Logger& logger = context.logger();
    const DisplayInfo& display = target.display;
    const std::vector<SpaceId> spaces = SpacesService::spaceIDs(context, display);
    const auto current = context.skyLight().managedDisplayCurrentSpace(display.uuid);
    const auto at = current ? std::find(spaces.begin(), spaces.end(), *current) : spaces.end();
    // An index into this display's own list. With Spaces {4, 7, 9} and 7 current, step 1 gives
    // index 2, Space 9; from 4, step -1 gives -1 and is refused below. An unknown current Space
    // also gives -1, but the `at` test keeps it apart from a real position.
    const std::int64_t to = at == spaces.end() ? -1 : (at - spaces.begin()) + step;
    if (at == spaces.end() || to < 0 || to >= static_cast<std::int64_t>(spaces.size())) {
        logger.log(LogLevel::info,
                   std::string("send: no ") + (step < 0 ? "previous" : "next") + " Desktop on this display");
        return false;
    }
    const SpaceId space = spaces[static_cast<std::size_t>(to)];
    const std::string label = step < 0 ? "prev" : "next";
    ManagedWindow& window = *target.window;
    const auto followTarget = follow ? std::optional(SpaceKey{display.uuid, space}) : std::nullopt;
    if (!DesktopSendPreparation(manager_).prepare(window, target.canvas->key, space, followTarget)) return false;
    if (manager_.bridgedMoverAvailable())
        return manager_.bridgedSend(window, display, follow, space, display, label);
    // The carry takes the display along by `step`. Staying needs the opposite trip afterwards: a
    // send with step 1 returns with -1, while a follow has no way back.
    return manager_.carrySend(*target.canvas, display, window, follow, label, DesktopSwitch::steps(step),
                              follow ? DesktopSwitch::noSwitch() : DesktopSwitch::steps(-step));
}

bool SendCommands::toNumber(std::int64_t n, bool follow) {
    const auto target = manager_.commandTarget();
    if (!target) {
        manager_.context().logger().log(LogLevel::info, noSendTarget);
        return false;
    }
    return handBackFocusIfRefused(*target, toNumberOf(*target, n, follow));
}

bool SendCommands::toNumberOf(const WindowManager::CommandTarget& target, std::int64_t n, bool follow) {
    ProcessContext& context = manager_.context();
    Logger& logger = context.logger();
    const auto found = manager_.desktopByNumber(n);
    if (!found) {
        logger.log(LogLevel::info, "send: no Desktop " + std::to_string(n));
        return false;
    }
    const auto& [space, display] = *found;
    // Compares with the Desktop shown on the window's own display, so one that is showing on
    // another display is still accepted as a target.
    if (context.skyLight().managedDisplayCurrentSpace(target.display.uuid) == space) {
        logger.log(LogLevel::info, "send: window already on Desktop " + std::to_string(n));
        return false;
    }
    return sendFocusedToSpace(*target.canvas, target.display, *target.window, follow, space, display,
                              DesktopSwitch::toDesktop(n), "D" + std::to_string(n));
}

// The steps run in a fixed order: prepare, wake the target's minimap, try the bridged mover, and
// only then work out the carry with its way back.
bool SendCommands::sendFocusedToSpace(Canvas& canvas, const DisplayInfo& source, ManagedWindow& window, bool follow,
                                      SpaceId space, const DisplayInfo& target, DesktopSwitch forward,
                                      const std::string& label) {
    ProcessContext& context = manager_.context();
    const auto followTarget = follow ? std::optional(SpaceKey{target.uuid, space}) : std::nullopt;
    DesktopSendPreparation preparation(manager_);
    if (!preparation.prepare(window, canvas.key, space, followTarget)) return false;
    // Only a follow onto another display wakes the minimap there. The setting counts as on when
    // absent, and the controller may be null.
    if (follow && target.uuid != source.uuid && manager_.settings().boolSetting("minimap.wake-on-navigation", true) &&
        manager_.collaborators.minimap)
        manager_.collaborators.minimap->wakeIfEnabled(target.uuid);
    if (manager_.bridgedMoverAvailable())
        return manager_.bridgedSend(window, source, follow, space, target, label);
    if (target.displayID != source.displayID) {
        crossDisplayRefused(label, window.windowID);
        return false;
    }
    DesktopSwitch back = DesktopSwitch::noSwitch();
    // A relative trip is undone by its negative: forward 2 gives back -2.
    if (!follow && forward.kind != DesktopSwitch::absolute) back = DesktopSwitch::steps(-forward.amount);
    if (!follow && forward.kind == DesktopSwitch::absolute) {
        // An absolute trip has no negative, so the origin's number is read now, before the carry
        // switches the display away. Going from Desktop 2 to 5, `back` becomes Desktop 2. Without
        // that number the window could be carried but the user not returned, so the send is given
        // up.
        const auto origin = SpacesService::currentDesktopNumber(context, source);
        if (!origin) {
            context.logger().log(LogLevel::info, "send " + label + ": can't resolve origin Desktop for stay \u2014 abort");
            preparation.undo(window.windowID);
            return false;
        }
        back = DesktopSwitch::toDesktop(*origin);
    }
    return manager_.carrySend(canvas, source, window, follow, label, forward, back);
}

}  // namespace kestrune
