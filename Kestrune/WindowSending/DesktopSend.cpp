/*
 * Moves a window to a given desktop by id and can leave an order for the strip it joins.
 * sendToSpace settles the cases that need no move, runs DesktopSendPreparation and then picks a
 * mover: the bridged one when available, otherwise the title-bar carry, which works only within
 * one display. Once preparation has succeeded, a way out that never reaches a mover must undo its
 * records. dropAtSlot builds on a send that started and parks the order afterwards.
 */
#include "Kestrune/WindowSending/DesktopSend.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Kestrune/WindowSending/DesktopSendPreparation.hpp"

#include <string>

namespace kestrune {

bool DesktopSend::sendToSpace(WindowNumber window, SpaceId space) {
    ProcessContext& context = manager_.context();
    Logger& logger = context.logger();
    const auto located = manager_.locateWindow(window);
    if (!located) return manager_.sendOffSpace(window, space);
    // Held for the whole send: the releases and the mover may change the canvas.
    const std::shared_ptr<Canvas> canvas = located->canvas;
    const std::shared_ptr<ManagedWindow> record = located->window;
    const DisplayInfo source = located->display;
    // Layout recovery goes on even when the canvas already bears the target space, whereas an
    // ordinary send stops here.
    if (!manager_.recovery.applyingRecovery && canvas->key.spaceID == space) {
        logger.log(LogLevel::info, "sendWindow(drag): wid=" + std::to_string(window) + " already on space " +
                                       std::to_string(space));
        return false;
    }
    const auto found = manager_.displayForSpace(space);
    if (!found) {
        logger.log(LogLevel::info, "sendWindow(drag): unknown target space " + std::to_string(space));
        return false;
    }
    const auto& [number, target] = *found;
    const std::string label = "drag\u2192D" + std::to_string(number);
    DesktopSendPreparation preparation(manager_);
    // No follow target is recorded, as the display is meant to stay on its desktop for this kind
    // of send.
    if (!preparation.prepare(*record, canvas->key, space, std::nullopt)) return false;

    const bool bridged = manager_.bridgedMoverAvailable();
    bool started = false;
    if (bridged) {
        started = manager_.bridgedSend(*record, source, false, space, target, label);
    } else if (target.displayID != source.displayID) {
        logger.log(LogLevel::info, "send " + label +
                                       ": cross-display send needs the macOS bridged API (absent here) \u2014 "
                                       "drag-carry can't cross screens");
        preparation.undo(window);
        return false;
    } else {
        // The carry switches back, so the user stays where they are.
        const auto origin = SpacesService::currentDesktopNumber(context, source);
        if (!origin) {
            logger.log(LogLevel::info, "send " + label + ": can't resolve origin Desktop for stay \u2014 abort");
            preparation.undo(window);
            return false;
        }
        // Both switches name a Desktop by number instead of counting steps, so a send from Desktop
        // 2 to 4 asks for 4 on the way out and 2 on the way back.
        started = manager_.carrySend(*canvas, source, *record, false, label, DesktopSwitch::toDesktop(number),
                                     DesktopSwitch::toDesktop(*origin));
    }
    if (!started) return false;

    // A desktop its display no longer shows gets no reconcile pass to let the window go.
    const auto current = context.skyLight().managedDisplayCurrentSpace(source.uuid);
    // A minimized window stays on its source canvas, where MinimizedLanding has to find it before
    // it can move it.
    if (bridged && (!current || *current != canvas->key.spaceID) && !record->minimized) {
        // Saved before removeWindow takes the window off the canvas, as the solo stretch is read
        // from that canvas.
        manager_.model.removedState[window] = RemovedWindowState{
            record->clampedRequestedWidth(),
            record->savedWidth,
            record->isFloating(),
            canvas->soloStretched.contains(window),
            context.host().processInfo().uptime(),
            std::nullopt,
            std::nullopt};
        canvas->removeWindow(window);
    }
    return true;
}

// True means that the send started, not that the order was parked: with an empty order, or a
// target that can no longer be resolved, the window still goes but no arrangement is set.
bool DesktopSend::dropAtSlot(WindowNumber window, SpaceId space, const std::vector<WindowNumber>& order) {
    if (!sendToSpace(window, space)) return false;
    if (order.empty()) return true;
    const auto found = manager_.displayForSpace(space);
    if (!found) return true;
    // The arrangement is keyed by display and space together, which is why the target is looked up
    // again after the send.
    manager_.setPendingArrangement(order, SpaceKey{found->second.uuid, space},
                                   StripPlacement::FirstVisitOrderSource::authoritative);
    manager_.context().logger().log(LogLevel::info, "drop-at-slot wid=" + std::to_string(window) + " \u2192 space " +
                                                        std::to_string(space) + " (" + std::to_string(order.size()) +
                                                        " ids parked)");
    return true;
}

}  // namespace kestrune
