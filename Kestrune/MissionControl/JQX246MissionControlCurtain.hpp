#pragma once

// A Mission Control curtain: the generation it serves and the state of its
// plates and covers as the tile-hosting side drives them (begin, prepare,
// entry fade, exit cover, selection roll-back, exit fade, clean-up, pending
// plates). The panels, screenshots and the curtain Space are not made yet:
// each operation keeps its state change and its log line, and stands for the
// displays it would cover by their count. Main thread.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Queue/Task.hpp"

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
    /// One display as an attempt saw it.
    struct DisplaySnapshot {
        std::string uuid;
        DisplayId displayID = 0;
        Rect frame;
        Rect visibleFrame;
        friend bool operator==(const DisplaySnapshot&, const DisplaySnapshot&) = default;
    };
    /// How long the entry and exit fades take.
    static constexpr double fadeSeconds = 0.3;
    /// How long a freshly raised exit cover counts as still painting.
    static constexpr double exitCoverPaintSeconds = 0.016;

    JQX246MissionControlCurtain();
    ~JQX246MissionControlCurtain();
    JQX246MissionControlCurtain(const JQX246MissionControlCurtain&) = delete;
    JQX246MissionControlCurtain& operator=(const JQX246MissionControlCurtain&) = delete;

    /// The generation served now; none when idle.
    std::optional<std::uint64_t> generation;
    /// The latest attempt's generation, kept after it ends.
    std::optional<std::uint64_t> lastAttemptGeneration;
    /// The displays of that attempt; none until its preparation saw them.
    std::optional<std::vector<DisplaySnapshot>> lastAttemptSnapshots;
    std::optional<Mode> attemptMode;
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
    /// The native arrangement was logged for this generation.
    bool arrangementLogged = false;
    /// Set while pending plates are up (0 until the curtain makes Spaces).
    std::optional<std::uint64_t> pendingSpace;
    /// The covers up, one per display.
    std::size_t covers = 0;
    /// The pending plates up, one per display.
    std::size_t pendingPlates = 0;

    /// Claims an idle curtain for `generation` (also the last attempt, whose
    /// snapshots and arrangement flag are forgotten); false, changing
    /// nothing, while it serves one.
    bool begin(std::uint64_t generation);
    /// Puts the covers up for the generation after one main-queue turn;
    /// true when they are up and `stillValid` holds. Without Screen
    /// Recording: "JQX246-MC curtain skipped: Screen Recording permission
    /// unavailable", pending plates dropped, the generation released. A
    /// returning preparation starts with the exit cover up.
    Task<bool> prepare(ProcessContext& context, std::uint64_t generation, std::vector<DisplayInfo> displays,
                       std::set<WindowNumber> windows, bool screenRecordingGranted, bool returning,
                       std::optional<Mode> mode, std::function<bool()> stillValid);
    /// The last attempt is `generation` and saw no displays or these ones.
    bool lastAttemptMatches(std::uint64_t generation, const std::vector<DisplayInfo>& displays) const;
    /// Pending plates on every display, only while the curtain is idle with none up.
    void showPendingPlates(const std::vector<DisplayInfo>& displays);
    void clearPendingPlates();
    /// Fades the covers of the owning generation out; the entry fade then counts as finished.
    void beginFade(ProcessContext& context, std::uint64_t generation);
    /// Raises the exit cover when the owning generation's entry fade finished,
    /// none is up, covers and snapshots exist and the shield's presence in the
    /// on-screen list equals `requireShield`.
    bool beginExitCover(ProcessContext& context, std::uint64_t generation, bool requireShield);
    /// Settles a provisional exit cover (see the caller's selection tokens).
    void rollBackSelectionCover(ProcessContext& context, std::uint64_t generation, std::uint64_t token,
                                bool keepIfOpaque);
    /// Fades the exit cover out; its end cleans the generation up.
    void beginExitFade(ProcessContext& context, std::uint64_t generation);
    /// Ends the generation when it is `generation` (or always, forced):
    /// covers, cover flags and the provisional token go.
    void cleanUp(ProcessContext& context, std::optional<std::uint64_t> generation, bool force);
    /// Once per generation: the on-screen frames of these windows, one line each.
    void logNativeArrangementFirstRead(ProcessContext& context, std::uint64_t generation,
                                       std::vector<WindowNumber> windowIDs);

private:
    /// Deferred work holds this weakly and stops once the curtain is gone.
    std::shared_ptr<bool> alive_;
    /// Changes at each clean-up, so that a fade begun for an earlier use of
    /// the same generation number never lands on a later one.
    std::uint64_t epoch_ = 0;
};

}  // namespace kestrune
