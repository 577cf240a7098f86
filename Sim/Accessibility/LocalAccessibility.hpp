#pragma once

// Accessibility of a client on a World. Elements answer from the World's
// element tables and state; every call is journalled and can be hit by the
// "ax.*" faults. A call on an application's element costs that
// application's latency (its base latency, or the largest per-attribute one
// among the attributes named; unbounded when it is hung), spent on the
// calling lane; when it is not below the effective timeout (the element's,
// else this process's, else knob `messagingTimeout`) the call costs the
// timeout and answers -25204, and a write still lands once the latency has
// passed.
//
// The process-wide and per-element timeouts belong to this client, so two
// clients on one World keep their own.

#include "Platform/Accessibility/Accessibility.hpp"
#include "Sim/Accessibility/AppBehaviour.hpp"
#include "Sim/Accessibility/ElementTable.hpp"
#include "Sim/Host/PlatformCall.hpp"
#include "Sim/World/ClientSetup.hpp"
#include "Sim/World/World.hpp"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kestrune::sim {

class LocalAccessibility final : public Accessibility {
public:
    LocalAccessibility(World& world, const ClientSetup& setup);

    bool isProcessTrusted(bool prompt = false) override;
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

    // Observers (LocalAccessibility+Observers.cpp). Notifications arrive on
    // this client's main lane; a registration costs the application's latency
    // like a read, so it can time out.
    AXObserverResult createObserver(Pid pid, AXObserverCallback callback) override;
    AXErr addNotification(AXObserverId observer, const AXElement& element, std::string_view name) override;
    AXErr removeNotification(AXObserverId observer, const AXElement& element, std::string_view name) override;
    void releaseObserver(AXObserverId observer) override;

    // Remote tokens (LocalAccessibility+RemoteTokens.cpp): 20 bytes, little-endian
    // pid, a zero word, 'coco' and the element id. Any element id ever issued
    // makes its element while it lives, windows "AXWindows" leaves out included.
    std::optional<std::vector<std::uint8_t>> remoteTokenCreate(const AXElement& element) override;
    std::optional<AXElement> createWithRemoteToken(std::span<const std::uint8_t> token) override;

private:
    // What an element names right now.
    struct Target {
        AXErr error = axError::success;
        AppState* app = nullptr;  // null for the system-wide element
        const AXNode* node = nullptr;
        WindowState* window = nullptr;
    };
    // How long the target application takes to answer.
    struct Answer {
        bool timedOut = false;
        double latency = 0;  // infinite when it never answers
    };

    bool trusted() const;
    bool journalling() const;
    Target resolve(const AXElement& element) { return resolveIn(world_, element); }
    // Static: a write that lands later must not need this client, which may be gone by then.
    static Target resolveIn(World& world, const AXElement& element);
    FaultSubject subject(const AXElement& element, const Target& target) const;
    // The same with one more field (an attribute, an action); nothing while no fault is set.
    FaultSubject subject(const AXElement& element, const Target& target, std::string_view key,
                         std::string_view value) const;
    double timeoutFor(const AXElement& element) const;
    double latencyOf(const AppState& app, std::span<const std::string> names) const;
    double latencyOf(const AppState& app, std::string_view name) const;
    // Spends the application's latency (with a latency fault's) or the timeout.
    Answer wait(const PlatformCall& call, const AXElement& element, const Target& target,
                std::span<const std::string> names);
    // The same for a call on one attribute.
    Answer waitAttribute(const PlatformCall& call, const AXElement& element, const Target& target,
                         std::string_view name);
    Answer waitFor(const PlatformCall& call, const AXElement& element, double latency);

    AXElement handOut(Pid pid, std::uint64_t id);
    AXResult read(const Target& target, std::string_view name);
    AXResult readSystemWide(std::string_view name);
    AXResult readApplication(AppState& app, std::string_view name);
    AXResult readWindow(AppState& app, const AXNode& node, const WindowState& window, std::string_view name);
    AXResult readChild(AppState& app, const AXNode& node, const WindowState& window, std::string_view name);
    AXResult children(const AppState& app, const AXNode& node);
    AXResult scenarioAttribute(const AppState& app, const AXNode& node,
                               const std::map<std::string, JSONValue>& attributes, std::string_view name);
    std::vector<std::string> attributeNames(const Target& target);
    std::vector<std::string> actionNames(const Target& target) const;
    // The two name-list reads differ only in the list they answer.
    AXNames copyNames(const AXElement& element, const char* method,
                      const std::function<std::vector<std::string>(const Target&)>& names);
    bool settable(const Target& target, std::string_view name);
    AXErr checkWrite(const Target& target, std::string_view name, const AXValue& value);
    // Applies a write once it lands: at once when `delay` is 0, else on the World's lane.
    void land(const AXElement& element, std::string name, AXValue value, double delay);
    static void apply(World& world, const AXElement& element, const std::string& name, const AXValue& value);

    World& world_;
    Caller caller_;
    LaneId lane_;
    std::optional<double> processTimeout_;
    // By element. A read's time-out is set and reset around it, while an
    // application element keeps the one it was made with: a program with
    // many applications keeps as many, so this is a tree, not a sorted vector.
    std::map<AXElement, double> elementTimeouts_;
};

}  // namespace kestrune::sim
