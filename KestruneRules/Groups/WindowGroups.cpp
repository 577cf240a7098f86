/*
 * Decides which group changes are permitted and derives new membership maps, leaving the caller's
 * map as it was. Forming a group and checking an action both rest on live groups, those with at
 * least two members present, recomputed from the map on each call. Membership edits return a fresh
 * map. Splitting and rejoining first compare the recorded state with the current one and give up
 * when they disagree.
 */
#include "KestruneRules/Groups/WindowGroups.hpp"

#include "KestruneRules/Stack/StackEdit.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

bool groupsContains(const WindowGroups::Column& column, uint32_t window) {
    return std::find(column.begin(), column.end(), window) != column.end();
}

}  // namespace

// The pointer leads into `groupOf` itself, so it must not outlive that map or its entry. Null
// means no group.
const GroupID* groupIDOf(uint32_t window, const WindowGroups::GroupMap& groupOf) {
    auto it = groupOf.find(window);
    return it == groupOf.end() ? nullptr : &it->second;
}

std::string_view WindowGroups::note(Refusal refusal) {
    switch (refusal) {
    case Refusal::notOneStrip: return "A group is adjacent windows in one strip.";
    case Refusal::tooFewColumns: return "Select at least two adjacent columns to lock as a group.";
    case Refusal::notAdjacent: return "Only adjacent columns can lock as a group.";
    case Refusal::partOfGroup: return "Select the whole group to add to it.";
    case Refusal::twoGroups: return "Two groups can't merge. Ungroup one first.";
    case Refusal::alreadyGrouped: return "These windows are already a group.";
    case Refusal::floating: return "A floating window can't join a group.";
    }
    return "";
}

std::string_view WindowGroups::menuReason(Refusal refusal) {
    switch (refusal) {
    case Refusal::notOneStrip: return "not one strip";
    case Refusal::tooFewColumns: return "one column";
    case Refusal::notAdjacent: return "not adjacent";
    case Refusal::partOfGroup: return "part of a group";
    case Refusal::twoGroups: return "two groups";
    case Refusal::alreadyGrouped: return "already a group";
    case Refusal::floating: return "floating window";
    }
    return "";
}

std::string_view WindowGroups::note(ActionRefusal refusal) {
    switch (refusal) {
    case ActionRefusal::send: return "A group stays on its Desktop. Ungroup it to move these windows.";
    case ActionRefusal::stack: return "A group's windows can't stack with windows outside it.";
    case ActionRefusal::arrange: return "Arrange can't change a group. Ungroup it first.";
    case ActionRefusal::laneTooTall: return "A window in this group doesn't fit that strip.";
    case ActionRefusal::laneHeight: return "A group moves only between strips of the same height.";
    }
    return "";
}

// Counts only members that are present, so a group of three with one member present has no live
// window.
WindowGroups::WindowSet WindowGroups::liveMembers(const GroupMap& groupOf, const WindowSet& present) {
    std::map<GroupID, size_t> counts;
    for (const auto& [window, group] : groupOf)
        if (present.contains(window)) ++counts[group];
    WindowSet live;
    for (uint32_t window : present) {
        const GroupID* group = groupIDOf(window, groupOf);
        if (group && counts[*group] > 1) live.insert(window);
    }
    return live;
}

// Touching a column takes in all its windows, so unselected windows stacked with a selected one
// join too. The order of the checks decides which refusal is reported when several apply.
WindowGroups::Formation WindowGroups::formation(const WindowSet& selected, const Columns& columns,
                                                const GroupMap& groupOf, const WindowSet& present) {
    std::vector<size_t> noted;
    for (size_t c = 0; c < columns.size(); ++c)
        if (std::any_of(columns[c].begin(), columns[c].end(), [&](uint32_t w) { return selected.contains(w); }))
            noted.push_back(c);
    Order candidates;
    for (size_t c : noted) candidates.insert(candidates.end(), columns[c].begin(), columns[c].end());
    WindowSet candidateSet(candidates.begin(), candidates.end());

    for (uint32_t w : selected)
        if (!candidateSet.contains(w)) return Refusal::notOneStrip;
    if (noted.size() < 2) return Refusal::tooFewColumns;
    // `noted` is ascending and free of repeats, so its span equals its size only without holes:
    // columns 2, 3 and 5 span 4 but number 3.
    if (noted.back() - noted.front() + 1 != noted.size()) return Refusal::notAdjacent;

    WindowSet live = liveMembers(groupOf, present);
    std::set<GroupID> groups;
    // A live window has an entry in `groupOf`, so `at` can't throw here.
    for (uint32_t w : candidates)
        if (live.contains(w)) groups.insert(groupOf.at(w));
    if (groups.size() > 1) return Refusal::twoGroups;
    // A membership that isn't live doesn't count, so such windows can form a new group.
    if (groups.empty()) return Form{candidates, std::nullopt};

    const GroupID& group = *groups.begin();
    size_t groupCount = 0;
    for (const Column& column : columns)
        for (uint32_t w : column) {
            const GroupID* g = groupIDOf(w, groupOf);
            if (!g || *g != group) continue;
            // Adding to a group needs all its members found in the columns among the candidates,
            // or the group would be extended from a part of it.
            if (!candidateSet.contains(w)) return Refusal::partOfGroup;
            ++groupCount;
        }
    // Equal counts mean that the candidates are just the group: three members among three
    // candidates are refused, three among four extend the group by one.
    if (groupCount >= candidates.size()) return Refusal::alreadyGrouped;
    return Form{candidates, group};
}

std::optional<WindowGroups::ActionRefusal> WindowGroups::refusal(const Action& action, const GroupMap& groupOf,
                                                                 const WindowSet& present) {
    WindowSet live = liveMembers(groupOf, present);
    auto anyLive = std::any_of(action.windows.begin(), action.windows.end(),
                               [&](uint32_t w) { return live.contains(w); });
    switch (action.kind) {
    case Action::Kind::leave:
        if (anyLive) return ActionRefusal::send;
        return std::nullopt;
    case Action::Kind::arrange:
        if (anyLive) return ActionRefusal::arrange;
        return std::nullopt;
    case Action::Kind::stack: {
        // Windows outside any live group share one mark (absent).
        std::set<std::optional<GroupID>> marks;
        // One group gives one mark, and so do windows that are all outside; a mix gives two or
        // more and is refused. An empty action gives none and passes.
        for (uint32_t w : action.windows)
            marks.insert(live.contains(w) ? std::optional<GroupID>(groupOf.at(w)) : std::nullopt);
        if (marks.size() > 1) return ActionRefusal::stack;
        return std::nullopt;
    }
    }
    return std::nullopt;
}

std::optional<WindowGroups::ActionRefusal> WindowGroups::laneRefusal(const std::vector<double>& memberCross,
                                                                     std::optional<double> middleBand,
                                                                     double sourceCross, double targetCross) {
    if (middleBand)
        for (double cross : memberCross)
            if (cross > *middleBand + 1) return ActionRefusal::laneTooTall;
    if (std::fabs(sourceCross - targetCross) > 1) return ActionRefusal::laneHeight;
    return std::nullopt;
}

WindowGroups::GroupMap WindowGroups::removing(const WindowSet& windows, const GroupMap& groupOf) {
    GroupMap result;
    std::map<GroupID, size_t> counts;
    for (const auto& [window, group] : groupOf)
        if (!windows.contains(window)) {
            result.emplace(window, group);
            ++counts[group];
        }
    // A group can't have a single member, so taking one window from a pair drops its partner as
    // well.
    std::erase_if(result, [&](const auto& entry) { return counts[entry.second] == 1; });
    return result;
}

// Checks the named group only and counts map entries, present or not; other groups are left alone
// even if they have one member.
WindowGroups::GroupMap WindowGroups::droppingLone(const GroupID& group, const GroupMap& groupOf) {
    size_t count = 0;
    for (const auto& entry : groupOf)
        if (entry.second == group) ++count;
    if (count >= 2) return groupOf;
    GroupMap result = groupOf;
    std::erase_if(result, [&](const auto& entry) { return entry.second == group; });
    return result;
}

WindowGroups::GroupMap WindowGroups::reKeyed(const GroupMap& groupOf, uint32_t from, uint32_t to) {
    auto found = groupOf.find(from);
    if (found == groupOf.end()) return groupOf;
    GroupMap result = groupOf;
    GroupID group = found->second;
    // Erasing before inserting keeps the entry when `from` equals `to`. A group that `to` already
    // had is overwritten.
    result.erase(from);
    result.insert_or_assign(to, std::move(group));
    return result;
}

// The first failed check names the reason.
WindowGroups::Return WindowGroups::returning(const Departure& departure, int32_t pid,
                                             const std::optional<std::string>& bundleID, double width,
                                             bool sameCanvas, bool groupHeld) {
    if (!sameCanvas) return Refused{"another canvas"};
    if (!groupHeld) return Refused{"its group has ended"};
    if (pid != departure.pid) return Refused{"another process"};
    if (bundleID != departure.bundleID) return Refused{"another app"};
    // The negated comparison refuses a NaN width too. A departure at 800 accepts 802 but not 803.
    if (!(std::fabs(width - departure.width) <= 2)) return Refused{"another width"};
    return Rejoins{departure.group};
}

// The visible columns must confirm that the boundary still stands: both windows in neighbouring
// columns made up wholly of the group. The cut itself is made in the retained columns, where other
// columns of the group may lie between the two.
std::optional<WindowGroups::Split> WindowGroups::split(const Boundary& boundary, const Location& at,
                                                       const Columns& visibleColumns, const Columns& retainedColumns,
                                                       const GroupMap& groupOf) {
    if (boundary.location != at) return std::nullopt;
    auto firstHolding = [](const Columns& columns, uint32_t window) -> std::optional<size_t> {
        for (size_t c = 0; c < columns.size(); ++c)
            if (groupsContains(columns[c], window)) return c;
        return std::nullopt;
    };
    auto inGroup = [&](uint32_t w) {
        const GroupID* g = groupIDOf(w, groupOf);
        return g && *g == boundary.group;
    };
    auto leftColumn = firstHolding(visibleColumns, boundary.left);
    auto rightColumn = firstHolding(visibleColumns, boundary.right);
    if (!leftColumn || !rightColumn || *rightColumn != *leftColumn + 1) return std::nullopt;
    for (size_t c : {*leftColumn, *rightColumn})
        if (!std::all_of(visibleColumns[c].begin(), visibleColumns[c].end(), inGroup)) return std::nullopt;

    Columns groupColumns;
    for (const Column& column : retainedColumns) {
        if (!std::any_of(column.begin(), column.end(), inGroup)) continue;
        // A column shared with windows outside the group can't be given to either half, so the
        // split is abandoned.
        if (!std::all_of(column.begin(), column.end(), inGroup)) return std::nullopt;
        groupColumns.push_back(column);
    }
    auto a = firstHolding(groupColumns, boundary.left);
    auto b = firstHolding(groupColumns, boundary.right);
    if (!a || !b || *a >= *b) return std::nullopt;
    // Cuts right before the column of `boundary.right`, so columns between the two windows go to
    // the left half. Group columns 1, 2+3 and 4 with a boundary from 3 to 4 give 1, 2+3 and 4.
    auto cut = groupColumns.begin() + static_cast<std::ptrdiff_t>(*b);
    return Split{Columns(groupColumns.begin(), cut), Columns(cut, groupColumns.end())};
}

// The order is made contiguous by stack first, and the columns are then read from that result.
WindowGroups::Columns WindowGroups::retainedColumns(const Order& order, const std::map<uint32_t, StackID>& stackOf) {
    return StackEdit::columns(StackEdit::contiguous(order, stackOf), stackOf);
}

}  // namespace kestrune
