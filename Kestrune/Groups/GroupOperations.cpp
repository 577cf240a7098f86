/*
 * Applies group changes to a canvas and answers queries about groups. The changes follow one path:
 * check the request, edit `groupOf`, bring the remembered state in line, call `onGroupsChanged`,
 * and redraw only if the canvas's desktop is the one its display shows. lock, remove and ungroup
 * run between beginLayoutEdit and endLayoutEdit, and their early returns close that edit too.
 * Membership questions go through the live members, so an entry in `groupOf` alone does not make a
 * window a member. memberMap() works out columns and neighbours for one canvas, and presentation()
 * merges those maps over the canvases.
 */
#include "Kestrune/Groups/GroupOperations.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Canvas/WindowClass.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Stack/StackEdit.hpp"
#include "KestruneRules/Stack/StackLayout.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kestrune {

namespace {

WindowGroups::WindowSet presentIDs(const Canvas& canvas) {
    WindowGroups::WindowSet present;
    for (const auto& w : canvas.windows) present.insert(w->windowID);
    return present;
}

// Group entries can name windows that are not on the canvas, so the rule is given the present ids
// as well. The empty check spares building that set when there are no groups.
WindowGroups::WindowSet liveMembers(const Canvas& canvas) {
    if (canvas.groupOf.empty()) return {};
    return WindowGroups::liveMembers(canvas.groupOf, presentIDs(canvas));
}

// The ids keep the order of tiledWindows(), which lets remove() compare two of these lists to see
// whether the strip was reordered.
std::vector<WindowNumber> tiledIDs(const Canvas& canvas) {
    std::vector<WindowNumber> ids;
    for (const auto& w : canvas.tiledWindows()) ids.push_back(w->windowID);
    return ids;
}

}  // namespace

// A canvas on a desktop that is not showing still has its groups changed, but the callers skip the
// minimap and layout work for it.
bool GroupOperations::showsDesktop(const Canvas& canvas, const DisplayInfo& display) const {
    return manager_.context().skyLight().managedDisplayCurrentSpace(display.uuid) == canvas.key.spaceID;
}

GroupID GroupOperations::newGroupID() const {
    return GroupID(manager_.context().host().processInfo().newUUID().uuidString());
}

WindowGroupMenuState GroupOperations::menuState(WindowNumber window) {
    const auto located = manager_.locateWindow(window);
    if (!located) return {};
    WindowGroupMenuState state;
    // Membership is filled in before the target count is checked, so a member that is the sole
    // target still reports it while the lock item keeps its defaults.
    state.isMember = liveMembers(*located->canvas).contains(window);
    const std::vector<WindowNumber> targets = manager_.menuSelectionTargets(window);
    if (targets.size() < 2) return state;
    // lock() asks the same formation(), so the menu gives the refusal that the command would give
    // for the same windows and canvas.
    const WindowGroups::Formation verdict =
        formation(std::set<WindowNumber>(targets.begin(), targets.end()), *located->canvas);
    if (const auto* refusal = std::get_if<WindowGroups::Refusal>(&verdict)) {
        state.lockTitle = "Lock as Group (" + std::string(WindowGroups::menuReason(*refusal)) + ")";
        return state;
    }
    state.lockTitle = "Lock as Group";
    state.canLock = true;
    return state;
}

WindowGroups::Formation GroupOperations::formation(const std::set<WindowNumber>& windows, const Canvas& canvas) const {
    // Floating windows are tested first, so a choice holding both a floating window and one from
    // another canvas is refused as floating.
    for (const auto& w : canvas.floatingWindows())
        if (windows.contains(w->windowID)) return WindowGroups::Refusal::floating;
    for (const WindowNumber id : windows)
        if (!canvas.containsWindow(id)) return WindowGroups::Refusal::notOneStrip;
    WindowGroups::WindowSet selected;
    std::optional<WindowNumber> first;
    // Walking the strip instead of the set makes `first` the earliest chosen window in tiled
    // order, not the one with the lowest number. Its lane alone supplies the columns the rule
    // judges; with no tiled window chosen, the default lane is used.
    for (const auto& w : canvas.tiledWindows()) {
        if (!windows.contains(w->windowID)) continue;
        if (!first) first = w->windowID;
        selected.insert(w->windowID);
    }
    const LaneID lane = first ? canvas.lane(*first) : LaneID::defaultLane();
    return WindowGroups::formation(selected, canvas.columns(lane), canvas.groupOf, presentIDs(canvas));
}

bool GroupOperations::lock(const std::shared_ptr<Canvas>& held, const DisplayInfo& display,
                           const std::optional<std::set<WindowNumber>>& windows) {
    Canvas& canvas = *held;
    const auto before = manager_.beginLayoutEdit();
    // Reconciling and folding the lanes come before the selection is read, so the choice and the
    // verdict rest on the canvas as these steps leave it.
    manager_.reconcileLabelled(held, display, nullptr, nullptr, nullptr, std::nullopt);
    manager_.foldLanes(canvas, display);
    const std::set<WindowNumber> chosen =
        windows ? *windows : std::set<WindowNumber>(canvas.selection.ids().begin(), canvas.selection.ids().end());
    const WindowGroups::Formation verdict = formation(chosen, canvas);
    if (const auto* refusal = std::get_if<WindowGroups::Refusal>(&verdict)) {
        manager_.showActionNote(WindowGroups::note(*refusal), display);
        manager_.endLayoutEdit(before);
        return false;
    }
    const WindowGroups::Form& form = std::get<WindowGroups::Form>(verdict);
    // Joining reuses the existing group's id, so its present members need no new entry; otherwise
    // a fresh id is made.
    const GroupID group = form.joining ? *form.joining : newGroupID();
    const std::set<WindowNumber> members(form.members.begin(), form.members.end());
    // The members are widened to whole columns, so windows stacked with a member get the same
    // group. If 5 is a member and shares a stack with 6, both are written.
    for (const WindowNumber id : StackLayout::wholeColumns(members, canvas.stackOf)) {
        canvas.groupOf[id] = group;
        canvas.releaseHold(id);
    }
    manager_.rememberWindowState(canvas);
    if (manager_.collaborators.onGroupsChanged) manager_.collaborators.onGroupsChanged();
    const std::string message = "group: locked " + std::to_string(form.members.size()) + " windows";
    manager_.context().logger().log(LogLevel::info, message);
    manager_.notes.lastActionNote = message;
    // The first member, or 0 when the form lists none, is handed on as the window of the finished
    // batch.
    manager_.finishBatch(form.members.empty() ? 0 : form.members.front(), true);
    if (showsDesktop(canvas, display)) manager_.requestMinimapPublish(canvas, display, false, false);
    manager_.endLayoutEdit(before);
    return true;
}

bool GroupOperations::remove(Canvas& canvas, const DisplayInfo& display, WindowNumber window) {
    const auto before = manager_.beginLayoutEdit();
    if (!liveMembers(canvas).contains(window)) {
        manager_.endLayoutEdit(before);
        return false;
    }
    // Taken before the edit, because normalizeArrangement() below can move windows and the old
    // order is needed for the comparison.
    const std::vector<WindowNumber> tiledBefore = tiledIDs(canvas);
    // The window's whole column leaves with it, so a stack is not left half in and half out of the
    // group.
    canvas.removeFromGroups(StackLayout::wholeColumns({window}, canvas.stackOf), false);
    // The members left behind gather again, which can reorder the strip.
    canvas.normalizeArrangement();
    manager_.rememberWindowState(canvas);
    if (manager_.collaborators.onGroupsChanged) manager_.collaborators.onGroupsChanged();
    manager_.context().logger().log(LogLevel::info, "group: removed wid=" + std::to_string(window));
    if (showsDesktop(canvas, display)) {
        // With the order unchanged no tile has to move, and a new minimap is enough. If 1, 2, 3
        // has become 1, 3, 2, the strip is packed again, scrolled to the focus and applied, in
        // that order, as scrolling and applying work from the packed positions.
        if (tiledIDs(canvas) == tiledBefore) {
            manager_.requestMinimapPublish(canvas, display, false, false);
        } else {
            manager_.rebasePendingArrangement(canvas);
            pack(canvas, currentLayoutConfiguration(manager_.settings()), manager_.context().logger());
            manager_.scrollToFocus(canvas, display);
            manager_.applyLayout(canvas, display, {}, false, true, std::nullopt);
        }
    }
    manager_.endLayoutEdit(before);
    return true;
}

bool GroupOperations::ungroup(Canvas& canvas, const DisplayInfo& display, WindowNumber window) {
    const auto before = manager_.beginLayoutEdit();
    const auto entry = canvas.groupOf.find(window);
    if (entry == canvas.groupOf.end() || !liveMembers(canvas).contains(window)) {
        manager_.endLayoutEdit(before);
        return false;
    }
    // A copy, because removing the members below can erase the entry it came from.
    const GroupID group = entry->second;
    Canvas::WindowSet members;
    // The ids are gathered first and removed afterwards, so the map is not changed while it is
    // being walked. Entries for windows that are not on the canvas are included, which leaves none
    // behind under this id.
    for (const auto& [id, of] : canvas.groupOf)
        if (of.raw == group.raw) members.insert(id);
    canvas.removeFromGroups(members, false);
    manager_.rememberWindowState(canvas);
    if (manager_.collaborators.onGroupsChanged) manager_.collaborators.onGroupsChanged();
    if (showsDesktop(canvas, display)) manager_.requestMinimapPublish(canvas, display, false, false);
    manager_.context().logger().log(LogLevel::info, "group: ungrouped wid=" + std::to_string(window));
    manager_.endLayoutEdit(before);
    return true;
}

// The boundary describes the strip as it was when the link was made, so it is checked again
// against the canvas as it is now. Every refusal comes before the first edit, so a false result
// leaves groups and memory as they were.
bool GroupOperations::split(const WindowGroups::Boundary& boundary) {
    if (manager_.tileHosting.tilingPaused) return false;
    const auto located = manager_.locateWindow(boundary.left);
    if (!located) return false;
    Canvas& canvas = *located->canvas;
    if (!liveMembers(canvas).contains(boundary.left)) return false;
    const auto right = std::find_if(canvas.windows.begin(), canvas.windows.end(),
                                    [&](const auto& w) { return w->windowID == boundary.right; });
    if (right == canvas.windows.end()) return false;
    // A missing lane entry stays distinct from the default lane here, so with lanes on, a window
    // without an entry does not match one that is listed in the default lane.
    const auto laneOf = [&](WindowNumber id) -> std::optional<LaneID> {
        const auto found = canvas.laneOf.find(id);
        return found == canvas.laneOf.end() ? std::nullopt : std::optional(found->second);
    };
    if (canvas.lanesEnabled && laneOf(boundary.left) != laneOf(boundary.right)) return false;
    // A number the window server gave to another process's window is not this window any more.
    for (const ManagedWindow* w : {located->window.get(), right->get()}) {
        const auto owner = manager_.windowOwnerPID(w->windowID);
        if (!owner || *owner != w->pid) return false;
    }

    const LaneID lane = laneOf(boundary.left).value_or(LaneID::defaultLane());
    std::vector<WindowNumber> all;
    for (const auto& w : canvas.windows) all.push_back(w->windowID);
    // These columns cover all the canvas's windows, with each stack gathered together, and are
    // given to the rule beside the columns of the one lane.
    const StackEdit::Columns retained = StackEdit::columns(StackEdit::contiguous(all, canvas.stackOf), canvas.stackOf);
    const auto at = location(boundary.left);
    if (!at) return false;
    const auto halves = WindowGroups::split(boundary, *at, canvas.columns(lane), retained, canvas.groupOf);
    if (!halves) return false;

    // The old id is retired and not kept by either half, so anything still holding it can be told
    // apart from the new groups.
    const GroupID& retired = boundary.group;
    std::set<WindowNumber> former;
    // Erasing returns the next iterator, which is why the loop steps forward only in the other
    // branch. `former` keeps the ids for the clean-up below, once their entries are gone.
    for (auto it = canvas.groupOf.begin(); it != canvas.groupOf.end();) {
        if (it->second == retired) {
            former.insert(it->first);
            it = canvas.groupOf.erase(it);
        } else {
            ++it;
        }
    }
    for (const WindowGroups::Columns* half : {&halves->left, &halves->right}) {
        // The size counts columns, not windows. Splitting columns 1, 2, 3, 4 after 1 leaves 1
        // without a group and gives 2, 3, 4 a new id; a lone column of two stacked windows is also
        // left ungrouped.
        if (half->size() < 2) continue;
        const GroupID group = newGroupID();
        for (const auto& column : *half)
            for (const WindowNumber id : column) canvas.groupOf[id] = group;
    }
    // Runs after the new ids are written, so just the windows that ended up in no group lose their
    // `soloStretched` entry.
    for (const WindowNumber id : former)
        if (!canvas.groupOf.contains(id)) canvas.soloStretched.erase(id);
    std::int64_t departures = 0;
    // Removed windows may still record a departure from the retired group. That part is cleared,
    // as the id no longer names a group on this canvas, while the rest of the removed state is
    // kept.
    for (auto& [id, removed] : manager_.model.removedState)
        if (removed.departure && removed.departure->group == retired) {
            removed.departure.reset();
            ++departures;
        }
    // Lists every group entry of the canvas after the split, so the memory can replace the retired
    // id with the new ones.
    std::map<std::uint32_t, std::string> assignments;
    for (const auto& [id, group] : canvas.groupOf) assignments.emplace(id, group.raw);
    manager_.stateMemory().rewriteGroups(retired.raw, former, assignments);

    if (manager_.collaborators.onGroupsChanged) manager_.collaborators.onGroupsChanged();
    if (showsDesktop(canvas, located->display)) manager_.requestMinimapPublish(canvas, located->display, false, false);
    manager_.context().logger().log(LogLevel::info, "group: split boundary=" + std::to_string(boundary.left) + ":" +
                                                        std::to_string(boundary.right) + " retired=" + retired.raw +
                                                        " departures=" + std::to_string(departures));
    return true;
}

GroupOperations::MemberMap GroupOperations::memberMap(const Canvas& canvas) {
    if (canvas.groupOf.empty()) return {};
    // Every minimap publish asks this of each canvas, so it stays near linear
    // in the windows: positions found in one sorted list, no node per window.
    std::vector<WindowNumber> all;
    all.reserve(canvas.windows.size());
    for (const auto& w : canvas.windows) all.push_back(w->windowID);
    std::vector<std::pair<WindowNumber, std::size_t>> byID;
    byID.reserve(all.size());
    // Pairs each id with its place in canvas order, so the arrays below can be indexed by place
    // while lookups go by id.
    for (std::size_t i = 0; i < all.size(); ++i) byID.emplace_back(all[i], i);
    std::sort(byID.begin(), byID.end());
    const auto position = [&](WindowNumber id) -> std::optional<std::size_t> {
        // Position 0 is the lowest possible second value, so the search lands on the first pair
        // with this id.
        const auto at = std::lower_bound(byID.begin(), byID.end(), std::pair{id, std::size_t{0}});
        if (at == byID.end() || at->first != id) return std::nullopt;
        return at->second;
    };

    // The live members: windows of groups that have two or more of them here.
    // Both lists are sorted by id, so one walk pairs them.
    struct Grouped {
        WindowNumber id;
        const GroupID* group;
        std::size_t position;
    };
    // The entries point at the ids in `groupOf`, and the counts use views of the same strings.
    // Both hold because the canvas is not changed during the call.
    std::vector<Grouped> grouped;
    std::unordered_map<std::string_view, std::size_t> counts;
    auto held = byID.begin();
    for (const auto& [window, group] : canvas.groupOf) {
        while (held != byID.end() && held->first < window) ++held;
        if (held == byID.end()) break;
        if (held->first != window) continue;
        grouped.push_back({window, &group, held->second});
        ++counts[group.raw];
    }
    // A group with a single window present is dropped here, and the column work below is skipped
    // when no group is left.
    std::erase_if(grouped, [&](const Grouped& member) { return counts[member.group->raw] < 2; });
    if (grouped.empty()) return {};

    // Each window's column head: a run of one stack's windows is one column.
    const auto stackOf = [&](WindowNumber id) -> const StackID* {
        const auto stack = canvas.stackOf.find(id);
        return stack != canvas.stackOf.end() ? &stack->second : nullptr;
    };
    std::vector<const StackID*> stackAt(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) stackAt[i] = canvas.stackOf.empty() ? nullptr : stackOf(all[i]);
    // An unstacked window starts a column even after another unstacked one, since two null
    // pointers do not mean a shared stack.
    const auto startsColumn = [](const StackID* current, const StackID* previous) {
        return !current || !previous || *current != *previous;
    };
    std::vector<WindowNumber> headAt(all.size());
    // A normalised canvas keeps each stack's windows together; only one that
    // does not needs them gathered first.
    std::unordered_map<std::string_view, WindowNumber> runOf;
    bool together = true;
    // Windows 10, 11, 12, 13 with 11 and 12 in one stack get the heads 10, 11, 11, 13.
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i > 0 && !startsColumn(stackAt[i], stackAt[i - 1])) {
            headAt[i] = headAt[i - 1];
            continue;
        }
        headAt[i] = all[i];
        // The insertion fails when the stack already had an earlier run, as in S, T, S. It stands
        // before the && so that each run is recorded, and once the flag is false it stays false.
        if (stackAt[i]) together = runOf.emplace(stackAt[i]->raw, all[i]).second && together;
    }
    // Replaces the heads from the first pass, walking the gathered order but writing each result
    // at the window's place in canvas order.
    if (!together) {
        const StackID* previous = nullptr;
        WindowNumber head = 0;
        for (const WindowNumber id : StackEdit::contiguous(all, canvas.stackOf)) {
            const StackID* current = stackOf(id);
            if (startsColumn(current, previous)) head = id;
            headAt[*position(id)] = head;
            previous = current;
        }
    }
    // Where each window's head stands; a run kept together starts just before.
    std::vector<std::size_t> headPosAt(all.size());
    // Continues the example: heads 10, 11, 11, 13 stand at positions 0, 1, 1, 3. With scattered
    // stacks the window before may belong to another column, so the head is looked up instead.
    for (std::size_t i = 0; i < all.size(); ++i)
        headPosAt[i] = headAt[i] == all[i]      ? i
                       : together && i > 0      ? headPosAt[i - 1]
                                                : position(headAt[i]).value_or(i);

    // The next column head along each strip, by the position of a head. The
    // strips hold the tiled windows in canvas order, by lane when lanes are on.
    std::vector<const LaneID*> laneAt(all.size(), nullptr);
    std::vector<bool> tiledAt(all.size(), false);
    for (std::size_t i = 0; i < all.size(); ++i) {
        tiledAt[i] = WindowClass::tiled(*canvas.windows[i]);
        if (tiledAt[i] && canvas.lanesEnabled)
            if (const auto lane = canvas.laneOf.find(all[i]); lane != canvas.laneOf.end()) laneAt[i] = &lane->second;
    }
    std::vector<std::optional<WindowNumber>> nextAt(all.size());
    std::vector<bool> hasNext(all.size(), false);
    const std::vector<LaneID> lanes =
        canvas.lanesEnabled ? canvas.occupiedLanes() : std::vector<LaneID>{LaneID::defaultLane()};
    std::vector<std::size_t> heads;
    for (const LaneID& lane : lanes) {
        heads.clear();
        const StackID* previous = nullptr;
        for (std::size_t i = 0; i < all.size(); ++i) {
            // With lanes on, a tiled window without a lane entry belongs to no strip here; with
            // lanes off the lane test is skipped and one pass takes all tiled windows.
            if (!tiledAt[i] || (canvas.lanesEnabled && (!laneAt[i] || *laneAt[i] != lane))) continue;
            if (startsColumn(stackAt[i], previous)) heads.push_back(i);
            // The previous window is the last one accepted for this strip, so a floating window or
            // one from another lane standing between two stack mates does not break their column.
            previous = stackAt[i];
        }
        // A strip's column stands for the whole stack: its head over all windows.
        for (std::size_t k = 0; k < heads.size(); ++k) {
            const std::size_t self = headPosAt[heads[k]];
            nextAt[self] = k + 1 < heads.size() ? std::optional(headAt[heads[k + 1]]) : std::nullopt;
            hasNext[self] = true;
        }
    }

    MemberMap members;
    // The grouped list is still in id order, so the end of the map is the right hint for each
    // insertion. The next head is the neighbour in the strip, whether or not it belongs to the
    // group.
    for (const Grouped& member : grouped) {
        const std::size_t head = headPosAt[member.position];
        members.emplace_hint(
            members.end(), member.id,
            WindowGroups::Member{*member.group, headAt[member.position], hasNext[head] ? nextAt[head] : std::nullopt});
    }
    return members;
}

std::optional<WindowGroups::Location> GroupOperations::location(WindowNumber window) {
    const auto located = manager_.locateWindow(window);
    if (!located) return std::nullopt;
    return location(*located->canvas, window);
}

// With lanes off the lane stays empty. With lanes on, a window without an entry is reported in the
// default lane.
WindowGroups::Location GroupOperations::location(const Canvas& canvas, WindowNumber window) {
    WindowGroups::Location at{canvas.key.displayUUID, canvas.key.spaceID, std::nullopt};
    if (canvas.lanesEnabled) {
        const auto lane = canvas.laneOf.find(window);
        at.lane = lane != canvas.laneOf.end() ? lane->second.raw : LaneID::defaultLane().raw;
    }
    return at;
}

GroupOperations::MemberMap GroupOperations::presentation() const {
    MemberMap merged;
    // The map from memberMap() is a temporary owned by this loop, so its members can be moved out.
    for (const auto& [key, canvas] : manager_.model.canvases)
        for (auto& [id, member] : memberMap(*canvas)) merged.insert_or_assign(id, std::move(member));
    return merged;
}

std::optional<GroupID> GroupOperations::windowGroup(WindowNumber window) {
    // A canvas that holds the window has the last word: without an entry there the answer is none,
    // and an older remembered group is not consulted. The entry is returned even if its group has
    // just one window present.
    if (const auto located = manager_.locateWindow(window)) {
        const auto entry = located->canvas->groupOf.find(window);
        if (entry == located->canvas->groupOf.end()) return std::nullopt;
        return entry->second;
    }
    if (const auto remembered = manager_.stateMemory().groupID(window)) return GroupID(*remembered);
    return std::nullopt;
}

}  // namespace kestrune
