#pragma once

// The facades of a RemoteHost: each method one call to the daemon
// ("<area>.<method>"), its unavailable form when the daemon is gone.
// Callbacks stay in this process; the daemon's events name them.

#include "Platform/Accessibility/Accessibility.hpp"
#include "Platform/Defaults/Defaults.hpp"
#include "Platform/HotKeys/HotKeys.hpp"
#include "Platform/Process/ProcessEnvironment.hpp"
#include "Platform/Process/ProcessInfo.hpp"
#include "Platform/Queue/MainQueue.hpp"
#include "Platform/Remote/RemoteConnection.hpp"
#include "Platform/Workspace/Workspace.hpp"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace kestrune::remote {

/// What every facade of one RemoteHost shares.
struct RemoteLink {
    RemoteConnection* connection = nullptr;
    MainQueue* mainQueue = nullptr;
    /// The calling thread's number: 0 for the main thread.
    std::function<std::uint64_t()> thread;

    template <class R, class... Args>
    R call(R unavailable, std::string_view method, const Args&... args) {
        return connection->callOr<R>(std::move(unavailable), method, encodeArguments(args...), thread());
    }
};

class RemoteAccessibility final : public Accessibility {
public:
    explicit RemoteAccessibility(RemoteLink& link) : link_(link) {}
    bool isProcessTrusted(bool prompt) override;
    AXElement systemWide() override;
    AXElement application(Pid pid) override;
    AXErr setMessagingTimeout(const AXElement& element, double seconds) override;
    AXResult copyAttribute(const AXElement& element, std::string_view name) override;
    AXBatch copyMultipleAttributes(const AXElement& element, std::span<const std::string> names) override;
    AXBool isAttributeSettable(const AXElement& element, std::string_view name) override;
    AXErr setAttribute(const AXElement& element, std::string_view name, const AXValue& value) override;
    AXErr performAction(const AXElement& element, std::string_view action) override;
    AXNames copyActionNames(const AXElement& element) override;
    AXNames copyAttributeNames(const AXElement& element) override;
    AXPid pidOf(const AXElement& element) override;
    AXResult elementAtPosition(Point point) override;
    AXWindow windowNumber(const AXElement& element) override;
    AXObserverResult createObserver(Pid pid, AXObserverCallback callback) override;
    AXErr addNotification(AXObserverId observer, const AXElement& element, std::string_view name) override;
    AXErr removeNotification(AXObserverId observer, const AXElement& element, std::string_view name) override;
    void releaseObserver(AXObserverId observer) override;
    std::optional<std::vector<std::uint8_t>> remoteTokenCreate(const AXElement& element) override;
    std::optional<AXElement> createWithRemoteToken(std::span<const std::uint8_t> token) override;

    /// An observer's notification, on the main thread.
    void notify(const Json& arguments);

private:
    RemoteLink& link_;
    std::map<AXObserverId, AXObserverCallback> observers_;  // main thread
};

class RemoteWorkspace final : public Workspace {
public:
    explicit RemoteWorkspace(RemoteLink& link) : link_(link) {}
    std::vector<RunningApp> runningApplications() override;
    std::optional<RunningApp> frontmostApplication() override;
    std::optional<RunningApp> application(Pid pid) override;
    RunningApp currentApplication() override;
    bool activate(Pid pid, std::uint32_t options) override;
    bool hide(Pid pid) override;
    bool unhide(Pid pid) override;
    WorkspaceSubscription observe(std::string_view name, Observer observer) override;
    WorkspaceSubscription observeDistributed(std::string_view name, DistributedObserver observer) override;
    std::vector<Screen> screens() override;
    std::optional<Screen> mainScreen() override;
    bool screensHaveSeparateSpaces() override;

    /// A notification for an observer, on the main thread.
    void notify(const Json& arguments, bool distributed);

private:
    RemoteLink& link_;
    std::map<std::uint64_t, Observer> observers_;                        // main thread
    std::map<std::uint64_t, DistributedObserver> distributedObservers_;  // main thread
};

class RemoteHotKeys final : public HotKeys {
public:
    explicit RemoteHotKeys(RemoteLink& link) : link_(link) {}
    HandlerId installHandler(std::vector<HandlerEventType> types, Handler handler) override;
    RegisterResult registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, HotKeyID id, bool exclusive) override;
    OSStatus unregisterHotKey(HotKeyRef ref) override;
    double currentEventTime() override;
    bool isSecureEventInputEnabled() override;

    /// A hot-key event for the handlers from `handler` on, newest first, on the main thread.
    void deliver(const Json& arguments);

private:
    struct Installed {
        std::uint64_t id = 0;
        std::vector<HandlerEventType> types;
        Handler handler;
    };
    RemoteLink& link_;
    std::vector<Installed> handlers_;  // oldest first; main thread
};

/// The program's own domains, kept by the daemon for every process of its World.
class RemoteDefaultsBackend final : public DefaultsBackend {
public:
    explicit RemoteDefaultsBackend(RemoteLink& link) : link_(link) {}
    DefaultsDomainValues load(const std::string& domain) override;
    bool save(const std::string& domain, const DefaultsDomainValues& values) override;
    bool synchronize(const std::string& domain, const DefaultsDomainValues& values) override;

private:
    RemoteLink& link_;
};

class RemoteDefaults final : public Defaults {
public:
    RemoteDefaults(RemoteLink& link, std::string bundle);
    UserDefaultsSuites& userDefaults() override { return suites_; }
    std::optional<PlistValue> value(std::string_view domain, std::string_view key) override;
    std::vector<std::string> keys(std::string_view domain) override;
    bool synchronize(std::string_view domain) override;

private:
    RemoteLink& link_;
    std::string bundle_;
    UserDefaultsSuites suites_;
};

class RemoteProcessInfo final : public ProcessInfo {
public:
    RemoteProcessInfo(RemoteLink& link, Pid pid, OSVersion os) : link_(link), pid_(pid), os_(os) {}
    double uptime() override;
    double mediaTime() override;
    std::chrono::system_clock::time_point wallClock() override;
    OSVersion osVersion() override { return os_; }
    Pid ownPid() override { return pid_; }
    const ProcessEnvironment& environment() override { return environment_; }
    std::optional<std::array<std::uint8_t, bootSessionBufferSize>> bootSessionUUID() override { return std::nullopt; }
    std::optional<ProcessStamp> processStamp(Pid) override { return std::nullopt; }
    UUID newUUID() override;

private:
    RemoteLink& link_;
    Pid pid_;
    OSVersion os_;
    SystemProcessEnvironment environment_;
};

}  // namespace kestrune::remote
