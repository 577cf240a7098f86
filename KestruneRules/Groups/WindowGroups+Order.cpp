/*
 * Computes new window orders that keep groups together, leaving the caller's order untouched. The
 * moves share one path: widen the moved windows to whole groups, let StripReorder place them as a
 * block, then take the block out of any other group it landed inside. Separate passes gather
 * scattered members and put back members that a new order lost. The drag calculation returns an
 * index in the sense that `move` uses.
 */
#include "KestruneRules/Groups/WindowGroups.hpp"
#include "KestruneRules/Strip/StripReorder.hpp"

#include <algorithm>
#include <limits>

namespace kestrune {

namespace {

using Order = WindowGroups::Order;
using WindowSet = WindowGroups::WindowSet;

std::optional<size_t> position(const Order& order, uint32_t window) {
    auto it = std::find(order.begin(), order.end(), window);
    if (it == order.end()) return std::nullopt;
    return static_cast<size_t>(it - order.begin());
}

/// The windows of `order` that are in `set`, in the order's sequence.
Order inOrder(const Order& order, const WindowSet& set) {
    Order result;
    for (uint32_t w : order)
        if (set.contains(w)) result.push_back(w);
    return result;
}

// Overflow needs both operands to have the same sign, so the sign of `b` alone tells which limit
// was passed.
int64_t saturatingAdd(int64_t a, int64_t b) {
    int64_t sum;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

}  // namespace

// Acts only when the windows right before and right after the block share a group, which means
// that the block splits it. The block must already lie in one piece, since its end is taken as its
// start plus its size. For A1 A2 X A3, going forward asks for A1 A2 A3 X and going back for X A1
// A2 A3.
Order WindowGroups::leavingForeignGroup(const Order& order, const Order& block, bool forward,
                                        const GroupMap& groupOf) {
    if (block.empty()) return order;
    auto j = position(order, block.front());
    if (!j || *j == 0) return order;
    size_t n = block.size();
    if (*j + n >= order.size()) return order;
    const GroupID* before = groupIDOf(order[*j - 1], groupOf);
    const GroupID* after = groupIDOf(order[*j + n], groupOf);
    if (!before || !after || *before != *after) return order;
    const GroupID& group = *before;
    // The whole order is scanned, not just the neighbours, so the block clears the group's
    // outermost members.
    std::optional<size_t> first, last;
    for (size_t i = 0; i < order.size(); ++i) {
        const GroupID* g = groupIDOf(order[i], groupOf);
        if (!g || *g != group) continue;
        if (!first) first = i;
        last = i;
    }
    if (forward) {
        if (*last + 1 >= order.size()) return StripReorder::placeBlockBefore<uint32_t>(order, block, std::nullopt);
        return StripReorder::placeBlockBefore<uint32_t>(order, block, order[*last + 1]);
    }
    return StripReorder::placeBlockBefore<uint32_t>(order, block, order[*first]);
}

// The first pass collects each group's members in order; the second emits them all where the first
// member stands and erases the entry, which is how later members are known to be placed. A1 X A2
// B1 becomes A1 A2 X B1.
Order WindowGroups::contiguous(const Order& order, const GroupMap& groupOf) {
    std::map<GroupID, Order> membersOf;
    for (uint32_t w : order)
        if (const GroupID* g = groupIDOf(w, groupOf)) membersOf[*g].push_back(w);
    Order result;
    result.reserve(order.size());
    for (uint32_t w : order) {
        const GroupID* g = groupIDOf(w, groupOf);
        if (!g) {
            result.push_back(w);
            continue;
        }
        auto members = membersOf.find(*g);
        if (members == membersOf.end()) continue;  // placed already
        result.insert(result.end(), members->second.begin(), members->second.end());
        membersOf.erase(members);
    }
    return result;
}

// A lost window returns only beside a member of its group: after the nearest earlier one, else
// before the nearest later one. Lost windows without a group, and groups lost entirely, stay out.
// With A1 A2 A3 before and only A3 passed in, A1 goes before A3 and A2 then goes after A1.
Order WindowGroups::carrying(const Order& newOrder, const Order& before, const GroupMap& groupOf) {
    WindowSet passedIn(newOrder.begin(), newOrder.end());
    Order result = newOrder;
    WindowSet carried;
    for (size_t p = 0; p < before.size(); ++p) {
        uint32_t lost = before[p];
        if (passedIn.contains(lost) || carried.contains(lost)) continue;
        const GroupID* group = groupIDOf(lost, groupOf);
        if (!group) continue;
        if (position(before, lost) != p) continue;  // a repeat of an earlier entry
        auto mate = [&](uint32_t w) {
            const GroupID* g = groupIDOf(w, groupOf);
            return g && *g == *group;
        };
        bool placed = false;
        for (size_t k = p; k-- > 0 && !placed;) {
            if (!mate(before[k])) continue;
            // Looks in `result`, so a member put back earlier in this loop can serve as the anchor
            // for the next.
            if (auto at = position(result, before[k])) {
                result.insert(result.begin() + static_cast<std::ptrdiff_t>(*at) + 1, lost);
                placed = true;
            }
        }
        for (size_t k = p + 1; k < before.size() && !placed; ++k) {
            // Being in `passedIn` guarantees a position in `result`, which is why the lookup below
            // is dereferenced unchecked.
            if (!mate(before[k]) || !passedIn.contains(before[k])) continue;
            auto at = position(result, before[k]);
            result.insert(result.begin() + static_cast<std::ptrdiff_t>(*at), lost);
            placed = true;
        }
        if (placed) carried.insert(lost);
    }
    return result;
}

// The given windows are kept even when `order` lacks them, but group members are added only from
// `order`.
WindowSet WindowGroups::wholeGroups(const WindowSet& windows, const Order& order, const GroupMap& groupOf) {
    std::set<GroupID> groups;
    for (uint32_t w : windows)
        if (const GroupID* g = groupIDOf(w, groupOf)) groups.insert(*g);
    WindowSet result = windows;
    if (groups.empty()) return result;
    for (uint32_t w : order)
        if (const GroupID* g = groupIDOf(w, groupOf); g && groups.contains(*g)) result.insert(w);
    return result;
}

// A selection counts only if it has several windows and the dragged one is among them; otherwise
// the dragged window takes just its own group along. Selected windows outside `order` are dropped,
// except the dragged one.
WindowSet WindowGroups::carried(uint32_t dragged, const WindowSet& selection, const Order& order,
                                const GroupMap& groupOf) {
    if (selection.size() > 1 && selection.contains(dragged)) {
        WindowSet inStrip;
        for (uint32_t w : order)
            if (selection.contains(w)) inStrip.insert(w);
        WindowSet result = wholeGroups(inStrip, order, groupOf);
        result.insert(dragged);
        return result;
    }
    return wholeGroups({dragged}, order, groupOf);
}

// Collects by group, not by adjacency, so scattered members are included. An ungrouped window is
// returned even if `order` lacks it.
Order WindowGroups::run(uint32_t window, const Order& order, const GroupMap& groupOf) {
    const GroupID* group = groupIDOf(window, groupOf);
    if (!group) return {window};
    Order result;
    for (uint32_t w : order)
        if (const GroupID* g = groupIDOf(w, groupOf); g && *g == *group) result.push_back(w);
    return result;
}

// Adjacent columns whose front windows share a group fuse into one unit, and `delta` counts units.
// Stepping A1 by 1 in columns A1, A2, X, Y gives X, A1, A2, Y. There is no result when the window
// is in no column or the unit would stay put or leave the range.
std::optional<WindowGroups::Columns> WindowGroups::step(const Columns& columns, uint32_t window, int64_t delta,
                                                        bool wrap, const GroupMap& groupOf) {
    auto firstGroup = [&](const Column& column) -> const GroupID* {
        return column.empty() ? nullptr : groupIDOf(column.front(), groupOf);
    };
    std::vector<Columns> units;
    for (size_t c = 0; c < columns.size(); ++c) {
        const GroupID* mine = firstGroup(columns[c]);
        const GroupID* previous = c > 0 ? firstGroup(columns[c - 1]) : nullptr;
        if (mine && previous && *mine == *previous)
            units.back().push_back(columns[c]);
        else
            units.push_back({columns[c]});
    }
    std::optional<int64_t> index;
    for (size_t u = 0; u < units.size() && !index; ++u)
        for (const Column& column : units[u])
            if (std::find(column.begin(), column.end(), window) != column.end()) {
                index = static_cast<int64_t>(u);
                break;
            }
    if (!index) return std::nullopt;
    // At least 1, because the window was found in a unit, so the modulo below is defined. With 3
    // units, index 0 and delta -1 wrap to 2.
    const auto n = static_cast<int64_t>(units.size());
    int64_t target;
    if (wrap) {
        // Reduce the step first, so that no sum can overflow.
        target = ((*index + delta % n) % n + n) % n;
    } else if (__builtin_add_overflow(*index, delta, &target)) {
        return std::nullopt;
    }
    if (target < 0 || target >= n || target == *index) return std::nullopt;
    Columns unit = std::move(units[static_cast<size_t>(*index)]);
    // After the erase, inserting at `target` makes that the unit's final index in either
    // direction.
    units.erase(units.begin() + *index);
    units.insert(units.begin() + target, std::move(unit));
    Columns result;
    for (Columns& u : units)
        for (Column& column : u) result.push_back(std::move(column));
    return result;
}

Order WindowGroups::move(const Order& order, int64_t from, int64_t to, const GroupMap& groupOf, bool arrival) {
    if (from < 0 || from >= static_cast<int64_t>(order.size()) || from == to) return order;
    WindowSet moved = wholeGroups({order[static_cast<size_t>(from)]}, order, groupOf);
    // `to` is an index but StripReorder takes a gap. Moving forward must land behind the window at
    // `to`: 1 to 3 uses gap 4, while 3 to 1 uses gap 1.
    int64_t gap = from < to ? saturatingAdd(to, 1) : to;
    Order result = StripReorder::moveBlock(order, moved, gap);
    // An arrival leaves a foreign group at its far end whichever way it moved.
    return leavingForeignGroup(result, inOrder(order, moved), from < to || arrival, groupOf);
}

Order WindowGroups::moveBlock(const Order& order, const WindowSet& members, int64_t gap, const GroupMap& groupOf) {
    WindowSet moved = wholeGroups(members, order, groupOf);
    Order result = StripReorder::moveBlock(order, moved, gap);
    Order block = inOrder(order, moved);
    if (block.empty()) return result;
    // The direction is read from where the block's first window ended up; a block that didn't move
    // counts as going back.
    bool forward = position(result, block.front()) > position(order, block.front());
    return leavingForeignGroup(result, block, forward, groupOf);
}

Order WindowGroups::placeBlock(const Order& order, const Order& moving, std::optional<uint32_t> before,
                               const GroupMap& groupOf) {
    WindowSet movingSet(moving.begin(), moving.end());
    WindowSet moved = wholeGroups(movingSet, order, groupOf);
    // The anchor would itself move with the block, since widening to whole groups pulled it in, so
    // the order stays as it is.
    if (before && moved.contains(*before) && !movingSet.contains(*before)) return order;
    Order block = inOrder(order, moved);
    WindowSet inStrip(block.begin(), block.end());
    Order placing = block;
    // Windows new to the order follow the block in the sequence given.
    for (uint32_t w : moving)
        if (!inStrip.contains(w)) placing.push_back(w);
    Order result = StripReorder::placeBlockBefore<uint32_t>(order, placing, before);
    // With newcomers only, there is no earlier position to compare and no direction to derive.
    if (block.empty()) return result;
    bool forward = position(result, block.front()) > position(order, block.front());
    return leavingForeignGroup(result, block, forward, groupOf);
}

// Shifts the dragged run's edges by the distance moved and counts the runs it has passed: an
// earlier run once its centre is at or before the leading edge, unless it was passed back over, a
// later one once its centre is before the trailing edge. With extents of 100 and centres 50, 150
// and 250, dragging the first to 160 puts its trailing edge at 210, past 150 but not 250, so the
// result is 1.
int64_t WindowGroups::dragTarget(const Order& order, const std::vector<double>& centers,
                                 const std::vector<double>& extents, int64_t from, double center,
                                 const GroupMap& groupOf) {
    if (centers.size() < order.size() || extents.size() < order.size()) return from;
    if (from < 0 || from >= static_cast<int64_t>(order.size())) return from;

    struct Run {
        size_t first;
        size_t last;
    };
    std::vector<Run> runs;
    const GroupID* runGroup = nullptr;
    for (size_t i = 0; i < order.size(); ++i) {
        const GroupID* g = groupIDOf(order[i], groupOf);
        // An ungrouped window sets `runGroup` to null and so always stands as a run of its own.
        if (!runs.empty() && g && runGroup && *g == *runGroup) {
            runs.back().last = i;
        } else {
            runs.push_back({i, i});
            runGroup = g;
        }
    }
    auto leading = [&](const Run& r) { return centers[r.first] - extents[r.first] / 2; };
    auto trailing = [&](const Run& r) { return centers[r.last] + extents[r.last] / 2; };
    auto runCenter = [&](const Run& r) {
        return r.first == r.last ? centers[r.first] : (leading(r) + trailing(r)) / 2;
    };
    const auto f = static_cast<size_t>(from);
    size_t d = 0;
    while (runs[d].last < f) ++d;
    double s = center - centers[f];
    double lead = leading(runs[d]) + s;
    double trail = trailing(runs[d]) + s;
    size_t count = 0;
    for (size_t k = 0; k < runs.size(); ++k) {
        if (k < d && runCenter(runs[k]) <= lead) ++count;
        if (k == d && s > 0) ++count;
        if (k > d && runCenter(runs[k]) < trail) ++count;
    }
    // A count above `d` includes the dragged run's own slot, which is taken off to get its new run
    // index.
    size_t o = count > d ? count - 1 : count;
    if (o == d) return from;
    // Going back names the run's first window and going forward its last, so that `move` passes
    // the whole run.
    if (o < d) return static_cast<int64_t>(runs[o].first);
    return static_cast<int64_t>(runs[o].last);
}

}  // namespace kestrune
