#pragma once

// The application delegate: the one owner of the program's long-lived
// controllers, the single-instance gate, the launch sequence, the termination
// signals, the orderly shutdown that hands every window back and confirms it
// to the crash watcher, and the recovery instance's poll. Main thread, except
// the signal handling, which runs on the global queue and holds no delegate.

#include "Kestrune/App/ApplicationProcess.hpp"
#include "Kestrune/App/SpawnSelf.hpp"
#include "Kestrune/AppDelegate/LaterControllers.hpp"
#include "Kestrune/Control/ControlEventLog.hpp"
#include "Kestrune/Diagnostics/CommandBridge.hpp"
#include "Kestrune/Diagnostics/DiagnosticsExport.hpp"
#include "Kestrune/MissionControl/JQX246PhysicalOverviewTap.hpp"
#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"
#include "Kestrune/Motion/HostGlide.hpp"
#include "Kestrune/Overlays/BorderController.hpp"
#include "Kestrune/Overlays/GhostKeysController.hpp"
#include "Kestrune/Overlays/LimelightController.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "Kestrune/Control/ControlRouter.hpp"
#include "Kestrune/Control/ControlServer.hpp"
#include "Kestrune/DesktopNaming/DesktopNamesStore.hpp"
#include "Kestrune/HotkeyManager/HotkeyManager.hpp"
#include "Kestrune/Keybindings/KeybindingStore.hpp"
#include "Kestrune/MenuBar/MenuBarController.hpp"
#include "Kestrune/MenuBar/StripMenuDialogs.hpp"
#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/Minimap/MinimapSlots.hpp"
#include "Kestrune/Switcher/SwitcherController.hpp"
#include "Kestrune/Onboarding/OnboardingBackdrop.hpp"
#include "Kestrune/Onboarding/OnboardingCoordinator.hpp"
#include "Kestrune/Onboarding/SetupGateController.hpp"
#include "Kestrune/Onboarding/WelcomeWindowController.hpp"
#include "Kestrune/Preferences/PreferencesWindowController.hpp"
#include "Kestrune/Previews/WindowPreviewPopoverController.hpp"
#include "Kestrune/Overlays/DesktopSwitchOverlay.hpp"
#include "Kestrune/Pointer/ChordDragInput.hpp"
#include "Kestrune/Pointer/ChordScrollController.hpp"
#include "Kestrune/Pointer/EdgeScrollController.hpp"
#include "Kestrune/Pointer/EdgeWarpController.hpp"
#include "Kestrune/Recovery/StuckWindowsWarningPanel.hpp"
#include "Kestrune/Shell/AppNapControl.hpp"
#include "Kestrune/Shell/KestruneUtilityWindowRegistry.hpp"
#include "Kestrune/Shell/LaunchRequirementsController.hpp"
#include "Kestrune/Shell/TweakServices.hpp"
#include "Kestrune/Shell/UpdaterController.hpp"
#include "Kestrune/Shell/WhatsNewWindowController.hpp"
#include "Kestrune/Store/WhatsNewStore.hpp"
#include "Kestrune/SwitcherSnapshot/SwitcherSnapshot.hpp"
#include "Kestrune/Store/RulesStore.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "Platform/Workspace/RunningApp.hpp"
#include "Platform/Workspace/Workspace.hpp"
#include "Platform/Workspace/WorkspaceSubscription.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrune {

class Canvas;
class ProcessContext;
class WindowManager;

struct AppDelegateServices {
    ProcessContext& context;
    ApplicationProcess& application;
    /// Told what the stand-ins of later subsystems were asked, and when the
    /// limelight's brightness is recovered or restored. Any thread.
    std::function<void(const std::string&)> onStep;
    /// Starts the crash watcher's copy of the program.
    SelfSpawner spawn = spawnSelf;
};

class AppDelegate : public std::enable_shared_from_this<AppDelegate> {
public:
    /// Builds the eagerly held members in their fixed order and reads the
    /// recovery arguments. Main thread.
    static std::shared_ptr<AppDelegate> create(AppDelegateServices services);
    struct Private {
        explicit Private() = default;
    };
    AppDelegate(Private, AppDelegateServices services);
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;
    ~AppDelegate();

    // ---- Members, in their order of construction.
    std::unique_ptr<Settings> settings;
    std::shared_ptr<WindowManager> windowManager;
    std::unique_ptr<HotkeyManager> hotkeys;
    std::unique_ptr<ControlRouter> controlRouter;
    /// "desktops.auto-name" as the configuration set it at construction.
    bool lastAutoNameSetting = false;
    /// Holds App Nap prevention from construction on.
    AppNapControl appNap;
    std::shared_ptr<RulesStore> rules;
    std::shared_ptr<KeybindingStore> keybindings;
    std::shared_ptr<DesktopNamesStore> desktopNames;
    const bool recoverOnly;
    const std::optional<std::int32_t> deadPID;
    bool recoveryFloatPending = false;
    bool recoveryBrightnessRecovered = false;
    bool tourRequestedOnStart = false;
    std::shared_ptr<ChordScrollController> chordScroll;
    std::shared_ptr<ChordDragInput> chordDrag;
    /// The program's own windows as jump and switch targets.
    KestruneUtilityWindowRegistry utilityWindows;
    std::unique_ptr<LaunchRequirementsController> launchRequirements;
    /// Space switches and adoptions since launch, for the events query.
    std::unique_ptr<ControlEventLog> controlEvents;
    /// The active-Space observer that feeds `controlEvents`.
    std::optional<WorkspaceSubscription> controlSpaceObserver;
    std::shared_ptr<OnboardingBackdrop> onboardingBackdrop;
    /// Closing the setup gate starts the tour.
    bool setupGateLeadsToTour = false;
    /// The developer command bridge; it listens only with KESTRUNE_BRIDGE=1.
    std::unique_ptr<CommandBridge> bridge;
    /// The detector of Mission Control and its desktop labels.
    std::shared_ptr<MissionControlLabelOverlay> missionControlLabels;
    std::shared_ptr<LimelightController> limelightController;
    std::shared_ptr<BorderController> border;
    /// The bundled release notes and the last build whose notes were offered.
    std::unique_ptr<WhatsNewStore> whatsNewStore;
    std::shared_ptr<WhatsNewWindowController> whatsNew;
    /// The switcher and the minimaps the window manager drives, and the
    /// callbacks the delegate fills in for the minimaps' panels (the
    /// switcher's are its own fields).
    std::shared_ptr<SwitcherController> switcher;
    std::shared_ptr<MinimapController> minimap;
    MinimapSlots minimapSlots;
    std::shared_ptr<DesktopSwitchOverlayController> desktopSwitchOverlay;
    /// The one preview popover the switcher, the minimaps and the status menu share.
    std::shared_ptr<WindowPreviewPopoverController> preview;
    /// The shortcut-keys HUD.
    std::shared_ptr<GhostKeysController> ghostKeys;

    /// Made on first use, then kept.
    ControlServer& controlServer();
    JQX246PhysicalOverviewTap& physicalOverviewTap();
    EdgeWarpController& edgeWarp();
    EdgeScrollController& edgeScroll();
    MenuBarController& menuBar();
    OnboardingCoordinator& onboarding();
    WelcomeWindowController& welcome();
    SetupGateController& setupGate();
    PreferencesWindowController& preferences();
    /// The update framework's wrapper, made during launch.
    UpdaterController& updater();
    /// The stuck-windows warning while it shows.
    std::shared_ptr<StuckWindowsWarningPanel> stuckWindowsWarning;

    // ---- The platform's notifications.
    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    /// The process ends once the delegate has gone: stops the control server
    /// and drops what the window manager holds of the other controllers
    /// (which hold it in turn), so that letting the delegate go takes every
    /// thread and timer of its objects with it. Main thread, the loop ended.
    void applicationWillExit();
    /// Opens Settings on General; always false.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);

    // ---- Single-instance gate and launch.
    void awaitSingleInstance(double startTime);
    /// Running instances of this bundle: not this process, not terminated, not `deadPID`.
    std::vector<RunningApp> otherRunningInstances();
    void launch();

    // ---- Signals and shutdown.
    void installSignalHandlers();
    /// The handler of both signals, on the global queue; holds no delegate.
    static void handleTerminationSignal(ProcessContext& context, ApplicationProcess& application,
                                        const std::shared_ptr<StepRecorder>& steps);
    /// The delayed last resort of a termination signal, on the global queue:
    /// the brightness restore (LimelightController::restoreBrightness) under a 2 s alarm.
    static void terminationFallback(ProcessContext& context, ApplicationProcess& application,
                                    const std::shared_ptr<StepRecorder>& steps);
    void handBackOnTerminate();

    // ---- Recover-only mode.
    void runRecoverOnly(double deadline);
    void showStuckWindowsWarning(const std::vector<ExitHandBackWarning::Window>& windows);
    void watchStuckWindowsWarning(std::shared_ptr<StuckWindowsWarningPanel> panel, double shownAt);
    /// The next check of the warning, a second from now.
    void watchStuckWindowsWarningLater(const std::shared_ptr<StuckWindowsWarningPanel>& panel, double shownAt);

    // ---- Launch steps of later subsystems, one each.
    void installEditMenu();
    void wireControl();
    void wireManagerCollaborators();
    void wireSwitcher();
    /// The switcher's lane and strip callbacks, from `wireSwitcher`.
    void wireSwitcherLanes();
    /// The switcher's selection, send and Desktop-name callbacks, the
    /// manager's switcher hooks and the stores between them.
    void wireSwitcherSelectionAndNames();
    void wireStores();
    void wireOverlays();
    void wireMinimap();
    /// The group menus of the switcher and the minimaps.
    void wireGroupMenus();
    /// A minimap gesture began or ended: the process-wide deadlines.
    void minimapGestureActive(bool active);
    /// Only with the scratchpad lab on: hides a shown scratchpad, else shows it on the display.
    void toggleScratchpadFromMinimap(const std::string& displayUUID);
    /// The rename dialog of a desktop pill's menu, in front of the other
    /// applications: the text confirmed with "Rename", none when cancelled.
    std::optional<std::string> askDesktopName(SpaceId space, const std::optional<std::string>& customName);
    /// An alert with a text field holding `text`, run in front: the text on its first button, none otherwise.
    std::optional<std::string> askText(AlertDescription alert, const std::string& text, const std::string& placeholder);
    /// The group menu's lock: the switcher's selection, else the canvas's,
    /// and the window alone when it is in neither.
    void lockGroupFromMenu(WindowNumber window);
    void wirePreviews();
    void installStatusMenu();
    void logChordPresetCollisions();
    void attachHotkeys();
    void wireQuickJump();
    void wirePointerControllersAndBridge();
    /// The bridge's developer drag commands, into the window manager.
    void wireDragCommands();
    void reapplySystemTweaks();
    void applyDockTimings();
    void wireTilingToggleAndStart();
    void showShortcutKeysHUDIfSet();
    void startOnboardingOrSetupGate();
    bool recoverSnoozes();
    /// What the system tweaks reach: the settings, the platform, the log.
    TweakServices tweakServices();

    // ---- Control requests (AppDelegate+Control).
    /// Re-applies every controller's settings after a change over the socket
    /// or a reload; only the limelight's for a limelight-only change.
    void reapplySettings(bool limelightOnly);
    /// The reply to a refused key-path operation.
    static ControlReply configErrorReply(const std::optional<std::string>& id, const ConfigKeyError& error);

    // ---- Onboarding and the setup gate (AppDelegate+Onboarding).
    /// What the user sees first: nothing, the setup gate, the welcome card or the tour.
    void resolveOnboarding();
    void showSetupGate(bool leadsToTour);
    /// Leaves the gate and starts the manager, the tour, or both.
    void continueAfterSetupGate(bool startTour);
    /// Shows the preferences on `tab`; none keeps the current one.
    void openSettings(std::optional<PreferencesWindowController::Tab> tab);
    /// Restarts onboarding from the welcome card.
    void replayTour();
    /// Switches the scratchpad lab; whether the change took effect.
    bool setScratchpadLabEnabled(bool on);
    /// Tells the manager a modal is coming, then runs the alert; its response.
    AlertAnswer runModalAlert(const AlertDescription& alert);
    /// The alert run with the application in front: its field's text on the first button, none otherwise.
    std::optional<std::string> askInFront(const AlertDescription& alert);
    /// The alert run with the application in front, as it ended.
    AlertAnswer alertInFront(const AlertDescription& alert);
    /// The strip icon dialog starting from `current`, in front: the symbol on "Done", none otherwise.
    std::optional<std::string> pickStripIcon(const std::string& current);
    /// The strip menu's text and icon dialogs, holding this delegate weakly (the minimap and the switcher share them).
    StripMenuDialogs stripMenuDialogs();
    /// Accessibility trusted, and the displays' Spaces do not block managing.
    bool readyToManage();
    /// Brings the setup gate's window, else the welcome card's, to the front.
    void bringOnboardingWindowForward();
    /// "front" (above the program's key window), "behind" or anything else to hide.
    void showOnboardingBackdrop(const std::string& where);
    /// The onboarding callbacks of the coordinator, the status menu and the bridge.
    void wireOnboardingCallbacks();

    // ---- The tiling switch (AppDelegate+Tiling).
    /// Pauses or resumes tiling with every controller that could move windows
    /// or reacts to focus; only on a started manager and for a real change.
    void setTilingEnabled(bool enabled);
    /// Suspends edge scroll, chord scroll and chord drag while the canvas
    /// switcher shows; resuming does nothing while tiling is off.
    void setPointerControllersSuspended(bool suspended);
    /// Tiling off and every window handed back; none when everything came
    /// back, else the text saying what did not.
    std::optional<std::string> recoverWindows();
    /// The control router's "tiling.toggle" and "app.recover".
    void wireTilingControl();
    /// Starts the physical overview-key tap where it can run.
    void startPhysicalOverviewTap();
    /// Stops the tap, waiting at most 1 s; a tap that does not stop is logged.
    void stopPhysicalOverviewTap();

    // ---- Edit menu and release notes (AppDelegate+Menus).
    /// Once the manager started: records the running build as seen, then
    /// shows the releases not seen before on the next main-queue turn.
    void showUnseenReleaseNotes();
    /// Tells the manager a modal window is about to show.
    void noteModalWillPresent();

    // ---- Chord drag and zoom (AppDelegate+ChordDrag).
    /// Once the manager started: connects the chord-drag controller with the
    /// manager, and the zoom overview with the hot keys, the switcher, quick
    /// jump, the chord-drag controller and the tour.
    void wireChordDrag();
    /// Stores the chord-drag controller's `hostingAvailable`; losing it
    /// cancels a drag in progress; a change republishes the controller.
    void setChordDragHostingAvailable(bool available);
    /// Re-evaluates the resize hover at the pointer with the modifiers held.
    void reevaluateChordResizeHover();
    /// The zoom overview opened or closed.
    void chordDragZoomChanged(bool open);

    // ---- Focus border, limelight and Mission Control (AppDelegate+Chrome).
    /// Connects the border, the limelight, the peeks and the Mission Control
    /// detector with the window manager and each other.
    void wireChrome();
    /// One of the program's own windows became key, moved or resized.
    void ownKeyWindowGeometryChanged(const WorkspaceNotification& notification);
    using GlideRiders = std::map<SpaceId, std::vector<HostGlide::Rider>>;
    /// The stack chrome's and the border's riders of a host glide.
    GlideRiders glideRiders(const std::map<SpaceId, HostGlide::Span>& spans);
    /// Per Space, the border's riders after the stack chrome's.
    static GlideRiders mergeGlideRiders(GlideRiders stackChrome, GlideRiders border);
    /// Presses the close button of a managed window; logs either way.
    void bridgeCloseWindow(WindowNumber window);
    void missionControlOpenChanged(bool open);
    /// Asks for Mission Control events while any chrome depends on them.
    void updateMissionControlDetection();

    // ---- Chord scroll and the stack chrome (AppDelegate+StackScroll).
    /// Connects chord scroll's stack gestures and the stack chrome with the manager.
    void wireStackScroll();
    /// The stack chrome's scroll zones to chord scroll, their scrollbar tracks to chord drag.
    void stackZonesChanged(const std::vector<StackScrollZone>& zones);
    /// What covers the stacks, to chord scroll's engine.
    void pushStackCovers();
    /// The windows that never cover a stack: those the program lays out itself.
    std::set<WindowNumber> stackCoverExclusions();

    // ---- The command bridge's hooks (AppDelegate+Bridge).
    /// Fills every hook of the bridge; it is started after.
    void wireBridge();
    /// "keybindings dump:", a line a command, the conflicts and the
    /// registration failures, as one text.
    std::string keybindingsDump();
    void stackScrollbarDrag(bool on);
    void stackScrollbarAnnounce();

    // ---- Pointer controllers, hot keys and settings hooks (AppDelegate+Pointers).
    /// The pointer controllers' callbacks into the window manager.
    void wirePointerControllers();
    /// The handlers the preferences, the command bridge and the status menu share.
    void settingsChanged();
    void setEdgeWarpEnabled(bool enabled);
    void setEdgeWarpVertical(bool vertical);
    void setEdgeWarpDragCarry(bool enabled);
    void setEdgeWarpDebug(bool enabled);
    void setEdgeScrollEnabled(bool enabled);
    void setChordScrollEnabled(bool enabled);
    void setChordScrollInvert(bool enabled);
    /// None: follow the key-binding preset's base.
    void setChordScrollBase(std::optional<ChordModifierBase> base);
    void setShowShortcutKeys(bool show);
    /// Scrolls the display's current canvas by `delta`; nothing without one.
    void scrollCurrentCanvasBy(const std::string& displayUUID, double delta);
    /// The window manager has started: brings up quick jump, the pointer
    /// controllers, the overview tap, the chrome, the tour and the release notes.
    void managerStarted();

    // ---- The preferences window's hooks (AppDelegate+Preferences).
    /// The 26 hooks handed to the settings view, each holding the delegate
    /// weakly (the frame meter's holds nothing).
    PreferenceHooks preferenceHooks();
    /// Clamped into [0, 2] s; anything that is not a number counts as 0.
    void setEdgeWarpDelay(double seconds);
    void setChordScrollZoomModifier(ChordScroll::ZoomModifier modifier);
    void setChordScrollAction(ChordScrollAction action);
    void setChordScrollNavStep(double step);
    void setAppNapPrevented(bool on);
    void setComputerUseCompatibility(bool on);
    void exportDiagnostics();
    void setQuickJumpEnabled(bool on);
    /// Whether registering `chord` for `command` failed.
    bool registrationRefused(const CommandIdentity& command, const KeyChord& chord);
    /// Hot keys are released while a shortcut is recorded, and back after.
    void setRecordingShortcut(bool on);
    /// The preferences window changed: its registry entry, the minimaps and the switcher follow.
    void preferencesWindowChanged();
    /// The diagnostics export the status menu and the preferences share.
    std::unique_ptr<DiagnosticsExport> diagnostics;

    // ---- The status menu's header and quick settings (AppDelegate+MenuBar).
    void wireMenuHeaderAndQuickSettings();
    /// Permission, then shared Spaces, then a configuration error, then paused.
    MenuHeaderState menuHeaderState();
    MenuBox::Inputs menuBoxInputs(bool refreshFocused);
    /// Every display with the "all" scope, else the one under the pointer.
    std::vector<std::string> minimapTargetDisplays();
    void setMinimapEnabledFromMenu(bool on);

    // ---- The status menu's entries, the limelight's desktop-switch hooks,
    // the preview gate and the shortcut-keys HUD's titles (AppDelegate+MenuBar).
    /// The command, "Name All Desktops", diagnostics and what's-new entries.
    void wireMenuBarEntries();
    /// The Desktop and window entries, the strip state and the status item.
    void wireMenuBarDesktops();
    /// Asks an automatic name for every Desktop with content and no stored name.
    void nameAllDesktops();
    /// A desktop gesture of the limelight's tap: a switch intent for (1, 1 or 2), then the transition.
    void limelightDesktopGesture(std::int64_t first, std::int64_t second);
    /// Control with a digit or arrow key is a desktop-switch intent.
    void limelightDesktopKey(std::uint16_t keyCode, std::uint64_t modifierFlags);
    /// A canvas pan stepped less than 0.2 s ago.
    bool canvasPanActive();
    /// Previews show only when "previews.enabled" is explicitly true and screen recording is granted.
    bool previewsActive();
    /// The title of the first bound command with exactly this chord.
    std::optional<std::string> commandTitle(const KeyChord& chord);

    // ---- Quick jump and key bindings (AppDelegate+Pointers).
    void keybindingsChanged();
    /// What the switcher takes while it owns input: the jump mode's chords,
    /// never the float switcher's, nor the switcher's own on Tab.
    std::set<KeyChord> switcherReservedChords();
    std::map<WindowNumber, QuickJumpTarget> utilityJumpTargets(const DisplayInfo& display);
    /// Any command bound to this very chord.
    bool chordOccupied(const KeyChord& chord);
    bool quickJumpCanRun();
    std::optional<QuickJumpSnapshot> quickJumpSnapshot(const SpaceKey& key, const std::set<int>& available);
    std::optional<QuickJumpSnapshot> quickJumpCapture(const std::set<int>& available);
    bool quickJumpNavigationAllowed();
    /// The switcher's ownership of input changed, or its jump feedback: the reserved chords follow.
    void updateSwitcherReserved(bool owns);

private:
    /// The key-window, move and resize observers of the program's own windows.
    std::vector<WorkspaceSubscription> ownWindowObservers_;
    /// The program's own window that last became key.
    std::optional<WindowNumber> ownKeyWindow_;

    /// The canvas whose strip holds the window; none when no canvas does.
    /// Disables chord scroll's event tap at once, read under its engine's lock.
    void disableChordScrollTap();
    /// The switcher shows its canvas presentation.
    bool canvasSwitcherShown() const;
    void noteStep(const std::string& text) { steps_->note(text); }
    /// "1,2,3": window ids as the recorded steps show them.
    static std::string stepIDs(const std::vector<WindowNumber>& ids);
    double uptime() const;

    ProcessContext& context_;
    ApplicationProcess& application_;
    std::shared_ptr<StepRecorder> steps_;
    SelfSpawner spawn_;
    std::unique_ptr<ControlServer> controlServer_;
    std::shared_ptr<JQX246PhysicalOverviewTap> physicalOverviewTap_;
    std::shared_ptr<EdgeWarpController> edgeWarp_;
    std::unique_ptr<EdgeScrollController> edgeScroll_;
    std::shared_ptr<MenuBarController> menuBar_;
    std::shared_ptr<OnboardingCoordinator> onboarding_;
    std::unique_ptr<WelcomeWindowController> welcome_;
    std::unique_ptr<SetupGateController> setupGate_;
    std::unique_ptr<PreferencesWindowController> preferences_;
    std::shared_ptr<UpdaterController> updater_;
    bool launched_ = false;
};

}  // namespace kestrune
