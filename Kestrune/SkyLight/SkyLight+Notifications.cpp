/*
 * Connects window server events to handlers kept in one shared notification state. Each method
 * stores its handler first, then checks that the needed functions and symbols exist, and only then
 * registers a callback with the server. The callbacks come from that state object, so handlers can
 * be replaced without registering again. All of it runs on the main thread.
 */
#include "Kestrune/SkyLight/SkyLight.hpp"

#include <cassert>

namespace kestrune {

bool SkyLight::registerCurrentDesktopHandler(WindowServerNotifications::CurrentDesktopHandler handler) {
    assert(onMain());
    WindowServerNotifications& state = *notifications_;
    // Replaced before the registered check, so a later call swaps the handler and returns true
    // without another registration.
    state.currentDesktopHandler = std::move(handler);
    if (state.currentDesktopRegistered) return true;
    if (!has(SkyLightFunction::slsMainConnectionID)) return false;
    // Looked up at each attempt, so each failed attempt reports again.
    if (!table_.skyLightSymbol("SLSRegisterConnectionNotifyProc", "CGSRegisterConnectionNotifyProc")) return false;
    const WSStatus status = services_.windowServer.registerConnectionNotifyProc(
        connection(), state.currentDesktopNotifyProc(), wsEvent::currentSpaceChanged);
    state.currentDesktopRegistered = status == wsStatus::success;
    services_.logger.log(LogLevel::info, std::string("SkyLight: current-Desktop event ") +
                                             (state.currentDesktopRegistered ? "registered" : "registration failed"));
    return state.currentDesktopRegistered;
}

bool SkyLight::registerMissionControlRecheckHandler(
    WindowServerNotifications::MissionControlRecheckHandler handler) {
    assert(onMain());
    WindowServerNotifications& state = *notifications_;
    // Stored ahead of the checks, so it stays set even when this returns false.
    state.missionControlRecheckHandler = std::move(handler);
    if (!has(SkyLightFunction::slsMainConnectionID)) return false;
    if (!table_.skyLightSymbol("SLSRegisterNotifyProc", "CGSRegisterNotifyProc")) return false;
    return services_.windowServer.registerNotifyProc(state.missionControlRecheckNotifyProc(),
                                                     wsEvent::missionControl) == wsStatus::success;
}

void SkyLight::subscribeWindowMoves(std::optional<WindowNumber> window,
                                    WindowServerNotifications::WindowMoveHandler handler) {
    assert(onMain());
    WindowServerNotifications& state = *notifications_;
    // Asking again for the same window, or for none twice, changes nothing, and the handler passed
    // with it is dropped.
    if (window == state.moveWindow) return;
    state.moveWindow = window;
    state.moveHandler = std::move(handler);
    // Three states: none means not tried yet, and true or false is the remembered result. The
    // registration is therefore tried once, and a failure stays for the life of the state.
    if (!state.windowMoveProcRegistered) {
        bool registered = false;
        if (has(SkyLightFunction::slsMainConnectionID) && has(SkyLightFunction::slsRequestNotificationsForWindows) &&
            table_.skyLightSymbol("SLSRegisterNotifyProc", "CGSRegisterNotifyProc"))
            registered = services_.windowServer.registerNotifyProc(state.windowMoveNotifyProc(),
                                                                   wsEvent::windowMoved) == wsStatus::success;
        state.windowMoveProcRegistered = registered;
    }
    if (!*state.windowMoveProcRegistered || !has(SkyLightFunction::slsRequestNotificationsForWindows)) return;
    // With no window the request goes out with an empty list.
    std::vector<WindowNumber> windows;
    if (window) windows.push_back(*window);
    const WSStatus status = services_.windowServer.requestNotificationsForWindows(connection(), windows);
    if (status == wsStatus::success) return;
    // Forgetting the window lets the next call for it get past the equality check above and try
    // again. Had it been kept, that call would return early with nothing subscribed.
    state.moveWindow.reset();
    state.moveHandler = nullptr;
    services_.logger.log(LogLevel::warn, "SkyLight: window move subscription failed (" + std::to_string(status) +
                                             "); AX tracking remains active");
}

}  // namespace kestrune
