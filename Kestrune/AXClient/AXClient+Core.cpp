/*
 * Keeps one accessibility element per process, created and given the short time-out when a pid is
 * first asked for and handed out from the cache after that. The per-pid records filled in
 * elsewhere are dropped together in forget, so a pid used again starts afresh.
 */
#include "Kestrune/AXClient/AXClient.hpp"

namespace kestrune {

AXClient::AXClient(AXClientServices services)
    : isManagedWindow([](WindowNumber) { return false; }), services_(services) {
    // The time-out of the system-wide element is the process-wide one; the
    // client keeps no system-wide element.
    Accessibility& ax = services_.accessibility;
    ax.setMessagingTimeout(ax.systemWide(), processTimeout);
}

AXElement AXClient::appElement(Pid pid) {
    if (auto found = appElements_.find(pid); found != appElements_.end()) return found->second;
    Accessibility& ax = services_.accessibility;
    const AXElement element = ax.application(pid);
    ax.setMessagingTimeout(element, shortTimeout);
    appElements_.emplace(pid, element);
    return element;
}

void AXClient::forget(Pid pid) {
    appElements_.erase(pid);
    euiSuppression_.erase(pid);
    webAXEnabled_.erase(pid);
    slowApps_.erase(pid);
    raiseBackoff.forget(pid);
}

void AXClient::enableManualAccessibility(Pid pid) {
    // One attempt per pid until forget clears the mark: insert reports false for a pid already in
    // the set.
    if (!webAXEnabled_.insert(pid).second) return;
    services_.accessibility.setAttribute(appElement(pid), "AXManualAccessibility", AXValue(true));
}

}  // namespace kestrune
