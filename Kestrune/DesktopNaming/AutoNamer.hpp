#pragma once

// The manager's naming runs: one desktop at a time, its windows' evidence is
// gathered on the main thread a window per turn, the rules decide off the
// main thread (they probe folders other programs named, so a slow disk must
// not stall the program: after 2 s the rules decide without the disk), and
// the result goes to the names store as an automatic name, or as a
// suggestion when the user asked. The on-device model may name the desktop
// instead of the rules' activity name and describes it; its answers are
// applied only while the run that asked is still the desktop's latest.
//
// Owned by the window manager; its tasks hold the manager weakly. Main thread.

#include "Kestrune/WindowManager/WindowManagerRecords.hpp"
#include "KestruneRules/DesktopNaming/DesktopNameDecision.hpp"
#include "KestruneRules/DesktopNaming/RememberedProject.hpp"
#include "KestruneRules/DesktopNaming/WindowSignal.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Queue/Task.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

class ProcessContext;
class WindowManager;

class AutoNamer {
public:
    struct HarvestInput {
        std::int64_t signature = 0;
        /// System uptime when the request was accepted.
        double at = 0;
        bool explicit_ = false;
        friend bool operator==(const HarvestInput&, const HarvestInput&) = default;
    };
    /// What the rules decided for one run: `derive`'s and `autoName`'s answers.
    struct Decisions {
        DesktopNameDecision derived;
        DesktopNameDecision autoNamed;
        friend bool operator==(const Decisions&, const Decisions&) = default;
    };

    /// An unchanged desktop is named at most once in this time.
    static constexpr double requestInterval = 2.0;
    /// The rules' disk probing is given up after this long.
    static constexpr double diskProbeLimit = 2.0;
    /// Applications whose windows are read like a browser's.
    static constexpr std::array<std::string_view, 5> webContentBundleIDs{
        "com.linear", "notion.id", "com.notion.id", "com.electron.realworld", "com.height.app"};

    explicit AutoNamer(WindowManager& manager) : manager_(manager) {}
    AutoNamer(const AutoNamer&) = delete;
    AutoNamer& operator=(const AutoNamer&) = delete;
    /// Running naming tasks are cancelled: their manager is gone.
    ~AutoNamer();

    /// The evidence signature of the last run applied, per desktop.
    std::map<SpaceId, std::int64_t> lastAutoNameSignature;
    std::map<SpaceId, Task<>> autoNameHarvestTasks;
    std::map<SpaceId, HarvestInput> autoNameHarvestInputs;
    /// Each bundle's declared category type, the empty text included.
    std::map<std::string, std::string> appCategoryUTICache;
    /// The project each desktop was last named after by the rules.
    std::map<SpaceId, RememberedProject> desktopProject;

    /// Starts a run for the desktop unless an equal one is running or ran
    /// less than 2 s ago; an explicit request replaces an automatic run.
    void requestAutoName(SpaceId space, bool explicitRequest);
    /// The automatic pass over the current desktops while automatic naming
    /// is on; else the automatic names and the state nobody asked for go.
    void autoNameAllDesktops();
    /// Desktops with any naming state kept here or a description.
    std::set<SpaceId> desktopsWithState() const;
    /// Everything kept for a desktop that is gone, its automatic name too.
    void forgetDesktop(SpaceId space);
    /// An empty text counts as none; nothing happens when it is unchanged.
    void setDesktopSummary(const std::optional<std::string>& summary, SpaceId space);
    /// Writes one decided name (controls dropped) unless the stored one makes it redundant.
    void storeAutoName(std::string_view name, const std::string& reason, SpaceId space, bool explicitRequest);
    /// The bundle's "LSApplicationCategoryType", read once per bundle identifier.
    std::optional<std::string> applicationCategoryType(const RunningApp& app);
    /// The rules' answers for the records, then what follows from them.
    void applyAutoName(SpaceId space, const std::vector<WindowSignal>& signals, std::int64_t signature,
                       bool explicitRequest, const Decisions& decisions);

    /// A window's evidence as far as it is had without waiting; a browser's
    /// or web-content application's window with an element still has its
    /// page to read.
    struct HarvestStart {
        WindowSignal signal;
        bool readsPage = false;
    };

    /// One window's evidence; none when a browser's page could not be read.
    /// `uti`: the application's declared category type.
    static Task<std::optional<WindowSignal>> harvestWindowSignal(ProcessContext& context, SwitcherWindow window,
                                                                 std::optional<std::string> uti);
    /// The harvest up to the page: all of it for most windows, in the
    /// naming run's own turn (no task of its own, the window not copied).
    static HarvestStart startHarvest(ProcessContext& context, const SwitcherWindow& window,
                                     const std::optional<std::string>& uti);
    /// The started evidence with the page's address and tabs; none when the
    /// page could not be read.
    static Task<std::optional<WindowSignal>> readPage(ProcessContext& context, AXElement window, WindowSignal signal);
    /// `derive` and `autoName` with a disk probe on the background executor;
    /// past the limit, by the records alone and with a log line.
    static Task<Decisions> decide(ProcessContext& context, SpaceId space, std::vector<WindowSignal> signals);
    /// Both decisions with no folder a project.
    static Decisions decideWithoutDisk(const std::vector<WindowSignal>& signals, const std::string& home);

private:
    struct DecisionRace;
    static Task<> naming(std::weak_ptr<WindowManager> weak, SpaceId space, DesktopContent content,
                         bool explicitRequest, std::int64_t contentSignature);
    static Task<> modelNaming(std::weak_ptr<WindowManager> weak, SpaceId space, std::string prompt,
                              std::set<std::string> appNames, DesktopNameDecision fallback, std::int64_t signature,
                              bool explicitRequest);
    static Task<> describing(std::weak_ptr<WindowManager> weak, SpaceId space, std::string prompt,
                             std::int64_t signature, bool explicitRequest);
    /// The rule-named desktop's description from the model, else none.
    void describe(SpaceId space, const std::vector<WindowSignal>& signals, const std::string& name,
                  std::int64_t signature, bool explicitRequest);
    /// "desktops.auto-name": on only when explicitly true.
    bool autoNamingOn() const;
    /// Model naming on, macOS 26 or later and the model available.
    bool modelUsable() const;
    /// An explicit input still describes the desktop's current content.
    bool isExplicitInputCurrent(SpaceId space, const HarvestInput& input) const;
    /// The run of the desktop is still the one that carries `signature`.
    bool isLatest(SpaceId space, std::int64_t signature) const;

    WindowManager& manager_;
};

}  // namespace kestrune
