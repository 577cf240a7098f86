/*
 * Derives strips, lanes, stacks and groups on demand by joining the window order with the side
 * tables laneOf, stackOf and groupOf. The window lists keep the order of `windows`; lane and stack
 * views take tiled windows, while laneMembers takes arranged ones. navigationOrder builds on them
 * and asks stackArrivalMember which window stands for a stack. A few methods write:
 * revealFocusedStackMember marks a stack member, removeFromGroups edits the group table, and
 * applyGroupBoard writes a board's order, lanes and focus back.
 */
#include "Kestrune/Canvas/Canvas.hpp"

#include "Kestrune/Canvas/WindowClass.hpp"
#include "KestruneRules/Stack/StackLayout.hpp"
#include "KestruneRules/Strip/StripReorder.hpp"

#include <algorithm>

namespace kestrune {

namespace {

template <typename Predicate>
Canvas::WindowList filtered(const Canvas::WindowList& windows, Predicate keep) {
    Canvas::WindowList result;
    for (const auto& w : windows) {
        if (keep(*w)) result.push_back(w);
    }
    return result;
}

std::vector<Canvas::WindowID> idsOf(const Canvas::WindowList& windows) {
    std::vector<Canvas::WindowID> ids;
    ids.reserve(windows.size());
    for (const auto& w : windows) ids.push_back(w->windowID);
    return ids;
}

}  // namespace

Canvas::WindowList Canvas::windowsInStack(const StackID& stack) const {
    return filtered(windows, [&](const ManagedWindow& w) {
        if (!WindowClass::tiled(w)) return false;
        const auto found = stackOf.find(w.windowID);
        return found != stackOf.end() && found->second == stack;
    });
}

// A tiled window with no entry in laneOf is in no lane here, although lane() answers the default
// lane for it.
Canvas::WindowList Canvas::windowsInLane(const LaneID& lane) const {
    return filtered(windows, [&](const ManagedWindow& w) {
        if (!WindowClass::tiled(w)) return false;
        const auto found = laneOf.find(w.windowID);
        return found != laneOf.end() && found->second == lane;
    });
}

Canvas::WindowList Canvas::laneMembers(const LaneID& lane) const {
    return filtered(windows, [&](const ManagedWindow& w) {
        if (!WindowClass::arranged(w)) return false;
        const auto found = laneOf.find(w.windowID);
        return found != laneOf.end() && found->second == lane;
    });
}

// The result follows laneOrder, so a lane that windows name but laneOrder lacks is left out.
std::vector<LaneID> Canvas::occupiedLanes() const {
    // One pass over the windows, not one per lane.
    std::set<LaneID> tiledLanes;
    // A strip's windows follow one another: only a change of lane is looked up.
    const LaneID* last = nullptr;
    for (const auto& w : windows) {
        if (!WindowClass::tiled(*w)) continue;
        const auto found = laneOf.find(w->windowID);
        // For lanes A A B B A this inserts A, B and A again; the set absorbs the repeat, so
        // windows out of lane order cost time, not correctness. `last` may point into laneOf
        // because nothing here changes that map.
        if (found == laneOf.end() || (last && *last == found->second)) continue;
        tiledLanes.insert(found->second);
        last = &found->second;
    }
    std::vector<LaneID> occupied;
    for (const LaneID& lane : laneOrder) {
        if (tiledLanes.contains(lane)) occupied.push_back(lane);
    }
    return occupied;
}

StackEdit::Columns Canvas::columns(const LaneID& lane) const {
    const WindowList strip = lanesEnabled ? windowsInLane(lane) : tiledWindows();
    return StackEdit::columns(idsOf(strip), stackOf);
}

bool Canvas::laneHasStacked(const LaneID& lane) const {
    // Stacks are few: their table is walked, not the windows.
    return std::any_of(stackOf.begin(), stackOf.end(), [&](const auto& entry) {
        const auto found = laneOf.find(entry.first);
        return found != laneOf.end() && found->second == lane;
    });
}

// For tiled windows in lanes A, A, B, lane B starts at 2. A lane without a tiled window gets 3,
// one past the end, and with fewer than two lanes the answer is 0 for any lane.
std::int64_t Canvas::laneStartIndex(const LaneID& lane) const {
    if (!lanesEnabled || laneOrder.size() < 2) return 0;
    const WindowList tiled = tiledWindows();
    for (std::size_t i = 0; i < tiled.size(); ++i) {
        const auto found = laneOf.find(tiled[i]->windowID);
        if (found != laneOf.end() && found->second == lane) return static_cast<std::int64_t>(i);
    }
    return static_cast<std::int64_t>(tiled.size());
}

// A window without a lane gets the whole tiled list, starting at 0. The id itself is not checked
// for being tiled, so the strip returned may not contain it.
Canvas::Strip Canvas::stripContaining(WindowID id) const {
    if (lanesEnabled && laneOrder.size() >= 2) {
        if (const auto found = laneOf.find(id); found != laneOf.end()) {
            return Strip{windowsInLane(found->second), laneStartIndex(found->second)};
        }
    }
    return Strip{tiledWindows(), 0};
}

std::optional<std::int64_t> Canvas::tiledIndex(const WindowRef& window) const {
    std::int64_t index = 0;
    for (const auto& w : windows) {
        if (!WindowClass::tiled(*w)) continue;
        if (w == window) return index;
        ++index;
    }
    return std::nullopt;
}

// With strip a, s1, s2, b and s1, s2 in one stack, focus on s2 gives a, s2, b. With focus outside
// the stack stackArrivalMember chooses, and the first member stands in when it returns null.
Canvas::WindowList Canvas::navigationOrder(const StripLayout::Configuration& configuration) const {
    const bool severalLanes = lanesEnabled && laneOrder.size() >= 2;
    WindowList base = severalLanes ? windowsInLane(activeLane()) : tiledWindows();
    if (!lanesEnabled || stackOf.empty()) return base;

    std::map<StackID, WindowList> stacks;
    for (const auto& w : base) {
        if (const auto stack = stackOf.find(w->windowID); stack != stackOf.end()) stacks[stack->second].push_back(w);
    }
    const WindowRef focused = focusedWindow();
    std::set<StackID> seen;
    WindowList order;
    for (const auto& w : base) {
        const auto stack = stackOf.find(w->windowID);
        if (stack == stackOf.end()) {
            order.push_back(w);
            continue;
        }
        // The stack takes the place of its first member; insert reports false for the later ones,
        // which are skipped.
        if (!seen.insert(stack->second).second) continue;
        const WindowList& members = stacks.at(stack->second);
        WindowRef chosen;
        if (focused && std::find(members.begin(), members.end(), focused) != members.end()) {
            chosen = focused;
        } else if (WindowRef arrival = stackArrivalMember(stack->second, members, configuration)) {
            chosen = std::move(arrival);
        } else {
            chosen = members.front();
        }
        order.push_back(std::move(chosen));
    }
    return order;
}

Canvas::WindowRef Canvas::stackArrivalMember(const StackID& stack, std::span<const WindowRef> members,
                                             const StripLayout::Configuration& configuration) const {
    // A position within `members`, not a window id; it stays empty when the remembered window is
    // not among them.
    std::optional<std::int64_t> remembered;
    if (const auto selected = stackSelected.find(stack); selected != stackSelected.end()) {
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (members[i]->windowID == selected->second) {
                remembered = static_cast<std::int64_t>(i);
                break;
            }
        }
    }
    const auto frame = stackFrames.find(stack);
    // A frame from before members joined or left is stale: only the memory decides then.
    if (frame != stackFrames.end() && frame->second.heights.size() == members.size()) {
        const StackFrame& f = frame->second;
        const std::int64_t index = StackLayout::arrivalChild(remembered, f.heights, f.offset, f.viewport.height(),
                                                             configuration.innerGap, configuration.minVisibleMain);
        // The answer is checked before it is used as an index; null lets navigationOrder fall back
        // to the first member.
        if (index < 0 || index >= static_cast<std::int64_t>(members.size())) return nullptr;
        return members[static_cast<std::size_t>(index)];
    }
    if (!remembered) return nullptr;
    return members[static_cast<std::size_t>(*remembered)];
}

void Canvas::revealFocusedStackMember(std::optional<WindowID> previous) {
    if (!lanesEnabled || stackOf.empty()) return;
    const WindowRef focused = focusedWindow();
    if (!focused) return;
    const auto stack = stackOf.find(focused->windowID);
    if (stack == stackOf.end()) return;
    // Moving within one stack leaves the current reveal alone; arriving from another stack, from
    // an unstacked window or with no previous window sets it anew.
    if (previous) {
        const auto previousStack = stackOf.find(*previous);
        if (previousStack != stackOf.end() && previousStack->second == stack->second) return;
    }
    stackRevealed = focused->windowID;
    stackManualRevealOwner.reset();
}

Canvas::WindowList Canvas::groupMembers(WindowID id) const {
    const auto group = groupOf.find(id);
    if (group == groupOf.end()) return {};
    WindowSet present;
    for (const auto& w : windows) present.insert(w->windowID);
    if (!WindowGroups::liveMembers(groupOf, present).contains(id)) return {};
    return filtered(windows, [&](const ManagedWindow& w) {
        const auto found = groupOf.find(w.windowID);
        return found != groupOf.end() && found->second == group->second;
    });
}

void Canvas::removeFromGroups(const WindowSet& ids, bool keepGroups) {
    WindowGroups::GroupMap reduced = WindowGroups::removing(ids, groupOf);
    // Runs for both modes: a window that `removing` drops from the groups, whether or not it is in
    // `ids`, loses its solo stretch. With keepGroups, though, only `ids` leave groupOf, and the
    // others keep their entries.
    for (const auto& entry : groupOf) {
        if (!reduced.contains(entry.first)) soloStretched.erase(entry.first);
    }
    if (!keepGroups) {
        groupOf = std::move(reduced);
        return;
    }
    for (WindowID id : ids) groupOf.erase(id);
}

// Windows that are neither tiled nor suspended still appear in `backing`, so the board's order
// covers the whole canvas. Focus is passed as an id, since a position would not survive
// reordering.
GroupBoard Canvas::groupBoard() const {
    std::vector<WindowID> backing;
    std::set<WindowID> managed;
    std::set<WindowID> suspended;
    backing.reserve(windows.size());
    for (const auto& w : windows) {
        backing.push_back(w->windowID);
        if (WindowClass::tiled(*w)) managed.insert(w->windowID);
        if (WindowClass::suspended(*w)) suspended.insert(w->windowID);
    }
    std::optional<WindowID> focused;
    if (const WindowRef f = focusedWindow()) focused = f->windowID;
    return GroupBoard(std::move(backing), std::move(managed), std::move(suspended), laneOf, groupOf, focused);
}

void Canvas::applyGroupBoard(const GroupBoard& board) {
    windows = StripReorder::applyOrder(
        windows, [](const WindowRef& w) { return w->windowID; }, [](const WindowRef&) { return true; },
        board.backing);
    // Order and lanes go in before the focus: recordFocusSelection resolves focusedIndex through
    // `windows` and reads laneOf, so stale ones would record the wrong window or lane.
    laneOf = board.laneOf;
    const std::optional<std::size_t> index = board.focusedIndex();
    if (index && static_cast<std::int64_t>(*index) != focusedIndex) {
        focusedIndex = static_cast<std::int64_t>(*index);
        recordFocusSelection();
    }
}

}  // namespace kestrune
