#pragma once

// Turns other applications' Accessibility notifications into AXEvent values.
// One observer per observed process; the application notifications are
// registered on each application element, the window notifications on each
// managed window's element, and what registered is remembered per
// application and per window, so that calling again registers only what is
// still missing: a repeated call is a retry. Every notification reaches
// `onEvent` on the main thread.
//
// The window manager makes one and keeps it; main thread only. Its observers
// are released when it goes, so nothing reaches a center that is gone.

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXObserverCenter/AXEvent.hpp"
#include "Platform/Workspace/RunningApp.hpp"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace kestrune {

class AXObserverCenter {
public:
    static constexpr std::array<std::string_view, 3> appNotifications{"AXWindowCreated", "AXFocusedWindowChanged",
                                                                      "AXApplicationActivated"};
    static constexpr std::array<std::string_view, 5> windowNotifications{
        "AXWindowResized", "AXWindowMoved", "AXUIElementDestroyed", "AXWindowMiniaturized", "AXWindowDeminiaturized"};
    /// The messaging time-out around registrations while "axregfast" is on.
    static constexpr double fastRegistrationTimeout = 0.1;

    struct ObservedWindow {
        Pid pid = 0;
        std::set<std::string, std::less<>> completed;
        friend bool operator==(const ObservedWindow&, const ObservedWindow&) = default;
    };

    explicit AXObserverCenter(ProcessContext& context) : context_(context) {}
    ~AXObserverCenter();
    AXObserverCenter(const AXObserverCenter&) = delete;
    AXObserverCenter& operator=(const AXObserverCenter&) = delete;

    /// Receives every event; nothing is delivered while it is empty.
    std::function<void(const AXEvent&)> onEvent;

    /// Registers the application notifications of `app`: false when there was
    /// nothing to do (prohibited, or already observed), true when it tried.
    bool observeApp(const RunningApp& app);
    bool isObserving(Pid pid) const { return appObserved_.count(pid) != 0; }
    /// Registers the window notifications of one window.
    void observeWindow(const AXElement& window, Pid pid);
    /// Makes sure "AXUIElementDestroyed" alone is registered for a window.
    void observeDestruction(const AXElement& window, Pid pid, WindowNumber number);
    /// Removes the window notifications and forgets the window.
    void unobserveWindow(const AXElement& window, Pid pid, WindowNumber number);
    /// Drops everything held for the process and has the client forget it.
    void unobserveApp(Pid pid);

    const std::map<Pid, AXObserverId>& observers() const { return observers_; }
    const std::set<Pid>& appObserved() const { return appObserved_; }
    const std::map<Pid, std::set<std::string, std::less<>>>& appCompleted() const { return appCompleted_; }
    const std::map<WindowNumber, ObservedWindow>& observedWindows() const { return observedWindows_; }

private:
    /// The process's observer, made on first need; absent when it cannot be made.
    std::optional<AXObserverId> observer(Pid pid);
    /// Registers `names` in order; the ones that count as registered.
    std::set<std::string, std::less<>> addNotifications(AXObserverId observer, const AXElement& element,
                                                        std::span<const std::string_view> names,
                                                        double restoreTimeout);
    void handle(const AXElement& element, const std::string& name);
    void deliver(const AXElement& element, const std::string& name);
    Accessibility& accessibility() { return context_.host().accessibility(); }

    ProcessContext& context_;
    std::map<Pid, AXObserverId> observers_;
    std::set<Pid> appObserved_;
    std::map<Pid, std::set<std::string, std::less<>>> appCompleted_;
    std::map<WindowNumber, ObservedWindow> observedWindows_;
};

}  // namespace kestrune
