#pragma once

// The open zoom overview's life: the frame loop that eases the camera and
// scales every container (ZoomFrameLoop), the entry with its refusals
// (ZoomEntry), the exit that restores and verifies each container
// (ZoomExit), and clicks with the focus hand-back (ZoomHandBack). The state
// lives in the manager's `zoom` and `zoomOverview`; every operation copies
// the session, changes the copy and writes it back whole. Made on the stack
// by the manager's one-line entry points. Main thread.

#include "Kestrune/StackChrome/StackBackdropItem.hpp"
#include "Kestrune/TileHosting/TileHost.hpp"
#include "Kestrune/ZoomOverview/ZoomExitOptions.hpp"
#include "Kestrune/ZoomOverview/ZoomReadBack.hpp"
#include "Kestrune/ZoomOverview/ZoomSession.hpp"
#include "KestruneControl/Config/ConfigTokens.hpp"
#include "KestruneRules/Geometry/AffineTransform.hpp"
#include "KestruneRules/Geometry/Vector.hpp"
#include "KestruneRules/Zoom/ZoomNavigation.hpp"
#include "KestruneRules/Zoom/ZoomOverview.hpp"
#include "Platform/Queue/Task.hpp"
#include "Platform/Workspace/Workspace.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

class Canvas;
class ManagedWindow;
class WindowManager;
struct DisplayInfo;
struct KestruneConfig;

class ZoomOverviewDriver {
public:
    /// Smooth time of the scale's spring.
    static constexpr double smoothTime = 0.05;
    /// Ticks without work after which the ticker pauses.
    static constexpr int idleTicksToPause = 3;
    static constexpr double watchdogSeconds = 120;
    /// A watchdog this close to its limit exits rather than re-arming.
    static constexpr double watchdogSlack = 0.5;
    /// Below this fit scale the board did not fit at scale 1: the arrival hands off.
    static constexpr double handoffFit = 0.999999999;
    /// NSApplicationActivateAllWindows and NSApplicationActivateIgnoringOtherApps.
    static constexpr std::uint32_t activateAllWindows = 1u << 0;
    static constexpr std::uint32_t activateIgnoringOtherApps = 1u << 1;
    /// How long an activation request waits for this program to become active.
    static constexpr double activationTimeout = 2.0;
    /// Zoom steps this close together keep their anchor.
    static constexpr double anchorReuse = 0.3;
    /// How long the give-back's focus change counts as the program's own.
    static constexpr double followEcho = 0.35;

    explicit ZoomOverviewDriver(WindowManager& manager) : manager_(manager) {}

    // The frame loop.
    void tick();
    void apply(ZoomSession& session);
    /// The stack chrome items of the board's stack columns at the layout's unfold (board coordinates).
    static std::vector<StackBackdropItem> chromeItems(const ZoomSession& session);
    /// Places the hosted stack chrome under the camera and adds what that cost to the session's counts.
    void placeChrome(ZoomSession& session);
    /// "layout.inner-gap": an integer or a double as points, else 8.
    static double innerGap(const KestruneConfig& config);
    std::optional<ZoomOverview::Board> board(std::vector<ZoomOverview::Item> items, const Rect& visible);
    static double laneScroll(const LaneID& lane, const Canvas& canvas);
    void scheduleWatchdog(int generation, double after);
    void watchdogFired(int generation);
    bool restoreMismatched(const ZoomSession::Saved& saved, const std::set<std::uint32_t>& skip,
                           const std::map<std::uint32_t, AffineTransform>& overrides);
    bool stillHosted(const ZoomSession::Saved& saved);

    // Entry.
    bool enter(bool fitAll, std::optional<ZoomRestoreTarget> target, std::function<void()> after);
    /// Windows, hosts and offsets walked together; the shortest ends the walk.
    static std::vector<ZoomOverview::Item> boardItems(std::span<const std::shared_ptr<ManagedWindow>> windows,
                                                      std::span<const TileHost> hosts,
                                                      std::span<const Point> offsets, const Canvas& canvas,
                                                      bool stacks, ZoomLaneAlignmentToken alignment, double laneBase);
    /// How far each host's container shows its window off its presented
    /// frame: (0, 0) for a scaled transform or under half a point.
    static std::vector<Point> containerOffsets(std::span<const TileHost> hosts,
                                               std::span<const AffineTransform> transforms);
    static std::vector<std::uint32_t> displacedWindows(std::span<const TileHost> hosts,
                                                       std::span<const Point> offsets);
    std::vector<SpaceId> revealedSpaces(std::span<const ZoomSession::Saved> saved);
    bool appsAllVisible(std::span<const std::shared_ptr<ManagedWindow>> windows);
    void hideCopiedHosts(const std::string& displayUUID);

    // Exit.
    void exit(std::string_view reason, ZoomExitOptions options);
    void checkMembership(const Canvas& canvas);

    // Clicks and the hand-back.
    void click(Point at);
    /// Runs once per once-box; `released` false releases the overlay and
    /// chords only.
    static void finishExit(bool released, const std::weak_ptr<WindowManager>& manager,
                           const std::shared_ptr<bool>& once, const ZoomSession& session,
                           const std::function<void()>& continuation, const std::string& reason,
                           std::optional<std::uint32_t> window, bool activate);
    /// Always false.
    bool abandonEntry(const std::string& note, SpaceId space, const std::shared_ptr<ZoomOverlayPanel>& overlay,
                      const DisplayInfo& display, const std::optional<RunningApp>& previousApp,
                      std::optional<std::uint32_t> previousWindow);
    std::optional<ZoomRestoreTarget> returnTarget(const std::optional<RunningApp>& app);
    void stopHandbackObservers();

    // The gesture and the jump.
    bool gesture(const std::string& label, std::optional<ZoomRestoreTarget> target, double logDelta, Point point);
    void jump(std::uint32_t window);

    // The activation round trip.
    void requestActivation(bool fitAll, const SpaceKey& key, std::optional<ZoomRestoreTarget> target,
                           std::function<void()> after);
    void activationArrived();
    void applicationActivated(const WorkspaceNotification& notification);
    void activationTimedOut(int generation);
    void cancelPendingActivation();
    void reactivateRestoreTarget();
    void forgetApplication(Pid pid);
    void installActivationObservers();
    std::optional<RunningApp> focusFollowEcho(WindowNumber window, Pid pid, double now);

    // Navigation: zoom steps, keys, pan, hover and the panels' callbacks.
    bool step(bool zoomIn);
    void key(const ZoomNavigation::Key& key);
    void pan(Vector by);
    void hover(Point at);
    /// A drag on empty board pans; one that starts on a window does nothing.
    bool dragBegins(Point at);
    void installPanelCallbacks(ZoomOverlayPanel& panel);
    void reserveChords();

    // Jump labels.
    void refreshLabels();

    // Developer toggles.
    /// Sets the toggle of that name as the diagnostics command does; false
    /// (nothing changed) for an unknown name.
    bool setTuningToggle(std::string_view name, bool on);

    // The settle report.
    void reportSettled(ZoomSession& session, bool readBackAsync, bool observe);
    void logSettled(const ZoomSession& session, const std::map<std::uint32_t, Rect>& frames, bool stale);
    std::optional<Point> anchorPoint(const ZoomSession& session, const std::map<std::uint32_t, Rect>& frames);
    /// Reads the transforms off the main thread, then logs from the copy.
    static Task<> settledReadBack(std::weak_ptr<WindowManager> manager, std::vector<ZoomObservedRead> reads,
                                  ZoomSession copy);

private:
    void pauseTicker(ZoomSession& session);
    void startTicker(const ZoomSession& session);
    /// `targetScale`, `motion` toward the camera, no anchor, activity now; stored, ticker started.
    void flyToward(ZoomSession& session, const ZoomOverview::Camera& camera, ZoomSession::Arrival::Value arrival);
    bool ownWindowKey();
    void arrive(ZoomSession& session);
    /// Sets a stacked container's clip; false when the pinned clip or the shape would not take.
    bool writeShape(SpaceId space, const Rect& rect);
    /// Activates the application, focus noted, for the window; a refusal forgets the hand-off.
    void handBackActivation(const RunningApp& app, std::optional<std::uint32_t> window);
    /// Hands focus back to the previous application after an overview that did not open.
    void giveFocusBack(const std::optional<RunningApp>& previousApp, std::optional<std::uint32_t> previousWindow);
    bool isOwnProcess(Pid pid);
    bool ownApplicationActive();
    void log(const std::string& line);
    void note(const std::string& step);

    WindowManager& manager_;
};

}  // namespace kestrune
