#include "Kestrune/Snooze/WindowSnoozeReference.hpp"

#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Platform/Process/SessionEpoch.hpp"

#include <algorithm>

namespace kestrune {

namespace {

std::optional<RemoteToken> asToken(const std::vector<std::uint8_t>& bytes) {
    RemoteToken token{};
    if (bytes.size() != token.size()) return std::nullopt;
    std::copy(bytes.begin(), bytes.end(), token.begin());
    return token;
}

bool sameStart(const std::optional<ProcessStamp>& stamp, const WindowSnoozeIdentity& identity) {
    return stamp && stamp->seconds == identity.processStartSeconds &&
           stamp->microseconds == identity.processStartMicroseconds;
}

}  // namespace

std::optional<WindowSnoozeSession> WindowSnoozeReference::currentSession() const {
    const auto ids = SessionIdentifiers::read(processInfo, graphics);
    if (!ids.bootSession || ids.bootSession->empty() || !ids.loginSession || ids.loginSession->empty())
        return std::nullopt;
    return WindowSnoozeSession{*ids.bootSession, *ids.loginSession};
}

std::optional<AXElement> WindowSnoozeReference::element(const WindowSnoozeIdentity& identity) const {
    const auto token = asToken(identity.reference);
    if (!token) return std::nullopt;
    auto made = axPrivate.axCreateWithRemoteToken(*token);
    if (made) accessibility.setMessagingTimeout(*made, keptTimeout);
    return made;
}

bool WindowSnoozeReference::minimizeSettable(const AXElement& window) const {
    const auto answer = accessibility.isAttributeSettable(window, "AXMinimized");
    return answer.error == axError::success && answer.value;
}

WindowSnoozeSighting WindowSnoozeReference::observe(const WindowSnoozeIdentity& identity,
                                                    std::optional<AXElement> known) const {
    const auto session = currentSession();
    if (!session) return {WindowSnoozeObservation::unknown(), std::nullopt};
    if (session->bootID != identity.bootID || session->sessionID != identity.sessionID)
        return {WindowSnoozeObservation::invalid(), std::nullopt};
    const auto stamp = processInfo.processStamp(identity.pid);
    if (!stamp) {
        const bool gone = processInfo.signalZero(identity.pid) == ProcessProbe::noSuchProcess;
        return {gone ? WindowSnoozeObservation::invalid() : WindowSnoozeObservation::unknown(), std::nullopt};
    }
    if (!sameStart(stamp, identity)) return {WindowSnoozeObservation::invalid(), std::nullopt};
    const auto token = asToken(identity.reference);
    auto made = token ? axPrivate.axCreateWithRemoteToken(*token) : std::nullopt;
    if (!made && token) made = known;
    if (!made) return {WindowSnoozeObservation::unknown(), std::nullopt};
    const AXElement window = *made;
    const auto finish = [&](WindowSnoozeObservation observation) {
        accessibility.setMessagingTimeout(window, keptTimeout);
        return WindowSnoozeSighting{observation, window};
    };

    accessibility.setMessagingTimeout(window, readTimeout);
    const auto pid = accessibility.pidOf(window);
    const auto number = accessibility.windowNumber(window);
    const auto role = accessibility.copyAttribute(window, "AXRole");
    if (pid.error == axError::invalidUIElement || number.error == axError::invalidUIElement ||
        role.error == axError::invalidUIElement)
        return finish(WindowSnoozeObservation::invalid());
    const std::string* roleText = role.value ? role.value->string() : nullptr;
    if (pid.error != axError::success || number.error != axError::success || role.error != axError::success ||
        pid.pid != identity.pid || number.number != identity.windowID || !roleText || *roleText != "AXWindow")
        return finish(WindowSnoozeObservation::unknown());
    if (!sameStart(processInfo.processStamp(identity.pid), identity)) return finish(WindowSnoozeObservation::unknown());

    const auto minimized = axClient.minimizedState(window);
    accessibility.setMessagingTimeout(window, 0);
    if (!minimized.valid && minimized.minimized == false) return finish(WindowSnoozeObservation::invalid());
    if (!minimized.minimized) return finish(WindowSnoozeObservation::unknown());
    return finish(WindowSnoozeObservation::live(*minimized.minimized));
}

Result<WindowSnoozeIdentity, WindowSnoozeError> WindowSnoozeReference::capture(const AXElement& window) const {
    const WindowSnoozeError unverified{"This window's recovery identity could not be verified. Try again."};
    if (!axPrivate.hasRemoteTokenFunctions())
        return WindowSnoozeError{"Exact window recovery is unavailable on this version of macOS."};
    const auto number = axWindowNumber(accessibility, window);
    const auto pid = accessibility.pidOf(window);
    if (!number || *number == 0 || pid.error != axError::success || pid.pid <= 0) return unverified;
    const auto session = currentSession();
    if (!session) return unverified;
    const auto stamp = processInfo.processStamp(pid.pid);
    if (!stamp) return unverified;
    const auto token = axPrivate.axRemoteTokenCreate(window);
    if (!token) return unverified;
    const auto again = processInfo.processStamp(pid.pid);
    if (!again || !(*again == *stamp)) return unverified;

    WindowSnoozeIdentity identity{session->bootID, session->sessionID, pid.pid, stamp->seconds,
                                  stamp->microseconds, *number, std::vector<std::uint8_t>(token->begin(), token->end())};
    if (!observe(identity).observation.isLive())
        return WindowSnoozeError{"This window is not responding or is no longer available."};
    if (!minimizeSettable(window))
        return WindowSnoozeError{"This window cannot currently be minimized, so it cannot be snoozed."};
    return identity;
}

}  // namespace kestrune
