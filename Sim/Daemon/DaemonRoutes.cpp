#include "Sim/Daemon/DaemonRoutes.hpp"

#include <memory>

namespace kestrune::sim {

namespace {

using remote::Json;

// The facade a method belongs to, on a client's host.
Accessibility& facadeOf(LocalHost& host, Accessibility*) { return host.accessibility(); }
Workspace& facadeOf(LocalHost& host, Workspace*) { return host.workspace(); }
HotKeys& facadeOf(LocalHost& host, HotKeys*) { return host.hotKeys(); }
Defaults& facadeOf(LocalHost& host, Defaults*) { return host.defaults(); }
ProcessInfo& facadeOf(LocalHost& host, ProcessInfo*) { return host.processInfo(); }

}  // namespace

template <class Facade, class Result, class... Args>
void DaemonRoutes::route(std::string name, Result (Facade::*method)(Args...)) {
    handlers_.emplace(std::move(name), [method](DaemonClient& client, const Json& arguments) -> Json {
        auto stored = remote::decodeArguments<Args...>(arguments);
        Facade& facade = facadeOf(*client.host, static_cast<Facade*>(nullptr));
        if constexpr (std::is_void_v<Result>) {
            std::apply([&](auto&... args) { (facade.*method)(args...); }, stored);
            return nullptr;
        } else {
            return std::apply([&](auto&... args) { return remote::encode<Result>((facade.*method)(args...)); }, stored);
        }
    });
}

const DaemonRoutes& DaemonRoutes::facades() {
    static const DaemonRoutes routes;
    return routes;
}

const DaemonRoutes::Handler* DaemonRoutes::find(std::string_view method) const {
    auto found = handlers_.find(method);
    return found == handlers_.end() ? nullptr : &found->second;
}

DaemonRoutes::DaemonRoutes() {
    route("ax.isProcessTrusted", &Accessibility::isProcessTrusted);
    route("ax.systemWide", &Accessibility::systemWide);
    route("ax.application", &Accessibility::application);
    route("ax.setMessagingTimeout", &Accessibility::setMessagingTimeout);
    route("ax.copyAttribute", &Accessibility::copyAttribute);
    route("ax.copyMultipleAttributes", &Accessibility::copyMultipleAttributes);
    route("ax.isAttributeSettable", &Accessibility::isAttributeSettable);
    route("ax.setAttribute", &Accessibility::setAttribute);
    route("ax.performAction", &Accessibility::performAction);
    route("ax.copyActionNames", &Accessibility::copyActionNames);
    route("ax.copyAttributeNames", &Accessibility::copyAttributeNames);
    route("ax.pidOf", &Accessibility::pidOf);
    route("ax.elementAtPosition", &Accessibility::elementAtPosition);
    route("ax.windowNumber", &Accessibility::windowNumber);
    route("ax.addNotification", &Accessibility::addNotification);
    route("ax.removeNotification", &Accessibility::removeNotification);
    route("ax.releaseObserver", &Accessibility::releaseObserver);
    route("ax.remoteTokenCreate", &Accessibility::remoteTokenCreate);
    route("ax.createWithRemoteToken", &Accessibility::createWithRemoteToken);
    // An observer's notifications go back as events on the main lane.
    special("ax.createObserver", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [pid] = remote::decodeArguments<Pid>(arguments);
        auto emit = client.emit;
        return remote::encode(client.host->accessibility().createObserver(
            pid, [emit](AXObserverId observer, const AXElement& element, const std::string& name) {
                emit("main", "ax.notification", remote::encodeArguments(observer, element, name));
            }));
    });

    route("wk.runningApplications", &Workspace::runningApplications);
    route("wk.frontmostApplication", &Workspace::frontmostApplication);
    route("wk.application", &Workspace::application);
    route("wk.currentApplication", &Workspace::currentApplication);
    route("wk.activate", &Workspace::activate);
    route("wk.hide", &Workspace::hide);
    route("wk.unhide", &Workspace::unhide);
    route("wk.screens", &Workspace::screens);
    route("wk.mainScreen", &Workspace::mainScreen);
    route("wk.screensHaveSeparateSpaces", &Workspace::screensHaveSeparateSpaces);
    // Observers are kept here under a number; their notifications go back as events.
    special("wk.observe", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [name, distributed] = remote::decodeArguments<std::string, bool>(arguments);
        const std::uint64_t number = ++client.lastSubscription;
        auto emit = client.emit;
        client.subscriptions[number] =
            distributed ? client.host->workspace().observeDistributed(
                              name, [emit, number](const DistributedNotification& note) {
                                  emit("main", "wk.distributed", remote::encodeArguments(number, note));
                              })
                        : client.host->workspace().observe(name, [emit, number](const WorkspaceNotification& note) {
                              emit("main", "wk.notification", remote::encodeArguments(number, note));
                          });
        return number;
    });
    special("wk.unobserve", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [number] = remote::decodeArguments<std::uint64_t>(arguments);
        client.subscriptions.erase(number);
        return nullptr;
    });

    route("hk.registerHotKey", &HotKeys::registerHotKey);
    route("hk.unregisterHotKey", &HotKeys::unregisterHotKey);
    route("hk.currentEventTime", &HotKeys::currentEventTime);
    route("hk.isSecureEventInputEnabled", &HotKeys::isSecureEventInputEnabled);
    // The process runs its own handlers, newest first: the one here answers
    // for them all and hands the event over.
    special("hk.installHandler", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [types] = remote::decodeArguments<std::vector<HandlerEventType>>(arguments);
        auto number = std::make_shared<std::uint64_t>(0);
        auto emit = client.emit;
        HandlerId id = client.host->hotKeys().installHandler(types, [emit, number](const HotKeyEvent& event) {
            emit("main", "hk.event", remote::encodeArguments(*number, event));
            return noErr;
        });
        *number = id.value;
        return remote::encode(id);
    });

    route("def.value", &Defaults::value);
    route("def.keys", &Defaults::keys);
    route("def.synchronize", &Defaults::synchronize);
    special("def.load", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [domain] = remote::decodeArguments<std::string>(arguments);
        return remote::encode(client.defaultsBackend.load(domain));
    });
    special("def.save", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [domain, values] = remote::decodeArguments<std::string, DefaultsDomainValues>(arguments);
        return client.defaultsBackend.save(domain, values);
    });
    special("def.synchronizeStore", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [domain, values] = remote::decodeArguments<std::string, DefaultsDomainValues>(arguments);
        return client.defaultsBackend.synchronize(domain, values);
    });

    route("proc.uptime", &ProcessInfo::uptime);
    route("proc.mediaTime", &ProcessInfo::mediaTime);
    route("proc.wallClock", &ProcessInfo::wallClock);
    route("proc.osVersion", &ProcessInfo::osVersion);
}

}  // namespace kestrune::sim
