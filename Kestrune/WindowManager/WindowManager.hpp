#pragma once

// The central controller: one per process, made by the application delegate
// and kept until the process ends. It owns a canvas per desktop of each
// display, the working tables of every manager-side feature (each feature's in
// a state struct of its own), the sub-controllers only it drives, and the
// collaborators the delegate connects. Main thread only; it has no lock.
//
// Making it installs no observer, starts no timer and touches no window; that
// happens at start.

#include "Kestrune/Overlays/BorderPresentation.hpp"
#include "Kestrune/AXObserverCenter/AXEvent.hpp"
#include "Kestrune/AXObserverCenter/AXObserverCenter.hpp"
#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DesktopNaming/DesktopNamesStore.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/DragSessions/ChordDragHit.hpp"
#include "Kestrune/DragSessions/ChordDragState.hpp"
#include "Kestrune/DragSessions/GroupFollow.hpp"
#include "Kestrune/Groups/WindowGroupMenuState.hpp"
#include "Kestrune/DragSessions/StackDropPlan.hpp"
#include "Kestrune/DragSessions/ResizeSession.hpp"
#include "Kestrune/FloatingWindows/FloatPollTick.hpp"
#include "KestruneRules/Overlays/LimelightFocus.hpp"
#include "Kestrune/HostLifecycle/StaleTileHostCleanup.hpp"
#include "Kestrune/LayoutEngine/WindowPlacement.hpp"
#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"
#include "KestruneRules/Onboarding/PracticeContext.hpp"
#include "Kestrune/Motion/DesktopTransition.hpp"
#include "Kestrune/MenuBar/MenuBarDesktopPreviewData.hpp"
#include "Kestrune/MenuBar/StripCenteringMenuState.hpp"
#include "Kestrune/MenuBar/StripHeightMenuState.hpp"
#include "Kestrune/MenuBar/StripOrderMenuState.hpp"
#include "Kestrune/Minimap/MinimapDesktop.hpp"
#include "Kestrune/Minimap/MinimapPreviewWindow.hpp"
#include "Kestrune/Minimap/MinimapState.hpp"
#include "Kestrune/Minimap/WindowRuleState.hpp"
#include "Kestrune/Motion/SnapshotScrollController.hpp"
#include "Kestrune/Overlays/DragDestinationCue.hpp"
#include "Kestrune/Pointer/WarpGate.hpp"
#include "Kestrune/PortraitPeek/PortraitPeekController.hpp"
#include "Kestrune/DesktopNaming/AutoNamer.hpp"
#include "Kestrune/DesktopNaming/TitleSweep.hpp"
#include "Kestrune/Previews/PreviewCaptures.hpp"
#include "Kestrune/Previews/WindowCaptureService.hpp"
#include "Kestrune/Previews/WindowThumbnailCache.hpp"
#include "Kestrune/QuickJumpController/QuickJumpController.hpp"
#include "Kestrune/Recovery/WindowStateMemory.hpp"
#include "Kestrune/Scratchpad/Scratchpad.hpp"
#include "Kestrune/Scratchpad/ScratchpadShelf.hpp"
#include "Kestrune/Snooze/WindowSnoozeController.hpp"
#include "Kestrune/StackChrome/StackBackdropController.hpp"
#include "Kestrune/Store/RulesStore.hpp"
#include "Kestrune/Store/SessionLayoutMemory.hpp"
#include "Kestrune/Switcher/SwitcherReorder.hpp"
#include "Kestrune/SwitcherSnapshot/SwitcherSnapshot.hpp"
#include "Kestrune/Switcher/SwitcherSelectionResult.hpp"
#include "Kestrune/Switcher/SwitcherTarget.hpp"
#include "Kestrune/WindowActions/RuleOverrideCommand.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "Kestrune/AXPrivate/RemoteToken.hpp"
#include "Kestrune/TileHosting/HostedNativeWrite.hpp"
#include "Kestrune/TileHosting/PhysicalOverviewReply.hpp"
#include "Platform/Graphics/SyntheticEvent.hpp"
#include "Kestrune/TileHosting/OwnedTileHostLedger.hpp"
#include "Kestrune/TileHosting/TileAdmission.hpp"
#include "Kestrune/TileHosting/TileHostCreation.hpp"
#include "Kestrune/TileHosting/TileSpaceSwitchHold.hpp"
#include "Kestrune/TileHosting/ResizeTargetCue.hpp"
#include "Kestrune/TileHosting/TileTransformWriter.hpp"
#include "Kestrune/TileHosting/WindowServerWindowQueries.hpp"
#include "Kestrune/WindowManager/ApplicationScan.hpp"
#include "Kestrune/WindowManager/ClosableWindow.hpp"
#include "Kestrune/WindowManager/CommandRoute.hpp"
#include "Kestrune/WindowManager/LiveScan.hpp"
#include "Kestrune/WindowManager/RemoveDesktopChoice.hpp"
#include "Kestrune/WindowManager/State/Collaborators.hpp"
#include "Kestrune/WindowManager/State/DesktopState.hpp"
#include "Kestrune/WindowManager/State/DragState.hpp"
#include "Kestrune/WindowManager/State/FloatState.hpp"
#include "Kestrune/WindowManager/State/FocusState.hpp"
#include "Kestrune/WindowManager/State/GlidePassState.hpp"
#include "Kestrune/WindowManager/State/MinimapPublicationState.hpp"
#include "Kestrune/WindowManager/State/MissionControlState.hpp"
#include "Kestrune/WindowManager/State/ModelState.hpp"
#include "Kestrune/WindowManager/State/NotesState.hpp"
#include "Kestrune/WindowManager/State/PrewarmState.hpp"
#include "Kestrune/WindowManager/State/PreviewsState.hpp"
#include "Kestrune/WindowManager/State/RecoveryState.hpp"
#include "Kestrune/WindowManager/State/RefreshState.hpp"
#include "Kestrune/WindowManager/State/ReleaseState.hpp"
#include "Kestrune/WindowManager/State/ScratchpadState.hpp"
#include "Kestrune/WindowManager/State/ScrollState.hpp"
#include "Kestrune/WindowManager/State/SmartStripState.hpp"
#include "Kestrune/SmartStrips/StripEditError.hpp"
#include "Kestrune/MenuBar/StripMenuState.hpp"
#include "Kestrune/WindowManager/State/StartupState.hpp"
#include "Kestrune/WindowManager/State/TileHostingState.hpp"
#include "Kestrune/WindowManager/State/AppIconState.hpp"
#include "Kestrune/WindowManager/WindowManagerRecords.hpp"
#include "Kestrune/WindowSending/DesktopSwitch.hpp"
#include "Kestrune/ZoomOverview/ZoomExitOptions.hpp"
#include "Kestrune/ZoomOverview/ZoomOverviewState.hpp"
#include "Kestrune/ZoomOverview/ZoomSession.hpp"
#include "KestruneRules/Geometry/Vector.hpp"
#include "KestruneRules/Zoom/ZoomNavigation.hpp"
#include "KestruneControl/Wire/CanvasInfo.hpp"
#include "KestruneControl/Wire/FocusedWindowReply.hpp"
#include "KestruneControl/Wire/MonitorInfo.hpp"
#include "KestruneControl/Wire/SnoozeInfo.hpp"
#include "KestruneControl/Wire/SpaceInfo.hpp"
#include "KestruneControl/Wire/WireResults.hpp"
#include "KestruneControl/Wire/WindowInfo.hpp"
#include "KestruneRules/Admission/LayoutInvariant.hpp"
#include "KestruneRules/Admission/WindowRetention.hpp"
#include "KestruneControl/SmartStrips/SmartStripConfig.hpp"
#include "KestruneRules/SmartStrips/SmartStripReturn.hpp"
#include "KestruneRules/Groups/GroupID.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"
#include "KestruneRules/Lanes/LaneDirection.hpp"
#include "KestruneRules/Lanes/LaneLayout.hpp"
#include "KestruneRules/Lanes/LaneMembership.hpp"
#include "KestruneRules/Lanes/LaneName.hpp"
#include "KestruneRules/Membership/DesktopList.hpp"
#include "KestruneRules/Strip/SelectionIntent.hpp"
#include "KestruneRules/Strip/StripArrangement.hpp"

#include "KestruneRules/Membership/DesktopList.hpp"
#include "KestruneRules/Recovery/LayoutRecovery.hpp"
#include "KestruneRules/Strip/StripPlacement.hpp"
#include "KestruneRules/Strip/WindowSizePresetCycler.hpp"
#include "KestruneRules/Support/Result.hpp"
#include "Platform/Defaults/PlistValue.hpp"
#include "Platform/Panels/Panels.hpp"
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
#include <utility>
#include <variant>
#include <vector>

namespace kestrune {

class ProcessContext;
struct HiddenStackAuditCandidate;
class WindowSnoozePicker;

/// Whether a login-session dictionary says the session is on the console
/// and the screen is not locked.
bool sessionIsActive(const PlistDictionary& session);

/// The first connected display with that UUID (compared as text).
std::optional<DisplayInfo> displayInfoForUUID(DisplayModel& displays, std::string_view uuid);

class WindowManager : public std::enable_shared_from_this<WindowManager> {
public:
    using RemovedWindowState = kestrune::RemovedWindowState;
    using DesktopContent = kestrune::DesktopContent;
    using PendingCreate = kestrune::PendingCreate;
    using AppHideView = kestrune::AppHideView;
    using ArrivalFocus = kestrune::ArrivalFocus;
    using DepartureGuard = kestrune::DepartureGuard;
    using FocusRaiseIntent = kestrune::FocusRaiseIntent;
    using SupersededFocusEcho = kestrune::SupersededFocusEcho;
    using FocusWindowIdentity = kestrune::FocusWindowIdentity;
    using HiddenScanQuiet = kestrune::HiddenScanQuiet;
    using FlowSlot = kestrune::FlowSlot;
    using ContentPolicyTitle = kestrune::ContentPolicyTitle;
    using NativePress = kestrune::NativePress;
    using LiveDrag = kestrune::LiveDrag;
    using ChordDragHit = kestrune::ChordDragHit;
    using CanvasOnDisplay = std::pair<std::shared_ptr<Canvas>, DisplayInfo>;
    using TileSpaceSwitches = std::map<std::string, TileSpaceSwitchHold>;

    static constexpr double sessionCacheSeconds = 0.5;
    static constexpr double warpQuietSeconds = 0.12;

    /// Makes the sub-controllers in their fixed order; the stores load what
    /// they persist. Call on the main thread of `context`'s Host.
    static std::shared_ptr<WindowManager> create(ProcessContext& context, const Settings& settings);
    /// Sleep and wake without a Mac to put to sleep: "willSleep",
    /// "screensDidSleep", "didWake" or "screensDidWake" posts that workspace
    /// notification to this process's own observers; any other name does nothing.
    static void postRecoveryEvent(Workspace& workspace, const std::string& name);
    /// Only create makes one.
    struct Private {
        explicit Private() = default;
    };
    WindowManager(Private, ProcessContext& context);
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    ~WindowManager();

    ProcessContext& context() const { return context_; }
    /// The settings `create` was given; they outlive the manager.
    const Settings& settings() const { return *settings_; }

    // ---- Working state, by feature.
    ModelState model;
    Collaborators collaborators;
    StartupState startup;
    DesktopState desktops;
    FocusState focus;
    RefreshState refreshing;
    TileHostingState tileHosting;
    MissionControlState missionControl;
    PrewarmState prewarm;
    ScratchpadState scratchpadHandBack;
    DragState drag;
    ScrollState scrolling;
    FloatState floats;
    SmartStripState smartStrips;
    RecoveryState recovery;
    NotesState notes;
    PreviewsState previews;
    GlidePassState glidePass;
    /// The zoom overview in progress (see ZoomSession.hpp); none while closed.
    std::optional<ZoomSession> zoom;
    /// What the overview keeps between sessions (Kestrune/ZoomOverview/).
    ZoomOverviewState zoomOverview;
    AppIconState appIcons;

    // ---- Sub-controllers, kept for the manager's lifetime.
    PortraitPeekController& portraitPeeks() { return *portraitPeeks_; }
    Scratchpad& scratchpad() { return *scratchpad_; }
    DragDestinationCue& dragCue() { return *dragCue_; }
    JQX246MissionControlCurtain& physicalMissionControlCurtain() { return *physicalMissionControlCurtain_; }
    JQX246MissionControlCurtain& reactiveMissionControlCurtain() { return *reactiveMissionControlCurtain_; }
    StackBackdropController& stackBackdrops() { return *stackBackdrops_; }
    /// What `collaborators.stackItems` gives for the canvas; nothing without it.
    std::vector<StackBackdropItem> stackItems(const Canvas& canvas, const DisplayInfo& display);
    /// The stack chrome's riders for glides about to start (the glide engine's
    /// rider source), each stack aimed first at where the layout now puts it.
    StackBackdropController::Riders stackChromeRiders(const std::map<SpaceId, HostGlide::Span>& spans);
    AXObserverCenter& observers() { return *observers_; }
    WindowSnoozeController& snoozes() { return *snoozes_; }
    WarpGate& warpGate() { return *warpGate_; }
    QuickJumpController& quickJump() { return *quickJump_; }
    WindowCaptureService& windowCaptureService() { return *windowCaptureService_; }
    WindowThumbnailCache& thumbnailCache() { return *thumbnailCache_; }
    /// The hover previews' captures in flight, one per window.
    PreviewCaptures& captureTasks() { return *captureTasks_; }
    WindowStateMemory& stateMemory() { return *stateMemory_; }
    SessionLayoutMemory& sessionLayout() { return *sessionLayout_; }
    /// Replaceable.
    std::shared_ptr<RulesStore> rules;
    std::shared_ptr<DesktopNamesStore> desktopNames;

    /// Made with the manager as owner on first read, then kept.
    DesktopTransition& desktopTransition();
    SnapshotScrollController& snapshotScroll();
    /// The platform's screen-capture pre-flight, asked once per process.
    bool screenRecordingGranted();

    // ---- Watched fields: every change, in place or not, runs its observer.
    const std::optional<ResizeSession>& resizeSession() const { return resizeSession_; }
    void setResizeSession(std::optional<ResizeSession> session);
    /// `change` edits a copy; returning false abandons it and nothing is stored.
    void mutateResizeSession(const std::function<bool(std::optional<ResizeSession>&)>& change);
    const std::optional<ChordDragState>& chordDrag() const { return chordDrag_; }
    void setChordDrag(std::optional<ChordDragState> drag);
    void mutateChordDrag(const std::function<bool(std::optional<ChordDragState>&)>& change);
    const std::optional<GroupFollow>& groupFollow() const { return groupFollow_; }
    void setGroupFollow(std::optional<GroupFollow> follow);
    const TileSpaceSwitches& tileSpaceSwitches() const { return tileSpaceSwitches_; }
    void setTileSpaceSwitches(TileSpaceSwitches holds);
    void mutateTileSpaceSwitches(const std::function<bool(TileSpaceSwitches&)>& change);
    const std::optional<WindowNumber>& flowAnchorID() const { return flowAnchorID_; }
    void setFlowAnchorID(std::optional<WindowNumber> anchor);

    // ---- Canvas and display lookup.
    /// Every connected display's current user desktop with its canvas, made on first use.
    std::vector<CanvasOnDisplay> currentCanvases();
    /// None while the display shows a Space that is not a user desktop.
    std::optional<CanvasOnDisplay> currentCanvas(const DisplayInfo& display);
    /// The same for the connected display with this UUID; none when it is gone.
    std::optional<CanvasOnDisplay> currentCanvas(const std::string& displayUUID);
    /// The display's current canvas after waking its navigation and reconciling
    /// it, as a minimap command reads it; none for an unknown display.
    std::optional<CanvasOnDisplay> reconciledForMinimap(const std::string& displayUUID);
    /// An existing canvas with its connected display; never makes a canvas.
    std::optional<CanvasOnDisplay> canvasAndDisplay(const SpaceKey& key);
    /// Canvas after canvas, each in its stored order.
    std::vector<std::shared_ptr<ManagedWindow>> allManagedWindows() const;
    void warpPointer(const DisplayInfo& display);
    bool isSessionActive();
    bool previewsEnabled();

    // ---- Hover previews (WindowManager+PreviewCapture).
    /// The pixel width of a preview capture ("previews.size").
    int previewCaptureWidth();
    /// The cached picture (borrowed) and whether it is stale; none while
    /// previews are off.
    WindowThumbnailCache::Found cachedPreviewImage(WindowNumber windowID, bool onSpace);
    /// The cached picture when fresh, else a new capture's (or the cache's
    /// again when it fails); none while previews are off.
    Task<WindowThumbnailCache::Lookup> providePreviewImage(WindowNumber windowID, bool onSpace);
    /// One capture of the window, joining one in flight.
    Task<std::optional<Image>> capturePreview(WindowNumber windowID);
    /// Stores the picture when it shows content; the picture, or none.
    Task<std::optional<Image>> keepPreviewIfContentful(Image image, WindowNumber windowID);
    /// Captures the windows in order while the user is idle, skipping those
    /// being captured (WindowManager+PreviewSweeps).
    Task<PreviewSweep> sweepPreviews(std::vector<WindowNumber> ids);
    /// Stores the current desktops; the windows of the desktops left are
    /// swept once the user pauses.
    void scheduleLeaveSweeps();
    /// The preview coverage report, as log lines (WindowManager+PreviewCoverage).
    void logPreviewCoverage();
    /// Whether a canvas holding the window is the current desktop of its display.
    bool isWindowOnCurrentDesktop(WindowNumber windowID);
    /// Every canvas's tiled windows, canvas after canvas.
    Canvas::WindowList allTiledWindows() const;
    std::optional<std::string> desktopSummaryHeadline(SpaceId space) const;
    void wireSwitcherQueries();

    // ---- Refresh scheduling.
    using DisplayScope = std::optional<std::set<std::string>>;
    /// Debounced: flags accumulate and the earliest deadline wins. Dropped
    /// while a window is being sent.
    void scheduleRefresh(bool tilesNew, bool syncsFocus, double delay);
    /// For a command that reconciled `canvas` and lays nothing out: asks for a
    /// refresh when the strip's windows differ from `before` or its tiled ones
    /// from `tiledBefore` (an application shown again, a window restored), one
    /// that follows the keyboard when the window it is on was taken in.
    void refreshAfterUnplacedReconcile(const Canvas& canvas, const Canvas::WindowList& before,
                                       const Canvas::WindowList& tiledBefore);
    /// The body of the pending refresh's work item.
    void runScheduledRefresh();
    /// One pass of a settle sweep; does nothing once `generation` is stale.
    void runSettleSweep(std::uint64_t generation, DisplayScope scope, std::int64_t passes, double delay);
    /// A newer request replaces a pending sweep and widens its scope.
    void scheduleDeferredSweep(DisplayScope scope, std::int64_t passes, double delay);

    // ---- The refresh.
    /// One pass over every display (or the scoped ones).
    void refresh(bool tilesNew, bool syncsFocus, DisplayScope scope);

    /// Window id to effective width of the canvas's tiled windows, of the
    /// lane's only when lanes are on and there is more than one.
    std::map<WindowNumber, double> effectiveWidths(const Canvas& canvas, const LaneID& lane) const;

    // ---- The reconcile pass of one canvas.
    /// `displays`, `candidates` and `scan` absent: the pass reads its own.
    /// `refreshingPIDs` absent: a full pass. True when a window was forgotten.
    bool reconcile(const std::shared_ptr<Canvas>& canvas, const DisplayInfo& display, const std::vector<DisplayInfo>* displays,
                   const AXClient::CandidateScan* candidates, const ApplicationScan* scan,
                   const std::optional<std::set<Pid>>& refreshingPIDs);

    /// The windows live on the desktop, each with its admission; `allManaged`
    /// holds the managed windows' ids sorted.
    LiveScan scanLiveWindows(SpaceId spaceID, const std::vector<WindowNumber>& allManaged,
                             const AXClient::CandidateScan* candidates, const ApplicationScan* enumeration);
    /// The desktops the live scan takes a window to be on: a window held in
    /// its tile host's container reads as on its home desktop.
    std::vector<SpaceId> scanSpacesOf(WindowNumber wid, Pid pid, const AXElement& element,
                                      const ApplicationScan& enumeration);

    /// Each application's "AXHidden" as read once in this pass; none when the read failed.
    using HiddenAppCache = std::map<Pid, std::optional<bool>>;
    std::optional<bool> appHidden(Pid pid, HiddenAppCache& cache);
    void primeFirstVisit(Canvas& canvas, const DisplayInfo& display, double now);
    void restoreFocusAfterRemovals(Canvas& canvas, const DisplayInfo& display, std::optional<WindowNumber> focusID,
                                   WindowNumber anchorID, double anchorOffset, bool anchorMissing);

    // ---- Removal of vanished windows.
    /// A pass's "AXMinimized" read of a window, with the element it was read from.
    struct MinimizedRead {
        WindowNumber wid = 0;
        AXElement element;
        AXClient::MinimizedState state;
    };
    /// A pass's reads sorted by window, a window read twice by its last read
    /// (a block, not a node a window).
    using MinimizedReads = std::vector<MinimizedRead>;
    struct RemovalJudgement {
        std::vector<std::shared_ptr<ManagedWindow>> removals;
        std::set<WindowNumber> retired;
        /// The windows whose minimized state the judgement read, for the
        /// rest of the pass to follow instead of asking again.
        MinimizedReads minimizedReads;
    };
    struct AppliedRemovals {
        std::vector<std::shared_ptr<ManagedWindow>> forgotten;
        std::set<WindowNumber> affected;
        WindowNumber anchorID = 0;
        double anchorOffset = 0;
        bool anchorMissing = true;
        std::map<WindowNumber, WindowNumber> reincarnations;
    };
    void collectStickyEvidence(const std::set<WindowNumber>& candidates, const std::string& displayUUID,
                               bool releaseAllowed, double now);
    RemovalJudgement judgeMissingWindows(const ReconcilePassContext& context, HiddenAppCache& cache);
    /// None when the login session turned inactive: nothing is forgotten.
    std::optional<AppliedRemovals> applyRemovals(const ReconcilePassContext& context,
                                                 const std::vector<std::shared_ptr<ManagedWindow>>& removals,
                                                 const std::set<WindowNumber>& retired);
    std::optional<WindowRetention::SpaceMembership> hostMembershipVerdict(WindowNumber window, SpaceId spaceID);
    /// A window back from native full screen that the desktop's list leaves
    /// out: present when its own Spaces confirm it there, else absent.
    WindowRetention::SpaceMembership resumedMembership(const ManagedWindow& window, SpaceId spaceID);
    std::string retentionLogSuffix(const ManagedWindow& window);

    // ---- Forgetting a managed window.
    /// The caller takes the window out of the canvas's list.
    void forgetManagedWindow(const std::shared_ptr<ManagedWindow>& window, Canvas& canvas, double now);
    void expireRemovedStates(double now);
    void dropExpiredDeparture(const RemovedWindowState& state, std::optional<WindowNumber> except);

    // ---- Adoption of live windows.
    struct AdoptionCursor {
        std::optional<WindowNumber> focusedID;
        std::int64_t siblingOffset = 0;
    };
    std::int64_t adoptLiveWindows(const ReconcilePassContext& context, const std::set<WindowNumber>& retired,
                                  std::optional<WindowNumber> focusedID);
    /// The entry's frame when it lies mostly on the pass's display, or on another
    /// display whose current Space claims the window; none otherwise.
    std::optional<Rect> frameOnPassDisplay(const LiveEntry& entry, const ReconcilePassContext& context);
    bool adoptNewWindow(const LiveEntry& entry, const ReconcilePassContext& context, AdoptionCursor& cursor);
    bool adoptFromOtherCanvas(const LiveEntry& entry, Canvas& holder, const std::shared_ptr<ManagedWindow>& window,
                              const ReconcilePassContext& context, AdoptionCursor& cursor);
    /// Inserts by the placement mode (and a pending automatic order); the index it took.
    std::size_t insertIntoStrip(const std::shared_ptr<ManagedWindow>& window, bool moved,
                                const ReconcilePassContext& context, AdoptionCursor& cursor);
    double initialWidth(const RunningApp& app, const std::string& title, const DisplayInfo& display);
    StripPlacement::PlacementMode placementMode(WindowNumber window, bool moved);
    void skipUnvendedWhileHidden(const RunningApp& app, WindowNumber window, double now);
    void scheduleSweepForDeparture(const Canvas& oldCanvas, const std::vector<DisplayInfo>& displays);
    void leaveOldCanvas(WindowNumber window, Canvas& oldCanvas, const DisplayInfo& display);
    bool spaceClaimsWindow(WindowNumber window, SpaceId spaceID, const DisplayInfo& overlapped);

    // ---- Pending arrangements.
    void applyPendingArrangement(const ReconcilePassContext& context);
    /// Stores the order (its arrivals and wait dropped) and, but for Desktop 0,
    /// the source a visited canvas may keep.
    void setPendingArrangement(std::vector<WindowNumber> order, const SpaceKey& key,
                               std::optional<StripPlacement::FirstVisitOrderSource> source);
    /// Drops the key's order, its expected arrivals and its wait; an unvisited
    /// Desktop that had a source keeps an authoritative one.
    void clearPendingArrangement(const SpaceKey& key);
    /// After an edit of the canvas's strip: the present strip wins for the
    /// windows it holds, expected ones keep their place; no common window clears.
    void rebasePendingArrangement(const Canvas& canvas);
    /// The order the reconcile pass applies now; arrived windows leave the arrivals.
    std::optional<std::vector<WindowNumber>> pendingArrangementToApply(const Canvas& canvas);
    /// The order the Desktop will have: its pending order, else its tiled windows.
    std::vector<WindowNumber> canvasOrder(const SpaceKey& key) const;
    void storeOrderSource(const SpaceKey& key, std::optional<StripPlacement::FirstVisitOrderSource> source);

    // ---- Strip edits from the minimap and the switcher (WindowManager+MinimapReorder).
    /// Moves a tile of the display's current Desktop between two places of its active lane.
    void minimapReorder(const std::string& displayUUID, std::int64_t from, std::int64_t to);
    /// Sets a tiled window's width; `anchorFar` keeps its far edge where it is on screen.
    void minimapResizeWindow(const std::string& displayUUID, WindowNumber window, double width, bool anchorFar);
    /// Applies the switcher's order as far as the canvas can take it; the rest stays pending.
    void reorderFromSwitcher(const SwitcherReorder& request);

    // ---- What the switcher and the focus border ask (WindowManager+DragQueries).
    using BorderPresentation = kestrune::BorderPresentation;
    /// The key of the first canvas that tiles the window.
    std::optional<SpaceKey> canvasHome(WindowNumber window) const;
    /// The Desktop's floats (not hidden) and every float removed under 600 s ago.
    std::vector<WindowNumber> canvasFloats(const SpaceKey& key) const;
    /// Whether a move of the window is the program's own doing.
    bool suppressesMoveEcho(WindowNumber window);
    /// Where an admitted tile-hosted window is drawn.
    std::optional<BorderPresentation> presentationForWindow(WindowNumber window) const;

    // ---- Developer drag commands and the canvas dump (WindowManager+DragCommands).
    struct SimulationContext {
        std::shared_ptr<Canvas> canvas;
        DisplayInfo display;
        Canvas::WindowRef window;
    };
    void simulateDragToOtherDisplay();
    void simulateResize(const std::string& edge, double delta);
    void simulateReorder(std::int64_t from, std::int64_t to);
    void simulateDragToSlot(std::int64_t index);
    void simulateNudge(double dx);
    /// `number` counts displays from 1, left to right.
    void simulateMoveToMonitor(std::int64_t number);
    /// "v" vertical, "h" horizontal, anything else automatic; a connected display only.
    void overrideDisplayAxis(const std::string& displayUUID, const std::optional<std::string>& axis);
    void canvasDump();
    /// The menu bar's diagnostics line; none without invariant violations.
    std::optional<std::string> diagnosticsStatus() const;
    /// The focused window of the Desktop under the pointer, else of the first canvas tiling one.
    Canvas::WindowRef simulationFocusedWindow();
    /// The first canvas with a focused window on a connected display.
    std::optional<SimulationContext> simulationFocusedContext();

    // ---- Layout apply.
    void applyLayout(Canvas& canvas, const DisplayInfo& display, const std::vector<DisplayInfo>& displays, bool tick,
                     bool readBack, const std::optional<std::set<WindowNumber>>& only);

    /// Opens a bracket unless `tick` or glides are off; true: call endGlidePass.
    bool beginGlidePass(const Canvas& canvas, bool tick);
    void endGlidePass(const Canvas& canvas);
    /// One offset per lane with lanes on and more than one, else the strip's.
    static std::vector<double> stripOffsets(const Canvas& canvas);
    /// More than one point apart somewhere, or of different counts.
    static bool offsetsMoved(const std::vector<double>& before, const std::vector<double>& after);

    // ---- Tile hosting, as far as windows are placed natively.
    void hostAll(Canvas& canvas, const DisplayInfo& display, const std::vector<DisplayInfo>& allDisplays,
                 std::set<WindowNumber> held, const std::optional<std::set<WindowNumber>>& movable, bool continuous,
                 bool passThrough);
    /// Whether the desktop is shown through tile hosts now: hosting is
    /// available and the desktop's hosting pause (if any) has ended.
    bool isHostedCanvas(const Canvas& canvas) const;
    /// True when the window needs no host released (it has none).
    bool releaseTileHost(ManagedWindow& window, std::optional<Rect> expectedFrame, bool resolveHome);
    void requestScreenUpdateHold(bool moveMark);
    void closeScreenUpdateHold();

    // ---- Tile hosting: the registry and availability (TileHosting/).
    /// Whether hosting can be used at all (what `onTileHostingChanged` is told).
    bool tileHostingAvailable() const;
    /// Sets `tileHosting.tileHostFailed`; a change publishes the availability,
    /// and a change to false once started asks for a refresh after 0.15 s.
    void setTileHostFailed(bool failed);
    /// Tells `onTileHostingChanged`; without hosting the drag cursor covers go.
    void publishTileHostingAvailability();
    /// Backs one window off hosting with a short reason.
    void backOffUnconfirmedPlacement(WindowNumber window, std::string_view reason);
    /// Pauses hosting on one desktop with a short reason.
    void pauseSpaceHosting(const SpaceKey& key, std::string_view reason);
    /// The window-server questions about single windows.
    WindowServerWindowQueries windowQueries() { return WindowServerWindowQueries(context_); }
    std::optional<Rect> windowServerBounds(WindowNumber window);
    /// The owned-host ledger in the program's user defaults.
    OwnedTileHostLedger ownedTileHostLedger() { return OwnedTileHostLedger(context_, &tileHosting.ownedLedger); }
    /// Holds the ledger's removals until it ends: one write for a whole teardown.
    OwnedTileHostLedger::Hold holdOwnedTileHostLedger() { return {context_, tileHosting.ownedLedger}; }
    /// One read per recorded name, in the ledger's order.
    std::vector<ExitHandBackWarning::HostRead> ownedTileHostNames();
    ExitHandBackWarning::HostRead readOwnedTileHost(const std::string& name, Pid ownPid);
    /// Releases every tile host but those of `keepingHidden`; the windows still
    /// held in containers afterwards (none: nothing is left in any).
    std::vector<WindowNumber> teardownTileHosts(const std::set<WindowNumber>& keepingHidden);
    /// Hands every hosted, hidden and floating window back (on quit, tiling
    /// off and the recover request; `keepRunning` false only on quit);
    /// records `lastHandBack` and answers whether everything came back.
    bool handBackForExit(bool keepRunning);
    /// A new host's container Space, its name recorded in the ledger first;
    /// none when it could not be made (hosting pauses on the canvas).
    std::optional<SpaceId> createHostSpace(const std::string& name, const ManagedWindow& window, const Canvas& canvas,
                                           const Rect& frame);

    // ---- Tile hosting: transform writes, the update hold, admission and the native write.
    /// The next host write of the layout engages the screen-update hold.
    void armScreenUpdateHold();
    /// Whether the host-all pass defers edge-zone publication; asks for the
    /// hold unless a glide pass of the whole desktop with nothing native.
    bool requestHostAllHold(bool hostAll, const std::set<WindowNumber>& plannedNative, bool glideAllowed);
    /// Writes (or stages, with `glide`) the host's container translation;
    /// false when the window was backed off.
    bool writeHostTransform(WindowNumber window, TileHost& host, bool glide, const DisplayInfo& display,
                            Point target, Point current);
    /// None when backed off; else whether the child has nothing to show.
    std::optional<bool> writeStackChildTransform(const StackLayout::ChildPlan& plan, WindowNumber window,
                                                 TileHost& host, bool glide, const DisplayInfo& display, Point target,
                                                 Point current);
    bool applyChildShape(const StackLayout::ChildPlan& plan, TileHost& host, WindowNumber window);
    // Computer-use compatibility (WindowManager+BackgroundCapture): occlusion
    // notifications muted while a hosted window is outside its clip, and
    // hosts out of sight pinned to an empty clip.
    /// Before the host's presented frame moves to `presented`: mutes on leaving the clip, restores on coming back.
    /// True when it left the registry holding `host` as it stands.
    bool updateOcclusionMute(TileHost& host, const Rect& presented);
    /// True when nothing is muted any more; a failed restore leaves the host muted.
    bool restoreOcclusionNotifications(TileHost& host, std::string_view reason);
    void muteOcclusionNotifications(TileHost& host, std::string_view reason, const Rect& frame);
    /// Whether the host may stay parked behind a pinned empty clip with its window at `frame`.
    /// `canvas`, when given, is the model's canvas of the host's key, which is then not looked up.
    bool emptyClipPinEligible(const TileHost& host, const DisplayInfo& display, const Rect& frame,
                              const Canvas* canvas = nullptr);
    /// What the pin check asks about the display rather than a host, once a hosted pass.
    struct EmptyClipPassAnswers {
        /// Nothing about the display, the session or a mode under way refuses a pin.
        bool pinnable = false;
        /// No drag of any kind is under way.
        bool undragged = false;
        friend bool operator==(const EmptyClipPassAnswers&, const EmptyClipPassAnswers&) = default;
    };
    EmptyClipPassAnswers emptyClipPassAnswers(const DisplayInfo& display);
    /// "system.computer-use-compatibility": on unless explicitly false.
    bool computerUseCompatibilityEnabled() const;
    /// After the setting may have changed: explicitly false gives every muted window its notifications back.
    void applyComputerUseCompatibility();
    /// After a focus report: pins again the host of the window focus left
    /// (`focused`, the focus observed before), unless it is still the one observed.
    void pinEmptyClipAfterFocus(const std::optional<FocusWindowIdentity>& focused);
    /// Drops a temporary shape: the container shows its whole clip again.
    bool restoreDisplayClip(TileHost& host);
    bool refitLaneForWindowHeight(WindowNumber window, const DisplayInfo& display, double height);
    bool noteHostedCrossAnswer(ManagedWindow& window, double asked, double got);
    /// True once admitted into its host and (unless hidden) shown; false when
    /// the placement stops for this pass.
    bool admitAndShowHost(WindowNumber window, bool hide, bool nativeWritten, TileHost& host);
    bool awaitDragAdmission(WindowNumber window, bool written, const std::optional<std::vector<SpaceId>>& read,
                            SpaceId want);
    void clearAdmissionWait(WindowNumber window);
    void scheduleAdmissionPoll(WindowNumber window);
    std::string hostMembershipDetail(bool written, const std::optional<std::vector<SpaceId>>& read, SpaceId want);
    std::string spaceTypeLabel(SpaceId space);
    /// Writes the planned native frame of a hosted window and judges what it
    /// took; true when the placement goes on to the translation.
    bool writeHostedNativeFrame(ManagedWindow& window, TileHost& host, const Rect& planned, const Rect& logical,
                                const Canvas& canvas, const DisplayInfo& display, bool hostAll);

    // ---- Tile hosting: placement of one tile (TilePlacement).
    /// True when hosting dealt with the window this pass; false: the layout
    /// engine places it natively.
    bool placeTile(ManagedWindow& window, const Rect& logical, const Rect& home, Canvas& canvas,
                   const std::set<WindowNumber>& plannedNative, const DisplayInfo& display,
                   const std::vector<DisplayInfo>& allDisplays, bool hostAll, bool continuous, bool glideAllowed);
    /// A tick's parked hosts whose memos hold, moved before the others are placed.
    void carryParkedTiles(std::span<const PlacementRequest::Pair> pairs, std::vector<char>& taken,
                          const std::set<WindowNumber>& held, const DisplayInfo& display, bool continuous,
                          bool glideAllowed);
    Rect stackChildNativeFrame(const StackLayout::ChildPlan& plan, const ManagedWindow& window, const Canvas& canvas,
                               const DisplayInfo& display, Size size);
    bool hideHiddenStackChild(const std::optional<StackLayout::ChildPlan>& plan, WindowNumber window, TileHost& host);
    /// Held as placed (true), released (false), or none: not concerned.
    std::optional<bool> gateBackedOffColumn(WindowNumber window, const Canvas& canvas,
                                            const std::set<WindowNumber>& plannedNative);
    bool placeExclusiveTile(ManagedWindow& window, const Rect& logical, const Canvas& canvas,
                            const DisplayInfo& display, bool hidden);
    bool parkHiddenStackChild(ManagedWindow& window, const DisplayInfo& display,
                              const std::vector<DisplayInfo>& allDisplays, bool continuous, TileHost& host,
                              const Rect& logical);
    void updateHostDimPanel(WindowNumber window);
    bool beginDragSettle(ManagedWindow& window, TileHost& host, const DisplayInfo& display, const Rect& logical);
    void cancelDragSettle();
    /// Replaces the pending settle tick by one after `delay` seconds.
    void scheduleDragSettleTick(double delay);
    void dragSettleTick();
    /// The resize edge under the pointer changed: the cue and tint of a hosted window follow it.
    void handleResizeTargetChanged(const std::optional<ChordDragController::EdgeZone>& zone);
    void clearResizeTarget();
    /// A raw gesture phase of an overview swipe (began 1, ended 8; others ignored).
    void handleOverviewSwipePhase(std::int64_t phase);
    /// The deferred start of a swipe: pending plates when nothing else owns the overview.
    void beginSwipePlates(std::int64_t generation);
    /// After Mission Control closed with no tiles held: follows a pending
    /// activation once the shield is gone (at most 40 checks 25 ms apart).
    void startActivationFollowPoll();
    void scheduleHomeRepair(const SpaceKey& key);
    /// The desktop's prehome run now, or again later while the user is busy.
    void runHomeRepair(const SpaceKey& key);
    void prehome(const SpaceKey& key);
    /// Moves or resizes a hosted window natively while its container's
    /// transform keeps it where it is seen.
    void resizeHostedWindow(ManagedWindow& window, const std::optional<StackLayout::ChildPlan>& plan, bool stacked,
                            const DisplayInfo& display, TileHost& host, Rect& target, Point presentedOrigin);
    void rebaseHostedWindow(const std::optional<StackLayout::ChildPlan>& plan, ManagedWindow& window, bool stacked,
                            TileHost& host, Rect& target, bool continuous);

    // ---- Tile hosting: the host-all pass (HostAllPass).
    /// True when the window is native again.
    bool unhostTile(ManagedWindow& window);
    void settleCanvasGlides(const Canvas& canvas);
    void finishHostPass(const Canvas& canvas, bool deferring);
    /// Shows the containers of a display that arrived on its target desktop.
    void showArrivedContainers(const std::string& displayUUID);
    /// The host's display holds it through a switch with a deferred hide.
    bool isDeferredHiddenBySwitchHold(WindowNumber window, const TileHost& host);
    /// Writes the host's translation and clip as a pinned empty clip when
    /// `space` is the host's known Desktop and the host is eligible.
    void pinEmptyClipTransform(const TileHost& host, const Canvas& canvas, const DisplayInfo& display,
                               SpaceId currentSpace, bool spaceUnknown = false);
    /// Checks the sizes asked of hosted windows in the last pass.
    void verifyTileSize();
    /// A pending full-width reveal of the host: true when the size check may
    /// go on; re-checked every 8 ms until its deadline, then backed off.
    bool checkFullWidthReveal(TileHost& host, const std::optional<Rect>& frame);
    /// After a size answer: grants the canvas's focused desktop copy when a
    /// full-width reveal was pending on the host.
    void regrantDesktopCopyAfterReveal(bool revealPending, const TileHost& host, WindowNumber window);

    // ---- Tile hosting: release of a host (TileHostRelease), and what it asks
    // of motion, recovery and the host lifecycle.
    /// True when the window no longer depends on a host; false when it stays in it.
    bool releaseTileHost(WindowNumber window, std::optional<Rect> expectedFrame = std::nullopt,
                         bool lenientHome = false, SpaceId destination = 0, bool resolveHome = true,
                         const std::function<void(WindowNumber)>& completion = {});
    /// The desktop transition forgets what it read of the window's Spaces.
    void invalidateTransitionMembership(WindowNumber window);
    /// Ends the display's desktop transition: not running, its switch hold ended.
    void endTransitionOnDisplay(const std::string& displayUUID);
    /// True when the release may go on past a hidden application.
    bool holdHiddenAppHost(WindowNumber window, TileHost& host, const std::vector<WindowNumber>& members);
    /// True when the host's application is hidden and its container was hidden instead.
    bool hideHiddenAppHost(WindowNumber window, TileHost& host);
    /// Marks the host handed to native full screen, in memory and in the ledger.
    void recordNativeHandoff(TileHost& host);
    /// True when the window is confirmed out of the container.
    bool confirmSpaceMembership(WindowNumber window, SpaceId container, SpaceId destination, bool noMove,
                                const std::function<void(WindowNumber)>& completion);
    /// Whether a container handed to native full screen may be destroyed now:
    /// true, false, or none (unknown: ask again later).
    std::optional<bool> cleanUpNativeContainers(SpaceId space, const std::string& name);
    std::optional<bool> staleNativeCleanupVerdict(WindowNumber wid, Pid pid, SpaceId space,
                                                  const std::vector<SpaceId>& spaces);
    /// On screen by window, from the window server's descriptions.
    std::map<WindowNumber, bool> onscreenStates(std::span<const WindowNumber> windows);
    /// True when the container's destruction was submitted (or already was).
    bool destroyTileHostSpace(const std::string& name, SpaceId space);

    // ---- Host lifecycle: stale and orphan tile hosts (HostLifecycle/).
    /// Schedules the pass again in 1 s when something owned is not live and none is scheduled.
    void ensureOrphanCleanupScheduled();
    /// The one retry of the pass, replacing any scheduled.
    void scheduleTileCleanupRetry(double delay);
    void reportScratchpadHandBackExhausted();
    /// True when the host is gone or its destruction pending; the name is
    /// looked up when no look-up is given.
    bool cleanUpStaleTileHost(const std::string& name, std::optional<HostSpaceLookup> lookup);
    /// True when the container was confirmed empty.
    bool handBackStaleHostMembers(SpaceId space, const std::string& name);
    bool handBackStaleScratchpadHost(const std::string& name, const std::map<std::string, SpaceId>& seen,
                                     const PlistDictionary& homes);
    std::optional<ScratchpadRecovery> scratchpadRecovery(std::optional<WindowNumber> primary, std::optional<Pid> pid,
                                                         SpaceId space, const std::optional<std::string>& name,
                                                         const std::vector<WindowNumber>& listed);
    bool recoverStaleMemberFrame(WindowNumber window, Pid pid, SpaceId space, SpaceId target,
                                 const std::string& displayUUID, const Rect& visible);
    bool restoreStaleMemberOcclusion(WindowNumber window, std::optional<WindowNumber> primary,
                                     const std::string& name);
    void recordScratchpadUnverifiedMembers(const std::set<WindowNumber>& windows, const std::string& name);
    bool logStaleCleanupFailure(const std::string& reason, std::optional<WindowNumber> window, SpaceId space);
    bool returnScratchpadWindowToDesktop(WindowNumber window, SpaceId source, SpaceId target);
    /// For a scratchpad host name (any when none is given).
    void forgetScratchpadMemberRecovery(WindowNumber window, const std::optional<std::string>& name);
    /// Leftovers of an earlier launch that the orphan pass clears.
    void destroyStaleZoomOverlaySpace();
    /// Tells `collaborators.onStep`, then `DragDestinationCue::retireSpace`:
    /// true when no cue Space is left.
    bool retireDragCueSpace();
    void schedulePausedReleaseRetry();
    void clearDesktopCopy(WindowNumber window, std::string_view reason);
    /// Moves a window back inside `visible` (or keeps an acceptable frame) and
    /// reads it back; false when it must not or could not be moved.
    bool restoreRecordedFrame(const AXElement& element, Pid pid, WindowNumber window, std::optional<SpaceId> owned,
                              std::optional<Size> restoringSize, const Rect& frame, const Rect& visible,
                              double minHomeFraction);

    // ---- Layout recovery (Kestrune/LayoutRecovery/, CheckpointKeeper;
    // WindowManager+LayoutRecovery): the session checkpoint follows edits,
    // moves and the live layout; topology changes freeze it.
    /// The "before" captures of the live canvases that hold checkpoint windows.
    std::vector<LayoutRecovery::Canvas> beginLayoutEdit();
    void endLayoutEdit(const std::vector<LayoutRecovery::Canvas>& before);
    std::optional<LayoutRecovery::Canvas> recoveryCanvas(const Canvas& canvas, bool withReferences);
    /// None when lanes are off or the lane has no stack of two or more.
    std::optional<std::vector<LaneBoardRecord::Stack>> recoveryStacks(const Canvas& canvas, const LaneID& lane) const;
    LaneBoardRecord::Lane recoveryLane(const LaneID& lane, const Canvas& canvas) const;
    std::optional<LaneBoardRecord::Stack> recoveryStack(const std::vector<WindowNumber>& members,
                                                        const Canvas& canvas) const;
    void noteRecoveryMove(WindowNumber window, SpaceId space);
    void confirmRecoveryUserMoves();
    void dropRecoveryMove(WindowNumber window, SpaceId space);
    bool windowConfirmedOnDesktop(WindowNumber window, SpaceId space);
    void noteMissionControlPress(Point point);
    void noteMissionControl(bool open);
    std::optional<std::pair<WindowNumber, LayoutRecovery::Desktop>> recoveryMoveAfterMissionControl(
        WindowNumber window, const std::set<SpaceId>& spacesBefore);
    bool recoveryHoldsWindow(const std::string& displayUUID, SpaceId space, std::optional<WindowNumber> window);
    /// `since`: the program's last own focus raise less 0.35 s.
    bool arrivalFocusHolds(WindowNumber window, Pid pid, std::optional<double> since, double now);
    void updateRecoveryCheckpoint(const Canvas& canvas);
    bool readBackPlacement(const ManagedWindow& window, const std::map<WindowNumber, Rect>& written,
                           std::map<WindowNumber, Rect>& expected, std::map<WindowNumber, Rect>& hostFrames,
                           const LayoutRecovery::Desktop& desktop);
    std::optional<std::string> stripMetadataDisagreement(const LaneBoardRecord::Lane& strip,
                                                         const std::set<WindowNumber>& confirmed,
                                                         const Canvas& canvas) const;
    bool recoveryGroupDisagrees(WindowNumber window, const std::string& group, const std::set<WindowNumber>& confirmed,
                                const Canvas& canvas) const;
    bool recoveryIdentityMatches(const AXElement& element, const LayoutRecovery::Window& window);
    void freezeRecoveryCheckpoint(bool event, std::string_view reason);
    void freezeRecoverySession(std::string_view reason);
    void clearRecoveryProgress();
    void runRecoveryPass();
    void confirmRecoveryCurrentDesktops();
    /// Logged once per scope and reason in each checkpoint generation.
    void reportRecoveryFailure(const std::string& scope, const std::string& reason);
    // Verification, restore and the current Desktops; each tells `collaborators.onStep`
    // where its callers' wiring is followed.
    void verifyLayoutRecovery();
    LayoutRecovery::Canvas restorableCanvas(const LayoutRecovery::Canvas& saved, const Canvas& live);
    void releaseRecoveryCheckpoint(const std::string& key, std::uint64_t generation, const std::string& reason);
    void restoreCanvasFromCheckpoint(const LayoutRecovery::Canvas& saved, Canvas& live,
                                     const std::set<WindowNumber>& notSeated);
    void seatReturningWindows(const LayoutRecovery::Canvas& saved, Canvas& live,
                              const std::set<WindowNumber>& confirmed, const std::map<WindowNumber, bool>& visibility);
    void recoverCurrentDesktops(const std::vector<LayoutRecovery::Desktop>& desktops,
                                const std::set<std::string>& uncertain);
    /// Before every Desktop switch the program makes.
    void noteDesktopSwitch(const std::string& displayUUID, SpaceId target);
    void noteRecoveryUserNavigation(const std::string& displayUUID);
    void clearSystemSwitch(const std::string& displayUUID);
    // What scrolling, adoption and hosting ask.
    void noteRecoveryScroll(const Canvas& canvas);
    bool recoveryPlacesWindow(const std::string& displayUUID, SpaceId space, WindowNumber window);
    /// Ascending, each once.
    std::vector<WindowNumber> windowsRecoveryPlacesElsewhere(const Canvas& canvas);

    // ---- Frame recovery (Recovery/FrameRecoveryPass), and the retry of the
    // frames stale hosts' members left unchecked (HostLifecycle/).
    /// Brings every window that still has a frame recovery record back into
    /// its own Desktop's display; true when the store is readable and none
    /// is left, none failed and none lacked its Desktop.
    bool recoverFrames();
    /// Tries each remembered member's frame once more; a confirmed one is
    /// forgotten (`tileHosting.staleFramesDeferred`).
    void retryDeferredStaleFrames();

    // ---- Tile hosting: forgetting, pruning, pauses and back-off (TileHostBackOff).
    /// Whether the host is still that of a tiled, visible window of its canvas.
    bool isHostWindowTiled(const TileHost& host);
    /// Shows a host kept through a Desktop switch again, or forgets it.
    void restoreRetainedTile(WindowNumber window, SpaceId current);

    // ---- Application enumeration.
    /// `currentSpaces` absent: no desktop filter and no discovery.
    ApplicationScan enumerateApplications(const AXClient::CandidateScan& candidates, bool readSpaces,
                                          const std::optional<std::set<SpaceId>>& currentSpaces);

    // ---- Steps of the refresh that other features carry out: native full
    // screen, host pruning, re-homing and re-keying, axis flips, solo width,
    // minimap publication, the layout invariants and the desktop contents.
    void reconcileNativeFullscreenWindows();
    void pruneTileHosts();
    void rehomeMovedWindows();
    void rekeyCanvases();
    void retileOnAxisFlip(Canvas& canvas, const DisplayInfo& display);
    bool applySoloWidth(Canvas& canvas, const DisplayInfo& display, bool provisional);
    void requestMinimapPublish(Canvas& canvas, const DisplayInfo& display, bool tick, bool navigation);
    void buildMinimapState(const std::vector<DisplayInfo>& displays);
    void checkLayoutInvariants(const std::set<SpaceKey>& keys, const std::vector<DisplayInfo>& displays);
    void scheduleContentRefresh(double delay);

    // ---- Prewarming hosts for the Desktops not shown: entry points into
    // Prewarm (TileHosting), whose state is `prewarm`.
    /// Runs the prewarm pass after `delay` (never before `prewarmNextAllowed`);
    /// nothing while a pass is pending.
    void schedulePrewarm(double delay);
    struct PrewarmCandidate {
        WindowNumber wid = 0;
        SpaceKey key;
        DisplayInfo display;
        friend bool operator==(const PrewarmCandidate&, const PrewarmCandidate&) = default;
    };
    struct PrewarmVerdict {
        struct Ready {
            std::shared_ptr<ManagedWindow> window;
            /// The window's frame as read through Accessibility.
            Rect native;
            /// Remembered as auto-stretched.
            bool stretched = false;
        };
        /// Not now: left alone for 30 s.
        struct Retry {
            std::string reason;
        };
        /// Not again while it stays on the background Desktops visited.
        struct Never {
            std::string reason;
        };
        std::variant<Ready, Retry, Never> value;
    };
    struct PrewarmGathering {
        std::vector<PrewarmCandidate> candidates;
        /// Canvases whose window list changed, to arrange again.
        std::map<SpaceKey, DisplayInfo> arrange;
        /// The focused window of each existing prewarm canvas.
        std::map<SpaceKey, WindowNumber> focused;
        /// A Desktop was not ready: come back soon.
        bool moreWork = false;
    };
    struct PrewarmReadyDesktop {
        DisplayInfo display;
        std::vector<PrewarmVerdict::Ready> windows;
    };
    struct PrewarmVerdicts {
        std::map<SpaceKey, PrewarmReadyDesktop> ready;
        /// Candidates left for a later pass.
        int deferred = 0;
    };
    PrewarmGathering prewarmCandidates(double now);
    /// Takes closed windows, and windows without an admitted host, off a prewarm canvas.
    bool forgetClosedPrewarmed(Canvas& canvas, double now);
    bool prewarmNeedsHost(WindowNumber wid, const SpaceKey& key);
    PrewarmVerdicts prewarmVerdicts(const std::vector<PrewarmCandidate>& candidates, double now);
    PrewarmVerdict prewarmVerdict(const PrewarmCandidate& candidate, const RunningApp& app, const AXElement& element);
    void runPrewarmPass();
    bool prewarmShouldWait();
    StripPlacement::FirstVisitOrderSource prewarmOrder(const Canvas& canvas);
    void prewarmArrange(Canvas& canvas, const DisplayInfo& display, const std::map<WindowNumber, Rect>& natives,
                        std::optional<WindowNumber> focusedID);
    /// Nothing when the window is in place, else a short reason.
    std::optional<std::string> placePrewarmedWindow(ManagedWindow& window, const Rect& planned, Canvas& canvas,
                                                    const DisplayInfo& display,
                                                    const std::map<WindowNumber, Rect>& natives);
    /// The menu bar's desktop strip to `collaborators.onMenuBarState`; `refreshed`:
    /// the desktop whose published icons were just brought up to date.
    void publishMenuBarState(const std::optional<SpaceKey>& refreshed = std::nullopt);
    /// Suspends, keeps or resumes a window's place for native full screen;
    /// true while the window is taken (suspended, or a copy repair failed).
    bool updateNativeFullscreenOwnership(ManagedWindow& window, bool readOffSpace, bool repairDesktopCopy);
    /// The host's container when the host is that of this very window (id, pid and element).
    std::optional<SpaceId> ownedHostSpace(const TileHost& host, const ManagedWindow& window);
    /// Hands the displays and whether each takes chord input to `collaborators.onChordInputDisplaysChanged`.
    void publishChordInputDisplays();
    /// The ownership update's last step for a resumed window; true when a revoke failed.
    bool repairNativeDesktopCopy(const ManagedWindow& window, std::optional<std::span<const SpaceId>> spaces,
                                 std::optional<SpaceId> ownedSpace);
    std::map<WindowNumber, WindowNumber> reconcileReincarnations(
        const std::vector<std::shared_ptr<ManagedWindow>>& removed, const std::vector<LiveEntry>& liveOnSpace,
        Canvas& canvas, const std::vector<DisplayInfo>& displays, double now);
    void releaseManagedWindows(const std::set<WindowNumber>& windows, std::string_view reason);
    void reconcileHiddenApps(const ReconcilePassContext& context, HiddenAppCache& cache,
                             const MinimizedReads& minimizedReads);
    void restoreNativeStacks(Canvas& canvas, const DisplayInfo& display);
    /// Recreates a saved lane board's stack members that are in native full
    /// screen as suspended members of `canvas`; false when one must be tried again.
    bool restoreRetainedFullscreenMembers(const std::vector<LaneBoardRecord::Lane>& lanes, Canvas& canvas,
                                          const DisplayInfo& display);
    void rememberWindowState(Canvas& canvas);
    std::optional<GroupID> restoreGroupMembership(ManagedWindow& window, Canvas& canvas, double mainExtent);
    void discardWindowPreviewState(ManagedWindow& window);
    void forgetTileHost(WindowNumber window, std::string_view reason);
    void releaseFromFloatHost(WindowNumber window);
    /// Takes a suspended window's renewed Accessibility element once the
    /// window server confirms it is the same window of the same process.
    void rebindNativeFullscreenElement(ManagedWindow& window, const AXElement& element, Pid pid);
    /// Whether the window server lists the window at all (on screen or not);
    /// none when it cannot tell.
    std::optional<bool> windowIsOnscreen(WindowNumber window);
    void exitZoom(std::string_view reason);
    /// The window to raise after an unhide; none.
    std::shared_ptr<ManagedWindow> restoreAppHideView(Canvas& canvas, const DisplayInfo& display);
    void followMovedWindow(Canvas& canvas, const DisplayInfo& display);
    /// The laid-out desktop's peek panels, and its focused window's portrait
    /// snapshot once it stands at its full length (WindowManager+PortraitSnapshots).
    void refreshPortraitPeeks(Canvas& canvas, const DisplayInfo& display);
    /// One snapshot of the window, kept when it was not resized meanwhile and shows content.
    Task<> capturePortraitSnapshot(WindowNumber windowID, std::weak_ptr<ManagedWindow> window, Rect frame);
    /// A click on a peek: focuses the window while its desktop is still the display's current one.
    void focusPeekedWindow(WindowNumber windowID, const DisplayInfo& display, const SpaceKey& key);
    /// Hands the display's chrome the items of `stackItems()`.
    void updateStackBackdrops(const Canvas& canvas, const DisplayInfo& display);
    /// After an apply: publishes the menu bar only when the desktop's icons changed.
    void refreshMenuBarAppIcons(Canvas& canvas, const DisplayInfo& display);
    void avoidFocusedWindow(const Rect& visibleFrame, std::optional<Rect> avoid, const std::string& displayUUID);
    void moveFocusRing(WindowNumber window, const Rect& frame);
    void updateFocusRing();

    // ---- What the switcher and the chord drag ask of tile hosting and the canvases.
    /// The Space of the window's tile host.
    std::optional<SpaceId> hostSpace(WindowNumber window) const;
    /// The Desktop the window's tile host holds it for: where a snapshot
    /// places a hosted window that no Desktop's own list names.
    std::optional<SpaceId> hostedHome(WindowNumber window) const;
    /// The Space of the canvas that holds `window` as minimized; a window
    /// suspended for native full screen does not count.
    std::optional<SpaceId> switcherMinimizedHome(WindowNumber window) const;
    /// Every canvas's minimized windows, for the switcher snapshot.
    std::vector<SwitcherMinimizedEntry> switcherMinimizedEntries() const;
    /// The handlers of the chord-drag controller's events (press, drag,
    /// end), each at the pointer's top-left point (WindowManager+ChordDragEvents,
    /// +DragTracking, +DragDrop).
    /// A chord press on `window` at the point: a move or a resize drag of it.
    void beginChordDrag(ChordDragController::Kind kind, WindowNumber window, Point point);
    void updateChordDragTarget(Point point);
    void finishChordDrag(Point point);

    // ---- Drag presses, plain presses and live reflow (WindowManager+DragPress,
    // +PlainPress, +DragReflow).
    /// A window found on any canvas, with its display and index there.
    struct LocatedWindow {
        std::shared_ptr<Canvas> canvas;
        DisplayInfo display;
        std::int64_t index = 0;
        std::shared_ptr<ManagedWindow> window;
    };
    std::optional<LocatedWindow> locateWindow(WindowNumber window);
    /// The tiled window drawn under the point (only `window` when given);
    /// makes an empty canvas for a display's current desktop when it has none.
    std::optional<ChordDragHit> chordDragHit(std::optional<WindowNumber> window, Point point);
    /// A plain press in a title area that has moved more than 3 points.
    void beginChordDragPress(WindowNumber window, Point point);
    void beginEdgeDragResize(const ChordDragController::EdgeZone& zone, bool doubleClick, Point point);
    /// Ends a strip-height drag; `restoreLane` puts an engaged height back.
    void clearChordDrag(bool restoreLane);
    /// Ends an edge resize session with the reason, then an edge chord drag;
    /// a body drag is left alone.
    void cancelChordDrag(std::string_view reason);
    void abandonDragsForPause();
    /// At most one pending settle per desktop: the newest replaces the older.
    void scheduleDragSettle(const SpaceKey& key, std::optional<WindowNumber> window, bool restoreLayout,
                            double delay);
    /// The same, without the restore mark.
    void scheduleDragSettle(const SpaceKey& key, std::optional<WindowNumber> window, double delay);
    void updateMinimapGestureHidden();
    /// The edge of the application's own resize in progress; none ends it 0.3 s later.
    void setNativeEdgeDrag(std::optional<ChordDragController::EdgeZone> zone);
    void noteLeftPress(Point point);
    /// The window under a plain press (0 when unknown).
    void noteNativePress(WindowNumber window, Point point);
    void noteLeftRelease(Point point);
    /// The strip follows a window the user clicked natively, once the system focused it.
    void adoptNativePressFocus(WindowNumber window, const SpaceKey& key);
    /// Hands a chord resize press to the application's own edge resize; true when taken.
    bool beginNativeChordResize(const std::shared_ptr<ManagedWindow>& window, Canvas& canvas, bool vertical,
                                const Rect& drawn, Point point);
    void pressNativeChordResize(Point probe);
    bool nativeChordSourceIsValid();
    void endNativeChordResize(Point point, bool useCurrentLocation);
    /// The point with its cross coordinate pinned where the hand-over aimed.
    Point nativeChordPoint(Point point) const;
    /// A left-button event with the re-post marker, posted at HID.
    void postNativeChordButton(std::uint32_t type, Point point);
    /// `packed`: the caller has just packed the desktop's canvas, found on its
    /// display, so a reflow that runs now does not pack it again (a trailing one does).
    void requestDragReflow(const SpaceKey& key, std::optional<WindowNumber> skipping,
                           const CanvasOnDisplay* packed = nullptr);
    void dragReflow(const SpaceKey& key, const CanvasOnDisplay* packed = nullptr);
    void armReflowThrottle(const SpaceKey& key);
    /// A cover with the drag's cursor over each display whose current Space
    /// is an ordinary desktop or cannot be read; the spare covers go out.
    void showDragCursorCovers(DragCursorCover::Cursor cursor);
    /// Orders every cover out; they stay for the next drag.
    void hideDragCursorCovers();
    void hideResizeTint();

    // ---- Edge-drag resize sessions and the managed edge resize of hosted
    // tiles (DragSessions/; WindowManager+ResizeSession…, +HostedResize).
    /// Starts a session on a main-axis edge zone; false, and nothing changed, when it cannot.
    bool beginResizeSession(const ChordDragController::EdgeZone& zone, Canvas& canvas, const DisplayInfo& display,
                            Point location);
    EdgeResize::Column resizeColumn(const ManagedWindow& window, const TileHost& host, Axis axis,
                                    const DisplayInfo& display);
    /// True when the window is (or already was) enlisted, or no session runs.
    bool enlistResizeWindow(WindowNumber window, Axis axis);
    void updateResizeSession(Point point);
    void tickResizeSession(bool force);
    void pollResizeFlight(std::uint64_t session);
    /// False when the strip or a window no longer matches.
    bool landResizeFrame(const std::vector<EdgeResize::Column>& columns, bool limited, double growth,
                         double offsetShift, double landing);
    void flushOwedResizeSizes();
    std::optional<CanvasOnDisplay> resizeSessionContext();
    std::vector<EdgeResize::Column> resizeColumnsToWrite(const EdgeResize::Frame& frame);
    /// The window's new origin while its container keeps it where it is seen; none on failure.
    std::optional<Point> moveHostedWindowNatively(TileHost& host, ManagedWindow& window, Point target);
    void commitResizeSession(std::uint64_t session);
    void cancelResizeSession(std::string_view reason);
    void endResizePresentation(const ResizeSession& session);
    void returnMovedResizeWindows(const ResizeSession& session);
    /// Closes the layout edit without the windows in `unread`.
    void finishResizeLayoutEdit(const ResizeSession& session, const std::set<WindowNumber>& unread);
    void commitHostedResize(WindowNumber wid, bool leading, bool finished, const std::optional<Rect>& startFrame,
                            const std::optional<std::vector<LayoutRecovery::Canvas>>& recoveryBefore,
                            double startExtent, double travel);
    /// The lane's stored scroll offset; 0 when none is stored.
    double laneScrollOffset(const LaneID& lane, const Canvas& canvas) const;
    
    // ---- Chord drag tracking, its targets, the group follow and the resize
    // handle (Kestrune/DragSessions/).
    /// Makes the drag state of a body or title-bar chord drag (or hands a
    /// resize to the application).
    void startChordDrag(ChordDragController::Kind kind, const ChordDragHit& hit, Point point);
    ChordMoveArrangement captureMoveArrangement(WindowNumber window, const Canvas& canvas);
    void laneResizeUpdate(const ChordDragState& state, bool final, Point point);
    /// Lets the strip open a gap where the dragged window would land.
    void liveSlot(const ChordDragState& state, const Rect& drawn, const std::optional<ChordDropZone::Hit>& hit,
                  Canvas& canvas, const DisplayInfo& display);
    /// Beside a whole group run of other windows rather than inside it.
    std::pair<WindowNumber, bool> groupAwareStripTarget(WindowNumber target, bool after, WindowNumber dragged,
                                                        const Canvas& canvas, Axis axis, double coordinate);
    /// Shows the host's container at `frame`; false (nothing changed) when
    /// the transform could not be set.
    bool presentHost(const TileHost& host, const Rect& frame);
    void presentDragOverDisplay(const TileHost& host, const std::optional<DisplayInfo>& other, const Rect& drawn);
    bool chordDragPresentationAllowed();
    void beginGroupFollow(const ManagedWindow& window, const Canvas& canvas, const Rect& start);
    void updateGroupFollow(const Rect& frame);
    void endGroupFollow(bool restoreOrder);
    std::optional<ChordDropZone::Hit> chordDropAim(const Canvas& canvas, const DisplayInfo& display, Point point);
    std::optional<ChordDropZone::Outcome> droppableAim(const ChordDropZone::Hit& hit, const Canvas& canvas,
                                                       const DisplayInfo& display);
    void updateDropAim(const std::optional<ChordDropZone::Outcome>& aim, const Canvas& canvas);
    bool unstackDraggedWindow(WindowNumber window, const SpaceKey& key);
    /// Where the handle bar of a dragged edge goes, with its corner radius.
    std::optional<std::pair<Rect, double>> resizeHandleFrame(WindowNumber window, bool leading, bool crossAxis,
                                                            const Canvas& canvas, const DisplayInfo& display);
    /// Shows or moves the tint over the host's window, inside its container.
    void showResizeTint(const TileHost& host);
    /// Hides the cue when it shows a handle, then the tint.
    void hideDragCueAndTint();
    // ---- Chord drops and stack drops (DragSessions/ChordDrop, StackDrop;
    // WindowManager+DragDrop, +StackDrop).
    /// The display other than home that holds the pointer and more than half of the drawn frame.
    std::optional<DisplayInfo> dropDisplay(const DisplayInfo& home, const Rect& drawn, Point pointer);
    /// Leaving the dead zone takes the dragged window out of its stack, once.
    void checkDeadZone(const Rect& drawn, const DisplayInfo& display);
    /// The lane and slot a drop beside `beside` puts the dragged window in.
    std::optional<std::pair<LaneID, std::int64_t>> stripDropSlot(WindowNumber dragged, WindowNumber beside,
                                                                 bool after, const Canvas& canvas);
    /// Focuses the dropped window when forced or when it left its start slot;
    /// the window to raise when it had no focus before.
    std::optional<WindowNumber> focusDroppedWindow(WindowNumber window, std::optional<std::int64_t> startSlot,
                                                   bool force, Canvas& canvas, const DisplayInfo& display);
    void showDropCue(const ChordDropZone::Outcome& aim, const TileHost& host, const Canvas& canvas,
                     const DisplayInfo& display);
    /// False when the stack drop did not happen: the plain drop follows.
    bool performStackDrop(const ChordDragState& state, WindowNumber target, bool above, Canvas& canvas,
                          const DisplayInfo& display);
    std::optional<Rect> stackBox(const StackID& stack, const Canvas& canvas) const;
    // What the drag tracking reads of the strip (WindowManager+DragTargetFrames.cpp).
    std::optional<Rect> visibleTileFrame(WindowNumber window, const Canvas& canvas, const DisplayInfo& display);
    std::vector<std::vector<WindowNumber>> stripColumnIDs(const Canvas& canvas, const LaneID& lane);
    /// Republishes the minimap of every display's current canvas.
    void publishAllMinimaps();

    // ---- Lanes: several strips on one desktop (Kestrune/Lanes/; entry points
    // in WindowManager+Lanes).
    /// Strips can be used on the display: the strips switch, macOS 27, tile
    /// hosting with its gates, tiling running and a horizontal main axis.
    bool lanesAvailable(const DisplayInfo& display) const;
    /// The canvas and display of a desktop its display shows, with lanes on
    /// (and the lane, when given, holding a member); none otherwise.
    std::optional<CanvasOnDisplay> laneContext(const SpaceKey& key, const std::optional<LaneID>& lane) const;
    /// A window moved there with focus following has not arrived yet.
    bool moveArrivalPending(const SpaceKey& key) const;
    /// Lanes on where strips are available on a horizontal display, else folded into one strip.
    void foldLanes(Canvas& canvas, const DisplayInfo& display);
    /// The board's vertical offset that shows the active strip.
    void revealActiveLane(Canvas& canvas, const DisplayInfo& display);
    /// -1 up, +1 down; `stackAware` steps inside a stack column first.
    bool focusLane(std::int64_t direction, bool stackAware);
    /// The commands that move the focused window (and its group) a strip up or down.
    bool moveFocusedWindowToAdjacentStrip(std::int64_t direction);
    std::optional<LaneLayout::Move> adjacentLaneMove(WindowNumber window, std::int64_t direction, const Canvas& canvas);
    LaneLayout::Destination resolveLaneDestination(const LaneLayout::Destination& destination,
                                                   const Canvas& canvas) const;
    /// Plans, changing nothing; `newLane` names a strip the move creates.
    std::optional<LaneLayout::Move> moveToLane(WindowNumber window, const LaneLayout::Destination& destination,
                                               const Canvas& canvas, const LaneID& newLane) const;
    std::optional<WindowGroups::ActionRefusal> laneMoveRefusal(const LaneLayout::Move& move, WindowNumber window,
                                                               const Canvas& canvas, const DisplayInfo& display) const;
    bool laneMoveFits(const LaneLayout::Move& move, WindowNumber window, const Canvas& canvas,
                      const DisplayInfo& display) const;
    /// Explains a refusal, or writes the move and focuses the moved window.
    bool moveGroupBetweenLanes(const LaneLayout::Move& move, WindowNumber window, Canvas& canvas,
                               const DisplayInfo& display);
    void applyLaneMembership(const LaneMembership& membership, Canvas& canvas);
    /// The minimap's and the switcher's strip drops: the silent admission, the
    /// drop and the note of a refused drop. `index` counts among an existing
    /// strip's tiled windows.
    bool laneDragPreview(const std::string& displayUUID, SpaceId spaceID, bool currentDesktop, WindowNumber window,
                         const LaneLayout::Destination& destination, std::int64_t index);
    bool dropWindowInLane(const std::string& displayUUID, SpaceId spaceID, bool currentDesktop, WindowNumber window,
                          const LaneLayout::Destination& destination, std::int64_t index, bool focus);
    void explainLaneDropRefusal(const std::string& displayUUID, WindowNumber window,
                                const LaneLayout::Destination& destination, std::int64_t index);
    /// The strip move the practice tour can ask of the window; none when it can make none.
    std::optional<PracticeContext::StripMove> practiceStripMove(const ManagedWindow& window, const Canvas& canvas,
                                                                const DisplayInfo& display);
    /// The chord drop into a slot of another strip: its plan exists, makes no
    /// strip and fits; the move with the group; the fallback, a reorder in the
    /// window's own strip or the note of the refusal.
    bool chordLaneMoveFits(WindowNumber window, const LaneID& lane, std::int64_t slot, const Canvas& canvas,
                           const DisplayInfo& display);
    bool moveGroupBetweenLanes(WindowNumber window, const LaneID& lane, std::int64_t slot, Canvas& canvas,
                               const DisplayInfo& display);
    void moveWindowToLane(WindowNumber window, const LaneID& lane, std::int64_t slot, Canvas& canvas,
                          const DisplayInfo& display);
    // The stack steps the lanes take first are the stacks' (WindowManager+Stacks).

    // ---- Lanes: board replay, strip heights, presets and centering
    // (Kestrune/Lanes/LaneBoardReplay, LaneHeights, LanePresets, StripCentering;
    // entry points in WindowManager+Lanes).
    /// Writes a saved board's strips onto the live windows it vouches for.
    void replayLaneBoard(const LaneBoardRecord& board, Canvas& canvas);
    /// A strip's lower edge dragged to `fraction` (snapped); `final` on release.
    /// True when the height or saved height changed.
    bool resizeLane(const LaneID& lane, const SpaceKey& key, std::optional<double> edgeDistance, bool final,
                    double fraction, double startingFraction);
    /// True when the strip's height changed.
    bool setStripHeight(double fraction, const LaneID& lane, const SpaceKey& key);
    /// The empty state unless the window tiles in an occupied strip of a shown desktop with two or more.
    StripHeightMenuState stripHeightMenuState(WindowNumber window);
    /// The height commands, on the desktop under the pointer; true when the layout changed.
    bool cycleStripHeightPreset(WindowSizePresetCycler::Direction direction);
    bool toggleStripFullHeight();
    bool makeStripFullHeight();
    bool makeAllStripsFullHeight(const SpaceKey& key);
    /// None: the strip follows the global centring mode. True when it changed.
    bool setStripCentering(std::optional<CenteringMode> mode, const LaneID& lane, WindowNumber window,
                           const SpaceKey& key);

    // ---- Lanes: sync across displays, fit, order, tags and requests
    // (Kestrune/Lanes/StripSelectionSync, LaneFit, StripOrdering, StripTags,
    // StripRequests; entry points in WindowManager+Lanes, the tag in
    // +LaneNames). The sync, the refit, the tag and the records are declared
    // where their callers first met them.
    /// The empty state unless the window tiles in a strip of a shown desktop with lanes on.
    StripCenteringMenuState stripCenteringMenuState(WindowNumber window);
    /// The focused window's strip to its own mode; none: back to the global one.
    void bridgeFocusedLaneCentering(std::optional<CenteringMode> mode);
    /// The focused window's strip one occupied place up or down.
    bool moveFocusedStrip(LaneDirection direction);
    /// `focus`: the window to focus and anchor; none keeps the focused one.
    bool applyStripOrder(const std::vector<LaneID>& order, Canvas& canvas, const DisplayInfo& display,
                         std::optional<WindowNumber> focus);
    bool stripOrderFits(const std::vector<LaneID>& order, const Canvas& canvas, const DisplayInfo& display) const;
    LaneInfo laneInfo(std::int64_t index, const LaneID& lane, const Canvas& canvas, const DisplayInfo& display) const;
    /// `dragged`: the request comes from dragging a strip, not from a menu.
    bool canStripReorder(const StripReorderRequest& request, bool dragged);
    bool applyStripReorder(const StripReorderRequest& request, bool dragged);
    std::optional<StripOrderMenuState> stripOrderMenuState(WindowNumber window);
    std::vector<SwitcherLane> switcherLanes(const std::string& displayUUID, SpaceId spaceID);
    std::map<WindowNumber, std::int64_t> laneIndexByWindow(const std::string& displayUUID, SpaceId spaceID,
                                                          const std::vector<SwitcherWindow>& windows);

    // ---- Navigation and focus moves.
    /// Focus `delta` places along the strip of the display under the pointer;
    /// true when the focused index changed.
    bool focusByIndex(std::int64_t delta);
    /// Focus `delta` places along the flow order across every display.
    bool flowFocus(std::int64_t delta);
    void focusAdjacentMonitor(std::int64_t delta);
    /// Display number n, counting from 1 by left edge.
    void focusMonitor(std::int64_t n);
    /// The n-th window of the current strip of the display under the pointer.
    bool focusWindowAtIndex(std::int64_t n);
    /// Opens the arrival window; false only while a window is being sent.
    bool chooseArrivalFocus(const std::string& displayUUID, SpaceId space, bool native);
    void reconcileBeforeNavigation(Canvas& canvas, const DisplayInfo& display);
    void realizeNavigation(Canvas& canvas, const DisplayInfo& display, std::optional<WindowNumber> target);
    void flushTrailingNavigation();

    // ---- Desktop switching.
    void switchSpaceByOffset(std::int64_t delta);
    void gotoSpace(std::int64_t n);
    /// User desktop number n (from 1) across displays, with its display.
    std::optional<std::pair<SpaceId, DisplayInfo>> desktopByNumber(std::int64_t n);
    void desktopWillSwitch(const std::string& displayUUID, SpaceId target);
    void desktopSwitchEnded(const std::string& displayUUID);
    void currentDesktopEvent(SpaceId space, bool isCurrent);
    void scheduleDesktopOrderPoll();

    // ---- Commands.
    /// The one entry of every user command; true when it was performed.
    bool performCommand(const CommandIdentity& command, CommandOrigin origin);

    // ---- Commands: retile, display toggles, minimap wake.
    void retile();
    void toggleLimelight();
    void toggleBorder();
    void stepLimelightIntensity(std::int64_t direction);
    void wakeMinimapForNavigation(const CommandIdentity& command);

    // ---- Start-up, observers and following activations made elsewhere.
    /// Starts at once when trusted, else polls every 1.5 s until trusted.
    void awaitAccessibilityTrust();
    /// Once per manager; a second call does nothing.
    void start();
    /// The observers after the first three, each token kept in `extraObservers`.
    void installObservers();
    /// Registers the application's observer, retrying after 0.25 s doubling
    /// up to attempt 5 while the registration stays incomplete.
    void observeLaunchedApp(const RunningApp& app, std::int64_t attempt);
    void applicationLaunched(const WorkspaceNotification& note);
    void applicationActivated(const WorkspaceNotification& note);
    void applicationTerminated(const WorkspaceNotification& note);
    void applicationHiddenOrUnhidden(const WorkspaceNotification& note);
    /// Switches a display to the Desktop of an application activated
    /// elsewhere when none of its windows shows; true when it switched.
    bool followExternalActivation(Pid pid);
    bool hasRecentDeparture(Pid pid, double within, double now) const;
    bool isDepartureGuarded(const std::string& displayUUID, SpaceId space, double within, double now) const;
    /// The focus identity and pid a raise records as what it leaves.
    std::pair<std::optional<FocusWindowIdentity>, std::optional<Pid>> outgoingFocus();
    /// Every Accessibility event of an observed application, sent to the
    /// feature that owns it; focus events become one coalesced focus pull.
    void handleWindowEvent(const AXEvent& event);
    void routeWindowEvent(const AXEvent& event);
    /// One run of the focus-changed handling soon; requests meanwhile add none.
    void scheduleFocusPull();
    /// Seconds before the pull: behind the navigation window when "navfocusdefer" is on.
    double focusPullDelay();
    /// A resize, destroy or visibility event of a tiled window of some canvas.
    bool isTiledWindowEvent(const AXEvent& event, const AXElement& window);
    /// Records a new window for the active Desktop; the refresh places it.
    void captureNewWindow(Pid pid, const AXElement& window);
    /// Where a new window should land; none when nothing can be read.
    std::optional<std::pair<DisplayInfo, SpaceKey>> newWindowTarget();

    // ---- Handlers of the workspace observers: Desktop, session, screen and
    // display changes.
    void activeDesktopChanged();
    void screenLocked();
    void screenUnlocked();
    void loginSessionChanged();
    void appearanceChanged();
    void goingToSleep();
    void woken();
    void displaysChanged();

    // ---- Services start and the application handlers call.
    /// The main-thread watchdog of the diagnostics, not built yet: only told to `collaborators.onStep`.
    void startStallWatchdog();
    /// The orphan tile-host cleanup pass (HostLifecycle/OrphanTileHostCleanup).
    void adoptOrphanTileHosts(bool forceScratchpadCleanup);
    /// Wires the snooze controller to the manager and starts its check cycle.
    void startSnoozes();
    void floatPollTick();
    void scheduleStackChromeAudit(std::string_view trigger, double after, std::int64_t rechecks);
    /// Drops the ended application's cached icon, so a relaunch is looked up again.
    void forgetAppIcon(const RunningApp& app);

    // ---- Command dispatcher: running a row, re-tiling, the note panel and
    // the commands the dispatcher runs itself.
    /// Runs the handler of the row; whether the command was performed.
    bool performRoute(const CommandRoute& route, const CommandIdentity& command);
    /// Every tiled window not in `except` back to its rule or default width;
    /// solo stretches and holds are dropped, then the canvas is packed.
    void retileToDefaultWidths(Canvas& canvas, const DisplayInfo& display, const std::set<WindowNumber>& except);

    void showNotePanel(std::string_view text, const DisplayInfo& display);
    void toggleMinimap();
    void togglePreviousApp();
    void cycleCentering();
    void createDesktopCommand(const std::string& displayUUID);
    void removeDesktop(const std::string& displayUUID, SpaceId space);
    void jumpBackToDesktop();
    /// A zoom overview is open or being opened.
    bool zoomOverviewActive() const;

    // ---- Desktop switching: the queue behind a switch in flight and the Desktop-order check.
    /// How long a queued switch may wait behind one that does not land,
    /// from its first request.
    static constexpr double queuedDesktopSwitchBound = 5.0;
    /// Before every Desktop switch the manager starts.
    void limelightTransitionNotice();
    /// The latest request wins; the first one's time is kept.
    void queueDesktopSwitch(const std::string& displayUUID, SpaceId target, SpaceId inFlight, bool carry);
    /// Runs the queue 0.03 s later; each call starts a chain of its own.
    void pollQueuedDesktopSwitch(const std::string& displayUUID);
    void runQueuedDesktopSwitch(const std::string& displayUUID);
    void checkDesktopOrder();
    void warpCursorForFocus(const DisplayInfo& display);
    void holdHostsForDesktopSwitch(const std::string& displayUUID, SpaceId target, bool deferredHide);
    void endTileSpaceSwitchHold(const std::string& displayUUID);

    // ---- Read-only queries: fresh value records of the model, nothing changed
    // but the titles read on the way.
    /// A canvas whose display is connected now.
    struct ConnectedCanvas {
        DisplayInfo display;
        SpaceKey key;
        std::shared_ptr<Canvas> canvas;
        /// The display's current desktop is this canvas's.
        bool isCurrent = false;
        friend bool operator==(const ConnectedCanvas&, const ConnectedCanvas&) = default;
    };
    /// One window's place in its stack column.
    struct StackWindowInfo {
        std::string id;
        std::int64_t index = 0;
        std::int64_t count = 0;
        std::optional<Rect> visible;
        /// The stack's chrome as shown; none while its card is not.
        std::optional<StackBackdropController::Shown> chrome;
        /// The container's clip while the window is a stack child.
        std::optional<Rect> clip;
        friend bool operator==(const StackWindowInfo&, const StackWindowInfo&) = default;
    };
    /// Displays left to right.
    std::vector<MonitorInfo> monitorInfos();
    std::vector<SpaceInfo> spaceInfos();
    std::vector<CanvasInfo> canvasInfos();
    /// The system's focus and the managed focus on the display under the pointer.
    FocusedWindowReply focusedWindowReply();
    /// In the order of the canvas table.
    std::vector<ConnectedCanvas> connectedCanvases();
    /// `frame`, when given, is reported as the window's frame.
    WindowInfo windowInfo(ManagedWindow& window, const DisplayInfo& display, SpaceId space,
                          std::optional<std::int64_t> index, bool focused, std::optional<Rect> frame);
    /// None while the canvas has lanes off.
    std::optional<std::vector<LaneInfo>> laneInfos(const Canvas& canvas, const DisplayInfo& display);
    /// None while lanes are off or when the window is in no stack.
    std::optional<StackWindowInfo> stackWindowInfo(WindowNumber window, const Canvas& canvas);

    // ---- Layout invariant check (the refresh runs it as checkLayoutInvariants).
    LayoutInvariant::CanvasSnapshot invariantSnapshot(const Canvas& canvas, const std::vector<DisplayInfo>& displays,
                                                      const std::map<std::string, std::uint32_t>& displayIDs,
                                                      const std::set<SpaceKey>& keys) const;
    /// What the check would report now with the current desktops as laid
    /// out; counts and logs nothing.
    std::vector<LayoutInvariant::Violation> layoutViolations();

    // ---- Debug dumps, one INFO entry each (the canvas dump one per canvas).
    void dumpDesktopNames();
    void dumpDesktopContent();
    void dumpResolvedWidth(const std::string& bundleID, const std::string& title);
    void dumpOrder();
    void dumpCanvases();

    // ---- Navigation: realisation, focus moves, rescan decisions, raise.
    /// Notes the focus intent and hands the raise of the window's exact
    /// Accessibility handle to the focus-raise worker; the request id, or none
    /// when the raise was skipped. With `retryWithToken` the raise is checked
    /// once more 0.35 s after it completed.
    std::optional<std::uint64_t> raiseAndFocus(const ManagedWindow& window, bool retryWithToken = true,
                                               bool allowFrontmost = true);
    /// The same for a window known by its element, application, number and process.
    std::optional<std::uint64_t> raiseAndFocus(const AXElement& element, const RunningApp& app,
                                               WindowNumber windowID, Pid pid, bool retryWithToken,
                                               bool allowFrontmost);
    /// No coalesced navigation is pending.
    bool navigationIdle() const;
    /// The id when the window's tile host is admitted.
    std::optional<WindowNumber> admittedHostWindowID(WindowNumber window) const;
    void performChordScrollSteps(std::int64_t steps, std::optional<bool> horizontal);
    void simulateNativeSwitch(std::int64_t direction);
    void realizeNative(Canvas& canvas, const DisplayInfo& display, bool late);
    void armTrailingRealise(std::int64_t attempt);
    void trailingRealiseTick(std::int64_t attempt);
    void applyLayoutAtomically(Canvas& canvas, const DisplayInfo& display);

    /// Displays by left edge; equal edges keep the display list's order.
    std::vector<DisplayInfo> sortedDisplays();
    /// Where a move of `delta` from `current` lands among `count` places.
    static std::int64_t wrappedTarget(std::int64_t current, std::int64_t delta, std::int64_t count, bool wrap);
    /// "scrolling.wrap-at-ends": on unless explicitly false.
    bool wrapAtEnds() const;
    /// Writes the scroll offset that shows the focused column.
    void scrollToFocus(Canvas& canvas, const DisplayInfo& display);
    struct FlowBuild {
        std::vector<FlowSlot> slots;
        /// Displays whose rescan was deferred to the trailing heal.
        std::set<std::string> deferred;
    };
    FlowBuild flowSlots(const std::optional<std::string>& anchor);
    std::size_t currentFlowIndex(const std::vector<FlowSlot>& slots);
    std::size_t flowTargetIndex(std::size_t current, std::int64_t delta, const std::vector<FlowSlot>& slots) const;
    bool shouldDeferIdleScan(const Canvas& canvas, const DisplayInfo& display);
    void scheduleTrailingHeal(bool needed);
    void focusDisplay(const DisplayInfo& target, const std::vector<DisplayInfo>& displays, const std::string& label);

    /// Whether the canvas must be reconciled before a navigation acts on it.
    bool canvasNeedsRescan(const Canvas& canvas, const DisplayInfo& display, double maxAge);
    /// Notes, while applications are hidden, that the focus went elsewhere.
    void recordAppHideFocusChange(const AXClient::FocusedWindow& focused);
    /// The reconcile pass under its operation label.
    bool reconcileLabelled(const std::shared_ptr<Canvas>& canvas, const DisplayInfo& display,
                           const std::vector<DisplayInfo>* displays, const AXClient::CandidateScan* candidates,
                           const ApplicationScan* scan, const std::optional<std::set<Pid>>& refreshingPIDs);

    // ---- Desktop arrival.
    enum class ArrivalOutcome {
        /// A window, a floating window or the Finder was focused.
        handled,
        /// Tried again after the next refresh.
        pending,
        /// Nothing to do, or settled without focusing anything.
        idle
    };
    /// Settles the pending arrival focus once the desktop and its windows can be read.
    ArrivalOutcome handleDesktopArrival();
    /// How many of the windows could still become managed; none when the
    /// window list cannot be read.
    std::optional<std::int64_t> countSupplementaryWindows(const std::vector<WindowNumber>& windows);
    struct HandBackCount {
        /// Back on screen and confirmed there.
        std::int64_t returned = 0;
        /// Written but not confirmed on screen.
        std::int64_t unconfirmed = 0;
        /// Not moved: the window's own Desktop could not be told.
        std::int64_t leftInPlace = 0;
        friend bool operator==(const HandBackCount&, const HandBackCount&) = default;
    };
    /// The displays whose current desktop changed since the last reading;
    /// remembers the focus each left desktop had and decides the arrival focus.
    std::set<std::string> noteNativeSpaceArrival();
    /// Records the desktops showing 0.5 s from now unless another change comes first.
    void scheduleVisitRecord();
    /// Shows each display's new Desktop number once; fades the number out on
    /// a Space that has none.
    void updateDesktopSwitchOverlay();
    /// Input this soon after a raise belongs to the raise, not to the user.
    static constexpr double inputGraceSeconds = 0.05;
    // Services of tile hosting, gestures, the snooze picker and focus intents.
    void persistOwnedTileHostNames();
    void cleanUpGestures();
    void closeSnoozePicker();
    /// With `raising`, the window (0 for the application itself) is the expected next focus.
    void noteFocusIntent(WindowNumber window, Pid pid, bool raising);

    // ---- Returning windows and remembered state.
    /// Seconds since 1970: what remembered records are stamped and aged with.
    double wallSeconds() const;
    /// Window-state memory and Smart Strip bookkeeping follow a window's new number.
    void rekeyWindowState(WindowNumber from, WindowNumber to);
    /// The record's group when the record was written on this canvas.
    std::optional<GroupID> rememberedGroup(const WindowStateRecord& record, const Canvas& canvas) const;
    /// The smart strips the configuration defines; none when it cannot be trusted to list them all.
    std::optional<std::set<std::string>> smartStripDefinitions() const;
    /// `members`: the strip's arranged windows in canvas order.
    LaneBoardRecord::Lane laneBoardLane(const LaneID& lane, const Canvas& canvas, const Canvas::WindowList& members,
                                        const std::optional<std::set<std::string>>& definitions) const;
    /// The limelight's and the float host's records follow or forget a window.
    void rekeyLimelightWindow(WindowNumber from, WindowNumber to);
    void forgetLimelightWindow(WindowNumber window);
    void rekeyFloatHost(WindowNumber from, WindowNumber to);

    // ---- Closing windows: close events, the current-Desktop reconcile that
    // resolves them, and focus after a close.
    using PendingCloses = std::map<WindowNumber, RefreshState::PendingClose>;
    /// Records a pending close for a managed window and resolves it at once
    /// through the current-Desktop reconcile; never removes the window itself.
    void handleWindowDestroyed(const AXElement& element);
    /// A pending close for each managed window of the application.
    void noteApplicationTerminated(Pid pid);
    /// The earliest request wins; a request due no earlier leaves the pending one.
    void scheduleCloseReconcile(double delay);
    /// The body of the close reconcile's work item.
    void runCloseReconcile();
    /// The first managed window with that element, canvas by canvas.
    std::shared_ptr<ManagedWindow> managedWindow(const AXElement& element) const;
    /// Reconciles the current Desktops holding a pending close, for the
    /// closing applications only, and reruns every 0.1 s while any is unresolved.
    void reconcileCurrentDesktop();
    /// The entries whose window is still managed with the same element and
    /// whose limit lies after `now`.
    static PendingCloses duePendingCloses(const PendingCloses& pending,
                                          const std::vector<std::shared_ptr<ManagedWindow>>& windows, double now);
    /// Raises the canvas's new focused window when the pass removed the
    /// focused one.
    void followFocusAfterClose(const ReconcilePassContext& context, std::optional<WindowNumber> focusID,
                               const std::set<WindowNumber>& affected, const std::set<WindowNumber>& retired);
    /// Held while the switcher is open.
    void raiseNeighborAfterClose(const ManagedWindow& window, WindowNumber closedID);

    // ---- Hidden applications and minimised windows.
    /// Both workspace notifications, hide and unhide: a hidden application's
    /// container desktops are hidden with it; a refresh follows after 0.15 s.
    void handleApplicationVisibility(Pid pid);
    /// Captures the strip's view for processes first seen hidden and readies
    /// its restore for processes seen shown again. Reads the old `hiddenByApp`
    /// flags, so it runs before they follow the application.
    void trackAppHideViews(Canvas& canvas, const std::vector<std::shared_ptr<ManagedWindow>>& windows,
                           const std::function<std::optional<bool>(Pid)>& hiddenState);
    /// Follows the window's "AXMinimized" (`read` when the pass has read it);
    /// `sighted`: the pass's live scan saw it.
    void refreshMinimizedWindow(ManagedWindow& window, bool sighted, bool staleContext,
                                const std::vector<DisplayInfo>& displays,
                                const std::optional<AXClient::MinimizedState>& read = std::nullopt);
    static bool pidIsListed(Pid pid, const std::set<Pid>& pids) { return pids.count(pid) != 0; }
    /// Ends the display's desktop transition (DesktopTransition).
    void endDesktopTransition(const std::string& displayUUID);

    // ---- Re-homing windows of removed desktops.
    /// The focused window of every canvas that has one.
    std::map<SpaceKey, WindowNumber> focusSnapshot(const std::map<SpaceKey, std::shared_ptr<Canvas>>& canvases) const;
    /// Gone for good: its application ended, another process owns its number,
    /// or it is off screen and its element is invalid.
    bool rehomeFindsGone(const ManagedWindow& window);
    /// Takes a gone window off a removed desktop's canvas and forgets it; focus
    /// stays on the window that had it, else the nearest place.
    void forgetRehomedWindow(const std::shared_ptr<ManagedWindow>& window, Canvas& canvas, double now);
    /// Moves a window to the desktop that holds it now, behind the focused
    /// window it had before this run (`focusedID`) and those moved there
    /// before it (`cursor`).
    void moveRehomedWindow(const std::shared_ptr<ManagedWindow>& window, Canvas& old,
                           const std::vector<DisplayInfo>& displays, std::size_t displayIndex,
                           const SpaceKey& targetKey, std::optional<WindowNumber> focusedID,
                           std::map<SpaceKey, std::int64_t>& cursor, double now);
    /// The process the window server says owns the window; none when it cannot tell.
    std::optional<Pid> windowOwnerPID(WindowNumber window);

    // ---- Closing windows, applications and desktops: only through their own
    // close buttons, after a confirmation; nothing is force-closed.
    /// How long a removal waits, at most, for pressed windows to go.
    static constexpr double closeCheckPause = 0.15;
    static constexpr int closeCheckLimit = 10;
    /// Confirms, presses every closable window's close button and wakes the minimap.
    void closeAllWindowsOnDesktop(const std::string& displayUUID, SpaceId space);
    /// One entry per window id, by id; empty unless the Space is an ordinary user desktop.
    std::vector<ClosableWindow> windowIDsOnDesktop(const std::string& displayUUID, SpaceId space);
    /// The number of close buttons pressed; full-screen and mismatched windows are skipped.
    std::int64_t closeAll(const std::vector<ClosableWindow>& windows);
    bool confirmCloseWindows(std::int64_t count);
    bool confirmQuitApps(std::int64_t count);
    RemoveDesktopChoice askRemoveDesktop(std::int64_t count);
    /// True: keep the desktop.
    bool askKeepDesktop(std::int64_t stillOpen);
    /// Waits for the pressed windows to go, asks when some stay, then removes
    /// the desktop or keeps it; clears `creatingDesktop` at each end.
    static Task<> finishDesktopRemovalAfterClose(std::weak_ptr<WindowManager> manager,
                                                 std::vector<ClosableWindow> windows, SpaceId space,
                                                 DisplayInfo display, std::int64_t position, std::string displayUUID);
    /// The ids still open after at most `closeCheckLimit` checks `closeCheckPause` apart.
    Task<std::set<WindowNumber>> waitForWindowsToClose(std::set<WindowNumber> ids, SpaceId space);
    bool isWindowStillOpen(WindowNumber window, const std::vector<WindowNumber>& onDesktop);

    // ---- Display changes and canvas re-keying.
    /// Drops a canvas whose Desktop is gone, with its hide views, and tells of
    /// a group it broke up (at most every 2 s).
    void dropStaleCanvas(const SpaceKey& key);
    /// Stores the canvas under `to`, or merges it into a canvas there that
    /// holds windows; the hide views follow it.
    void moveCanvas(const SpaceKey& from, const SpaceKey& to);
    /// What the display handlers reach of tile hosting, the portrait peeks,
    /// the stack chrome, the desktop transitions and the snapshot scenes.
    void publishEdgeZones();
    /// The same over the displays a pass has just read, with the canvas it found current on its display.
    void publishEdgeZones(std::span<const DisplayInfo> displays, const Canvas* current);
    void dismissPortraitPeeks();
    void removeAllStackChrome();
    void endAllDesktopTransitions();
    void releaseVanishedTileHosts();
    void discardSnapshotScenes();

    // ---- Title-based content policy: verdicts of title-sensitive ignore
    // rules, kept per window with a remote token that reaches it on any desktop.
    /// The first managed window, over all canvases in strip order, with both numbers.
    std::shared_ptr<ManagedWindow> managedWindow(WindowNumber windowID, Pid pid) const;
    void recordContentPolicyTitle(const ManagedWindow& window);
    /// The record with its verdict recomputed under the current rules; none
    /// when it must be dropped.
    std::optional<ContentPolicyTitle> reevaluatedContentPolicyTitle(const ContentPolicyTitle& record) const;
    /// `windowList`: the window server's list of all windows, none when unread.
    bool keepsContentPolicyTitle(WindowNumber windowID, const ContentPolicyTitle& record,
                                 const PlistArray* windowList) const;
    /// True: the title rules ignore the window; none: unknown. `deadline`
    /// belongs to the caller and bounds all remote reads of one pass.
    std::optional<bool> contentPolicyVerdict(const RunningApp& app, WindowNumber windowID,
                                             const std::optional<std::string>& title,
                                             const std::optional<AXElement>& element, std::optional<double>& deadline);

    // ---- Desktop contents as the minimap and the menu bar read them.
    /// The desktop's cached window entries; empty when nothing is cached.
    std::vector<MinimapPreviewWindow> desktopContentSnapshot(const DisplayInfo& display, SpaceId space);

    // ---- Moves and resizes the program did not write (WindowManager+NativeMoves,
    // NativeMoveObservation), and the settle that ends every drag
    // (WindowManager+DragSettle, DragSettlePass).
    /// Tells echoes of the program's own writes from the user's and the
    /// application's moves and resizes, and takes these into the model.
    void observeNativeMoveOrResize(const AXElement& element, bool recheck);
    /// Runs `observeNativeMoveOrResize` for `window` again after `after` seconds,
    /// replacing the window's pending recheck.
    void scheduleNativeRecheck(WindowNumber window, const AXElement& element, bool recheck, double after);
    /// True: the move waits for the navigation glide (at most 1.5 s in a row).
    bool deferNativeMoveDuringNavigation(WindowNumber window, const AXElement& element, double now);
    void scheduleFloatDragEnd(WindowNumber window);
    void logResizeIgnored(WindowNumber window, std::string_view reason);
    /// The pass that ends a drag on the desktop, once the pointer is up.
    void settleDrag(const SpaceKey& key, std::optional<WindowNumber> window);
    void endDragEUISuppression(const SpaceKey& key);
    /// The limelight's refresh, told to `collaborators.onStep` too.
    void refreshLimelight();
    // Title drags of tiled windows and floats crossing displays
    // (DragSessions/NativeDragReorder; WindowManager+NativeDragReorder).
    void nativeDragReorder(ManagedWindow& window, Canvas& canvas, const DisplayInfo& display, const Rect& frame);
    /// The frame as it is drawn: moved with the window's container.
    Rect presentedDragFrame(WindowNumber window, const Rect& frame) const;
    /// The window to raise after a drop, if any.
    std::optional<WindowNumber> restoreFocusAfterDrop(WindowNumber dropped, std::optional<std::int64_t> startSlot,
                                                      std::optional<WindowNumber> prior, Canvas& canvas,
                                                      const DisplayInfo& display);
    void migrateFloatToDisplay(ManagedWindow& window, Canvas& canvas, const Rect& frame);

    // ---- Releasing managed windows: the management policy and the one
    // rules-change work item.
    ReleaseState releasing;
    /// Releases every managed window the ignore rules now ignore and, with
    /// "layout.manage-accessory-windows" explicitly false, those of applications
    /// that are not regular; nothing while tiling is paused.
    void applyManagementPolicy();
    /// The window rules (or the accessory setting) changed: the rules-change
    /// work runs once, 0.25 s after the last call; nothing before start.
    void rulesDidChange();
    /// The body of the rules-change work item.
    void runRulesChangeWork();
    /// Every record re-evaluated under the current rules; those that must go are left out.
    std::map<WindowNumber, ContentPolicyTitle> refreshedContentPolicyTitles(
        const std::map<WindowNumber, ContentPolicyTitle>& records) const;
    /// Hooks rulesDidChange to the rules store and to the accessory setting.
    void observeRuleChanges();

    // ---- Desktop contents: each desktop's window list, rebuilt from a
    // switcher snapshot when the minimap, the menu bar or naming needs it.
    using DesktopContents = std::map<SpaceId, DesktopContent>;
    using ContentPolicyTitles = std::map<WindowNumber, ContentPolicyTitle>;
    /// The body of the content work item: waits while `pollQuietUntil` lies ahead.
    void runContentRefresh();
    /// Postponed while a snapshot scroll runs; builds nothing unless a
    /// consumer needs the records, and then only runs the naming upkeep.
    void publishDesktopContents();
    /// The minimap is shown, the menu bar lists desktops on separate Spaces,
    /// or automatic naming is on.
    bool desktopContentsNeeded();
    /// Puts each record's managed windows first, in the canvas's order
    /// (tiled, then floating); `titles` gives a known title or none.
    void alignContentsWithCanvases(DesktopContents& contents,
                                   const std::function<std::optional<std::string>(ManagedWindow&)>& titles);
    /// Drops the naming state and automatic names of desktops that are gone
    /// and the descriptions of changed ones, stores the table, seeds the
    /// window state memory, logs the counts, then the naming pass and the
    /// menu bar.
    void reconcileSpaceSet(const SwitcherSnapshot& snapshot, DesktopContents contents);
    /// Full-height tiles of the contents not yet remembered get a record.
    void seedWindowStateMemory(const DesktopContents& contents);
    /// Forgets every earlier naming input, then publishes.
    void autoNameNow();
    /// The entries `keepsContentPolicyTitle` keeps.
    ContentPolicyTitles pruneContentPolicyTitles(const ContentPolicyTitles& titles, const PlistArray* windowList) const;
    /// A managed window as a desktop's content lists it; without `title` the
    /// window's title is read now.
    SwitcherWindow switcherWindow(ManagedWindow& window, const std::optional<std::string>& title);
    /// "desktops.auto-name-llm": on unless explicitly false.
    bool autoNameUsesLanguageModel() const;
    /// "space <id> count=<n> [<application names>]".
    static std::string desktopContentLine(SpaceId space, const DesktopContent& content);

    // ---- Automatic desktop naming (DesktopNaming/AutoNamer).
    AutoNamer& autoNamer() { return *autoNamer_; }
    const AutoNamer& autoNamer() const { return *autoNamer_; }
    void requestAutoName(SpaceId space, bool explicitRequest);
    void autoNameAllDesktops();
    void setDesktopSummary(const std::optional<std::string>& summary, SpaceId space);
    void storeAutoName(std::string_view name, const std::string& reason, SpaceId space, bool explicitRequest);

    // ---- The background title sweep (DesktopNaming/TitleSweep; WindowManager+SweepOff).
    TitleSweep& titleSweep() { return *titleSweep_; }
    /// True when it started a sweep that completes the publication itself.
    bool sweepOffDesktopTitles(const SwitcherSnapshot& snapshot, const DesktopContents& contents,
                               const std::set<WindowNumber>& seenIDs);
    /// The visible windows of every canvas of a desktop.
    std::set<WindowNumber> visibleWindowIDs() const;
    void mergeSweptTitles(std::map<WindowNumber, std::optional<std::string>> results, std::int64_t generation);

    // ---- Switcher selection and commit: bringing the window or Desktop the
    // user picked in the switcher forward, retried on main-queue timers until
    // its Desktop has landed; a newer selection supersedes every older step.
    /// First attempt after a bridged switch, else after `switcherCommitDelay`.
    static constexpr double switcherBridgedCommitDelay = 0.22;
    static constexpr double switcherCommitDelay = 0.05;
    static constexpr double switcherRetrySeconds = 0.1;
    static constexpr std::int64_t switcherFullscreenTries = 50;
    static constexpr double switcherKeyLandingSeconds = 0.25;
    static constexpr std::int64_t switcherExactKeyTries = 12;
    static constexpr std::int64_t switcherKeyTries = 3;
    enum class SwitcherCommitResult { raised, notRaised, refused };
    /// The Desktop a selection switched to, with the display's switch
    /// generation then (0 when it had none).
    struct SwitcherLanding {
        std::string displayUUID;
        SpaceId space = 0;
        std::int64_t switchGeneration = 0;
        friend bool operator==(const SwitcherLanding&, const SwitcherLanding&) = default;
    };
    /// True when the choice was taken on (its outcome may come later through
    /// `completion`); false when it failed at once.
    bool switcherSelectWindow(const SwitcherTarget& target, SwitcherSelectionCompletion completion);
    /// True when a switch was started.
    bool switcherSelectDesktop(const std::string& displayUUID, SpaceId space);
    /// Un-snoozes, un-minimises, unhides, raises and waits for the raise to finish.
    SwitcherCommitResult switcherCommit(const SwitcherWindow& window, bool resolve,
                                        const std::optional<AXElement>& element, bool exact);
    void switcherFocusInStrip(WindowNumber window);
    /// Steps of a selection, each run as a main-queue work item holding the manager weakly.
    void switcherCommitAttempt(const SwitcherTarget& target, std::int64_t attemptsLeft, std::uint64_t generation,
                               const std::optional<SwitcherLanding>& landing, SwitcherSelectionCompletion completion);
    /// `first`: the inline pass, which uses no try.
    void switcherFullscreenLandingPoll(const SwitcherTarget& target, std::int64_t triesLeft, std::uint64_t generation,
                                       std::int64_t switchGeneration, bool first,
                                       SwitcherSelectionCompletion completion);
    void switcherKeyLandingPoll(std::uint64_t generation, SwitcherSelectionCompletion completion,
                                const SwitcherTarget& target, std::int64_t triesLeft);
    void switcherPointerFollow(std::uint64_t generation, WindowNumber window);
    /// Services of native full screen, the lanes and mouse-follows-focus.
    bool showNativeFullscreenSpace(const std::string& displayUUID, SpaceId space);
    void syncStripSelectionAcrossDisplays(Canvas& canvas, const DisplayInfo& display, const LaneID& previousLane);
    void mouseFollowsFocus(const ManagedWindow& window);

    // ---- Window discovery by token: windows the window server shows that
    // their applications leave out of "AXWindows", found through remote tokens.
    /// Adds what it resolves to `scan` as if the applications had reported it;
    /// spreads probing over refreshes within 0.03 s each.
    void discoverUnvendedWindows(ApplicationScan& scan, const std::optional<std::set<WindowNumber>>& eligible,
                                 const std::map<WindowNumber, Pid>& owners, const std::set<SpaceId>& currentSpaces);
    /// Windows of hidden applications that no list reports, on a current
    /// desktop or on none the window server can name; `pidIndex` maps each
    /// scanned process to its entry.
    std::map<WindowNumber, Pid> hiddenAppCandidates(const std::vector<ApplicationScan::Entry>& entries,
                                                   const std::map<Pid, std::size_t>& pidIndex,
                                                   const std::set<WindowNumber>& reported,
                                                   const std::set<SpaceId>& currentSpaces, double now);

    // ---- Canvas scrolling and gesture clean-up.
    static constexpr double scrollSettleSeconds = 0.25;
    /// A suppression this old is ended even while a mouse button stays down.
    static constexpr double suppressionLimitSeconds = 5.0;
    static constexpr std::int64_t scrollIdleTickLimit = 9;
    static constexpr double scrollPollQuietSeconds = 0.4;
    static constexpr double scrollEdgeMargin = 1.0;
    /// Switches the enhanced interface off for the pids not yet under `key`,
    /// once per application however many gestures share it.
    void suppressEnhancedUI(const std::string& key, const std::set<Pid>& pids);
    /// More than 5 s since the key's suppression began; false for an unknown key.
    bool suppressionExpired(const std::string& key);
    /// Moves the canvas's stored offset to `target` within its bounds and lets
    /// focus follow the middle of the viewport; the ticker applies it.
    void scrollCanvas(Canvas& canvas, const DisplayInfo& display, double target);
    /// The entries of the scroll sources; each finds the display and its
    /// current canvas and does nothing without them.
    void scrubCanvas(const std::string& displayUUID, double offset);
    void scrollCanvasBy(const std::string& displayUUID, double delta);
    /// Only while the key's Space is still the display's current one.
    void chordScrollBy(double delta, const SpaceKey& key);
    /// On the display under the pointer.
    void bridgeScrollTo(double offset);
    void bridgeScrollBy(double delta);
    /// More than 1 pt of room toward that end.
    bool canScrollCanvas(const std::string& displayUUID, bool towardEnd);
    void scheduleScrollSettle(const std::string& displayUUID);
    void startScrollTicker(const DisplayInfo& display);
    /// Once per display frame while scrolls are pending.
    void scrollTick();
    void settleScroll(const std::string& displayUUID);
    /// Whether the zoom overview shows that desktop.
    bool zoomShowsDesktop(const SpaceKey& key) const;

    // ---- Minimap publication and model building.
    MinimapPublicationState minimapPublication;
    /// Gate, build, store and hand over one display's model.
    void publishMinimap(Canvas& canvas, const DisplayInfo& display, bool tick, bool navigation);
    /// Desktop names or labels changed: every current canvas again, and the menu bar.
    void republishDesktopLabels();
    /// Same canvas, and the same non-utility floats in the same order.
    bool lastMinimapStateFits(const std::pair<SpaceKey, MinimapState>& last, const Canvas& canvas) const;
    /// One ordinary request 0.15 s after the navigation glide would end; a newer one replaces it.
    void scheduleNavigationMinimapRepublish(const std::string& displayUUID);
    void deferMinimapPublish(const std::string& displayUUID);
    /// Flushes once no host glide runs or the oldest request is over 1.5 s old; else looks again in 0.03 s.
    void flushDeferredMinimapPublishes();
    /// Reads the display spaces in the background, then publishes every waiting display by UUID.
    static Task<> publishDeferredMinimaps(std::weak_ptr<WindowManager> manager);
    /// The deferred displays published, in ascending UUID order, over one read of the display spaces.
    void publishDeferredMinimapsWith(const std::shared_ptr<const DisplaySpacesList>& spaces);
    static constexpr double deferredMinimapLimit = 1.5;
    static constexpr double deferredMinimapRecheck = 0.03;
    static constexpr double navigationRepublishPause = 0.15;

    /// The model of one canvas on its display; `tick` and `navigation` reuse the previous one.
    MinimapState buildMinimapModel(Canvas& canvas, const DisplayInfo& display, bool tick, bool navigation);
    /// Titles are read at most once per window per `minimapTitleAge` seconds.
    static constexpr double minimapTitleAge = 2.0;
    MinimapItem minimapItem(ManagedWindow& window, std::optional<WindowNumber> focusedID);
    MinimapItem reusedMinimapItem(ManagedWindow& window, const std::map<WindowNumber, MinimapItem>& previous,
                                  std::optional<WindowNumber> focusedID);
    /// The first item of an id wins.
    static std::map<WindowNumber, MinimapItem> minimapItemsByID(const std::vector<MinimapItem>& items);

    /// One row per occupied lane. `previous`: the stored model of the same canvas, for reuse.
    std::vector<MinimapLane> minimapLanes(Canvas& canvas, const DisplayInfo& display,
                                          const std::vector<MinimapItem>& items, std::optional<WindowNumber> focusedID,
                                          const MinimapState* previous);
    /// The stored model when it was built from this canvas.
    static const MinimapState* previousMinimapState(const std::pair<SpaceKey, MinimapState>& stored,
                                                    const Canvas& canvas);
    MinimapItem minimapLaneItem(ManagedWindow& window, const std::map<WindowNumber, MinimapItem>& current,
                                const std::map<WindowNumber, MinimapItem>& previous,
                                std::optional<WindowNumber> focusedID);

    struct MinimapChips {
        std::vector<MinimapFloat> floats;
        std::vector<MinimapMinimized> minimized;
        std::vector<MinimapHiddenApp> hiddenApps;
        /// Floats of the program's own windows.
        std::int64_t utilityCount = 0;
    };
    /// The header chips of a fresh publication, logging float and hidden-application changes.
    MinimapChips minimapChips(const Canvas& canvas, const DisplayInfo& display, std::optional<WindowNumber> focusedID);
    /// The program's own windows on the display (centre inside or frame touching it).
    std::vector<KestruneUtilityWindow> utilityFloats(const DisplayInfo& display);
    MinimapFloat minimapFloat(const ManagedWindow& window, std::optional<WindowNumber> focusedID);
    MinimapMinimized minimapMinimized(const ManagedWindow& window);
    std::vector<MinimapHiddenApp> minimapHiddenApps(const std::vector<MinimapHiddenApps::Row>& rows,
                                                    const std::vector<std::shared_ptr<ManagedWindow>>& windows);
    /// "pid:count" per row.
    static std::vector<std::string> hiddenRowsLogText(const std::vector<MinimapHiddenApps::Row>& rows);

    /// The display's desktops in Mission Control order; `windowCount` is the current one's.
    std::vector<MinimapDesktop> minimapDesktops(const DisplayInfo& display, std::int64_t windowCount);
    std::vector<MinimapDesktop> makeMinimapDesktops(const std::vector<DesktopList::Entry>& entries,
                                                    const std::vector<SpaceId>& spaceIDs, const DisplayInfo& display,
                                                    std::int64_t windowCount);
    /// `sorted`: displays by left edge of the full frame.
    static std::vector<MinimapDisplayTarget> minimapDisplayTargets(const std::vector<DisplayInfo>& sorted,
                                                                   const DisplayInfo& display);

    /// The group and stack fields of one lane's items (StackFacts, entry in WindowManager+Stacks).
    std::vector<MinimapItem> decorateMinimapItems(std::vector<MinimapItem> items, const Canvas& canvas,
                                                  const DisplayInfo& display);
    /// The icon fields of a minimap state; `reuseLast` keeps the last state's icons of the same desktop.
    void minimapAppIcons(MinimapState& state, const Canvas& canvas, const DisplayInfo& display, bool reuseLast);
    LaneName::Tag laneTag(const LaneID& lane, const Canvas& canvas) const;

    // ---- Desktop creation and removal, and the Desktop lists the minimap and the menu bar ask for.
    /// Wakes the display's minimap unless "minimap.wake-on-navigation" is explicitly false.
    void navigationWake(const std::string& displayUUID);
    /// Adds a Desktop through Mission Control and shows it; clears `creatingDesktop` at its end.
    static Task<> createDesktopInMissionControlTask(std::weak_ptr<WindowManager> manager, DisplayInfo display);
    /// Removes the Desktop through Mission Control, logs the outcome and asks
    /// for a refresh; clears `creatingDesktop` at its end.
    static Task<> removeDesktopAndRefresh(std::weak_ptr<WindowManager> manager, DisplayInfo display, SpaceId space,
                                          std::int64_t position, std::string displayUUID);
    /// The display's Desktops as minimap pills; empty without a current canvas.
    std::vector<MinimapDesktop> minimapDesktopList(const std::string& displayUUID);
    /// Desktop `number` (from 1, on its display) for the menu bar; none out of range.
    std::optional<MenuBarDesktopPreviewData> desktopPreview(const std::string& displayUUID, std::int64_t number);

    // ---- Minimap navigation commands: what a click on the minimap asks of the model.
    /// Focuses the window at `index` of the strip the minimap shows (the
    /// active lane's when lanes are on with several lanes).
    void minimapSelect(const std::string& displayUUID, std::int64_t index);
    /// Focuses a tiled window of the display's current canvas and scrolls to
    /// it; false when it is not there, is not `expected` (by identity), a tab
    /// drag holds the canvas, or the raise was skipped.
    bool minimapFocusIndex(const std::string& displayUUID, WindowNumber window, const ManagedWindow* expected,
                           bool raise);
    /// Shows Desktop `number` (from 1, on its display).
    void minimapSelectDesktop(const std::string& displayUUID, std::int64_t number);
    void minimapFocusFloat(const std::string& displayUUID, WindowNumber window, const ManagedWindow* expected);
    void minimapUnhideApp(const std::string& displayUUID, Pid pid);
    /// Hides the minimap's Desktop preview cards and a window preview shown from a minimap.
    void hideMinimapPreviews();

    // ---- Settings relayout and toggles.
    /// Every current canvas follows changed settings at once (gaps, centring,
    /// lanes, solo width), then the chrome that depends on settings. Before
    /// start only the Smart Strip rules are applied again.
    void relayoutAllCanvases();
    void applyLimelightConfiguration();

    // ---- Restoring minimised windows from the minimap, and the one tile reorder.
    static constexpr std::int64_t restorePlacementRetries = 6;
    static constexpr double restorePlacementRetrySeconds = 0.08;
    /// Un-minimises and raises a minimised window of the display's current
    /// Desktop, then puts it at `slot` of the strip the minimap shows once the
    /// reconcile pass has taken it back; `atEnd`: no position asked, it is only
    /// focused where it lands.
    void minimapRestoreMinimized(const std::string& displayUUID, WindowNumber window, std::int64_t slot, bool atEnd);
    /// One placement attempt; retried every `restorePlacementRetrySeconds`
    /// while the window is not tiled yet and `retries` remain. `anchor`: the
    /// window whose place the restored one takes.
    void placeRestoredWindow(const std::string& displayUUID, WindowNumber window, std::int64_t slot, bool atEnd,
                             std::optional<WindowNumber> anchor, std::int64_t retries);
    /// Moves the tile at `from` towards `to` (positions in the tiled windows)
    /// inside its own lane, groups and stacks kept whole, then focuses, packs,
    /// scrolls and applies as asked. `arrival`: the window has just joined the
    /// strip. False when nothing changed.
    bool reorderTile(Canvas& canvas, const DisplayInfo& display, std::int64_t from, std::int64_t to, bool focusMoved,
                     bool recomputeScroll, bool apply, bool arrival);

    // ---- Steps several features share.
    /// The application of `pid` while it runs and a title-sensitive ignore rule covers it.
    std::optional<RunningApp> titleSensitiveLiveApp(Pid pid) const;
    /// Forgets the display's queued Desktop switch; its target, none when nothing was queued.
    std::optional<SpaceId> dropQueuedDesktopSwitch(const std::string& displayUUID);
    /// The application's name on a minimap item or chip; `fallback` when it has none.
    static std::string minimapAppName(const RunningApp& app, const char* fallback);
    /// "A window moved away and left its group.", at most once every 2 s.
    void noteGroupDeparture(const DisplayInfo& display);
    /// Drops the canvas and the app-hide views and restores kept under its key; the key
    /// is a copy, as callers may pass the one the dropped canvas holds.
    void eraseCanvas(SpaceKey key);
    /// Forgets what hangs off a window number that is going away (corner radius,
    /// portrait state and peek, thumbnail, capture, tile host); `reason` names the caller.
    void forgetWindowSideState(ManagedWindow& window, std::string_view reason);

    // ---- Scroll speed.
    /// Ends the suppression held under `key`: its start time goes and its pids
    /// get their enhanced interface back (or owed).
    void endGestureSuppression(const std::string& key);
    /// `scrollCanvas`, marking "scroll" on the frame meter only when asked:
    /// a caller that marked it already leaves one mark per scroll.
    void scrollCanvas(Canvas& canvas, const DisplayInfo& display, double target, bool markMeter);

    // ---- Focus intent and raise (WindowManager+Focus, +FocusRaise).
    /// Drops the intent; with `awaitRaise`, returns only once no raise is in flight.
    void clearFocusIntent(bool awaitRaise);
    /// Moves the echo of a replaced, submitted intent to the superseded echoes.
    void supersedeFocusIntent(double now);
    /// The intent when its generation is the current one.
    const FocusRaiseIntent* currentFocusIntent() const;
    /// A key-down or a mouse button went down after uptime `since`.
    bool userInputSince(double since);
    /// A mouse button went down after uptime `since`.
    bool mouseDownSince(double since);
    /// Each display's current desktop; displays that cannot be read are left out.
    using CurrentDesktops = std::map<std::string, SpaceId>;
    CurrentDesktops currentDesktops();
    bool currentDesktopsMatch(const CurrentDesktops& snapshot);
    /// What a raise's completion needs besides its result.
    struct RaiseContext {
        Pid appPID = 0;
        std::optional<RemoteToken> token;
        std::optional<CurrentDesktops> desktops;
    };
    void finishRaise(const FocusRaiseResult& result, const RaiseContext& raise);
    void followRaisedAnchor(const FocusRaiseResult& result);
    void recheckRaisedAnchor(const FocusRaiseResult& result, const RaiseContext& raise);
    /// Takes back focused-desktop copies of tile-hosted windows, filtered by
    /// display or desktop and sparing `except`; false when one failed.
    bool revokeFocusDesktopCopies(const std::string& reason, const std::optional<std::string>& displayUUID,
                                  const std::optional<SpaceKey>& key, std::optional<WindowNumber> except);
    // The focused window's copy on its native desktop (HostLifecycle).
    /// Takes back the window's copy on its native desktop; true when none is held.
    bool revokeHostDesktopCopy(TileHost& host, std::string_view reason);
    void grantFocusedDesktopCopy();
    /// Takes back the copy of the window's host, if any; false when the revoke
    /// could not be confirmed (the host is then left as it was).
    bool revokeDesktopCopy(WindowNumber window, std::string_view reason);
    /// The first reason why the host may not hold a copy (judged at `native`
    /// when given, else at the host's own native frame); none when it may.
    std::optional<std::string> desktopCopyIneligibility(const TileHost& host, std::optional<Rect> native);
    /// Forgets what desktop transitions read of the window's Spaces; false
    /// when a running transition carries the window.
    bool desktopTransitionInvalidate(WindowNumber window);
    /// The copy for the canvas's focused window, when it is tile-hosted.
    void grantFocusedDesktopCopy(Canvas& canvas);
    /// Grants the copy of the container's window when it is its canvas's focused one.
    void grantDesktopCopyIfFocused(SpaceId container);
    /// Lines the window's native origin up with where it is presented; none
    /// on success, else why not (starting with `reason`).
    std::optional<std::string> rebaseDesktopCopy(ManagedWindow& window, TileHost& host, const std::string& reason);
    /// False when the placement must not go on (the copy could not be taken back).
    bool reconcileDesktopCopyPlacement(TileHost& host, bool presentationChanged, bool stackMember,
                                       bool revokeRequested, const Rect& native);
    /// Logs a skip once per window and reason.
    void logDesktopCopySkipped(WindowNumber window, const std::string& reason);
    void recordDesktopCopyGrant(TileHost& host);
    /// Re-applies the host's empty-clip pin for background capture.
    void pinEmptyClip(SpaceId hostSpace);
    /// A host's glide has landed: the focused desktop copy's grant, then the
    /// host's background-capture pin (the glide's `onLanding`, set by start).
    void hostGlideLanded(SpaceId hostSpace);

    // ---- Snooze (WindowManager+Snooze).
    /// Whether a due snoozed window may come back now: tiling on, its
    /// application not in front, no Desktop switch settling, and its Desktop shown.
    WindowSnoozeEligibility snoozeRestoreEligibility(const WindowSnoozeIdentity& identity);
    /// A window the user selected while it was quiet, followed when it is the focused one.
    void handleSnoozeSelection(const AXElement& element);
    /// The switcher's un-snooze before it selects a window: empty when it may go ahead, else the refusal.
    std::string unsnoozeForSelection(const AXElement& element);
    /// Minimises a managed window now until `deadline`; the refusal as one sentence.
    Result<SnoozeResult, WindowSnoozeError> snoozeWindow(WindowNumber windowID, std::chrono::system_clock::time_point deadline);
    /// The same with the deadline in seconds since 1970 (the bridge's form).
    Result<SnoozeResult, WindowSnoozeError> snoozeWindow(WindowNumber windowID, double deadline);
    /// True: un-minimised; false: it was already visible.
    Result<bool, WindowSnoozeError> unsnooze(WindowNumber windowID);
    /// Shows the snooze picker for the window, closing one already shown.
    void snoozeSelectedWindow(WindowNumber windowID);
    /// Every record still waiting, for "query.snoozes".
    std::vector<SnoozeInfo> snoozeInfos();
    /// The picker shown now, at most one.
    std::shared_ptr<WindowSnoozePicker> snoozePicker;
    WindowSnoozeReference snoozeReference();

    // ---- Focus reports (WindowManager+FocusChanged).
    /// Reads the system's focus and tells the program's own echoes from
    /// focus the user moved, which is followed onto its strip. The record made
    /// the canvas focus, if any. `allowCursorCarry` only gates the pointer.
    std::shared_ptr<ManagedWindow> handleFocusChanged(bool allowCursorCarry);
    /// What the focus chrome is told: no element means nothing is focused.
    struct FocusChrome {
        std::optional<AXElement> element;
        WindowNumber windowID = 0;
        std::optional<Rect> frame;
    };
    /// The border (and dim panels) reading the system focus themselves.
    void refreshFocusChrome();
    /// Nothing at all while a snapshot scroll scene is active.
    void refreshFocusChrome(const FocusChrome& chrome);
    /// Keeps `lastObservedHideFocus` after a focused-window read.
    void rememberHideFocus(const AXClient::FocusedWindow& read);

    // ---- New windows (WindowManager+NewWindows).
    /// Admits, relocates or places each pending create once per refresh.
    void processPendingCreates();
    /// True: the create stays pending (a refresh is scheduled); false: drop it.
    bool admitPendingCreate(const PendingCreate& entry);
    /// Tiles the window on the key's canvas after the focused one, scrolls to
    /// it and raises it, waiting for the raise; false when it is not tiled there.
    bool placeNewWindow(WindowNumber window, Pid pid, const SpaceKey& key, const DisplayInfo& display);
    /// A strip whose focused window moved away scrolls to the window that
    /// takes its focus, which the departed one may have pushed out of view.
    void showFocusAfterDeparture(Canvas& canvas);
    /// One check, 0.05 s apart, of a window moved to its target Desktop.
    void checkNewWindowRelocation(std::int64_t attempts, WindowNumber window, Pid pid, const SpaceKey& key,
                                  const DisplayInfo& display, bool follow);
    /// Forgets every pending create of the window.
    void dropPendingCreate(WindowNumber window);
    /// The element of a pending create: its own, else its application's first manageable window.
    std::optional<AXElement> pendingCreateElement(const PendingCreate& entry);
    void engageTabDrag(Pid pid, WindowNumber window, std::string_view reason, bool flag, std::optional<Rect> frame);
    // ---- Tab-drag holds (WindowManager+TabDrag): entry points into TabDrag.
    /// For each focused-window change: engages "tear-off" for a window no canvas knows while the button is down.
    void engageTabDragOnFocusChange(Pid pid, const AXElement& element);
    /// True while a hold freezes `key`; the application's own moves of its moving window keep its host in step.
    bool tabDragHoldsNativeMove(WindowNumber window, const AXElement& element, const SpaceKey& key);
    /// A hold freezes the display's current desktop.
    bool tabDragHoldsDisplay(const std::string& displayUUID);
    void addTabDragMembership(WindowNumber window, SpaceId hostSpace, SpaceId home);
    void scheduleTabDragLandingPoll(double engagedAt, double deadline);
    void pollTabDragLanding(double engagedAt, double deadline);
    bool landTabDragTarget(WindowNumber window, const TabDragTarget& target);
    void abandonTabDragLanding();
    void scheduleTabDragReleasePoll();
    void pollTabDragRelease();
    void restoreTabDragExclusiveMembership(const TabDragHold& hold);

    // ---- The scratchpad (Kestrune/Scratchpad/; WindowManager+Scratchpad).
    ScratchpadShelf& scratchpadShelf() { return *scratchpadShelf_; }
    bool isScratchpadMember(WindowNumber window);
    // Detaching, levels and hiding steps.
    void detachScratchpadFromDesktop();
    void applyScratchpadLevels(std::optional<WindowNumber> focused);
    void hideScratchpadMembers();
    void hideScratchpadMember(ManagedWindow& window, SpaceId container, const DisplayInfo& display);
    bool hideScratchpadContainer(WindowNumber window, SpaceId container);
    bool unpinScratchpadContainer(WindowNumber window, SpaceId container, bool restoreOcclusion);
    void muteScratchpadOcclusion(WindowNumber window);
    /// Gives a window the scratchpad muted its occlusion notifications back;
    /// it leaves the scratchpad's set on success or when it is gone.
    bool restoreScratchpadOcclusion(WindowNumber window);
    void muteScratchpadMembersOcclusion();
    void clearScratchpadState();
    bool moveWindowToDesktopConfirmed(WindowNumber window, SpaceId owner, SpaceId target);
    // Showing: backdrop, slide and layout.
    bool showScratchpad(const DisplayInfo& display, const std::shared_ptr<ManagedWindow>& focus);
    ScratchpadBackdrop& ensureScratchpadBackdrop(const DisplayInfo& display);
    void setScratchpadBackdropShown(bool shown);
    void applyScratchpadBackdropAppearance();
    double backdropOpacity();
    void cycleScratchpadBackdropOpacity();
    void slideScratchpad(double to, double duration);
    void scratchpadSlideTick(const ScratchpadSlide& slide);
    void applyScratchpadTransforms();
    void applyScratchpadTransform(WindowNumber window, SpaceId container);
    void layoutScratchpad(const DisplayInfo& display);
    bool attachScratchpadToDesktop();
    // Hiding and focus on the members.
    void hideScratchpad(bool refocus, bool animated);
    void finishHidingScratchpad(bool refocus);
    void refocusAfterScratchpad(const DisplayInfo& display);
    void syncScratchpadFocus(const std::shared_ptr<ManagedWindow>& window);
    void raiseScratchpadMembers(const std::vector<std::shared_ptr<ManagedWindow>>& windows,
                                std::optional<PanelId> backdrop, const std::set<WindowNumber>& members);
    void yieldScratchpadToExternalFocus(Pid pid);
    /// `at` none: now. True when handled.
    bool scheduleScratchpadFocusSettle(WindowNumber window, std::optional<double> at);
    void reactivateAfterUndoneSwitch(WindowNumber window);
    // The focus settle, following activations and Mission Control.
    bool showScratchpadByActivation(WindowNumber window, double at);
    void scratchpadFollowActivation(Pid pid, std::optional<Pid> previous);
    void noteScratchpadDesktops();
    void undoScratchpadSwitchOnActivate(const DisplayInfo& display);
    bool scratchpadOwnsFocus(Pid pid);
    /// `notified`: for a Mission Control notification, not the retry.
    void scratchpadMissionControlChanged(bool opened, bool notified);
    void scratchpadFloatPollTick(const FloatPollTick::WindowList* list, const FloatPollTick::FocusRead& focus);
    void toggleScratchpadFromBackdrop();
    // Sending, returning and releasing.
    bool sendToScratchpad(WindowNumber window);
    bool requestSendToScratchpad(WindowNumber window);
    void carryFloatingFrame(ManagedWindow& window, const std::optional<DisplayInfo>& from, const DisplayInfo& to);
    bool returnFromScratchpad(WindowNumber window);
    bool returnMinimizedFromScratchpad(const std::shared_ptr<ManagedWindow>& window, SpaceId space,
                                       const std::string& name);
    bool returnAllFromScratchpad();
    bool releaseScratchpadContainer(SpaceId space, const std::string& name, SpaceId target,
                                    std::optional<WindowNumber> primary);
    std::vector<std::optional<bool>> scratchpadWindowsListed(std::span<const WindowNumber> windows);
    void forgetScratchpadMember(WindowNumber window);
    /// Every member and the backdrop handed back before the process ends.
    bool releaseScratchpadForQuit();
    // Reconcile, commands, the Labs switch, pill, menus and dump.
    void syncScratchpad();
    bool handleScratchpadCommand(const CommandIdentity& command);
    /// True when the command addresses the scratchpad while it is off in Labs.
    bool refuseScratchpadCommand(const CommandIdentity& command, CommandOrigin origin);
    /// Not handled (none), or handled: done (true) or refused (false).
    std::optional<bool> routeCommandToScratchpad(const CommandIdentity& command);
    /// Switches "labsScratchpadEnabled"; turning it off returns every member
    /// first and is refused while one is left.
    bool setLabsScratchpad(bool on);
    void refreshMinimapScratchpad();
    std::vector<WindowMenuItem> scratchpadWindowItems();
    void scratchpadDump();

    // ---- Command target and focus commands (WindowManager+CommandTarget, +FocusCommands).
    /// The system's focus once the raise in flight has ended.
    struct ConfirmedFocus {
        RunningApp application;
        AXElement element;
        WindowNumber windowID = 0;
    };
    /// Waits for the worker, then the focused window when it is the intent's;
    /// none with an INFO line when they differ.
    std::optional<ConfirmedFocus> confirmCommandFocus();
    struct CommandTarget {
        std::shared_ptr<Canvas> canvas;
        DisplayInfo display;
        std::shared_ptr<ManagedWindow> window;
        /// The canvas's focus before the target took it, for a refused command to hand back.
        Canvas::FocusMark previousFocus;
    };
    /// The tiled window a command acts on, made its canvas's focus; none when
    /// the focus is not a managed tiled window.
    std::optional<CommandTarget> commandTarget();
    // ---- Stacks (Kestrune/Stacks/; entry points in WindowManager+Stacks).
    /// Every lane and stack command identity; false at once for any other.
    bool performLaneCommand(const CommandIdentity& command);
    bool stackFocused(StackEdit::Side toward);
    bool unstackFocused();
    /// Focuses the window, packs, recentres when asked, reveals the lane and applies; never raises.
    void focusAfterStackEdit(ManagedWindow& window, Canvas& canvas, const DisplayInfo& display, bool recenter);
    /// Each member keeps its share (fresh: equal shares) and its learned minimum height.
    bool stackFits(const std::vector<WindowNumber>& members, const LaneID& lane, const Canvas& canvas,
                   const DisplayInfo& display);
    bool freshStackFits(const std::vector<WindowNumber>& members, const LaneID& lane, const Canvas& canvas,
                        const DisplayInfo& display);
    /// The target lane's columns after a stack drop and whether they fit; none
    /// where no stack drop can be made. `columns`: the drag's before it started.
    std::optional<StackDropPlan> planStackDrop(WindowNumber dragged, WindowNumber target, bool above,
                                               const Canvas& canvas, const DisplayInfo& display,
                                               const std::vector<std::vector<WindowNumber>>& columns);
    /// The group's note when stacking onto `target` would split a group.
    void showStackDropRefusal(WindowNumber dragged, WindowNumber target, const Canvas& canvas,
                              const DisplayInfo& display);
    /// Sets `lastActionNote`; the dark note at the display's top for 1.8 s.
    void showSplitNote(std::string_view text, const DisplayInfo& display);
    bool focusStackMember(WindowNumber window, Canvas& canvas, const DisplayInfo& display, std::int64_t direction);
    /// False when the window is alone, at the top going up or at the bottom going down.
    bool moveWithinStack(WindowNumber window, std::int64_t step, Canvas& canvas, const DisplayInfo& display);
    /// The window's column (with its stack and group) one block along the strip.
    bool moveColumn(ManagedWindow& window, std::int64_t step, Canvas& canvas, const DisplayInfo& display);
    WindowNumber laneCrossingLanding(WindowNumber window, Canvas& canvas, const DisplayInfo& display);
    std::optional<double> stackColumnCross(const StackID& stack, const Canvas& canvas, const DisplayInfo& display);
    /// The focused window when it is stacked; otherwise none, the note saying why.
    std::optional<CommandTarget> focusedStackTarget();
    // Grouping a selection into one stack (Kestrune/Stacks/SelectionStack).
    std::optional<CommandTarget> stackTarget(WindowNumber window, const std::optional<std::string>& displayUUID);
    bool canGroupSelectedVerticalSplit(WindowNumber window, const std::optional<std::string>& displayUUID);
    bool groupSelectedVerticalSplit(WindowNumber window, const std::optional<std::string>& displayUUID);
    bool cycleStackHeightPreset(WindowSizePresetCycler::Direction direction);
    bool toggleStackFullHeight();
    void scrollStackBy(const StackID& stack, const std::string& displayUUID, double delta);
    void scrollStackTo(const StackID& stack, const std::string& displayUUID, double offset);
    /// Hidden stack children kept off screen (HiddenStackAudit); only the chrome audit pass runs it.
    void auditHiddenStackVisibility(const std::vector<CanvasOnDisplay>& canvases, const std::string& trigger);
    std::vector<HiddenStackAuditCandidate> hiddenStackAuditCandidates(const std::shared_ptr<Canvas>& canvas,
                                                                      const DisplayInfo& display);
    void confirmHiddenStackVisibility(WindowNumber window, const SpaceKey& canvasKey, const std::string& displayUUID,
                                      const AXElement& element, const StackLayout::ChildPlan& plan,
                                      SpaceId hostSpace, const std::string& bundle);
    bool isStackAuditQuiet(SpaceId space, const std::string& displayUUID);
    /// The stack chrome audit pass (StackChromeAudit); run only by its scheduled work.
    void auditStackChrome(const std::string& trigger, std::int64_t remaining);
    /// The developer probes (StackProbes).
    void simMoveFloat(WindowNumber window, Point to);
    std::shared_ptr<ManagedWindow> floatingWindow(WindowNumber window);
    void stackHostProbe(const std::string& text);

    // ---- Move-window and width commands (Kestrune/StripCommands/; WindowManager+WidthCommands).
    /// -1 left, +1 right: the tile, or its whole column where stacks or groups are.
    bool moveWindow(std::int64_t direction);
    /// -1 narrower, +1 wider by a tenth of the usable width.
    bool stepWidth(double direction);
    bool cycleSizePreset(WindowSizePresetCycler::Direction direction);
    bool toggleFullWidth();

    /// The window, still owned by `pid`, is on none of the desktops.
    bool windowLeftDesktops(WindowNumber windowID, Pid pid, const std::vector<SpaceKey>& keys);
    /// The display whose Mission Control list holds the Space.
    std::optional<DisplayInfo> displayHoldingSpace(SpaceId space);

    // ---- Focus by id and the switcher's focus hand-back (WindowManager+FocusByID).
    /// "window.focus": focuses and raises a tiled window of a current desktop
    /// and answers as "query.focusedWindow"; the error's text otherwise.
    Result<FocusedWindowReply, std::string> focusWindow(WindowNumber id);
    /// The switcher was cancelled: gives focus back to its previous window, or
    /// where that window left. True when the switcher must not re-activate.
    bool switcherCancelFocus(WindowNumber window, Pid pid);
    /// `restoreFailed`: the previous application was absent or had quit.
    void switcherClosed(bool restoreFailed);
    /// One line with the application activation history, oldest first.
    void logAppHistory();
    /// Leaves the zoom overview; `completion` runs on the main queue once it is left.
    void exitZoom(std::string_view reason, std::function<void()> completion);

    // ---- Application icons and the menu-bar state (WindowManager+AppIcons, +AppIconsMenuBar).
    /// The icon records of a canvas's windows in strip order, floats last when asked.
    std::vector<AppIconWindow> appIconWindows(const Canvas& canvas, const DisplayInfo& display, bool computeInView,
                                              bool includeFloats);
    /// The same, written over `records` in place; what that changed goes to
    /// `changes` when given.
    void appIconWindows(const Canvas& canvas, const DisplayInfo& display, bool computeInView, bool includeFloats,
                        std::vector<AppIconWindow>& records, AppIconSlots::FillChanges* changes = nullptr);
    /// One desktop's menu-bar icons, made in `slots` in place; true when they
    /// changed. Keeps its hold and may arm the hold's republish.
    bool menuBarAppIcons(const std::string& displayUUID, SpaceId space, const DisplayInfo& display, bool isCurrent,
                         AppIconSlots& slots);
    /// A click on an icon (`fromAppIcon`) or a window entry of a desktop.
    void jumpToWindow(SpaceId space, WindowNumber window, bool fromAppIcon);

    // ---- Quick jump (WindowManager+QuickJump).
    /// One desktop's quick-jump targets; none when it is no ordinary desktop with a canvas.
    std::optional<QuickJumpSnapshot> quickJumpTargets(const std::string& displayUUID, SpaceId space,
                                                      const std::set<int>& available,
                                                      std::function<void(WindowNumber)> selectHook,
                                                      std::function<bool()> validContext);
    /// What a window target does: focuses the window, in or out of the zoom overview.
    void quickJumpSelect(const std::string& displayUUID, SpaceId space, WindowNumber window);
    /// Whether a switcher card quick jump may act on still denotes the same live window in the same place.
    bool isQuickJumpTargetValid(const SwitcherTarget& target);

    // ---- Mission Control and App Exposé: the overview episode (TileHosting/Overview…),
    // entry points in WindowManager+TileHostOverview….
    /// Mission Control was seen on screen (true) or gone (false).
    void handleMissionControlOpened(bool open);
    /// One recovery task restores the episode; later requests only merge into it.
    void scheduleTileRecovery(std::int64_t generation, bool forceEntryHome, std::function<void()> completion);
    /// Clears the recovery's bookkeeping when `generation` is the one it restores.
    void finishTileRecovery(std::int64_t generation);
    /// Ends the episode after a successful restore.
    void finishOverviewRestore();
    /// The host's application is running and not hidden.
    bool overviewApplicationVisible(Pid pid);
    /// Admitted, with its application visible.
    bool isOverviewHostShowing(const TileHost& host);
    /// Hides the containers of desktop-copy hosts and marks them hidden.
    void hideDesktopCopyHosts();
    /// Whether the on-screen list holds the Mission Control shield; none when
    /// unreadable (an entry that is not a dictionary counts as unreadable).
    std::optional<bool> overviewShieldListed();
    bool isOverviewEligible(const TileHost& host);
    std::optional<Rect> nativeReleaseFrame(const TileHost& host, const DisplayInfo& display, const Rect& requested,
                                           const std::function<bool()>& isCurrent);
    std::optional<Rect> stageOverviewFrame(const TileHost& host, const DisplayInfo& display, const Rect& requested,
                                           const std::function<bool()>& isCurrent);
    std::optional<Rect> trimToOverviewFrame(const TileHost& host, const Rect& frame, bool acceptRestoreSize);
    std::optional<Rect> placeSizeRefusedWindow(const TileHost& host, const DisplayInfo& display, const Rect& actual,
                                               const std::function<bool()>& isCurrent);
    bool reclaimAfterDetach(WindowNumber window, const Rect& frame);
    /// True when the episode is held with every candidate handed to macOS.
    bool handOffHostsToOverview(const std::function<bool()>& isCurrent);
    bool isOverviewCandidate(WindowNumber window);
    bool isCurrentOverviewHost(const TileHost& host);
    /// One restore pass; true when every host of the episode was settled.
    bool restoreTileOverviewFrames(bool forceEntryHome);
    bool showOverviewRestoredHosts();
    bool restoreTileOverviewNow();
    void abandonOverviewRestore(WindowNumber window, const std::string& reason);
    /// Prepares Mission Control (`appExpose` false) or App Exposé; the
    /// completion hears the outcome once.
    void prepareOverview(bool appExpose, const std::string& source, std::function<bool()> isCurrent,
                         std::optional<std::uint64_t> generation,
                         std::function<void(PhysicalOverviewReply)> completion);
    /// Posts the shortcut's key-down now and its key-up 0.04 s later, marked as the program's own.
    void postOverviewShortcut(PhysicalOverviewReply outcome, Event keyDown, Event keyUp);
    /// The recovery task: waits, then restores the episode once Mission Control has gone.
    static Task<> tileRecoveryRun(std::weak_ptr<WindowManager> manager, std::int64_t generation);
    /// Waits for Mission Control to go, restores the episode's hosts and ends the episode.
    static Task<> restoreWhenOverviewCloses(std::weak_ptr<WindowManager> manager);
    /// The system window manager's top band is on screen; none when the list cannot tell.
    std::optional<bool> overviewTopBandOnScreen();
    static Task<> reactiveOverviewEntryRun(std::weak_ptr<WindowManager> manager, std::int64_t generation);
    /// The reactive curtain's entry (or exit) cover for the episode; true when painted.
    static Task<bool> captureReactiveCover(std::weak_ptr<WindowManager> manager, std::int64_t generation, bool exit);
    static bool reactiveCoverStillValid(const std::weak_ptr<WindowManager>& manager, std::int64_t generation,
                                        bool exit);
    static Task<> reactiveExitRefreshRun(std::weak_ptr<WindowManager> manager, std::int64_t generation);
    static Task<> physicalExitFadeRun(std::weak_ptr<WindowManager> manager, std::uint64_t tap);
    /// The overview-key tap's five callbacks: a held shortcut of attempt
    /// `generation` (answered through `completion` once, now or later), its
    /// cancel (acknowledged `refused`), the replayed trigger, and Escape and
    /// clicks while Mission Control shows (`time` in system uptime).
    void handlePhysicalOverviewShortcut(bool appExpose, std::uint64_t generation,
                                        std::function<void(PhysicalOverviewReply)> completion,
                                        std::function<bool()> isCurrent);
    void handlePhysicalOverviewCancel(std::uint64_t generation,
                                      std::function<void(PhysicalOverviewReply)> acknowledge);
    void handlePhysicalTriggerPosted(std::uint64_t generation);
    void handlePhysicalEscape();
    void handlePhysicalWindowClick(Point point, double time);
    // ---- The float host (FloatingWindows/): entry points into
    // FloatHostDesktop and FloatOverlayRules (WindowManager+FloatHost).
    /// Enabled, not switched off, and its bridged operations exist.
    bool floatHostActive();
    /// The float host's Space, made when needed; none when there is none to be had now.
    std::optional<SpaceId> ensureFloatHostSpace();
    /// Destroys a float-host Space an earlier instance left, unless the
    /// program holds one; true when none is left. Callers are ordered against
    /// it by its step.
    bool destroyStaleFloatHost();
    /// Takes every hosted window out of the float host, unread; the Space stays.
    void unhostAllFloats();
    /// Un-hosts everything and destroys the float host's Space; true when it
    /// is gone (or there was none).
    bool tearDownFloatHost();
    /// The windows of `windows` that transient overlays cover.
    std::set<WindowNumber> transientBlockedWindows(const std::set<WindowNumber>& windows,
                                                   const std::map<WindowNumber, Rect>& bounds,
                                                   const std::vector<FloatPollTick::WindowList::Overlay>& overlays,
                                                   std::optional<WindowNumber> focused);
    /// Moves the program's own panels into or out of the float host's Space.
    void syncFloatHostPanels(const std::vector<FloatPollTick::WindowList::Overlay>& overlays, SpaceId space,
                             bool floatsWanted, bool idle);
    // Hosting and releasing floats (FloatHostSync, WindowManager+FloatHost).
    void syncFloatHost(FloatPollTick& tick);
    /// The verdicts (after an add, after a removal) of the window's bridged
    /// Spaces read: none where it cannot tell.
    std::pair<std::optional<bool>, std::optional<bool>> floatHostMembership(WindowNumber window, SpaceId host,
                                                                            std::optional<SpaceId> home);
    /// Whether the window's Spaces include `space`; none when the read fails.
    std::optional<bool> floatHostHolds(WindowNumber window, SpaceId space);
    /// Takes the window out of the float host before a send from `from`; false cancels the send.
    bool releaseFromFloatHostForSend(WindowNumber window, const SpaceKey& from);
    void pruneFloatHostSentAway();
    /// The desired dialogs' owners, and the focused tile's owner.
    std::pair<std::map<WindowNumber, Pid>, std::optional<Pid>> floatHostDialogOwners(
        const std::set<WindowNumber>& desired, std::optional<WindowNumber> focused);
    void floatHostDump();
    // Float dimming (FloatDimming, WindowManager+FloatDim).
    void updateFloatDim(FloatPollTick& tick);
    /// Brings the scrim's float-host membership in step with its float's; whether it changed.
    bool hostScrim(FloatDimPanel& scrim, WindowNumber forFloat);
    void tearDownFloatScrims(bool releaseFromHost);
    /// A dim pass at once, for a change of the limelight's activity.
    void refreshFloatDim();
    std::pair<std::set<LimelightFocus::Context>, std::vector<LimelightFocus::Window>> limelightFocusCandidates();
    // The float z-order poll (FloatZOrderPoll, WindowManager+FloatOrder).
    /// Raises floats that tiles stand in front of, on every current canvas; only `only` when given.
    void raiseFloatsAboveStrip(FloatPollTick& tick, const std::optional<std::set<WindowNumber>>& only);
    void raiseFloats(const Canvas& canvas, const DisplayInfo& display, FloatPollTick& tick,
                     const std::optional<std::set<WindowNumber>>& only);
    void floatZOrderDump();

    // ---- The float switch, float recall, window actions and action notes
    // (Kestrune/FloatingWindows/FloatSwitch, FloatRecallCommands; Kestrune/WindowActions/;
    // Kestrune/Notes/; entry points in WindowManager+FloatCentering, +FloatRecall,
    // +WindowActions, +Selection).
    /// Whether a float may become a tile; logs why not.
    bool canTile(ManagedWindow& window);
    /// Switches one window between float and tile and lays its canvas out
    /// again; false, with nothing changed, when refused.
    bool setFloating(ManagedWindow& window, bool floating, Canvas& canvas, const DisplayInfo& display,
                     bool focusTiled);
    /// Centres a float on its display, clear of the focused window;
    /// `cascade` steps it right and down (0 for a single window).
    void centerFloatingWindow(ManagedWindow& window, const DisplayInfo& display, std::int64_t cascade);
    bool toggleFloatCommand();
    /// The canvas's floats that recall may bring back, most recently used first.
    std::vector<std::shared_ptr<ManagedWindow>> recallCandidates(Canvas& canvas);
    bool recallFloat();
    bool cycleFloatSwitcher(std::int64_t step);
    void minimapFloatToTile(const std::string& displayUUID, WindowNumber window, std::int64_t slot);
    void minimapTileToFloat(const std::string& displayUUID, WindowNumber window);
    void minimapMinimize(const std::string& displayUUID, WindowNumber window);
    void applyRuleOverride(const RuleOverrideCommand& command);
    WindowRuleState ruleState(const std::string& bundleID, const std::string& title);
    void menuToggleFloat(WindowNumber window);
    void menuCloseWindow(WindowNumber window);
    void menuQuitApp(WindowNumber window);
    /// Tells the snooze controller that the user acted on the window.
    void snoozeSelectionNoted(const ManagedWindow& window);
    /// Logs the note and keeps it as the last action note; outside a
    /// command-line command it also shows the note panel on `display`.
    void showActionNote(std::string_view message, const DisplayInfo& display);

    // ---- Selection, arrange and window groups (Kestrune/Selection, Kestrune/Groups; WindowManager+Selection).
    void applySelection(Canvas& canvas, WindowNumber window, SelectionIntent intent, const DisplayInfo& display);
    /// Ends an action on a selection; with `clearSelection` both selections are dropped.
    void finishBatch(WindowNumber anchor, bool clearSelection);
    /// The switcher's selection (none: it holds none) with its window order.
    void switcherSelectionChanged(std::optional<StripSelection> selection, std::vector<WindowNumber> order);
    StripSelection switcherSelectionSeed();
    /// The windows a window-menu action on `window` applies to.
    std::vector<WindowNumber> menuSelectionTargets(WindowNumber window);
    void selectAllOnDesktop(const std::string& displayUUID);
    void selectAllTiled(Canvas& canvas, const DisplayInfo& display);
    void clearDesktopSelection(const std::string& displayUUID);
    void minimapReorderBlock(const std::string& displayUUID, std::int64_t gap);
    std::vector<WindowNumber> blockOrder(const std::vector<WindowNumber>& order, const std::vector<WindowNumber>& moving,
                                         std::optional<WindowNumber> before);
    void bridgeSelect(const std::string& displayUUID, WindowNumber window, const std::string& mode);
    /// Logs every display's selection, held set, arrange capacity and groups (SelectionDump).
    void selectionDump();
    bool arrangeStrip(Canvas& canvas, const DisplayInfo& display);
    StripArrangement::Band arrangeBand(const DisplayInfo& display) const;
    /// The columns an arrange of the canvas's selection would take; none when a group forbids it.
    std::optional<std::int64_t> arrangeCount(const Canvas& canvas) const;
    static std::vector<std::uint32_t> arrangeColumnIDs(const std::vector<Canvas::WindowList>& columns,
                                                       const Canvas& canvas);
    static std::vector<StripArrangement::Window> arrangeWindows(const std::vector<Canvas::WindowList>& columns);
    WindowGroupMenuState groupMenuState(WindowNumber window);
    WindowGroups::Formation groupFormation(const std::set<WindowNumber>& windows, const Canvas& canvas);
    bool lockAsGroup(const std::shared_ptr<Canvas>& canvas, const DisplayInfo& display,
                     const std::optional<std::set<WindowNumber>>& windows);
    bool removeFromGroup(Canvas& canvas, const DisplayInfo& display, WindowNumber window);
    bool ungroup(Canvas& canvas, const DisplayInfo& display, WindowNumber window);
    std::map<WindowNumber, WindowGroups::Member> groupMemberMap(const Canvas& canvas);
    bool splitGroup(const WindowGroups::Boundary& boundary);
    std::optional<WindowGroups::Location> groupLocation(WindowNumber window);
    std::map<WindowNumber, WindowGroups::Member> groupPresentation();
    std::optional<GroupID> windowGroup(WindowNumber window);
    /// Whether group rules keep one of the windows on its desktop.
    bool groupForbidsLeavingDesktop(const std::vector<WindowNumber>& windows);
    /// True, with the group note shown, when group rules refuse the move.
    bool refuseGroupLeavingDesktop(const std::vector<WindowNumber>& windows);
    // Batch actions and sends on a selection (Kestrune/Selection/BatchActions, BatchSendQueue).
    /// The windows an action on the anchor reaches, in order; empty: nothing to do.
    std::vector<WindowNumber> batchTargets(WindowNumber anchor);
    void batchFloat(WindowNumber anchor);
    /// One canvas's windows switched with one layout pass; the number switched.
    std::int64_t setFloatingBatch(const std::vector<std::shared_ptr<ManagedWindow>>& windows, bool floating,
                                  Canvas& canvas, const DisplayInfo& display);
    void batchMinimize(WindowNumber anchor);
    void batchClose(WindowNumber anchor);
    void batchQuit(WindowNumber anchor);
    static std::map<SpaceKey, std::vector<LocatedWindow>> groupedByCanvas(const std::vector<LocatedWindow>& located);
    void batchMoveToAdjacentDisplay(WindowNumber anchor, std::int64_t offset);
    void batchMoveToDisplay(WindowNumber anchor, const std::string& displayUUID);
    void batchSendToSpace(WindowNumber anchor, SpaceId space);
    void batchSendToDisplay(WindowNumber anchor, SpaceId space, const std::string& displayUUID, bool current);
    /// True when the first window was dropped.
    bool switcherDropOnSpace(const std::vector<WindowNumber>& ids, SpaceId space,
                             const std::vector<WindowNumber>& order);
    void drainBatchSends();
    void scheduleBatchSendDrain();

    // ---- Sending windows to other desktops and displays (Kestrune/WindowSending/,
    // Kestrune/WindowMover/; entry points in WindowManager+SendWindow).
    /// A window no canvas holds, by the bridged move alone; whether the move was issued.
    bool sendOffSpace(WindowNumber window, SpaceId space);
    /// Whether the window server's bridged move to a managed Space can be sent.
    bool bridgedMoverAvailable();
    /// A prepared window by the bridged move; whether the move was issued.
    bool bridgedSend(ManagedWindow& window, const DisplayInfo& source, bool follow, SpaceId space,
                     const DisplayInfo& target, const std::string& label);
    /// A prepared tile carried by its title bar through a Desktop switch;
    /// whether the carry started (when not, the preparation is undone).
    bool carrySend(Canvas& canvas, const DisplayInfo& display, ManagedWindow& window, bool follow,
                   const std::string& label, DesktopSwitch forward, DesktopSwitch back);
    /// The display listing the Space, with the Space's Desktop number.
    std::optional<std::pair<std::int64_t, DisplayInfo>> displayForSpace(SpaceId space);
    /// To the display left (-1) or right (+1) of the window's.
    void sendToAdjacentDisplay(WindowNumber window, std::int64_t offset);
    bool sendToDisplay(WindowNumber window, const std::string& displayUUID);
    /// Whether the move started.
    bool sendToSpace(WindowNumber window, SpaceId space);
    /// `sendToSpace`, then `order` parked as the target's strip order.
    bool dropAtSlot(WindowNumber window, SpaceId space, const std::vector<WindowNumber>& order);
    /// The edge warp moved the pointer to `display` during a title drag.
    void edgeWarpCarry(DisplayId display, Point point);
    bool sendToNeighbourDesktop(std::int64_t step, bool follow);
    bool sendToDesktopNumber(std::int64_t n, bool follow);
    bool sendFocusedToSpace(Canvas& canvas, const DisplayInfo& source, ManagedWindow& window, bool follow,
                            SpaceId space, const DisplayInfo& target, DesktopSwitch forward, const std::string& label);

    // ---- Tiling off and on (WindowManager+Tiling).
    /// Stops managing and hands every window back; the model stays. Only on
    /// a started manager with tiling on.
    void pauseTiling();
    /// Adopts the windows again with one full refresh. Only while paused.
    void resumeTiling();
    /// Whether the frontmost application's focused window is tiled on a shown
    /// Desktop without being its strip's focus.
    bool keyboardWindowLeftUnfocused();
    /// The same for a window already known to be the keyboard's.
    bool keyboardWindowLeftUnfocused(WindowNumber keyboard);
    /// The frontmost application and its focused window's number, when both read.
    std::optional<std::pair<Pid, WindowNumber>> keyboardWindow();
    /// The body of the paused release retry's work item.
    void runPausedReleaseRetry();
    /// Ends every drag in progress for a pause: chord drag and edge resize
    /// cancelled ("pause"), resize tint, drag cue and cursor covers hidden,
    /// drag state cleared.
    void endDragsForPause();

    // ---- Hand-back of hidden applications and on exit (Kestrune/Recovery/:
    // HiddenAppHandBack, ExitHandBack; WindowManager+HiddenHandBack, +Exit).
    /// Returns hidden applications' hosted windows to their own Desktops; the
    /// windows whose containers must stay (kept hidden).
    std::set<WindowNumber> handBackHiddenApps(bool floatsReleased);
    /// Brings the canvases' windows that stand outside their display back into
    /// its visible frame; `markPending` records each handled window as owed,
    /// `onlyPending` handles owed windows only.
    HandBackCount exitHandBackFrames(const std::vector<std::shared_ptr<Canvas>>& canvases, bool markPending,
                                     bool onlyPending);

    // ---- Smart Strips: routing new windows, membership, seating and returns
    // (Kestrune/SmartStrips/; entry points in WindowManager+SmartStrips).
    using SmartRoutePending = kestrune::SmartRoutePending;
    /// With the Labs switch on, the application has candidate routing rules.
    bool smartRoutesApplication(const std::optional<std::string>& bundleID);
    SmartRoute::Intake placeBySmartStripRules(WindowNumber window, const AXElement& element, const RunningApp& app);
    /// The user placed the window by hand: it is never routed afterwards.
    void endSmartClassification(WindowNumber window);
    void forgetSmartRouting(WindowNumber window);
    void rekeySmartRouting(WindowNumber from, WindowNumber to);
    void revalidatePendingSmartRoutes();
    /// The Labs switch changed.
    void smartStripsSwitched();
    /// Sets or clears a membership, mirrored into the remembered window state.
    void setSmartMembership(WindowNumber window, const std::optional<std::string>& strip);
    std::optional<SmartStripConfig::Strip> smartStripDefinition(const LaneID& lane) const;
    void restoreSmartStripMembership(ManagedWindow& window);
    void reconcileSmartStripDefinitions();
    void syncSmartMembership(Canvas& canvas, const std::set<WindowNumber>& excluding);
    void placeSmartStripMembers(Canvas& canvas, const DisplayInfo& display);
    void seatInSmartStrip(ManagedWindow& window, const std::string& lane, Canvas& canvas);
    SmartStripReturn::Plan smartReturnPlan(const ManagedWindow& window, const std::string& lane,
                                           const SmartStripConfig::Strip& definition, const Canvas& canvas,
                                           const DisplayInfo& display) const;
    bool withdrawSmartReturns(WindowNumber window, Canvas& canvas);

    // ---- Smart Strips: Sort This Desktop, promotion and app assignment
    // (Kestrune/SmartStrips/SmartStripSorting, SmartStripPromotion; entry
    // points in WindowManager+SmartStripSort).
    /// Without `key`, the current desktop of the display under the pointer.
    bool sortThisDesktop(const std::optional<std::string>& bundleID, const std::optional<SpaceKey>& key);
    void resortForApp(const std::string& bundleID, const SpaceKey& key);
    /// The Smart Strip's id, or why the window's strip did not become one.
    std::variant<std::string, StripEditError> promoteStrip(WindowNumber window, const std::string& name,
                                                           const std::optional<std::string>& app);
    std::optional<StripEditError> assignApp(const std::string& bundleID, const std::optional<std::string>& strip,
                                            const SpaceKey& key);

    // ---- Strip menu: names, icons and Smart Strip creation
    // (Kestrune/SmartStrips/StripMenu; entry points in WindowManager+LaneNames).
    std::optional<StripMenuState> stripMenuState(WindowNumber window);
    void performStripMenuAction(const MinimapLaneAction& action, const LaneID& lane, const std::string& displayUUID,
                                SpaceId spaceID);
    void renameStrip(const std::string& text, const LaneID& lane, Canvas& canvas, const DisplayInfo& display);
    void makeSmartStrip(const std::string& name, const std::string& app, const LaneID& lane, Canvas& canvas,
                        const DisplayInfo& display);
    std::optional<StripEditError> writeSmartStripName(const std::string& name, const LaneID& lane);
    std::optional<StripEditError> writeSmartStripIcon(const std::string& symbol, const LaneID& lane);
    /// Keeps the note as the last action note and, outside a command-line
    /// command, shows it on `display`; no log line.
    void showNote(std::string_view text, const DisplayInfo& display);

    // ---- Zoom overview: the overlay and its Space, the re-hide of hidden
    // containers (Kestrune/ZoomOverview/; WindowManager+ZoomOverview).
    /// The overlay Space, a leftover of that name destroyed first; none when
    /// the query gate is shut, the lookup fails or the level does not take.
    std::optional<SpaceId> createZoomOverlaySpace();
    /// The kept overlay when it fits the display, else a new one in a new
    /// Space; the panel is null when there is no overlay Space.
    std::pair<SpaceId, std::shared_ptr<ZoomOverlayPanel>> makeZoomOverlay(const DisplayInfo& display,
                                                                          const ZoomOverview::Layout& layout);
    /// Whether the panel is now shown in that Space alone.
    bool hostZoomOverlay(ZoomOverlayPanel& panel, SpaceId space);
    /// Kept for reuse with "zoomkeep" on, else closed with its Space destroyed.
    void releaseZoomOverlay(const std::shared_ptr<ZoomOverlayPanel>& panel, SpaceId space, const Rect& frame);
    /// Closes the kept overlay and destroys its Space ("zoomkeep" off, hand-back).
    void discardKeptZoomOverlay();
    void updateZoomOverlay(const ZoomOverview::Layout& layout, std::optional<std::uint32_t> selection,
                           ZoomOverlayPanel& panel);
    /// The selection ring follows the window's rectangle, or goes.
    void showZoomSelection(std::optional<std::uint32_t> window, ZoomOverlayPanel& panel);
    /// Hides the windows' containers again, up to three rounds; the windows still on screen.
    std::set<std::uint32_t> rehideRevealedSpaces(std::span<const ZoomSession::Saved> saved);
    /// The process's badge caches, made on first use.
    ZoomBadges& zoomBadges();

    // ---- Zoom overview: the frame loop, entry, exit, clicks and the focus
    // hand-back (Kestrune/ZoomOverview/ZoomOverviewDriver; WindowManager+ZoomOverview).
    /// One display refresh of the open overview.
    void zoomTick();
    /// Places the board at the session's camera and writes every container and the overlay.
    void applyZoomLayout(ZoomSession& session);
    /// The entry's board on a visible frame; none when it cannot be built.
    std::optional<ZoomOverview::Board> zoomBoard(std::vector<ZoomOverview::Item> items, const Rect& visible);
    static double zoomLaneScroll(const LaneID& lane, const Canvas& canvas);
    void scheduleZoomWatchdog(int generation, double after);
    void zoomWatchdogFired(int generation);
    bool zoomRestoreMismatched(const ZoomSession::Saved& saved, const std::set<std::uint32_t>& skip,
                               const std::map<std::uint32_t, AffineTransform>& overrides);
    bool zoomStillHosted(const ZoomSession::Saved& saved);
    /// Opens the overview on the display under the pointer, or files an
    /// activation request; false with the refusal in `notes.lastActionNote`.
    bool enterZoom(bool fitAll, std::optional<ZoomRestoreTarget> target = std::nullopt,
                   std::function<void()> after = {});
    void exitZoom(std::string_view reason, ZoomExitOptions options);
    /// Ends the overview when the canvas's tiled windows are no longer the session's.
    void checkZoomMembership(const Canvas& canvas);
    void zoomClick(Point at);
    bool abandonZoomEntry(const std::string& note, SpaceId space, const std::shared_ptr<ZoomOverlayPanel>& overlay,
                          const DisplayInfo& display, const std::optional<RunningApp>& previousApp,
                          std::optional<std::uint32_t> previousWindow);
    void stopZoomHandbackObservers();
    void requestZoomActivation(bool fitAll, const SpaceKey& key, std::optional<ZoomRestoreTarget> target,
                               std::function<void()> after);
    void zoomActivationArrived();
    void cancelPendingZoomActivation();
    void installZoomActivationObservers();
    void reserveZoomChords();

    // ---- Zoom overview: the gesture, the jump, the activation round trip,
    // navigation, jump labels and the settle report (Kestrune/ZoomOverview/;
    // WindowManager+ZoomOverview).
    /// Whether the overview took the gesture (or an opening request is
    /// pending); `label` goes to the log, the target is used only when the
    /// gesture opens the overview, `logDelta` is the natural logarithm of the
    /// zoom factor (negative zooms out).
    bool zoomGesture(const std::string& label, std::optional<Pid> targetApp, std::optional<WindowNumber> targetWindow,
                     double logDelta, Point point);
    /// Flies the open overview to the tiled window and leaves focusing it.
    void jumpZoomToWindow(WindowNumber window);
    /// The workspace activated an application.
    void zoomApplicationActivated(const WorkspaceNotification& notification);
    void zoomActivationTimedOut(int generation);
    /// Hands focus back to the restore target when nothing else has it.
    void reactivateZoomRestoreTarget();
    void forgetZoomApplication(Pid pid);
    /// Sets the raise echo of the program's own give-back and answers the
    /// followed application; none when the focus change is not that echo.
    std::optional<RunningApp> zoomFocusFollowEcho(WindowNumber window, Pid pid, double now);
    /// One zoom step in (true) or out; whether it was taken.
    bool zoomToTarget(bool zoomIn);
    void zoomKey(const ZoomNavigation::Key& key);
    void zoomPan(Vector by);
    void zoomHover(Point at);
    /// The badges' labels and the overview's own jump table; nothing while closed.
    void refreshQuickJumpLabels();
    /// Starts the settle report and resets the session's per-report counters.
    void reportZoomSettled(ZoomSession& session, bool readBackAsync, bool observe);
    void logZoomSettled(const ZoomSession& session, const std::map<std::uint32_t, Rect>& frames, bool stale);
    /// The screen point of the session's anchor, given window frames.
    std::optional<Point> zoomAnchorPoint(const ZoomSession& session, const std::map<std::uint32_t, Rect>& frames);
    /// Hides the containers of the display's hosts holding a desktop copy (or a pending one).
    void hideCopiedHosts(const std::string& displayUUID);

private:
    /// Activates the application, tells `willPresentModal` and runs the alert; the button chosen, from 0.
    std::int64_t presentAlert(AlertDescription alert);
    void makeSubControllers(const Settings& settings);
    void noteStep(std::string text);

    void resizeSessionChanged();
    void chordDragChanged(const std::optional<ChordDragState>& old);
    void groupFollowChanged(const std::optional<GroupFollow>& old);
    void tileSpaceSwitchesChanged(const TileSpaceSwitches& old);
    void flowAnchorChanged(std::optional<WindowNumber> old);
    std::optional<std::string> displayOfWindow(std::optional<WindowNumber> window) const;

    ProcessContext& context_;
    const Settings* settings_ = nullptr;

    std::unique_ptr<PortraitPeekController> portraitPeeks_;
    std::unique_ptr<Scratchpad> scratchpad_;
    std::unique_ptr<ScratchpadShelf> scratchpadShelf_;
    std::optional<ChordDragState> chordDrag_;
    std::optional<ResizeSession> resizeSession_;
    std::optional<GroupFollow> groupFollow_;
    std::unique_ptr<DragDestinationCue> dragCue_;
    std::unique_ptr<JQX246MissionControlCurtain> physicalMissionControlCurtain_;
    std::unique_ptr<JQX246MissionControlCurtain> reactiveMissionControlCurtain_;
    std::unique_ptr<StackBackdropController> stackBackdrops_;
    std::unique_ptr<AXObserverCenter> observers_;
    std::unique_ptr<WindowSnoozeController> snoozes_;
    std::unique_ptr<WarpGate> warpGate_;
    std::shared_ptr<QuickJumpController> quickJump_;
    std::unique_ptr<WindowCaptureService> windowCaptureService_;
    std::unique_ptr<PreviewCaptures> captureTasks_ = std::make_unique<PreviewCaptures>();
    std::unique_ptr<AutoNamer> autoNamer_ = std::make_unique<AutoNamer>(*this);
    std::unique_ptr<TitleSweep> titleSweep_ = std::make_unique<TitleSweep>(*this);
    std::unique_ptr<WindowThumbnailCache> thumbnailCache_;
    std::shared_ptr<WindowStateMemory> stateMemory_;
    std::unique_ptr<SessionLayoutMemory> sessionLayout_;
    TileSpaceSwitches tileSpaceSwitches_;
    std::optional<WindowNumber> flowAnchorID_;

    std::unique_ptr<DesktopTransition> desktopTransition_;
    std::unique_ptr<SnapshotScrollController> snapshotScroll_;
    std::optional<bool> screenRecordingGranted_;
};

}  // namespace kestrune
