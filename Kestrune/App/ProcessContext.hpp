#pragma once

// Everything one process of the program has once: its Host, its Logger, its
// ConfigStore, the developer bench switches and the diagnostics stores they
// gate, the Accessibility client and its private functions, and the window
// server's wrapper and the Space mover with its gates and registry.
// Made once per Host by the process entry, or by a test for each simulated
// process; nothing here is static, so two contexts are two processes.

#include "Kestrune/AXClient/AXClient.hpp"
#include "Kestrune/AXPrivate/AXPrivate.hpp"
#include "Kestrune/Diagnostics/BenchLatency.hpp"
#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/Diagnostics/BenchTuning.hpp"
#include "Kestrune/Diagnostics/MainThreadOperationLabels.hpp"
#include "Kestrune/Diagnostics/MainThreadWatchdog.hpp"
#include "Kestrune/Diagnostics/NavTrace.hpp"
#include "Kestrune/App/EnvironmentOnce.hpp"
#include "Kestrune/Diagnostics/PhaseTimeLedger.hpp"
#include "Kestrune/Diagnostics/TileFrameMeter.hpp"
#include "Kestrune/Diagnostics/TileProbeObserver.hpp"
#include "Kestrune/DisplayModel/DisplayModel.hpp"
#include "Kestrune/FloatingWindows/FloatWindowLevels.hpp"
#include "Kestrune/Focus/FocusRaiseWorker.hpp"
#include "Kestrune/HotkeyManager/HotkeyProcessState.hpp"
#include "Kestrune/LayoutEngine/FrameWriteServices.hpp"
#include "Kestrune/Motion/HostGlide.hpp"
#include "Kestrune/Overlays/BrightnessLedgerStore.hpp"
#include "Kestrune/QuickJumpController/QuickJumpProcessState.hpp"
#include "Kestrune/Recovery/WindowFrameRecovery.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/SpacesService/NativeFullscreenDestination.hpp"
#include "Kestrune/SwitcherSnapshot/SwitcherSnapshot.hpp"
#include "Kestrune/Shell/AppIconCache.hpp"
#include "Kestrune/Shell/DockSwipeGesture.hpp"
#include "Kestrune/TileHosting/HostAllCounters.hpp"
#include "Kestrune/TileHosting/MissionControlPresence.hpp"
#include "Kestrune/TileHosting/ScreenUpdateHold.hpp"
#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewCommits.hpp"
#include "Kestrune/WindowManager/ProcessWideDeadlines.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "KestruneControl/Log/SessionLogSettings.hpp"
#include "KestruneControl/Log/TitlePatternOverrunLog.hpp"
#include "Platform/Host/Host.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include <unistd.h>

namespace kestrune {

class ActionNotePanel;
class FrameMeterHUD;
class MotionCalibrationPanel;

struct ProcessContextOptions {
    /// Where the session log goes; absent: the launch's own files, chosen by
    /// the process's arguments.
    std::optional<SessionLogSettings> sessionLog;
    /// Where the logger's "standard error" lines go; not owned.
    int stderrFD = STDERR_FILENO;
};

class ProcessContext {
public:
    /// Builds the logger (switches from the process's environment, times from
    /// its wall clock) and then the configuration store, which reads its file.
    /// Call on the Host's main queue.
    explicit ProcessContext(Host& host, ProcessContextOptions options = {});
    ProcessContext(const ProcessContext&) = delete;
    ProcessContext& operator=(const ProcessContext&) = delete;

    Host& host() const { return host_; }
    Logger& logger() const { return *logger_; }
    /// Where the logger keeps the session log and its archives.
    const SessionLogSettings& sessionLogSettings() const { return sessionLog_; }
    ConfigStore& configStore() const { return *configStore_; }
    const std::shared_ptr<ConfigStore>& sharedConfigStore() const { return configStore_; }
    /// The display list's caches and its screen-change observer.
    DisplayModel& displayModel() const { return *displayModel_; }

    BenchSwitches& benchSwitches() { return benchSwitches_; }
    NavTrace& navTrace() { return navTrace_; }
    MainThreadOperationLabels& operationLabels() { return operationLabels_; }
    BenchLatency& benchLatency() { return benchLatency_; }
    /// The main-thread watchdog, made on first use (when it reads its
    /// threshold); started by the window manager's start. Main thread.
    MainThreadWatchdog& mainThreadWatchdog();
    /// What the process's hot-key managers share: handler, ids, held keys.
    HotkeyProcessState& hotkeys() { return hotkeys_; }
    /// What the process's Quick Jump controllers share: handler target and id counter.
    QuickJumpProcessState& quickJump() { return quickJump_; }
    /// The process's one Accessibility client, made on first use. Main thread.
    AXClient& axClient();
    /// The process's window-server wrapper: its function table, pass
    /// snapshots, hold depth and notification state. Any thread.
    SkyLight& skyLight() const { return *skyLight_; }
    /// The window levels the float host compares with, read once. Main thread.
    const FloatWindowLevels& floatWindowLevels();
    /// The private Accessibility functions with their once-per-process lookups.
    AXPrivate& axPrivate();
    /// The bridged Space operations: entry points, gates, the transform
    /// registry and its lock, the restore fault switch. Any thread.
    SpaceMover& spaceMover() const { return *spaceMover_; }
    /// What the Spaces service keeps between calls. Main thread.
    SpacesServiceState& spacesService() { return spacesService_; }
    /// Whether "CoreDockSendNotification" was found; none until first asked. Main thread.
    std::optional<bool>& coreDockSendNotification() { return coreDockSendNotification_; }
    /// "KESTRUNE_STACK_TRACE" is "1", read once per process.
    bool stackTraceEnabled() { return stackTrace_.value() == "1"; }
    /// Hosting stack chrome in containers was refused once: stacks without a
    /// hosted card are framed directly for the rest of the run. Main thread.
    bool chromeHostingRefused = false;

    PhaseTimeLedger& phaseTimes() { return phaseTimes_; }
    BenchTuning& benchTuning() { return benchTuning_; }
    TileFrameMeter& tileFrameMeter() { return tileFrameMeter_; }
    /// The diagnostics commands' channel, observed once for the process. Main thread.
    TileProbeObserver& tileProbeObserver() { return tileProbeObserver_; }
    /// The process's focus-raise worker, made on first use. Any thread once made.
    FocusRaiseWorker& focusRaiseWorker();
    FrameWriteState& frameWriteState() { return frameWriteState_; }
    /// The window manager's deadlines that the rest of the process reads.
    ProcessWideDeadlines& deadlines() { return deadlines_; }
    HostGlide& hostGlide() { return hostGlide_; }
    /// Logs each overrunning title pattern once per process.
    TitlePatternOverrunLog& titlePatternOverruns() { return *titlePatternOverruns_; }
    /// The login-session epoch as the platform gives it now.
    std::string currentSessionEpoch();
    /// The platform reads of a window's recovery identity.
    RecoveryIdentityProbe recoveryIdentityProbe();
    /// The frame recovery store, made (and loaded) on first use. Main thread.
    WindowFrameRecovery& windowFrameRecovery();
    /// What the layout engine writes windows with. Main thread.
    FrameWriteServices frameWriteServices();
    /// Windows last seen on each native full-screen desktop, shared by every
    /// switcher snapshot capture. Main thread.
    SwitcherFullScreenWindowCache& switcherFullScreenWindowCache() { return switcherFullScreenWindowCache_; }
    /// "KESTRUNE_FAIL_TILE_LEDGER" is exactly "1", read once per process:
    /// every owned-host ledger write then reports failure. Main thread.
    /// The counters of the host-all pass under way. Main thread.
    HostAllCounters& hostAllCounters() { return hostAllCounters_; }
    /// The screen-update hold of hosted navigation. Main thread.
    ScreenUpdateHold& screenUpdateHold() { return screenUpdateHold_; }
    bool tileLedgerFailureInjected() {
        if (!tileLedgerFailureInjected_)
            tileLedgerFailureInjected_ = host_.processInfo().environment().variable("KESTRUNE_FAIL_TILE_LEDGER") == "1";
        return *tileLedgerFailureInjected_;
    }
    /// "KESTRUNE_FAIL_TILE_RELEASE" is exactly "1", read once per process:
    /// every release of a hosted window then fails. Main thread.
    bool tileReleaseFailureInjected() {
        if (!tileReleaseFailureInjected_)
            tileReleaseFailureInjected_ =
                host_.processInfo().environment().variable("KESTRUNE_FAIL_TILE_RELEASE") == "1";
        return *tileReleaseFailureInjected_;
    }
    /// The one pending stack chrome audit pass of the process; every request
    /// cancels it first. Main thread.
    std::optional<WorkItem> stackChromeAuditWork;
    /// "KESTRUNE_BRIDGE" and "KESTRUNE_FAIL_STACK_HIDE_RETRY" both exactly
    /// "1", read once per process: the first re-hide of a hidden stack child
    /// is then refused without asking the window server. Main thread.
    bool failStackHideRetry() {
        if (!failStackHideRetry_) {
            const ProcessEnvironment& environment = host_.processInfo().environment();
            failStackHideRetry_ = environment.variable("KESTRUNE_BRIDGE") == "1" &&
                                  environment.variable("KESTRUNE_FAIL_STACK_HIDE_RETRY") == "1";
        }
        return *failStackHideRetry_;
    }
    /// The injected re-hide refusal has happened; it happens once per process.
    bool stackHideRetryFailed = false;
    /// The Mission Control probe's fixture windows, taken on first use and kept.
    const std::set<WindowNumber>& jqx246FixtureIDs();
    /// Mission Control being open, as last reported. Main thread.
    MissionControlPresence& missionControlPresence() { return missionControlPresence_; }
    /// The Mission Control detector runs (its chips enabled or its events
    /// requested), as its last refresh set it; paces the manager's polls. Main thread.
    bool missionControlDetectorActive = false;
    /// Field 42 of the program's own Mission Control and App Exposé shortcut
    /// events (the program's one marker of its posts); the overview-key tap
    /// lets events carrying it pass.
    static constexpr std::uint32_t syntheticOverviewMarker = syntheticEventMarker;

    /// False until the single-instance gate lets the launch run; never
    /// cleared. The shutdown and the signal fallback read it. Any thread.
    bool launchStarted() const {
        std::lock_guard lock(launchStartedMutex_);
        return launchStarted_;
    }
    void markLaunchStarted() {
        std::lock_guard lock(launchStartedMutex_);
        launchStarted_ = true;
    }
    /// The write end of the clean-exit pipe to the crash watcher; -1 when
    /// there is none. Main thread.
    int crashWatcherPipeFD = -1;
    /// The application icons the views draw, made on first use. Main thread.
    AppIconCache& appIconCache() {
        if (!appIconCache_) appIconCache_ = std::make_unique<AppIconCache>(host_.workspace());
        return *appIconCache_;
    }
    /// The views' text measurement and drawing, made on first use. Main thread.
    TextSystem& textSystem() {
        if (!textSystem_) textSystem_ = std::make_unique<TextSystem>();
        return *textSystem_;
    }
    /// The commit point of the process's panel content, made on first use.
    /// Main thread; every content host goes before it.
    ViewCommits& viewCommits() {
        if (!viewCommits_) viewCommits_ = std::make_unique<ViewCommits>(host_);
        return *viewCommits_;
    }
    /// The one action note of the process, made on first use. Main thread.
    ActionNotePanel& actionNotePanel();
    /// The frame meter's HUD, made on first use. Main thread.
    FrameMeterHUD& frameMeterHUD();
    /// "KESTRUNE_BRIDGE" is exactly "1", read at the first call and kept. Main thread.
    bool bridgeEnabled();
    /// The limelight's brightness ledger, made (and loaded) on first use. Main thread.
    BrightnessLedgerStore& brightnessLedgerStore();
    /// The same once made, else null. Any thread.
    BrightnessLedgerStore* brightnessLedgerStoreIfMade() const { return brightnessLedgerStoreMade_.load(); }

private:
    void postNavTraceLine(std::function<void()> work);

    Host& host_;
    std::unique_ptr<Logger> logger_;
    SessionLogSettings sessionLog_;
    std::shared_ptr<ConfigStore> configStore_;
    BenchSwitches benchSwitches_;
    NavTrace navTrace_;
    MainThreadOperationLabels operationLabels_;
    BenchLatency benchLatency_;
    HotkeyProcessState hotkeys_;
    QuickJumpProcessState quickJump_;
    std::unique_ptr<AXClient> axClient_;
    std::optional<FloatWindowLevels> floatWindowLevels_;
    std::unique_ptr<AXPrivate> axPrivate_;
    std::unique_ptr<DisplayModel> displayModel_;
    std::unique_ptr<SkyLight> skyLight_;
    std::unique_ptr<SpaceMover> spaceMover_;
    SpacesServiceState spacesService_;
    std::optional<bool> coreDockSendNotification_;
    EnvironmentOnce stackTrace_;
    PhaseTimeLedger phaseTimes_;
    BenchTuning benchTuning_;
    TileFrameMeter tileFrameMeter_;
    TileProbeObserver tileProbeObserver_;
    std::unique_ptr<FocusRaiseWorker> focusRaiseWorker_;
    FrameWriteState frameWriteState_;
    ProcessWideDeadlines deadlines_;
    HostGlide hostGlide_{*this};
    std::unique_ptr<TitlePatternOverrunLog> titlePatternOverruns_;
    std::unique_ptr<WindowFrameRecovery> windowFrameRecovery_;
    SwitcherFullScreenWindowCache switcherFullScreenWindowCache_;
    std::optional<bool> tileLedgerFailureInjected_;
    std::optional<bool> tileReleaseFailureInjected_;
    std::optional<bool> failStackHideRetry_;
    std::optional<std::set<WindowNumber>> jqx246FixtureIDs_;
    ScreenUpdateHold screenUpdateHold_;
    HostAllCounters hostAllCounters_;
    MissionControlPresence missionControlPresence_;
    mutable std::mutex launchStartedMutex_;
    bool launchStarted_ = false;
    std::unique_ptr<AppIconCache> appIconCache_;
    std::unique_ptr<TextSystem> textSystem_;
    std::unique_ptr<ViewCommits> viewCommits_;
    /// After the commits: its content host goes first.
    std::shared_ptr<ActionNotePanel> actionNotePanel_;
    std::shared_ptr<FrameMeterHUD> frameMeterHUD_;
public:
    /// The motion calibration showing, if any; after the commits, as its
    /// content host must go first. Main thread.
    std::shared_ptr<MotionCalibrationPanel> motionCalibrationPanel;
private:
    std::optional<bool> bridgeEnabled_;
    std::atomic<BrightnessLedgerStore*> brightnessLedgerStoreMade_{nullptr};
    // The navigation trace's ".navtrace" queue, made on its first line; goes
    // before the trace and the logger its lines use.
    std::once_flag navTraceQueueOnce_;
    std::unique_ptr<RunLoopThread> navTraceQueue_;
    // Its queue ends before the trace, the labels and the logger it reads.
    std::unique_ptr<MainThreadWatchdog> mainThreadWatchdog_;
    // Last, so it goes first: its crash guard is given up while everything it reads lives.
    std::unique_ptr<BrightnessLedgerStore> brightnessLedgerStore_;
};

}  // namespace kestrune
