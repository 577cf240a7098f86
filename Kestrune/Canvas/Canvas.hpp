#pragma once

// The layout model of one desktop on one display: its managed windows in strip
// order and every side table kept about their arrangement. A passive model: it
// calls no platform and moves no window; the layout engine reads and packs it.
//
// Side tables key windows by their window-server number, never by record, so a
// window that left the canvas leaves only plain entries behind; normalization
// and removal prune them. Operations report no errors: ids that mean nothing
// are ignored.

#include "Kestrune/Canvas/StackFrame.hpp"
#include "Kestrune/ManagedWindow/ManagedWindow.hpp"
#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "KestruneRules/Groups/GroupBoard.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"
#include "KestruneRules/Identity/UUID.hpp"
#include "KestruneRules/Lanes/LaneID.hpp"
#include "KestruneRules/Lanes/LaneNameSource.hpp"
#include "KestruneRules/Stack/StackEdit.hpp"
#include "KestruneRules/Stack/StackID.hpp"
#include "KestruneRules/Strip/Axis.hpp"
#include "KestruneRules/Strip/CenteringMode.hpp"
#include "KestruneRules/Strip/SoloWidth.hpp"
#include "KestruneRules/Strip/StripLayout.hpp"
#include "KestruneRules/Strip/StripSelection.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace kestrune {

class Canvas {
public:
    using WindowID = std::uint32_t;
    using WindowRef = std::shared_ptr<ManagedWindow>;
    using WindowList = std::vector<WindowRef>;
    using WindowSet = std::set<WindowID>;

    // ---- Data model.

    explicit Canvas(SpaceKey key);
    // A canvas has identity: features share the one object, nothing copies it.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    SpaceKey key;
    /// Every managed window of the desktop in strip order; lanes one after another.
    WindowList windows;
    bool recoveryMetadataRestored = false;
    WindowSet recoverySeatedWindows;
    /// The single strip's offset while lanes are off.
    double storedScrollOffset = 0;
    /// Into the tiled list; readers clamp it.
    std::int64_t focusedIndex = 0;
    bool lanesEnabled = false;
    std::vector<LaneID> laneOrder;
    std::map<WindowID, LaneID> laneOf;
    std::map<LaneID, std::string> laneNames;
    std::map<LaneID, LaneNameSource> laneNameSources;
    std::map<LaneID, double> laneScroll;
    std::map<LaneID, CenteringMode> laneCentering;
    std::optional<StripLayout::Configuration> appliedLayoutConfiguration;
    std::map<LaneID, WindowID> laneSelected;
    std::map<LaneID, WindowSet> laneHeld;
    std::map<LaneID, double> laneHeight;
    std::map<LaneID, double> laneSavedHeight;
    WindowSet pendingRehome;
    double verticalOffset = 0;
    std::optional<double> laneHeightDragOffset;
    StackEdit::StackMap stackOf;
    std::map<StackID, double> stackScroll;
    std::map<StackID, double> stackWidth;
    std::map<WindowID, double> stackFraction;
    std::map<WindowID, std::optional<double>> stackSavedFraction;
    std::map<StackID, WindowID> stackSelected;
    std::optional<WindowID> stackRevealed;
    std::optional<StackID> stackManualRevealOwner;
    std::map<StackID, StackFrame> stackFrames;
    std::map<WindowID, double> stackHomeX;
    std::set<StackID> stackAnnounced;
    WindowGroups::GroupMap groupOf;
    /// Only a hint: see activeLane().
    LaneID storedActiveLane = LaneID::defaultLane();
    std::map<LaneID, SoloWidth::Latch> soloLatch;
    WindowSet soloStretched;
    StripSelection selection;
    /// The single strip's held set while lanes are off.
    std::optional<WindowSet> storedHeldGroup;
    std::map<WindowID, double> retiredHolds;
    std::optional<Axis> lastAxis;
    std::optional<double> lastReconciledAt;
    std::optional<double> firstReconciledAt;
    WindowSet prewarmRetainedWindows;

    /// The tiled windows in window order: the list `focusedIndex` indexes.
    WindowList tiledWindows() const;
    WindowList floatingWindows() const;
    bool containsWindow(WindowID id) const;
    /// Null when nothing is tiled.
    WindowRef focusedWindow() const;
    /// The active strip's offset.
    double scrollOffset() const;
    void setScrollOffset(double offset);
    LaneID activeLane() const;
    LaneID lane(WindowID id) const;
    void recordFocusSelection();
    /// The focus and the selections recordFocusSelection moves with it.
    struct FocusMark {
        std::optional<WindowID> focused;
        LaneID activeLane;
        std::map<LaneID, WindowID> laneSelected;
        std::map<StackID, WindowID> stackSelected;
        friend bool operator==(const FocusMark&, const FocusMark&) = default;
    };
    FocusMark focusMark() const;
    /// Puts a mark's focus back; nothing when its window is no longer tiled here.
    void restoreFocus(const FocusMark& mark);
    void confirmSoloLatches();

    // ---- Strip, lane, stack and group views.

    /// A strip of the canvas and where it starts in the tiled list.
    struct Strip {
        WindowList windows;
        std::int64_t startIndex = 0;
    };

    WindowList windowsInStack(const StackID& stack) const;
    WindowList windowsInLane(const LaneID& lane) const;
    /// Like windowsInLane, but every arranged window: hidden ones keep their lane.
    WindowList laneMembers(const LaneID& lane) const;
    std::vector<LaneID> occupiedLanes() const;
    StackEdit::Columns columns(const LaneID& lane) const;
    /// Whether a window of the lane, of any kind, has a stack: without one
    /// every column of the lane is a single window.
    bool laneHasStacked(const LaneID& lane) const;
    std::int64_t laneStartIndex(const LaneID& lane) const;
    Strip stripContaining(WindowID id) const;
    /// Compared by identity of the record, not by window id.
    std::optional<std::int64_t> tiledIndex(const WindowRef& window) const;
    /// The active strip with each stack collapsed to one member. `configuration`
    /// is the current layout configuration: its inner gap and visibility floor
    /// decide which stack member is seen.
    WindowList navigationOrder(const StripLayout::Configuration& configuration) const;
    WindowRef stackArrivalMember(const StackID& stack, std::span<const WindowRef> members,
                                 const StripLayout::Configuration& configuration) const;
    void revealFocusedStackMember(std::optional<WindowID> previous);
    WindowList groupMembers(WindowID id) const;
    void removeFromGroups(const WindowSet& ids, bool keepGroups);
    GroupBoard groupBoard() const;
    void applyGroupBoard(const GroupBoard& board);

    // ---- Arrangement normalization.

    void normalizeArrangement();
    /// Normalizes and keeps what normalization read of the board it left;
    /// with `reuse`, a board still as the last one left it is handed on as
    /// it is: normalizing a normal board without stacks or groups changes
    /// nothing. A scroll tick and the reconcile's closing step reuse; a full
    /// pass does not.
    void normalizeArrangementFor(bool reuse);
    void seatLaneArrivals(const WindowSet& excluding);
    void normalizeStacks();
    void unifyStackWidths();
    void refocus(std::optional<WindowID> id);

    // ---- Lanes off and held sets.

    /// The active strip's held group.
    std::optional<WindowSet> heldGroup() const;
    /// Whether the window's stack head is in any held group, of any lane.
    bool isHeld(WindowID id) const;
    /// Drops every held group holding the window or its stack head, whole, and its retired width.
    void releaseHold(WindowID id);
    /// Folds every lane into one strip: the active lane's offset, hold and solo
    /// latch carry over, other lanes' holds retire, lane and stack tables empty.
    void disableLanes();
    void clearSoloStretch(const LaneID& lane);

    // ---- Column edits.

    /// A source of fresh UUIDs, for new stack ids.
    using MakeUUID = std::function<UUID()>;
    /// Writes a new column arrangement of one strip (the lane's; the whole
    /// tiled list with lanes off): stacks, holds, retained stack members,
    /// window order and groups follow, and focus stays on its window.
    /// `joining` is the window stacked onto a neighbour; `grouping` marks a
    /// merge of several columns into one stack.
    void applyColumns(const StackEdit::Columns& columns, const LaneID& lane, std::optional<WindowID> joining,
                      bool grouping, const MakeUUID& newID);

    // ---- Window removal and re-keying.

    /// Takes every record with this id off the canvas; focus stays on its
    /// window, or on the one that takes the removed one's place.
    void removeWindow(WindowID id);
    /// After windows left: focus back on `focusedID` while it is still tiled.
    void refocusAfterRemoval(std::optional<WindowID> focusedID);
    /// Forgets the id in the tables that would keep it alive; stack and lane
    /// memory is left to the next normalization.
    void dropWindowReferences(WindowID id, bool keepGroups);
    /// Moves the side-table entries of a window that came back under a new number.
    void reKeyWindow(WindowID from, WindowID to);
    /// Moves everything keyed by a lane to a new id; nothing when the new id is taken.
    void renameLane(const LaneID& from, const LaneID& to);

private:
    bool hasLane(const LaneID& lane) const;
    /// `activeLane` when it is one the canvas holds (the focused window's,
    /// most often), without a copy; none when another answer is needed.
    const LaneID* activeLaneHeld() const;
    /// The focused window's entry in `windows`, without a copy of its reference.
    const WindowRef* focusedEntry() const;

    /// What normalization reads of a board with lanes on and no stack or group.
    struct NormalForm {
        struct Member {
            const ManagedWindow* window = nullptr;
            WindowID id = 0;
            bool floating = false;
            bool minimized = false;
            bool hiddenByApp = false;
            bool suspended = false;
            friend bool operator==(const Member&, const Member&) = default;
        };
        std::vector<Member> members;
        std::vector<std::pair<WindowID, LaneID>> laneOf;
        std::vector<LaneID> laneOrder;
        std::vector<std::pair<LaneID, WindowID>> laneSelected;
        /// The lanes each lane-keyed table holds, one table after another.
        std::vector<LaneID> laneKeys;
        WindowSet recoverySeated;
        std::int64_t focusedIndex = 0;
        LaneID storedActiveLane;
    };
    /// The form of a board just normalized; none when normalizing it again could change it.
    std::optional<NormalForm> normalForm() const;
    bool matches(const NormalForm& form) const;

    std::optional<NormalForm> keptNormalForm_;
};

}  // namespace kestrune
