#include "Platform/Remote/RemoteFacades.hpp"

namespace kestrune::remote {

namespace {
// The code a call answers when the daemon cannot be reached.
constexpr AXErr unreachable = axError::cannotComplete;
}  // namespace

bool RemoteAccessibility::isProcessTrusted(bool prompt) { return link_.call(false, "ax.isProcessTrusted", prompt); }
AXElement RemoteAccessibility::systemWide() { return link_.call(AXElement{}, "ax.systemWide"); }
AXElement RemoteAccessibility::application(Pid pid) { return link_.call(AXElement{pid, 0, 0}, "ax.application", pid); }
AXErr RemoteAccessibility::setMessagingTimeout(const AXElement& element, double seconds) {
    return link_.call(unreachable, "ax.setMessagingTimeout", element, seconds);
}
AXResult RemoteAccessibility::copyAttribute(const AXElement& element, std::string_view name) {
    return link_.call(AXResult{unreachable, {}}, "ax.copyAttribute", element, name);
}
AXBatch RemoteAccessibility::copyMultipleAttributes(const AXElement& element, std::span<const std::string> names) {
    return link_.call(AXBatch{unreachable, {}}, "ax.copyMultipleAttributes", element, names);
}
AXBool RemoteAccessibility::isAttributeSettable(const AXElement& element, std::string_view name) {
    return link_.call(AXBool{unreachable, false}, "ax.isAttributeSettable", element, name);
}
AXErr RemoteAccessibility::setAttribute(const AXElement& element, std::string_view name, const AXValue& value) {
    return link_.call(unreachable, "ax.setAttribute", element, name, value);
}
AXErr RemoteAccessibility::performAction(const AXElement& element, std::string_view action) {
    return link_.call(unreachable, "ax.performAction", element, action);
}
AXNames RemoteAccessibility::copyActionNames(const AXElement& element) {
    return link_.call(AXNames{unreachable, {}}, "ax.copyActionNames", element);
}
AXNames RemoteAccessibility::copyAttributeNames(const AXElement& element) {
    return link_.call(AXNames{unreachable, {}}, "ax.copyAttributeNames", element);
}
AXPid RemoteAccessibility::pidOf(const AXElement& element) { return link_.call(AXPid{unreachable, 0}, "ax.pidOf", element); }
AXResult RemoteAccessibility::elementAtPosition(Point point) {
    return link_.call(AXResult{unreachable, {}}, "ax.elementAtPosition", point);
}
AXWindow RemoteAccessibility::windowNumber(const AXElement& element) {
    return link_.call(AXWindow{unreachable, 0}, "ax.windowNumber", element);
}
AXObserverResult RemoteAccessibility::createObserver(Pid pid, AXObserverCallback callback) {
    auto result = link_.call(AXObserverResult{unreachable, 0}, "ax.createObserver", pid);
    if (result.error == axError::success) observers_[result.observer] = std::move(callback);
    return result;
}
AXErr RemoteAccessibility::addNotification(AXObserverId observer, const AXElement& element, std::string_view name) {
    return link_.call(unreachable, "ax.addNotification", observer, element, name);
}
AXErr RemoteAccessibility::removeNotification(AXObserverId observer, const AXElement& element, std::string_view name) {
    return link_.call(unreachable, "ax.removeNotification", observer, element, name);
}
void RemoteAccessibility::releaseObserver(AXObserverId observer) {
    // Notifications already on their way find no callback.
    observers_.erase(observer);
    link_.call(nullptr, "ax.releaseObserver", observer);
}
std::optional<std::vector<std::uint8_t>> RemoteAccessibility::remoteTokenCreate(const AXElement& element) {
    return link_.call(std::optional<std::vector<std::uint8_t>>{}, "ax.remoteTokenCreate", element);
}
std::optional<AXElement> RemoteAccessibility::createWithRemoteToken(std::span<const std::uint8_t> token) {
    return link_.call(std::optional<AXElement>{}, "ax.createWithRemoteToken", token);
}

void RemoteAccessibility::notify(const Json& arguments) {
    auto [observer, element, name] = decodeArguments<AXObserverId, AXElement, std::string>(arguments);
    auto found = observers_.find(observer);
    if (found != observers_.end()) found->second(observer, element, name);
}

}  // namespace kestrune::remote
