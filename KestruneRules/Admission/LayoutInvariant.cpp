/*
 * Checks layout snapshots for broken rules and reports each finding as a kind with a window id.
 * violations runs the window, lane, stack and group checks on each active canvas, then looks for
 * windows shared between canvases. The checks append to one list and change nothing else; absent
 * optional data skips the checks that need it. assertOrCount wraps this for callers that keep a
 * running count.
 */
#include "KestruneRules/Admission/LayoutInvariant.hpp"

#include <algorithm>
#include <limits>
#include <set>

namespace kestrune {

namespace {

using Kind = LayoutInvariant::Violation::Kind;
using CanvasSnapshot = LayoutInvariant::CanvasSnapshot;
using Members = LayoutInvariant::Members;
using Violations = std::vector<LayoutInvariant::Violation>;

double windowArea(const Rect& r) { return r.width() * r.height(); }

void windowChecks(const CanvasSnapshot& canvas, std::span<const LayoutInvariant::DisplayBound> displays,
                  Violations& out) {
    for (const auto& w : canvas.windows) {
        // Parked windows matter only when focused; such a window is reported below and skips the
        // bleed test, but not the lane band test.
        if (w.parked && !w.focused) continue;
        if (w.parked) {
            out.push_back({Kind::focusedParked, w.windowID});
        } else if (w.frame && !w.frame->isEmpty() && windowArea(*w.frame) > 0) {
            const double frameArea = windowArea(*w.frame);
            double share = 0;
            bool anyNeighbour = false;
            for (const auto& d : displays) {
                if (d.displayID == canvas.displayID) continue;
                anyNeighbour = true;
                const Rect overlap = w.frame->intersection(d.bounds);
                // Shares add up over the other displays: a window with 30% on one and 30% on
                // another reaches 0.6 and bleeds, while exactly half does not.
                if (!overlap.isEmpty()) share += windowArea(overlap) / frameArea;
            }
            if (anyNeighbour && share > 0.5) out.push_back({Kind::bleed, w.windowID});
        }
        if (w.focused && canvas.focusedLaneBand) {
            const auto own = std::find_if(displays.begin(), displays.end(),
                                          [&](const auto& d) { return d.displayID == canvas.displayID; });
            // If the canvas's own display is not in the list, there is nothing to compare with and
            // the band goes unchecked.
            if (own != displays.end()) {
                const Rect visible = canvas.focusedLaneBand->intersection(own->bounds);
                if (visible.isEmpty() || !(windowArea(visible) > 0))
                    out.push_back({Kind::focusedLaneOffscreen, w.windowID});
            }
        }
    }
}

// The lane each window counts in: the first lane, in id order, that lists it.
std::map<std::uint32_t, const std::string*> laneOfWindows(const std::optional<Members>& lanes) {
    // The values point at the keys of the given lanes, so the snapshot must outlive this map and
    // stay unchanged. In return, lanes can be compared by address.
    std::map<std::uint32_t, const std::string*> laneOf;
    if (!lanes) return laneOf;
    for (const auto& [lane, members] : *lanes)
        for (const std::uint32_t id : members) laneOf.emplace(id, &lane);
    return laneOf;
}

void laneChecks(const CanvasSnapshot& canvas, Violations& out) {
    if (!canvas.laneMembers) return;
    const Members& lanes = *canvas.laneMembers;
    // Counts entries, not lanes, so a window listed twice in one lane is a duplicate as well.
    std::map<std::uint32_t, std::size_t> counts;
    for (const auto& [lane, members] : lanes)
        for (const std::uint32_t id : members) ++counts[id];
    for (const auto& [id, count] : counts)
        if (count >= 2) out.push_back({Kind::laneDuplicate, id});

    if (!canvas.laneOrder || !canvas.managedOrder) return;
    const auto& managed = *canvas.managedOrder;
    for (const std::uint32_t id : managed)
        if (!counts.contains(id)) out.push_back({Kind::laneMissing, id});

    // Walks the lanes in order as one joined list beside the managed order. With managed 1, 2, 3
    // and lanes holding 1, 3 and then 2, position 1 has 3 where 2 belongs, so 2 is reported.
    std::size_t position = 0;
    for (const std::string& lane : *canvas.laneOrder) {
        const auto it = lanes.find(lane);
        // A lane without a member list takes up no position.
        if (it == lanes.end()) continue;
        for (const std::uint32_t id : it->second) {
            if (position >= managed.size()) return;
            if (id != managed[position]) {
                out.push_back({Kind::laneOrderViolation, managed[position]});
                // One misplaced window can shift all that follow, so only the first mismatch is
                // reported.
                return;
            }
            ++position;
        }
    }
}

// The run of the managed order from the first occurrence of the list's first
// member differs from the list; only asked when the order holds that member.
bool runDiffers(const std::vector<std::uint32_t>& managed, const std::vector<std::uint32_t>& members) {
    const auto start = std::find(managed.begin(), managed.end(), members.front());
    const auto available = static_cast<std::size_t>(managed.end() - start);
    // Also keeps std::equal from reading past the end of the managed order.
    if (available < members.size()) return true;
    return !std::equal(members.begin(), members.end(), start);
}

// Needs a non-empty list. With managed order 1, 2, 3, 4 the list 2, 3 is in order, but 2, 4 is
// broken because members must be adjacent.
bool orderBroken(const CanvasSnapshot& canvas, const std::vector<std::uint32_t>& members) {
    if (!canvas.managedOrder) return false;
    const auto& managed = *canvas.managedOrder;
    if (std::find(managed.begin(), managed.end(), members.front()) == managed.end()) return false;
    return runDiffers(managed, members);
}

// Needs a non-empty list, as it reads front(). Two windows without a lane agree, but one with and
// one without do not. groupChecks passes its group map here to ask the same of groups.
bool spansLanes(const std::vector<std::uint32_t>& members,
                const std::map<std::uint32_t, const std::string*>& laneOf) {
    const auto lookup = [&](std::uint32_t id) -> const std::string* {
        const auto it = laneOf.find(id);
        return it == laneOf.end() ? nullptr : it->second;  // no lane is a value of its own
    };
    const std::string* first = lookup(members.front());
    return std::any_of(members.begin() + 1, members.end(),
                       [&](std::uint32_t id) { return lookup(id) != first; });
}

void stackChecks(const CanvasSnapshot& canvas, const std::map<std::uint32_t, const std::string*>& laneOf,
                 Violations& out) {
    if (!canvas.stacks) return;
    for (const auto& [stack, members] : *canvas.stacks) {
        if (members.empty()) continue;
        // A stack of one is a violation in itself. However many of the three conditions hold, the
        // stack is reported once, under its first member.
        if (members.size() == 1 || orderBroken(canvas, members) || spansLanes(members, laneOf))
            out.push_back({Kind::stackOrderViolation, members.front()});
    }
    std::map<std::uint32_t, std::size_t> depth;
    for (const auto& [stack, members] : *canvas.stacks) {
        // The set makes a window repeated inside one stack count once, so depth is the number of
        // different stacks holding it.
        const std::set<std::uint32_t> distinct(members.begin(), members.end());
        for (const std::uint32_t id : distinct) ++depth[id];
    }
    for (const auto& [id, count] : depth)
        if (count >= 2) out.push_back({Kind::stackDepthExceeded, id});
}

void groupChecks(const CanvasSnapshot& canvas, const std::map<std::uint32_t, const std::string*>& laneOf,
                 Violations& out) {
    if (!canvas.groups) return;
    std::map<std::uint32_t, const std::string*> groupOf;
    for (const auto& [group, members] : *canvas.groups) {
        // emplace keeps the first group that lists a window. This map has to be complete before
        // the stacks are tested, hence the separate loop below.
        for (const std::uint32_t id : members) groupOf.emplace(id, &group);
        if (members.empty()) continue;
        if (orderBroken(canvas, members) || spansLanes(members, laneOf))
            out.push_back({Kind::groupOrderViolation, members.front()});
    }
    if (!canvas.stacks) return;
    for (const auto& [stack, members] : *canvas.stacks) {
        if (members.empty()) continue;
        // A stack may not mix groups, nor grouped with ungrouped windows.
        if (spansLanes(members, groupOf)) out.push_back({Kind::groupOrderViolation, members.front()});
    }
}

void duplicateWindowCheck(std::span<const CanvasSnapshot> canvases, Violations& out) {
    // Holds views of the canvas ids, valid while the snapshots live. Being a set, it ignores a
    // window listed twice on the same canvas.
    std::map<std::uint32_t, std::set<std::string_view>> canvasesOf;
    for (const CanvasSnapshot& canvas : canvases)
        for (const auto& w : canvas.windows) canvasesOf[w.windowID].insert(canvas.canvasID);
    for (const auto& [id, owners] : canvasesOf)
        if (owners.size() >= 2) out.push_back({Kind::duplicateWindow, id});
}

}  // namespace

std::vector<LayoutInvariant::Violation> LayoutInvariant::violations(
    std::span<const CanvasSnapshot> canvases, std::span<const DisplayBound> displays) {
    Violations out;
    for (const CanvasSnapshot& canvas : canvases) {
        if (!canvas.active) continue;
        windowChecks(canvas, displays, out);
        laneChecks(canvas, out);
        const auto laneOf = laneOfWindows(canvas.laneMembers);
        stackChecks(canvas, laneOf, out);
        groupChecks(canvas, laneOf, out);
    }
    // Gets the full list, so a window on an active and an inactive canvas is still found.
    duplicateWindowCheck(canvases, out);
    return out;
}

// Returns the new counter instead of storing it, so the caller has to keep the result. The report
// is made only when something was found, and before the count is added.
std::int64_t LayoutInvariant::assertOrCount(std::span<const CanvasSnapshot> canvases,
                                            std::span<const DisplayBound> displays,
                                            std::int64_t releaseCounter, const Report& report) {
    const auto found = violations(canvases, displays);
    if (found.empty()) return releaseCounter;
    if (report) report(found);
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    // Capping before the cast keeps a huge size from turning negative.
    const auto count = static_cast<std::int64_t>(std::min<std::size_t>(found.size(), static_cast<std::size_t>(max)));
    // Saturates instead of overflowing: with the counter at max - 1 and 3 findings, max - 1
    // exceeds max - 3, so max is returned.
    return releaseCounter > max - count ? max : releaseCounter + count;
}

std::string_view toString(LayoutInvariant::Violation::Kind kind) {
    // There is no default label, so a compiler can warn when a new kind has no case; the return
    // below serves values outside the listed ones.
    switch (kind) {
    case Kind::bleed: return "bleed";
    case Kind::focusedParked: return "focusedParked";
    case Kind::duplicateWindow: return "duplicateWindow";
    case Kind::laneDuplicate: return "laneDuplicate";
    case Kind::focusedLaneOffscreen: return "focusedLaneOffscreen";
    case Kind::laneMissing: return "laneMissing";
    case Kind::laneOrderViolation: return "laneOrderViolation";
    case Kind::stackOrderViolation: return "stackOrderViolation";
    case Kind::stackDepthExceeded: return "stackDepthExceeded";
    case Kind::groupOrderViolation: return "groupOrderViolation";
    }
    return "unknown";
}

}  // namespace kestrune
