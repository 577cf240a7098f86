#pragma once

// The program's wrapper of the private window server: the function table and
// connection (SkyLightFunctionTable.cpp), the queries with their pass
// snapshots (SkyLight+Queries), update holds (SkyLight+Holds), notifications
// (SkyLight+Notifications) and window and connection properties
// (SkyLight+Properties). Every wrapper gives a fixed unavailable answer when
// the function it needs is missing; the table has reported that once.
//
// One per process, made by the process context. Which thread may call what is
// stated with each operation; the snapshots, the hold depth, the handlers and
// the cursor flag are main-thread state.

#include "Kestrune/Diagnostics/TimedPlatformCall.hpp"
#include "Kestrune/SkyLight/SkyLightFunctionTable.hpp"
#include "Kestrune/SkyLight/SpaceType.hpp"
#include "Kestrune/SkyLight/WindowServerNotifications.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Threads/Waits.hpp"
#include "Platform/WindowServer/WindowServer.hpp"
#include "Platform/Workspace/Workspace.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrune {

/// The managed display spaces: one dictionary per display, in the server's order.
using DisplaySpacesList = std::vector<PlistDictionary>;

/// What the wrapper needs of its process; all outlive it.
struct SkyLightServices {
    WindowServer& windowServer;
    Graphics& graphics;
    Workspace& workspace;
    Sync& sync;
    MainQueue& mainQueue;
    Logger& logger;
    TimedCallServices timing;
};

/// (disable status, re-enable status) of a counted hold; none: not called.
struct HoldStatuses {
    std::optional<WSStatus> disable;
    std::optional<WSStatus> reenable;
    friend bool operator==(const HoldStatuses&, const HoldStatuses&) = default;
};

class SkyLight {
public:
    explicit SkyLight(SkyLightServices services);
    SkyLight(const SkyLight&) = delete;
    SkyLight& operator=(const SkyLight&) = delete;

    SkyLightFunctionTable& functions() { return table_; }
    /// The main connection, asked at each use; 0 when its function is missing.
    Cid connection();

    /// A list answer of the managed display spaces, when it is an array of
    /// dictionaries; none otherwise.
    static std::shared_ptr<const DisplaySpacesList> displaySpacesFrom(std::optional<PlistValue> answer);

    // --- Queries. Any thread; the snapshots are consulted only on the main thread.

    /// The installed snapshot on the main thread, else a timed read; null for none.
    std::shared_ptr<const DisplaySpacesList> managedDisplaySpaces();
    /// None for 0 or a missing function.
    std::optional<SpaceId> managedDisplayCurrentSpace(std::string_view display, bool fresh = false);
    /// Every number the server gives; none only when the function is missing.
    std::optional<std::int32_t> rawSpaceType(SpaceId space);
    std::optional<SpaceType> spaceType(SpaceId space);
    std::optional<std::vector<WindowNumber>> windowsOnSpace(SpaceId space, bool allWindows);
    /// The empty list when unavailable, never none.
    std::vector<SpaceId> spacesForWindow(WindowNumber window);
    std::optional<std::vector<SpaceId>> allSpaceIDs();
    /// The same list read into `into`'s storage; false (and `into` empty) when unreadable.
    bool allSpaceIDs(std::vector<SpaceId>& into);
    std::optional<std::string> spaceName(SpaceId space);
    /// Read once per process.
    std::optional<std::int32_t> spaceManagementMode();
    /// True only when the description list is read and has no entry for it.
    bool isWindowGone(WindowNumber window);

    /// Runs `body` with the managed display spaces read once and installed
    /// (an unavailable answer installs the empty list); alone off the main
    /// thread or inside another such snapshot.
    template <class Body>
    auto withManagedDisplaySpacesSnapshot(Body&& body) {
        SnapshotScope scope = installDisplaySpacesSnapshot();
        return std::forward<Body>(body)();
    }
    /// Runs `body` with a list read earlier installed (null installs the
    /// empty list); alone off the main thread or inside another snapshot.
    template <class Body>
    auto withManagedDisplaySpacesSnapshot(std::shared_ptr<const DisplaySpacesList> list, Body&& body) {
        SnapshotScope scope = installDisplaySpacesSnapshot(std::move(list));
        return std::forward<Body>(body)();
    }
    /// Whether a list of the managed display spaces is installed on the main thread.
    bool hasDisplaySpacesSnapshot() const { return displaySpacesSnapshot_ != nullptr; }
    /// Runs `body` with the display's current Space read once and installed;
    /// alone when "navreads" is off, off the main thread or inside another.
    template <class Body>
    auto withCurrentSpaceSnapshot(std::string_view display, Body&& body) {
        SnapshotScope scope = installCurrentSpaceSnapshot(display);
        return std::forward<Body>(body)();
    }

    // --- Update holds. The disable and re-enable functions are one
    // capability: when either is missing, no form calls the window server.

    /// Any thread; leaves the depth alone.
    void withUpdatesDisabled(const std::function<void()>& body);
    /// Main thread. Inside a counted hold with "holdnest" on, runs the body
    /// alone and reports (0, 0), which is what the navigation pass counts on.
    HoldStatuses withNestedUpdateHold(const std::function<void()>& body);
    /// Main thread: a counted hold open across events; whether disable said 0.
    bool beginUpdateHold();
    /// Main thread: closes one hold opened by beginUpdateHold; whether re-enable said 0.
    bool endUpdateHold();
    /// Both the disable and the re-enable function resolve.
    bool updateHoldsAvailable() { return holdsAvailable(); }
    int updateHoldDepth() const { return updateHoldDepth_; }

    // --- Notifications. Main thread.

    /// Whether the current-Desktop procedure (1329) is registered; replaces the handler.
    bool registerCurrentDesktopHandler(WindowServerNotifications::CurrentDesktopHandler handler);
    /// Whether this registration (1327) succeeded; tried on each call.
    bool registerMissionControlRecheckHandler(WindowServerNotifications::MissionControlRecheckHandler handler);
    /// Asks for the moves of one window (none: of no window); repeats of the
    /// subscribed window are ignored, handler included.
    void subscribeWindowMoves(std::optional<WindowNumber> window, WindowServerNotifications::WindowMoveHandler handler);
    WindowServerNotifications& notifications() { return *notifications_; }

    // --- Properties. Main thread.

    void enableCursorInBackground();
    /// Whether the exclusion reads back as set.
    bool excludeFromScreenshotPicker(WindowNumber window);
    /// Whether the menu bar reads as showing its background afterwards.
    bool showMenuBarBackground();
    /// Whether the menu bar shows its background; none when the query is missing.
    std::optional<bool> menuBarBackgroundShown();
    /// Dims or restores windows; applied only when there are windows, one
    /// value each and the status is 0. None when the function is missing.
    std::optional<bool> setWindowListBrightness(std::span<const WindowNumber> windows,
                                                std::span<const float> brightness);
    bool cursorInBackgroundEnabled() const { return cursorInBackground_; }
    /// SLSMoveWindow (CGSMoveWindow where it is missing) on the main
    /// connection: the window's top-left corner to a global point. Any
    /// thread; none when the function is missing.
    std::optional<WSStatus> moveWindow(WindowNumber window, Point topLeft);

private:
    struct CurrentSpaceSnapshot {
        std::string display;
        SpaceId space = 0;
        bool none = false;
        bool installed = false;
    };

    /// Takes out what it installed when it ends.
    class SnapshotScope {
    public:
        SnapshotScope() = default;
        explicit SnapshotScope(std::function<void()> end) : end_(std::move(end)) {}
        SnapshotScope(SnapshotScope&& other) noexcept : end_(std::exchange(other.end_, {})) {}
        SnapshotScope& operator=(SnapshotScope&&) = delete;
        ~SnapshotScope() {
            if (end_) end_();
        }

    private:
        std::function<void()> end_;
    };

    SnapshotScope installDisplaySpacesSnapshot();
    SnapshotScope installDisplaySpacesSnapshot(std::shared_ptr<const DisplaySpacesList> list);
    SnapshotScope installCurrentSpaceSnapshot(std::string_view display);
    bool onMain() const { return services_.timing.mainQueue.isCurrent(); }
    bool has(SkyLightFunction function) { return table_.has(function); }
    bool holdsAvailable();
    template <class Call>
    auto timed(std::string_view label, Call&& call) {
        return timedPlatformCall(services_.timing, NavTrace::Kind::ws, label, std::forward<Call>(call));
    }
    /// Runs the body, timed as the span "UpdatesHeld" with "navtrace" on.
    void runHeldBody(const std::function<void()>& body);

    SkyLightServices services_;
    SkyLightFunctionTable table_;
    std::unique_ptr<Mutex> modeMutex_;
    std::optional<std::optional<std::int32_t>> spaceManagementMode_;

    std::shared_ptr<const DisplaySpacesList> displaySpacesSnapshot_;
    /// The last list read on the main thread: an answer equal to it is given
    /// as that list, not one made anew.
    std::shared_ptr<const DisplaySpacesList> keptDisplaySpaces_;
    std::shared_ptr<const DisplaySpacesList> keptDisplaySpacesFrom(std::optional<PlistValue> answer);
    CurrentSpaceSnapshot currentSpaceSnapshot_;

    int updateHoldDepth_ = 0;
    std::shared_ptr<WindowServerNotifications> notifications_;
    bool cursorInBackground_ = false;
};

}  // namespace kestrune
