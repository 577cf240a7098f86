#pragma once

// A Mission Control curtain: the generation it serves, the plates and covers
// that hide a hand-over of tiled windows, the private Space they live in, and
// the tasks that take them down, as the tile-hosting side drives them (begin,
// prepare, entry fade, exit cover, selection roll-back, exit fade, clean-up,
// pending plates). Every operation naming a generation acts only for the one
// served; work started for it checks again after every suspension. Deferred
// work holds the curtain weakly. Main thread.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/MissionControl/CurtainStatusBox.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Queue/Task.hpp"
#include "Platform/Workspace/Image.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

class ProcessContext;
class ProcessEnvironment;
class UserDefaults;
class UserDefaultsSuites;
class CurtainPanel;

class JQX246MissionControlCurtain {
public:
    /// The developer's Mission Control probe: "KESTRUNE_JQX246_MC_PROBE" is
    /// exactly "1", read at every call.
    static bool probeEnabled(const ProcessEnvironment& environment);
    /// The fixture windows of "KESTRUNE_JQX246_FIXTURE_IDS": four decimal
    /// numbers, comma-separated, that must be the built-in four; empty otherwise.
    static std::set<WindowNumber> parseFixtureIDs(std::string_view text);
    static constexpr std::uint32_t builtInFixtures[4] = {46001, 46002, 46003, 46004};
    /// With the probe on, the suite named by "KESTRUNE_JQX246_STATE_DOMAIN"
    /// that keeps a probe run's remembered state apart from the user's; none
    /// with the probe off, the name unset or empty, or a suite the platform
    /// refuses. Read at every call.
    static std::shared_ptr<UserDefaults> stateDefaults(const ProcessEnvironment& environment,
                                                       UserDefaultsSuites& suites);

    /// The overview kind an attempt expects.
    enum class Mode { missionControl, appExpose };
    /// Why a preparation gave up; its text is the case name.
    enum class CaptureFailure { displayMissing, stale, spaceRefused, panelRefused };
    static const char* text(CaptureFailure failure);

    /// One display as an attempt saw it; frames compare exactly.
    struct DisplaySnapshot {
        std::string uuid;
        DisplayId displayID = 0;
        SpaceId spaceID = 0;
        Rect frame;
        Rect visibleFrame;
        double scale = 1;
        friend bool operator==(const DisplaySnapshot&, const DisplaySnapshot&) = default;
    };
    /// A status plate over one display.
    struct Plate {
        std::string uuid;
        /// The display's full frame.
        Rect frame;
        /// The display's current Space when the attempt began.
        SpaceId spaceID = 0;
        std::shared_ptr<CurtainPanel> panel;
        WindowNumber windowID = 0;
    };
    /// A frozen screenshot of one display with the status box; its status
    /// label is the panel's box.
    struct Cover {
        std::string displayUUID;
        std::shared_ptr<CurtainPanel> panel;
        WindowNumber windowID = 0;
    };
    /// A plate put up before any generation, on one display.
    struct PendingPlate {
        std::string uuid;
        /// The display's full frame.
        Rect frame;
        std::shared_ptr<CurtainPanel> panel;
        WindowNumber windowID = 0;
    };
    /// A panel made for a plate or a cover, with its window number.
    struct MadePanel {
        std::shared_ptr<CurtainPanel> panel;
        WindowNumber windowID = 0;
    };

    /// How long the entry and exit fades take.
    static constexpr double fadeSeconds = 0.3;
    /// How long a freshly raised exit cover counts as still painting, and
    /// how long fresh covers are given to be painted.
    static constexpr double exitCoverPaintSeconds = 0.016;
    /// How long anything of a generation, or pending plates, may stay up.
    static constexpr double watchdogSeconds = 5;
    /// How often the plates' displays are checked for a ready overview.
    static constexpr double readinessPollSeconds = 0.05;
    /// The status texts.
    static constexpr const char* openingText = "Opening macOS window view…";
    static constexpr const char* missionControlText = "Activating Mission Control…";
    static constexpr const char* appExposeText = "Activating App Exposé…";
    static constexpr const char* returningText = "Returning to desktop…";
    /// The status box's height and widest width.
    static constexpr double boxHeight = 128;
    static constexpr double boxMaxWidth = 440;
    /// The level key of every plate and cover: the highest.
    static constexpr std::int32_t panelLevelKey = 14;
    /// Stationary, out of the cycle, beside full-screen windows; not on every Space.
    static constexpr std::uint32_t panelCollection = 336;

    JQX246MissionControlCurtain();
    ~JQX246MissionControlCurtain();
    JQX246MissionControlCurtain(const JQX246MissionControlCurtain&) = delete;
    JQX246MissionControlCurtain& operator=(const JQX246MissionControlCurtain&) = delete;

    /// The generation served now; none when idle.
    std::optional<std::uint64_t> generation;
    /// The latest attempt's generation, kept after it ends.
    std::optional<std::uint64_t> lastAttemptGeneration;
    /// The displays of that attempt; none until every one of them had a current Space.
    std::optional<std::vector<DisplaySnapshot>> lastAttemptSnapshots;
    /// The curtain Space of the generation and its name.
    std::optional<SpaceId> space;
    std::optional<std::string> spaceName;
    std::vector<Cover> covers;
    std::vector<Plate> plates;
    std::optional<Mode> attemptMode;
    std::optional<Task<>> readinessTask;
    /// Window numbers of the plates whose fade-out began.
    std::set<WindowNumber> fadingPlates;
    /// A cover fade (entry or exit) runs.
    bool fadeStarted = false;
    /// The entry fade of this generation completed.
    bool entryFadeFinished = false;
    /// The covers are up as exit cover.
    bool exitCoverOpaque = false;
    /// The exit cover went up less than 16 ms ago.
    bool exitCoverPaintPending = false;
    /// The token of an exit cover raised for a click that may be rolled back.
    std::optional<std::uint64_t> provisionalSelectionToken;
    /// Selection tokens are drawn from it; never reset.
    std::uint64_t selectionToken = 0;
    std::optional<Task<>> cleanupTask;
    /// The native arrangement was logged for this generation.
    bool arrangementLogged = false;
    /// The Space of the pending plates, set while they are up, and its name.
    std::optional<SpaceId> pendingSpace;
    std::optional<std::string> pendingSpaceName;
    std::vector<PendingPlate> pendingPlates;
    std::optional<Task<>> pendingWatchdog;

    /// Claims an idle curtain for `generation` (also the last attempt, whose
    /// snapshots and arrangement flag are forgotten); false, changing
    /// nothing, while it serves one.
    bool begin(std::uint64_t generation);
    /// Readies the curtain for the generation: plates in a curtain Space
    /// (pending ones adopted when they stand on the same displays), then a
    /// cover of a fresh screenshot over each display, all opaque; true when
    /// it is ready. Without Screen Recording ("JQX246-MC curtain skipped:
    /// Screen Recording permission unavailable") or a snapshot for every
    /// display, pending plates are dropped and the generation released; any
    /// other failure logs its fallback reason and cleans up. A returning
    /// preparation starts with the exit cover up.
    Task<bool> prepare(ProcessContext& context, std::uint64_t generation, std::vector<DisplayInfo> displays,
                       std::set<WindowNumber> windows, bool screenRecordingGranted, bool returning,
                       std::optional<Mode> mode, std::function<bool()> isWanted);

    // --- Pending plates (+PendingPlates).
    /// A name for a curtain Space: the bundle identifier, ".mc-curtain." and a fresh UUID.
    static std::string newSpaceName(ProcessContext& context);
    /// One "Opening macOS window view…" plate a display in a Space of their
    /// own, only while the curtain is idle with no Space and none up; true
    /// when they are up. A failure leaves nothing behind. Gone by force 5 s
    /// later unless adopted.
    bool showPendingPlates(ProcessContext& context, const std::vector<DisplayInfo>& displays);
    /// The pending plates and their Space gone.
    void clearPendingPlates(ProcessContext& context);
    /// The pending plates and their Space become the generation's, retitled
    /// `status`, when they stand on exactly the snapshots' displays; the Space
    /// adopted, or none.
    std::optional<SpaceId> adoptPendingPlates(ProcessContext& context, const std::vector<DisplaySnapshot>& snapshots,
                                              const std::string& status);

    // --- Fades, plate readiness and the watchdog (+Fades).
    /// Fades the covers of the generation out over 0.3 s; then each plate
    /// fades once its display's overview is ready.
    void beginFade(ProcessContext& context, std::uint64_t generation);
    /// The readiness loop over the plates left (without any, the watchdog goes).
    void startPlateReadiness(ProcessContext& context, std::uint64_t generation);
    /// 5 s from now, unless armed already: the curtain uncovered by force.
    void armCleanupWatchdog(ProcessContext& context, std::uint64_t generation);
    /// One round of the readiness loop: the overview's groups read once, and
    /// each waiting plate whose display shows it ready begins to fade; false
    /// when no plate waits.
    bool readinessRound(ProcessContext& context, std::uint64_t generation, std::optional<Mode> expecting);
    /// A plate's fade ended: it goes (unless the exit cover is up).
    void finishPlateFade(ProcessContext& context, std::uint64_t generation, WindowNumber plate);

    // --- Exit cover, roll-back and exit fade (+ExitCover).
    /// Raises the exit cover when the owning generation's entry fade finished,
    /// none is up, covers exist, the attempt's displays still hold and the
    /// shield's presence in the on-screen list equals `requireShield`.
    bool beginExitCover(ProcessContext& context, std::uint64_t generation, bool requireShield);
    /// Settles a provisional exit cover (see the caller's selection tokens).
    void rollBackSelectionCover(ProcessContext& context, std::uint64_t generation, std::uint64_t token,
                                bool keepIfOpaque);
    /// Fades the exit cover out; its end cleans the generation up.
    void beginExitFade(ProcessContext& context, std::uint64_t generation);
    /// Once per generation: the on-screen frames of these windows, one line each.
    void logNativeArrangementFirstRead(ProcessContext& context, std::uint64_t generation,
                                       std::vector<WindowNumber> windowIDs);

    // --- Status panels (+StatusPanels).
    /// The box's width on a display this wide: 48 points less, at most 440, at least 1.
    static double boxWidth(double displayWidth);
    /// Semibold 32 when the text fits `width` − 32 at that size, else semibold
    /// 30 under the same test, else medium 28.
    static CurtainStatusBox::Font statusFont(const TextSystem& text, const std::string& status, double width);
    /// A status label retitled, in the font for the width it has.
    static void retitle(ProcessContext& context, CurtainPanel& panel, const std::string& status, double width);
    /// A plate of the status box centred on the display (`screenFrame`
    /// bottom-left), ordered in; none when it got no window number (it is
    /// then ordered out and closed).
    static std::optional<MadePanel> makePlatePanel(ProcessContext& context, const std::string& status,
                                                   const Rect& screenFrame, double displayWidth);
    /// A cover of the screenshot with the status box centred on it, over
    /// the display at alpha 0 and ordered in; its window number may be 0
    /// (the caller then orders it out).
    static MadePanel makeCoverPanel(ProcessContext& context, const std::string& status, const Image& image,
                                    const Rect& snapshotFrame, const Rect& screenFrame);

    // --- Display snapshots (+Snapshots).
    /// One per display with a current Space, in order, with its screen's scale.
    static std::vector<DisplaySnapshot> makeSnapshots(ProcessContext& context, const std::vector<DisplayInfo>& displays);
    /// The snapshotted displays are all still there and look the same.
    static bool snapshotsStillValid(ProcessContext& context, const std::vector<DisplaySnapshot>& snapshots);
    /// The last attempt is `generation`, and either recorded no snapshots or
    /// recorded exactly these displays, which still look the same.
    bool lastAttemptMatches(ProcessContext& context, std::uint64_t generation,
                            const std::vector<DisplayInfo>& displays) const;

    // --- Tear-down (+CleanUp).
    /// Ends the generation when it is `generation` (or any, forced: forced
    /// calls pass 0): tasks cancelled, covers and plates out of the screen and
    /// the curtain Space, plates closed, the Space destroyed and checked gone.
    void cleanUp(ProcessContext& context, std::uint64_t generation, bool force);
    /// Takes these plates (already out of `plates`) off the screen and the Space and closes them.
    void dismissPlates(ProcessContext& context, const std::vector<Plate>& gone);
    /// Stops the readiness task and dismisses every plate.
    void dismissAllPlates(ProcessContext& context);

private:
    /// Removes one window from the curtain Space.
    static void removeFromSpace(ProcessContext& context, WindowNumber window, SpaceId space);
    /// Destroys a curtain Space and looks its name up: whether it is surely gone.
    static bool destroyConfirmed(ProcessContext& context, SpaceId space, const std::optional<std::string>& name);
    /// Moves a panel's window into `space` and reads it back: exactly there.
    static bool moveIntoSpace(ProcessContext& context, WindowNumber window, SpaceId space);
    /// The steps of a preparation that can fail: false with the reason set
    /// (left empty once the curtain is gone).
    Task<bool> prepareSteps(ProcessContext& context, std::uint64_t generation, std::vector<DisplayInfo> displays,
                            std::vector<DisplaySnapshot> snapshots, std::string status, bool returning,
                            std::function<bool()> isWanted, std::string* reason);
    Task<> readinessLoop(ProcessContext& context, std::uint64_t generation);

    /// Deferred work holds this weakly and stops once the curtain is gone.
    std::shared_ptr<bool> alive_;
    /// Changes at each clean-up, so that a fade begun for an earlier use of
    /// the same generation number never lands on a later one.
    std::uint64_t epoch_ = 0;
};

}  // namespace kestrune
