#pragma once

// The limelight: on each refresh it decides which displays are dimmed and
// which window on each stays lit, then darkens the others by window-list
// brightness (each dim recorded in the process's brightness ledger before it
// is written) or, where that is unavailable or has failed once, with one
// black click-through panel per display ordered directly below its spotlight.
//
// Files: the refresh and its gates (+Refresh), the deferred work and the
// Mission Control gate (+Timers), the per-display panel pass (+Panels), the
// dock-swipe tap (+GestureTap) and the brightness writes (+Brightness).
// Main thread, except restoreBrightness.

#include "Kestrune/Overlays/DimPanel.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Overlays/LimelightFocus.hpp"
#include "KestruneRules/Overlays/LimelightFocusScope.hpp"
#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Graphics/EventTaps.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

class ConfigStore;
class Settings;
class ProcessContext;
struct DisplayInfo;

class LimelightController : public std::enable_shared_from_this<LimelightController> {
public:
    /// The panel's alpha at full intensity.
    static constexpr double dimFactor = 0.92;
    /// Deferred refresh delays: a quiet point, and a desktop transition's end.
    static constexpr double quietDelay = 0.4;
    static constexpr double transitionDelay = 2.5;
    static constexpr double overviewSwipeDelay = 0.6;
    static constexpr double rememberDelay = 0.3;
    static constexpr double fadeInSeconds = 0.1;
    /// Focus that covers less of its display than this (square points) lights nothing there.
    static constexpr double minimumOverlap = 1000;
    static constexpr const char* rememberedIntensityKey = "limelightLastIntensity";

    using Selection = LimelightFocus::Selection;
    using Candidates = std::pair<std::set<LimelightFocus::Context>, std::vector<LimelightFocus::Window>>;

    /// What a caller knows of the focused window. Without an element the
    /// controller asks Accessibility for the frontmost application's focused
    /// window; with one, that window has focus (a missing frame is read).
    struct FocusHint {
        std::optional<WindowNumber> windowID;
        std::optional<AXElement> element;
        /// Top-left global.
        std::optional<Rect> frame;
        friend bool operator==(const FocusHint&, const FocusHint&) = default;
    };
    /// The hint most callers pass: ask Accessibility.
    static std::optional<FocusHint> askAccessibility() { return FocusHint{}; }

    /// Reads "KESTRUNE_LIMELIGHT_FAIL_ZERO_ONCE" for `forceZeroFailureOnce`.
    explicit LimelightController(ProcessContext& context);
    ~LimelightController();
    LimelightController(const LimelightController&) = delete;
    LimelightController& operator=(const LimelightController&) = delete;

    // ---- Refresh and settings (+Refresh).
    /// Re-applies every setting, then refreshes clearing when nothing is focused.
    void applyConfiguration(bool rememberIntensity);
    /// One full refresh; no hint: nothing has focus.
    void refresh(const std::optional<FocusHint>& hint, bool clearIfUnfocused);
    /// Drops every dim: panels hidden, dimmed windows back at 0. Float scrims stay.
    void clearAll();
    /// "limelight.intensity" when it is explicitly a number above 0; else none.
    std::optional<double> explicitIntensity() const;
    /// min(intensity, 1) × 0.92 for an explicit number, else 0; no lower clamp.
    double configuredDimLevel() const;
    /// Dims by window-list brightness: asked for, available, never failed.
    bool brightnessMethodActive() const;
    const Selection& effectiveSelection() const { return effectiveSelection_; }
    /// A selection its owner decided, carried out by the panel pass at once.
    void setEffectiveSelection(Selection selection);
    /// The window number of the display's visible dim panel; none when it has none.
    std::optional<WindowNumber> dimPanelWindowNumber(const std::string& displayUUID);

    // ---- Deferred work and gates (+Timers).
    /// A refresh 0.4 s later (2.5 s while a transition is in flight); the last call wins.
    void scheduleRefresh();
    void setMissionControlOpen(bool open);
    /// Ends a quiet wait once a focused window exists.
    void resumeAfterQuiet();
    /// Drops anchors whose windows went away.
    void pruneAnchors();
    /// A window closed or released: forgotten everywhere, its brightness reset.
    void forgetWindow(WindowNumber window);
    /// A window came back under a new number.
    void rekeyWindow(WindowNumber from, WindowNumber to);
    /// A Mission Control swipe: the dim drops now and comes back 0.6 s after the last event.
    void beginOverviewSwipe();

    // ---- The dock-swipe tap (+GestureTap).
    /// Starts, restarts or stops the tap to match the settings and callbacks.
    void updateNavTap();
    /// The tap's handler: (event type, event). Never changes or drops the event.
    void handleNavTapEvent(std::uint32_t type, const Event& event);
    bool navTapRunning() const { return navTap.has_value(); }

    // ---- Callbacks the shell assigns; a missing one counts as no answer.
    std::function<void(std::int64_t, std::int64_t)> onDesktopGesture;
    std::function<void(std::uint16_t, std::uint64_t)> onDesktopKey;
    /// The raw phase of a Mission Control swipe (1 began, 8 ended).
    std::function<void(std::int64_t)> onOverviewSwipePhase;
    std::function<bool()> isCanvasPanActive;
    /// Whether limelight is on, after each configuration.
    std::function<void(bool)> onActiveChanged;
    /// After every refresh and clear, unless Mission Control is open or its swipe pending.
    std::function<void()> onAppearanceChanged;
    std::function<bool()> canRefreshAfterAnchorLoss;
    /// The current user desktop of each display and the windows on them that may take the spotlight.
    std::function<Candidates()> focusCandidates;
    /// Takes down the dimming of floating windows.
    std::function<void()> tearDownFloatScrims;

    // ---- State.
    bool missionControlOpen = false;
    bool suppressedUntilQuiet = false;
    bool transitionInFlight = false;
    bool mcSwipePending = false;
    /// Tiling is off: limelight stays cleared.
    bool suspended = false;
    bool anchorRefreshNeeded = false;
    bool anchorRefreshQueued = false;
    std::uint64_t nilFocusToken = 0;
    std::uint64_t rememberToken = 0;
    std::uint64_t quietToken = 0;
    std::uint64_t mcSwipeToken = 0;
    std::optional<LimelightFocus::Focus> lastLiveSpotlight;
    LimelightFocus::History focusHistory;
    std::optional<TapId> navTap;
    bool navTapKeys = false;

    // ---- The per-display panels (+Panels), by display UUID.
    std::map<std::string, std::unique_ptr<DimPanel>> panels;
    std::map<std::string, std::uint64_t> panelSpaceID;
    std::map<std::string, double> panelAppliedAlpha;
    /// Top-left global.
    std::map<std::string, Rect> panelAppliedFrameCG;
    std::map<std::string, WindowNumber> lastSandwichedWindowID;
    /// One panel per dimmed display, below its spotlight or in front of all.
    void panelPass(std::span<const DisplayInfo> displays, const std::set<LimelightFocus::Context>& contexts,
                   const Selection& selection, const std::optional<std::string>& restackDisplayUUID, double alpha);
    /// Orders every visible panel out; the panels and what they were given stay.
    void hideAllPanels();

    // ---- The brightness method's writes (+Brightness).
    /// Restores the windows dark that should not be and dims the candidates
    /// that are not highlighted (at a changed level, all of them again),
    /// each recorded and persisted before it is written. False when a live
    /// window refused or the ledger could not be stored: the dimmed windows
    /// are restored and `brightnessFailed` is set for good. While the
    /// process is exiting it writes nothing and answers true.
    bool applyBrightness(std::span<const LimelightFocus::Window> candidates, const std::set<WindowNumber>& highlighted,
                         float level);
    /// Every window the ledger believes dark back to 0; those that refuse stay recorded.
    void restoreDimmedWindows();
    /// A recorded window is reset and leaves the ledger once settled.
    void resetForgottenBrightness(WindowNumber window);
    bool recoverAtLaunch();
    bool restoreRecordedBrightness(bool waitForLock, bool markExiting);
    /// Any thread; see BrightnessLedgerStore::restoreBrightness.
    static bool restoreBrightness(ProcessContext& context);

    /// One window-server call for `windows`, each at its level from
    /// `levels` (0 when it has none); false when `forced`, without the
    /// brightness function or windows, or when the call does not answer 0.
    static bool writeWindowBrightness(ProcessContext& context, std::span<const WindowNumber> windows,
                                      const std::map<WindowNumber, float>& levels, bool forced);
    /// The same with every level 0.
    static bool resetWindowBrightness(ProcessContext& context, std::span<const WindowNumber> windows,
                                      bool forced = false);
    /// The window server's list for just this window: empty is gone; no
    /// answer counts as still listed.
    static bool windowStillListed(ProcessContext& context, WindowNumber window);
    /// Whether the window server has the window-list brightness function.
    static bool brightnessAvailable(ProcessContext& context);
    /// Window numbers as log lines write them: "[4, 7, 9]".
    static std::string windowListText(std::span<const WindowNumber> windows);

    /// The level last written by the brightness method; 0 with nothing dimmed.
    float brightnessLevel = 0;
    /// A write or the ledger's persist failed since the process started: the
    /// backdrop from then on. Never cleared.
    bool brightnessFailed = false;
    /// The next restore with something recorded has its zero writes refused, once.
    bool forceZeroFailureOnce = false;

private:
    struct FoundFocus {
        std::optional<WindowNumber> windowID;
        std::optional<Pid> pid;
        Rect frame;
    };
    /// A refresh up to its end, wherever it stops; `refresh` then reports the appearance.
    void refreshUntilStop(const std::optional<FocusHint>& hint, bool clearIfUnfocused);
    std::optional<FoundFocus> findFocus(const std::optional<FocusHint>& hint);
    /// The frontmost application's focused window, as Accessibility reports it.
    bool accessibilityHasFocusedWindow();
    LimelightFocus::Focus buildFocus(const FoundFocus& found, std::span<const DisplayInfo> displays,
                                     const Candidates& candidates);
    std::set<std::string> excludedDisplays(std::span<const DisplayInfo> displays) const;
    LimelightFocusScope focusScope() const;
    void appearanceChanged();
    void scheduleNilFocusCheck();
    void requestAnchorRefresh();
    void rememberIntensity(double intensity);
    void startNavTap(bool keys);
    void stopNavTap();
    /// Drops a display's panel and what it was given.
    void removePanel(const std::string& uuid);
    std::weak_ptr<LimelightController> weakSelf() { return weak_from_this(); }
    bool probeEnabled() const;

    ProcessContext& context_;
    ConfigStore& store_;
    std::unique_ptr<Settings> settings_;
    Selection effectiveSelection_;
};

}  // namespace kestrune
