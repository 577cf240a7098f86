#pragma once

// The limelight, as far as tile hosting reads it so far: the configured dim
// level, the selection its owner sets (the displays being dimmed and the
// windows kept bright), and one dim panel per dimmed display, ordered front
// while the display is dimmed; and its brightness method's writes
// (LimelightController+Brightness.cpp): dims recorded in the process's
// brightness ledger before they are written, restores, launch recovery.
// Main thread, except restoreBrightness.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Overlays/LimelightFocus.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Panels/Panels.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

class ConfigStore;
class ProcessContext;

class LimelightController {
public:
    /// The panel's alpha at full intensity.
    static constexpr double dimFactor = 0.92;

    struct Selection {
        /// Display UUIDs being dimmed.
        std::set<std::string> dimmedDisplays;
        /// Windows kept bright.
        std::set<WindowNumber> highlighted;
        friend bool operator==(const Selection&, const Selection&) = default;
    };

    /// Reads "KESTRUNE_LIMELIGHT_FAIL_ZERO_ONCE" for `forceZeroFailureOnce`.
    explicit LimelightController(ProcessContext& context);
    ~LimelightController();
    LimelightController(const LimelightController&) = delete;
    LimelightController& operator=(const LimelightController&) = delete;

    /// "limelight.intensity" capped at 1, times 0.92; 0 when unset (or not a
    /// positive finite number).
    double configuredDimLevel() const;
    /// Dims by window-list brightness in place of panels; never until that method comes.
    bool usesBrightnessMethod() const { return false; }

    const Selection& effectiveSelection() const { return selection_; }
    /// Orders a display's panel front when it becomes dimmed and out when it no longer is.
    void setEffectiveSelection(Selection selection);
    /// The window number of the display's visible dim panel; none when it has none.
    std::optional<WindowNumber> dimPanelWindowNumber(const std::string& displayUUID);

    /// The bottom-left frame of a display's panel; a zero frame without one.
    std::function<std::optional<Rect>(const std::string&)> displayFrame;
    /// Fired when the limelight's appearance changes.
    std::function<void()> onAppearanceChanged;
    /// Called with the raw phase of a Mission Control swipe (1 began, 8 ended).
    std::function<void(std::int64_t)> onOverviewSwipePhase;
    /// Takes down the dimming of floating windows; set by the floats' wiring.
    std::function<void()> tearDownFloatScrims;

    /// The limelight started or stopped dimming.
    std::function<void()> onActiveChanged;
    /// Whether focus may be re-resolved after the anchor window went; false without an owner.
    std::function<bool()> canRefreshAfterAnchorLoss;
    /// The contexts of the user desktops shown and the windows on them that
    /// may take the highlight, in order.
    std::function<std::pair<std::set<LimelightFocus::Context>, std::vector<LimelightFocus::Window>>()> focusCandidates;

    /// A desktop gesture of the limelight's tap (its two raw values).
    std::function<void(std::int64_t, std::int64_t)> onDesktopGesture;
    /// A key press the limelight's tap saw (key code, modifier flags).
    std::function<void(std::uint16_t, std::uint64_t)> onDesktopKey;
    /// A canvas pan is running.
    std::function<bool()> isCanvasPanActive;
    /// Re-evaluates whether the tap must run; counted until the tap comes.
    void updateGestureTap() { ++gestureTapUpdates; }
    std::size_t gestureTapUpdates = 0;

    /// Set while tiling is off.
    bool suspended = false;
    /// Mission Control shows: the dimming waits until it closes.
    bool missionControlOpen = false;
    void setMissionControlOpen(bool open) { missionControlOpen = open; }
    /// Forgets the focus and repaints without dimming: drops the selection.
    void resetSpotlight() {
        ++spotlightResets;
        setEffectiveSelection({});
    }
    /// Re-applies the settings; counted until the dimming comes.
    void applyConfiguration(bool force) {
        if (force) ++forcedConfigurations;
    }
    std::size_t spotlightResets = 0;
    std::size_t forcedConfigurations = 0;

    // ---- The brightness method's writes (LimelightController+Brightness.cpp).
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
    /// A window closed or released: a recorded one is reset and leaves the ledger once settled.
    void forgetWindow(WindowNumber window);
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
    ProcessContext& context_;
    ConfigStore& store_;
    Panels& panels_;
    Selection selection_;
    /// Each display's panel, by UUID, once made.
    std::map<std::string, PanelId> displayPanels_;
};

}  // namespace kestrune
