/*
 * Brings the lane, stack and group tables back into agreement with `windows`, then puts `windows`
 * in the order those tables imply. The pass drops stale entries, seats windows that have no lane,
 * settles the stacks and groups, reorders, and finds the focused window again. Each stage relies
 * on the one before, so stacks are settled only once lanes are final. For plain boards a snapshot
 * of the last result is kept, and normalizeArrangementFor can skip the pass while the board still
 * matches it.
 */
#include "Kestrune/Canvas/Canvas.hpp"

#include "Kestrune/Canvas/WindowClass.hpp"
#include "KestruneRules/Strip/StripReorder.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

// `keep` says what stays, the reverse of the test erase_if takes.
template <typename Map, typename Keep>
void pruneMap(Map& map, Keep keep) {
    std::erase_if(map, [&](const auto& entry) { return !keep(entry); });
}

// Sorted for inIDs, so the order of the windows is lost; a caller that needs that order has to
// collect it separately.
template <class Take>
std::vector<Canvas::WindowID> arrangementIDs(const Canvas::WindowList& windows, Take take) {
    std::vector<Canvas::WindowID> ids;
    ids.reserve(windows.size());
    for (const auto& w : windows)
        if (take(*w)) ids.push_back(w->windowID);
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool inIDs(const std::vector<Canvas::WindowID>& sorted, Canvas::WindowID id) {
    return std::binary_search(sorted.begin(), sorted.end(), id);
}

// A canvas's few lanes, asked about once a window: a short list whose last
// answer is asked first (a strip's windows follow one another) takes no
// node a lane and few comparisons of lane names.
class FewLanes {
public:
    // The largest value of the type, which no index into the list can reach.
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    FewLanes() = default;
    explicit FewLanes(const std::vector<LaneID>& lanes) : lanes_(lanes) {}
    /// The place of the lane's first entry; `none` when absent.
    std::size_t index(const LaneID& lane) const {
        // The bounds test covers an empty list. `last_` starts at 0 and is set only to a first
        // match, so the short cut gives the same place as the full scan even when a lane is listed
        // twice.
        if (last_ < lanes_.size() && lanes_[last_] == lane) return last_;
        for (std::size_t i = 0; i < lanes_.size(); ++i)
            if (lanes_[i] == lane) return last_ = i;
        return none;
    }
    bool contains(const LaneID& lane) const { return index(lane) != none; }
    void insert(const LaneID& lane) {
        if (!contains(lane)) lanes_.push_back(lane);
    }

private:
    std::vector<LaneID> lanes_;
    // Changed even by const lookups, so one object must not be asked from two threads at once.
    mutable std::size_t last_ = 0;
};

}  // namespace

// With lanes off only the recovery set and the groups are brought up to date, and the order is
// left to the group board.
void Canvas::normalizeArrangement() {
    // Runs at every layout pass: nothing to build while no window was seated.
    if (!recoverySeatedWindows.empty()) {
        // A window suspended by native fullscreen keeps its recovery mark; one that is neither
        // that nor tiled loses it.
        WindowSet seatable;
        for (const auto& w : windows) {
            if (WindowClass::tiled(*w) || w->nativeFullscreenSuspended) seatable.insert(w->windowID);
        }
        std::erase_if(recoverySeatedWindows, [&](WindowID id) { return !seatable.contains(id); });
    }

    if (!lanesEnabled) {
        if (!groupOf.empty()) {
            GroupBoard board = groupBoard();
            board.gather();
            applyGroupBoard(board);
        }
        return;
    }

    // The id is kept rather than the index, because the reorder below can move the window.
    std::optional<WindowID> focusedID;
    if (const WindowRef focused = focusedWindow()) focusedID = focused->windowID;

    // Sorted ids, not a set: every pass normalises, most of them more than once.
    const std::vector<WindowID> present = arrangementIDs(windows, [](const ManagedWindow&) { return true; });
    // Copies the lanes as they stand now, so later changes to `laneOrder` do not show in it; new
    // lists are built further down for that reason.
    const FewLanes lanes(laneOrder);
    pruneMap(laneOf, [&](const auto& e) { return inIDs(present, e.first) && lanes.contains(e.second); });

    // Noted before the list is cleared, since a rehome can write a lane that `laneOrder` does not
    // name and so rules out two short cuts below.
    const bool rehoming = !pendingRehome.empty();
    if (const std::vector<LaneID> occupied = pendingRehome.empty() ? std::vector<LaneID>{} : occupiedLanes();
        !occupied.empty()) {
        // The window also leaves its stack, because a stack may not span two lanes. If no lane is
        // occupied the loop is skipped, yet the request is still cleared.
        for (WindowID id : pendingRehome) {
            const auto found = laneOf.find(id);
            if (found == laneOf.end()) continue;
            found->second = occupied.front();
            stackOf.erase(id);
            stackFraction.erase(id);
            stackSavedFraction.erase(id);
        }
    }
    pendingRehome.clear();

    // A lane whose windows are only hidden by their application is still in
    // use. Without a rehome every lane named here is one of laneOrder's: the
    // walk stops once all of those are found.
    std::size_t distinctLanes = 0;
    // Counts a lane only at its first place, so A, B, A gives 2. Counting 3 would keep the early
    // stop below from ever being reached.
    for (std::size_t i = 0; i < laneOrder.size(); ++i)
        if (std::find(laneOrder.begin(), laneOrder.begin() + static_cast<std::ptrdiff_t>(i), laneOrder[i]) ==
            laneOrder.begin() + static_cast<std::ptrdiff_t>(i))
            ++distinctLanes;
    FewLanes used;
    std::size_t usedCount = 0;
    for (const auto& w : windows) {
        // `laneOf` was pruned to the listed lanes, so once that many are found no further one can
        // turn up, unless a rehome wrote another.
        if (!rehoming && usedCount == distinctLanes) break;
        if (!WindowClass::arranged(*w)) continue;
        if (const auto found = laneOf.find(w->windowID); found != laneOf.end() && !used.contains(found->second)) {
            used.insert(found->second);
            ++usedCount;
        }
    }
    // Comparing sizes is enough to notice a change, since the next step only removes.
    const std::size_t lanesBefore = laneOrder.size();
    std::erase_if(laneOrder, [&](const LaneID& lane) { return !used.contains(lane); });

    const FewLanes kept(laneOrder);
    const auto keptLane = [&](const auto& e) { return kept.contains(e.first); };
    // Every lane laneOf names is still kept unless a lane went or a rehome wrote one.
    if (rehoming || laneOrder.size() != lanesBefore)
        pruneMap(laneOf, [&](const auto& e) { return kept.contains(e.second); });
    // Has to follow the pruning of `laneOf`, so that windows whose lane has just gone lose their
    // mark too.
    std::erase_if(recoverySeatedWindows, [&](WindowID id) { return !laneOf.contains(id); });
    pruneMap(laneScroll, keptLane);
    pruneMap(laneCentering, keptLane);
    pruneMap(laneHeld, keptLane);
    pruneMap(laneNames, keptLane);
    pruneMap(laneNameSources, keptLane);
    pruneMap(laneHeight, keptLane);
    pruneMap(laneSavedHeight, keptLane);
    pruneMap(soloLatch, keptLane);
    // The lane being kept is not enough here: the selected window must also still be in that same
    // lane.
    pruneMap(laneSelected, [&](const auto& e) {
        const auto found = laneOf.find(e.second);
        return kept.contains(e.first) && found != laneOf.end() && found->second == e.first;
    });

    // Runs after the pruning, so a window that has just lost its lane is seated again in the same
    // pass.
    seatLaneArrivals({});

    // Checked after the seating, which may have added the lane in question to `laneOrder`.
    if (!hasLane(storedActiveLane)) storedActiveLane = activeLane();

    normalizeStacks();

    // Built after the stacks are settled, so the board sees final lanes and stacks.
    if (!groupOf.empty()) {
        GroupBoard board = groupBoard();
        board.gather();
        applyGroupBoard(board);
    }

    // Lane by lane in laneOrder, each stack together at its first member's
    // place; a lane's members are kept at the place of its first entry.
    const FewLanes ordered(laneOrder);
    // Filled at the place of a lane's first entry, and read back through the same index.
    std::vector<std::vector<WindowID>> membersByLane(laneOrder.size());
    std::vector<WindowID> arrangedOrder;
    arrangedOrder.reserve(windows.size());
    for (const auto& w : windows) {
        if (!WindowClass::arranged(*w)) continue;
        arrangedOrder.push_back(w->windowID);
        if (const auto found = laneOf.find(w->windowID); found != laneOf.end())
            if (const std::size_t at = ordered.index(found->second); at != FewLanes::none)
                membersByLane[at].push_back(w->windowID);
    }
    std::vector<WindowID> target;
    target.reserve(arrangedOrder.size());
    for (const LaneID& lane : laneOrder) {
        const std::vector<WindowID>& members = membersByLane[ordered.index(lane)];
        if (members.empty()) continue;
        // Applied to one lane at a time, so a stack is gathered within its own lane: members 1, 2,
        // 3 with 1 and 3 stacked line up as 1, 3, 2.
        const std::vector<WindowID> lined = StackEdit::contiguous(members, stackOf);
        target.insert(target.end(), lined.begin(), lined.end());
    }
    // A board already in order keeps its list untouched.
    if (arrangedOrder != target) {
        windows = StripReorder::applyOrder(
            windows, [](const WindowRef& w) { return w->windowID; },
            [](const WindowRef& w) { return WindowClass::arranged(*w); }, target);
    }

    refocus(focusedID);
}

namespace {

// Each lane-keyed table normalization prunes, in one order.
template <class Visit>
void eachLaneKeyed(const Canvas& canvas, Visit visit) {
    // normalForm and matches both walk the tables through this function, since the keys of all
    // tables go into one flat list and can be compared only in the same order. `laneSelected` is
    // left out because its values matter too and are compared separately.
    visit(canvas.laneScroll);
    visit(canvas.laneCentering);
    visit(canvas.laneHeld);
    visit(canvas.laneNames);
    visit(canvas.laneNameSources);
    visit(canvas.laneHeight);
    visit(canvas.laneSavedHeight);
    visit(canvas.soloLatch);
}

// Only a board with lanes on and no stack, group or rehome is one that
// normalizing again leaves as it is.
bool normalFormHolds(const Canvas& c) {
    return c.lanesEnabled && c.stackOf.empty() && c.groupOf.empty() && c.pendingRehome.empty() &&
           c.stackScroll.empty() && c.stackWidth.empty() && c.stackFraction.empty() && c.stackSavedFraction.empty() &&
           c.stackSelected.empty() && !c.stackManualRevealOwner;
}

// `pairs` must be in the map's own iteration order, which holds because normalForm copies them
// from the map front to back. The size test keeps `at` within range.
template <class Map, class Pairs>
bool sameEntries(const Map& map, const Pairs& pairs) {
    if (map.size() != pairs.size()) return false;
    auto at = pairs.begin();
    for (const auto& [key, value] : map) {
        if (!(key == at->first) || !(value == at->second)) return false;
        ++at;
    }
    return true;
}

}  // namespace

// Passing false forces the full pass. When the board has no normal form the kept one becomes
// empty, so the next call runs the full pass again.
void Canvas::normalizeArrangementFor(bool reuse) {
    if (reuse && keptNormalForm_ && matches(*keptNormalForm_)) return;
    normalizeArrangement();
    keptNormalForm_ = normalForm();
}

std::optional<Canvas::NormalForm> Canvas::normalForm() const {
    if (!normalFormHolds(*this)) return std::nullopt;
    NormalForm form;
    form.members.reserve(windows.size());
    for (const auto& w : windows) {
        // A window left without a strip is seated by a board this form does not hold.
        if ((WindowClass::tiled(*w) || WindowClass::suspended(*w)) && !laneOf.contains(w->windowID))
            return std::nullopt;
        // The object's address is stored beside its id, so a new object under an old id counts as
        // a change.
        form.members.push_back({w.get(), w->windowID, w->isFloating(), w->minimized, w->hiddenByApp,
                                w->nativeFullscreenSuspended});
    }
    form.laneOf.assign(laneOf.begin(), laneOf.end());
    form.laneOrder = laneOrder;
    form.laneSelected.assign(laneSelected.begin(), laneSelected.end());
    eachLaneKeyed(*this, [&](const auto& table) {
        // Only the keys are kept, since normalizing prunes these tables by key: a new scroll value
        // alone does not call for another pass.
        for (const auto& entry : table) form.laneKeys.push_back(entry.first);
    });
    form.recoverySeated = recoverySeatedWindows;
    form.focusedIndex = focusedIndex;
    form.storedActiveLane = storedActiveLane;
    return form;
}

bool Canvas::matches(const NormalForm& form) const {
    if (!normalFormHolds(*this)) return false;
    if (focusedIndex != form.focusedIndex || !(storedActiveLane == form.storedActiveLane) ||
        laneOrder != form.laneOrder || windows.size() != form.members.size() ||
        recoverySeatedWindows != form.recoverySeated)
        return false;
    // The sizes were compared above, so the index is valid in both lists.
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const ManagedWindow& w = *windows[i];
        if (!(NormalForm::Member{&w, w.windowID, w.isFloating(), w.minimized, w.hiddenByApp,
                                 w.nativeFullscreenSuspended} == form.members[i]))
            return false;
    }
    if (!sameEntries(laneOf, form.laneOf) || !sameEntries(laneSelected, form.laneSelected)) return false;
    // The position runs on across all tables. The final comparison catches keys that have gone:
    // with A and B kept and only A left it ends at 1, not 2.
    std::size_t key = 0;
    bool same = true;
    eachLaneKeyed(*this, [&](const auto& table) {
        for (const auto& entry : table) {
            same = same && key < form.laneKeys.size() && entry.first == form.laneKeys[key];
            ++key;
        }
    });
    return same && key == form.laneKeys.size();
}

// Windows in `excluding` do not count as arrivals, and without arrivals nothing is changed.
void Canvas::seatLaneArrivals(const WindowSet& excluding) {
    // The board's arrivals, looked for before it is built: every pass
    // normalises, and a window without a strip is rare.
    const bool arrivals = std::any_of(windows.begin(), windows.end(), [&](const WindowRef& w) {
        return (WindowClass::tiled(*w) || WindowClass::suspended(*w)) && !laneOf.contains(w->windowID) &&
               !excluding.contains(w->windowID);
    });
    if (!arrivals) return;
    const LaneID lane = activeLane();
    GroupBoard board = groupBoard();
    // The board works on its own lane table, so when it seats nothing the canvas is left as it
    // was.
    if (!board.seatArrivals(lane, excluding)) return;
    if (!hasLane(lane)) laneOrder.push_back(lane);
    // Moved out last, as the board is not used again; of its results only the lane table is taken
    // here.
    laneOf = std::move(board.laneOf);
}

// Expects `laneOf` to be final, because a stack's lane is read from it. Membership is settled
// first, then the tables that hang on it, then the widths.
void Canvas::normalizeStacks() {
    // Without a stack nothing of one stays; most boards have none.
    if (stackOf.empty()) {
        stackScroll.clear();
        stackWidth.clear();
        stackFraction.clear();
        stackSavedFraction.clear();
        stackSelected.clear();
        stackManualRevealOwner.reset();
        return;
    }
    std::vector<WindowID> arrangedOrder;
    arrangedOrder.reserve(windows.size());
    for (const auto& w : windows) {
        if (!WindowClass::arranged(*w)) continue;
        arrangedOrder.push_back(w->windowID);
    }
    // Two lists are needed: the unsorted one decides which member comes first in a stack, the
    // sorted one serves the lookups.
    std::vector<WindowID> arranged = arrangedOrder;
    std::sort(arranged.begin(), arranged.end());
    pruneMap(stackOf, [&](const auto& e) { return inIDs(arranged, e.first); });

    // The first member with a lane fixes its stack's lane; members elsewhere leave.
    std::map<StackID, LaneID> stackLane;
    // With 1 in lane A, 2 in lane B and 3 in lane A, all in one stack, 1 fixes A, 2 leaves and 3
    // stays. A member without a lane neither fixes the stack's lane nor leaves.
    for (WindowID id : arrangedOrder) {
        const auto stack = stackOf.find(id);
        if (stack == stackOf.end()) continue;
        const auto lane = laneOf.find(id);
        if (lane == laneOf.end()) continue;
        const auto [fixed, first] = stackLane.try_emplace(stack->second, lane->second);
        if (!first && fixed->second != lane->second) stackOf.erase(stack);
    }

    // Counted after members of other lanes have left, so a pair split over two lanes is down to
    // one and is dissolved here. The counts are complete before the pruning and do not change
    // during it.
    std::map<StackID, std::size_t> count;
    for (const auto& entry : stackOf) ++count[entry.second];
    pruneMap(stackOf, [&](const auto& e) { return count[e.second] >= 2; });

    std::set<StackID> live;
    for (const auto& entry : stackOf) live.insert(entry.second);
    // Every live stack starts again at 0, so a stack's scroll value does not outlast a pass.
    stackScroll.clear();
    for (const StackID& stack : live) stackScroll.emplace(stack, 0.0);
    pruneMap(stackWidth, [&](const auto& e) { return live.contains(e.first); });
    // Fractions are keyed by window, unlike widths and scroll, which are keyed by stack, so
    // membership is the test here.
    pruneMap(stackFraction, [&](const auto& e) { return stackOf.contains(e.first); });
    pruneMap(stackSavedFraction, [&](const auto& e) { return stackOf.contains(e.first); });
    // The selected window must still be a member of the very stack it is selected for.
    pruneMap(stackSelected, [&](const auto& e) {
        const auto found = stackOf.find(e.second);
        return found != stackOf.end() && found->second == e.first;
    });
    if (stackManualRevealOwner && !live.contains(*stackManualRevealOwner)) stackManualRevealOwner.reset();

    unifyStackWidths();
}

// Only tiled members are compared and resized; a stack with none of them showing keeps its
// recorded width.
void Canvas::unifyStackWidths() {
    std::map<StackID, WindowList> members;
    for (const auto& w : windows) {
        if (!WindowClass::tiled(*w)) continue;
        if (const auto found = stackOf.find(w->windowID); found != stackOf.end()) {
            members[found->second].push_back(w);
        }
    }
    // Differences of up to half a unit count as equal, so small rounding does not pass for a
    // resize.
    const auto differs = [](double a, double b) { return std::abs(a - b) > 0.5; };
    for (const auto& [stack, list] : members) {
        const auto recorded = stackWidth.find(stack);
        // A list exists only once a window has been added, so it has a front. With 800 recorded
        // and members at 800, 950 and 700, the first that differs wins: the base becomes 950 and
        // the other two are set to it.
        double base = recorded != stackWidth.end() ? recorded->second : list.front()->clampedRequestedWidth();
        // A member resized away from the recorded width sets the whole stack's width.
        for (const auto& w : list) {
            const double width = w->clampedRequestedWidth();
            if (differs(width, base)) {
                base = width;
                break;
            }
        }
        // Recorded so that the next pass measures a resize against the width now in use.
        stackWidth[stack] = base;
        for (const auto& w : list) {
            if (differs(w->clampedRequestedWidth(), base)) w->requestedWidth = base;
        }
    }
}

// Counts tiled windows only, as `focusedIndex` does: with 5 tiled, 7 not tiled and 9 tiled, the id
// 9 has index 1. If the id is absent or no longer tiled, the focus index is left alone.
void Canvas::refocus(std::optional<WindowID> id) {
    if (!id) return;
    std::int64_t index = 0;
    for (const auto& w : windows) {
        if (!WindowClass::tiled(*w)) continue;
        if (w->windowID == *id) {
            if (index != focusedIndex) {
                focusedIndex = index;
                recordFocusSelection();
            }
            return;
        }
        ++index;
    }
}

}  // namespace kestrune
