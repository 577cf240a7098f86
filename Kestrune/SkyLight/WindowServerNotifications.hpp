#pragma once

// What the window server's notification procedures share with the main
// thread: the handlers the program installs, the move subscription and the
// set of window numbers whose move is queued for the main thread.
//
// The procedures run on the process's window-server delivery thread; they
// only decode their payload, touch the pending set under its lock and queue
// the delivery on the main queue. Everything else here is main thread only.
// Held by shared pointer: a queued delivery that outlives it does nothing.

#include "Platform/Host/Identifiers.hpp"
#include "Platform/Queue/MainQueue.hpp"
#include "Platform/WindowServer/WindowServerTypes.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>

namespace kestrune {

class WindowServerNotifications : public std::enable_shared_from_this<WindowServerNotifications> {
public:
    using CurrentDesktopHandler = std::function<void(SpaceId space, bool becameCurrent)>;
    using MissionControlRecheckHandler = std::function<void()>;
    using WindowMoveHandler = std::function<void(WindowNumber window)>;

    explicit WindowServerNotifications(MainQueue& mainQueue) : mainQueue_(mainQueue) {}

    // --- Procedures handed to the window server (the delivery thread).
    NotifyProc currentDesktopNotifyProc();
    NotifyProc missionControlRecheckNotifyProc();
    NotifyProc windowMoveNotifyProc();

    // --- Deliveries (main thread).
    void deliverCurrentDesktopChange(SpaceId space, bool becameCurrent);
    void deliverMissionControlRecheck();
    void deliverWindowMove(WindowNumber window);

    // --- Main-thread state.
    CurrentDesktopHandler currentDesktopHandler;
    bool currentDesktopRegistered = false;
    MissionControlRecheckHandler missionControlRecheckHandler;
    /// The window whose moves are asked for; none for no window.
    std::optional<WindowNumber> moveWindow;
    WindowMoveHandler moveHandler;
    /// Computed at the first subscription, once per process.
    std::optional<bool> windowMoveProcRegistered;

    /// Window numbers with a queued move delivery, for tests and diagnostics.
    std::set<WindowNumber> pendingWindowMoveEvents() const;

private:
    MainQueue& mainQueue_;
    mutable std::mutex pendingMutex_;
    std::set<WindowNumber> pendingWindowMoveEvents_;
};

}  // namespace kestrune
