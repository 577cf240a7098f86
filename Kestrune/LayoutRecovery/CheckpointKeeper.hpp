#pragma once

// Keeps the session's layout checkpoint in step with the screen: captures of
// live canvases, user edits and moves recorded into it, the Mission Control
// drag, the holds other features ask about, the periodic update, the read-back
// checks, the freezes that topology changes cause and the recovery pass.
//
// Holds no state of its own: it works on the manager's `recovery` state and on
// the checkpoint of `sessionLayout()`, mutated in place. Main thread only.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Lanes/LaneBoardRecord.hpp"
#include "KestruneRules/Lanes/LaneID.hpp"
#include "KestruneRules/Recovery/LayoutRecovery.hpp"
#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrune {

class Canvas;
class ManagedWindow;
class WindowManager;

class CheckpointKeeper {
public:
    /// A release this far from the press counts as a drag.
    static constexpr double missionControlDragTravel = 3;
    /// A noted user move waits this long for its window to arrive.
    static constexpr double userMoveSeconds = 10;
    /// A restored Strip keeps focus reports off it this long after arriving.
    static constexpr double arrivalFocusSeconds = 2;
    /// A user navigation is confirmed only while younger than this.
    static constexpr double navigationSeconds = 2;
    /// Read-back frames agree within this many points per component.
    static constexpr double readBackTolerance = 1.0;

    explicit CheckpointKeeper(WindowManager& manager) : manager_(manager) {}

    // Capture (CheckpointKeeper+Capture).
    /// How a capture fills each window's reference: a fresh token where its
    /// record has none (`create`), the record's own (`reuse`), or none at all
    /// (`omit`: an edit's snapshots are only compared, and the merge reads no
    /// reference). `adopt` is `create` leaving empty the reference of a window
    /// whose record has one, for the update that replaces that record to take
    /// it over instead of copying it.
    enum class References { create, reuse, omit, adopt };
    std::optional<LayoutRecovery::Canvas> capture(const Canvas& canvas, bool withReferences);
    std::optional<LayoutRecovery::Canvas> capture(const Canvas& canvas, References references);
    static std::optional<std::vector<LaneBoardRecord::Stack>> stacks(const Canvas& canvas, const LaneID& lane);
    static LaneBoardRecord::Lane lane(const LaneID& lane, const Canvas& canvas);
    /// The same of the strip's members already gathered, in canvas order.
    static LaneBoardRecord::Lane lane(const LaneID& lane, const Canvas& canvas, const Canvas::WindowList& members);
    static std::optional<LaneBoardRecord::Stack> stack(const std::vector<WindowNumber>& members,
                                                       const Canvas& canvas);

    // Edits and user moves (CheckpointKeeper+Edits).
    std::vector<LayoutRecovery::Canvas> beginEdit();
    void endEdit(const std::vector<LayoutRecovery::Canvas>& before);
    void noteMove(WindowNumber window, SpaceId space);
    void confirmUserMoves();
    void dropMove(WindowNumber window, SpaceId space);
    bool confirmedOnDesktop(WindowNumber window, SpaceId space);
    /// Windows let go of (the rules ignore them now, say) leave the checkpoint.
    void forgetReleased(const std::set<WindowNumber>& windows);

    // Window drags inside Mission Control (CheckpointKeeper+MissionControl).
    void notePress(Point point);
    void missionControlChanged(bool open);
    std::optional<std::pair<WindowNumber, LayoutRecovery::Desktop>> moveAfterMissionControl(
        WindowNumber window, const std::set<SpaceId>& before);

    // Holds (CheckpointKeeper+Holds).
    bool holdsWindow(const std::string& displayUUID, std::optional<WindowNumber> window);
    bool arrivalFocusHolds(WindowNumber window, Pid pid, std::optional<double> since, double now);

    // The periodic update (CheckpointKeeper+Update).
    void update(const Canvas& canvas);

    // Read-back checks (CheckpointKeeper+ReadBack).
    bool readBackPlacement(const ManagedWindow& window, const std::map<WindowNumber, Rect>& written,
                           std::map<WindowNumber, Rect>& expected, std::map<WindowNumber, Rect>& hostFrames,
                           const LayoutRecovery::Desktop& desktop);
    static std::optional<std::string> stripDisagreement(const LaneBoardRecord::Lane& strip,
                                                        const std::set<WindowNumber>& confirmed, const Canvas& canvas);
    static bool groupDisagrees(WindowNumber window, const std::string& group, const std::set<WindowNumber>& confirmed,
                               const Canvas& canvas);
    bool identityMatches(const AXElement& element, const LayoutRecovery::Window& window);

    // Freezes and the recovery pass (CheckpointKeeper+Freeze).
    void freeze(bool event, std::string_view reason);
    void freezeSession(std::string_view reason);
    void clearProgress();
    void runPass();
    void confirmCurrentDesktops();
    void reportFailure(const std::string& scope, const std::string& reason);

    // Verification (CheckpointKeeper+Verify).
    void verify();
    /// Saved Desktop key -> the live Desktop it corresponds to, for every
    /// recorded canvas; a removed Desktop is never matched to a survivor.
    std::map<std::string, LayoutRecovery::Desktop> matchCanvases();
    std::map<std::string, LayoutRecovery::Desktop> match(const std::vector<LayoutRecovery::Desktop>& saved,
                                                         const std::vector<LayoutRecovery::Desktop>& current);

    // The restorable form and the release (CheckpointKeeper+Release).
    LayoutRecovery::Canvas restorable(const LayoutRecovery::Canvas& saved, const Canvas& live);
    void release(const std::string& key, std::uint64_t generation, const std::string& reason);

    // The full restore (CheckpointKeeper+Restore) and the seating of returning windows (CheckpointKeeper+Seating).
    void restore(const LayoutRecovery::Canvas& saved, Canvas& live, const std::set<WindowNumber>& notSeated);
    /// After a full restore, the window the user types into, when it is tiled
    /// on the canvas, stays its focused window.
    void keepSystemFocus(Canvas& live);
    void seat(const LayoutRecovery::Canvas& saved, Canvas& live, const std::set<WindowNumber>& confirmed,
              const std::map<WindowNumber, bool>& visibility);
    /// A window that holds the keyboard and has just joined the shown strip
    /// had its focus report while it was in no strip (its application shown
    /// again by a raise, say): the strip's focus follows it as after any
    /// unheard focus change.
    void followKeyboardInto(const Canvas& live, const std::set<WindowNumber>& tiledBefore);

    // Current Desktops and the switch notes (CheckpointKeeper+CurrentDesktop).
    void recoverCurrentDesktops(const std::vector<LayoutRecovery::Desktop>& desktops,
                                const std::set<std::string>& uncertain);
    void noteDesktopSwitch(const std::string& display, SpaceId target);
    void noteUserNavigation(const std::string& display);
    void clearSystemSwitch(const std::string& display);

    // What scrolling, adoption and hosting ask (CheckpointKeeper+Hooks).
    void noteScroll(const Canvas& canvas);
    bool placesWindow(const std::string& display, SpaceId space, WindowNumber window);
    /// Ascending, each once: the host-all pass merges it into what it holds.
    std::vector<WindowNumber> placedElsewhere(const Canvas& canvas);

    /// Two switches per Desktop key by verification, three per display by the current-Desktop step.
    static constexpr std::int64_t visitLimit = 2;
    static constexpr std::int64_t currentSwitchLimit = 3;
    /// No switch this soon after one landed.
    static constexpr double landingSeconds = 0.5;
    /// A floating window written back suppresses its echo this long.
    static constexpr double floatEchoSeconds = 0.35;
    /// The focus follow of a window that joined a shown strip comes this soon.
    static constexpr double keyboardFollowDelay = 0.05;

private:
    LayoutRecovery::Checkpoint& checkpoint();
    double uptime();
    bool windowGone(WindowNumber window);
    /// The live canvas of a recorded Desktop, when the manager has one.
    const Canvas* liveCanvas(const LayoutRecovery::Desktop& desktop) const;
    void endGestures();
    /// An empty record block for a capture to fill, one kept when there is one.
    static std::vector<LayoutRecovery::Window> windowBlock();
    /// Keeps the block of records done with (they go now) for a later capture.
    static void spare(std::vector<LayoutRecovery::Window>&& block);
    /// One frozen Desktop's turn in a pass; false when the pass ends.
    bool verifyDesktop(const std::string& key, const LayoutRecovery::Desktop& target,
                       const SpacesService::RecoveryObservation& observation, std::uint64_t generation);

    WindowManager& manager_;
};

}  // namespace kestrune
