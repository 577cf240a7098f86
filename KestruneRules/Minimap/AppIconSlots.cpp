/*
 * Turns a desktop's window list into icon slots, updates those slots in place and fits them into a
 * width. Both rebuild overloads group windows through iconGroups; the one given a fill tries the
 * short path, rebuildChanged, when that fill directly follows the one noted in `built`, and
 * otherwise runs rebuildWhole. SourceHold owns the remembered list and numbers its fills, so the
 * order is canvasList, write the records, filled, rebuild. The fitting functions only read
 * finished slots.
 */
#include "KestruneRules/Minimap/AppIconSlots.hpp"

#include <cctype>
#include <string_view>

#include <algorithm>
#include <array>
#include <atomic>
#include <span>
#include <utility>

namespace kestrune {

namespace {

/// Writes `value` over `target` only when they differ; true when it did.
template <class T>
bool assignChanged(T& target, const T& value) {
    if (target == value) return false;
    target = value;
    return true;
}

/// The same field by field, the texts last: mostly only a view changes.
bool assignChanged(AppIconWindow& target, const AppIconWindow& value) {
    bool changed = assignChanged(target.id, value.id);
    // `|=` evaluates its right side even when `changed` is already true. A short-circuiting `||`
    // would stop at the first difference and leave the later fields stale.
    changed |= assignChanged(target.pid, value.pid);
    changed |= assignChanged(target.columnID, value.columnID);
    changed |= assignChanged(target.lane, value.lane);
    changed |= assignChanged(target.isFloating, value.isFloating);
    changed |= assignChanged(target.inView, value.inView);
    changed |= assignChanged(target.appKey, value.appKey);
    changed |= assignChanged(target.appName, value.appName);
    changed |= assignChanged(target.title, value.title);
    return changed;
}

}  // namespace

AppIconSlots AppIconSlots::build(const std::vector<AppIconWindow>& windows, std::optional<std::uint32_t> focused,
                                 bool groupByApp, bool includeFloats) {
    AppIconSlots result;
    rebuild(result, windows, focused, groupByApp, includeFloats);
    return result;
}

namespace {

/// The slots' windows in order, floats last when asked, and each slot's
/// members as one run of `members` ending at its `ends` entry: the strip's
/// columns are runs of `ordered` already, an application's windows are
/// gathered behind its first.
struct IconGroups {
    // The pointers lead into the caller's window vector, so the groups hold only while that vector
    // is neither resized nor destroyed.
    std::vector<const AppIconWindow*> ordered;
    std::vector<const AppIconWindow*> grouped;
    std::vector<std::size_t> ends;
    // `grouped` stays empty when not grouping by application. When grouping, it is empty only if
    // `ordered` is too, so the fallback gives the right run in both cases.
    std::span<const AppIconWindow* const> members() const { return grouped.empty() ? ordered : grouped; }
};

IconGroups iconGroups(const std::vector<AppIconWindow>& windows, bool groupByApp, bool includeFloats) {
    IconGroups out;
    std::vector<const AppIconWindow*>& ordered = out.ordered;
    ordered.reserve(windows.size());
    for (const AppIconWindow& window : windows)
        if (!window.isFloating) ordered.push_back(&window);
    if (includeFloats)
        for (const AppIconWindow& window : windows)
            if (window.isFloating) ordered.push_back(&window);

    if (groupByApp) {
        // The keys are views of the windows' own strings, which outlive this map. The mapped value
        // is an index into `groups`, so groups follow first appearance and not key order: keys B,
        // A, B give the groups B B and A, with ends 2 and 3.
        std::map<std::string_view, std::size_t> groupOfApp;
        std::vector<std::vector<const AppIconWindow*>> groups;
        for (const AppIconWindow* window : ordered) {
            // emplace leaves an existing entry alone, so `at` gives the application's group
            // whether it was just added or not.
            const auto [at, added] = groupOfApp.emplace(window->appKey, groups.size());
            if (added) groups.emplace_back();
            groups[at->second].push_back(window);
        }
        out.grouped.reserve(ordered.size());
        out.ends.reserve(groups.size());
        for (const auto& group : groups) {
            out.grouped.insert(out.grouped.end(), group.begin(), group.end());
            out.ends.push_back(out.grouped.size());
        }
    } else {
        out.ends.reserve(ordered.size());
        for (std::size_t i = 0; i < ordered.size(); ++i) {
            const AppIconWindow* window = ordered[i];
            // Only the window directly before counts, so a column must be contiguous to form one
            // slot. The test that columnID is set is needed because two empty optionals compare
            // equal and would merge unrelated windows. Columns 1, 1, 2, none, none give ends 2, 3,
            // 4, 5.
            const bool joins = i > 0 && window->columnID && !window->isFloating &&
                               ordered[i - 1]->columnID == window->columnID;
            if (!joins && i > 0) out.ends.push_back(i);
        }
        // Closes the last run. An empty list gets no end at all, which keeps every group
        // non-empty, as the uses of group.front() require.
        if (!ordered.empty()) out.ends.push_back(ordered.size());
    }
    return out;
}

/// The member a slot shows: the focused one, else the first.
const AppIconWindow& representativeOf(std::span<const AppIconWindow* const> group,
                                      std::optional<std::uint32_t> focused) {
    const auto member = std::find_if(group.begin(), group.end(),
                                     [&](const AppIconWindow* window) { return focused && window->id == *focused; });
    return member != group.end() ? **member : *group.front();
}

bool allParked(std::span<const AppIconWindow* const> group) {
    // `inView` has three states, and an unknown one is not equal to false, so a single member of
    // unknown position keeps the slot from being parked.
    return std::all_of(group.begin(), group.end(), [](const AppIconWindow* window) { return window->inView == false; });
}

/// The whole rebuild; true in `unique` when no id repeats.
bool rebuildWhole(AppIconSlots& into, const std::vector<AppIconWindow>& windows, std::optional<std::uint32_t> focused,
                  bool groupByApp, bool includeFloats, bool& unique) {
    const IconGroups groups = iconGroups(windows, groupByApp, includeFloats);
    const std::vector<const AppIconWindow*>& ordered = groups.ordered;
    const std::span<const AppIconWindow* const> members = groups.members();
    const std::vector<std::size_t>& groupEnds = groups.ends;

    bool changed = false;
    if (into.slots.size() != groupEnds.size()) {
        into.slots.resize(groupEnds.size());
        changed = true;
    }
    bool floatsStarted = false;
    std::size_t begin = 0;
    for (std::size_t k = 0; k < groupEnds.size(); ++k) {
        // A group runs from the end of the one before to its own end: ends 2 and 3 give members 0
        // to 1, then member 2.
        const std::span<const AppIconWindow* const> group = members.subspan(begin, groupEnds[k] - begin);
        begin = groupEnds[k];
        AppIconSlot& slot = into.slots[k];
        changed |= assignChanged(slot.representative, representativeOf(group, focused));
        // Ids are compared against the window pointers directly, so an unchanged slot needs no
        // temporary list.
        if (!std::equal(slot.members.begin(), slot.members.end(), group.begin(), group.end(),
                        [](std::uint32_t id, const AppIconWindow* window) { return id == window->id; })) {
            slot.members.clear();
            slot.members.reserve(group.size());
            for (const AppIconWindow* window : group) slot.members.push_back(window->id);
            changed = true;
        }
        changed |= assignChanged(slot.lane, group.front()->lane);
        changed |= assignChanged(slot.isStack, !groupByApp && group.size() > 1);
        changed |= assignChanged(slot.isGroup, groupByApp && group.size() > 1);
        // At most one slot gets this mark. When grouping by application, a group whose first
        // window is tiled does not start the floats, even if it also holds floating windows.
        changed |= assignChanged(slot.floatStart, group.front()->isFloating && !floatsStarted);
        floatsStarted = floatsStarted || group.front()->isFloating;
        changed |= assignChanged(slot.parked, allParked(group));
        // Needs both this slot's and the previous slot's `parked` already updated, so it comes
        // after that assignment and the slots are handled in ascending order.
        changed |= assignChanged(slot.divider, k > 0 && into.slots[k - 1].parked != slot.parked);
    }

    // The table walked in id order beside the windows in id order: a node
    // stays where its id stays. A repeated id keeps its first window.
    const auto idOrder = [](const AppIconWindow* a, const AppIconWindow* b) { return a->id < b->id; };
    // The test is `>=`, so equal neighbours also count as not rising and repeated ids take the
    // sorting path.
    const bool strictlyRising =
        std::adjacent_find(ordered.begin(), ordered.end(), [](const AppIconWindow* a, const AppIconWindow* b) {
            return a->id >= b->id;
        }) == ordered.end();
    std::vector<const AppIconWindow*> sorted;
    if (!strictlyRising) {
        sorted = ordered;
        // Stability matters for repeated ids: the window that came first in strip order stays
        // first, and it is the one the table keeps.
        std::stable_sort(sorted.begin(), sorted.end(), idOrder);
    }
    unique = true;
    auto at = into.windows.begin();
    const AppIconWindow* previous = nullptr;
    for (const AppIconWindow* window : strictlyRising ? ordered : sorted) {
        if (previous && previous->id == window->id) {
            unique = false;
            continue;
        }
        previous = window;
        // Entries below the next window's id belong to windows that are gone. With 1, 2, 4 in the
        // table and windows 2, 3, entry 1 is erased here, 2 is compared, 3 is inserted before 4,
        // and 4 is erased after the loop.
        while (at != into.windows.end() && at->first < window->id) {
            at = into.windows.erase(at);
            changed = true;
        }
        if (at != into.windows.end() && at->first == window->id) {
            changed |= assignChanged(at->second, *window);
            ++at;
        } else {
            // Inserting into a map invalidates no iterators, so `at` still names the entry after
            // the new one and the walk goes on from there.
            into.windows.emplace_hint(at, window->id, *window);
            changed = true;
        }
    }
    if (at != into.windows.end()) {
        into.windows.erase(at, into.windows.end());
        changed = true;
    }
    return changed;
}

/// The slots made again after a fill that kept the list's shape, over slots
/// rebuilt from the fill before it: the groups, columns, strips and floats
/// stand as they were, and a record the fill did not change equals the copies
/// the slots and the table hold of it (its id names one record, at the index
/// it had). So only the changed records, the representatives and the parked
/// marks are written. None, having written nothing, when the groups do not
/// match the slots after all.
std::optional<bool> rebuildChanged(AppIconSlots& into, const std::vector<AppIconWindow>& windows,
                    std::optional<std::uint32_t> focused, bool groupByApp, bool includeFloats,
                    const std::vector<std::size_t>& changedAt) {
    // One mark per record lets the slot loop test a record in constant time. Indices past the end
    // of the list are ignored here and in the table loop below.
    std::vector<char> changedRecord(windows.size(), 0);
    for (const std::size_t index : changedAt)
        if (index < windows.size()) changedRecord[index] = 1;
    const IconGroups groups = iconGroups(windows, groupByApp, includeFloats);
    const std::span<const AppIconWindow* const> members = groups.members();
    if (into.slots.size() != groups.ends.size()) return std::nullopt;
    bool changed = false;
    std::size_t begin = 0;
    for (std::size_t k = 0; k < groups.ends.size(); ++k) {
        const std::span<const AppIconWindow* const> group = members.subspan(begin, groups.ends[k] - begin);
        begin = groups.ends[k];
        AppIconSlot& slot = into.slots[k];
        const AppIconWindow& shown = representativeOf(group, focused);
        // The id test catches a focus that moved without any record changing; the mark catches a
        // record rewritten under the same id. The subtraction yields the record's index because
        // the groups point into `windows` itself.
        if (slot.representative.id != shown.id || changedRecord[static_cast<std::size_t>(&shown - windows.data())])
            changed |= assignChanged(slot.representative, shown);
        // A change of `inView` does not break the list's shape, so the parked marks and dividers
        // are worked out again for every slot.
        changed |= assignChanged(slot.parked, allParked(group));
        changed |= assignChanged(slot.divider, k > 0 && into.slots[k - 1].parked != slot.parked);
    }
    for (const std::size_t index : changedAt) {
        if (index >= windows.size()) continue;
        const AppIconWindow& window = windows[index];
        if (window.isFloating && !includeFloats) continue;
        if (const auto entry = into.windows.find(window.id); entry != into.windows.end())
            changed |= assignChanged(entry->second, window);
    }
    return changed;
}

}  // namespace

bool AppIconSlots::rebuild(AppIconSlots& into, const std::vector<AppIconWindow>& windows,
                           std::optional<std::uint32_t> focused, bool groupByApp, bool includeFloats) {
    bool unique = false;
    // This rebuild is tied to no fill. Leaving the old note would let a later fill be applied as a
    // small change to slots it was not written over.
    into.built.reset();
    return rebuildWhole(into, windows, focused, groupByApp, includeFloats, unique);
}

bool AppIconSlots::rebuild(AppIconSlots& into, const std::vector<AppIconWindow>& windows,
                           std::optional<std::uint32_t> focused, bool groupByApp, bool includeFloats,
                           const ListFill& fill) {
    // A fill follows only if it was written over exactly the fill the slots show. Slots made from
    // fill 4 accept 5 written over 4; if they missed 5, fill 6 over 5 does not match and
    // everything is rebuilt. Unique ids are required because the table holds one record per id, so
    // a changed index could name a record the table does not hold.
    const bool follows = into.built && fill.over != 0 && into.built->fill == fill.over &&
                         into.built->groupByApp == groupByApp && into.built->includeFloats == includeFloats &&
                         into.built->uniqueIDs && fill.changes.shapeKept;
    if (follows)
        if (const auto changed = rebuildChanged(into, windows, focused, groupByApp, includeFloats, fill.changes.changed)) {
            // The number advances even when nothing changed, since the next fill will name this
            // one in `over`.
            into.built->fill = fill.number;
            return *changed;
        }
    bool unique = false;
    const bool changed = rebuildWhole(into, windows, focused, groupByApp, includeFloats, unique);
    into.built = Built{fill.number, groupByApp, includeFloats, unique};
    return changed;
}

std::vector<AppIconWindow>& AppIconSlots::SourceHold::canvasList() {
    // Dropping the deadline means the next absence of the canvas gets a full hold again.
    expiresAt_.reset();
    if (!lastCanvas_) {
        lastCanvas_.emplace();
        // A newly made list has no earlier records, so the next fill reports `over` as 0 and
        // cannot be taken as following another.
        fill_ = 0;
    }
    return *lastCanvas_;
}

AppIconSlots::ListFill AppIconSlots::SourceHold::filled(FillChanges changes) {
    // Unique in the process: slots rebuilt from another hold's fill, or from
    // a copy of this hold, never take this fill for theirs.
    static std::atomic<std::uint64_t> fills{0};
    ListFill fill;
    // The increment comes first, so numbers start at 1 and 0 stays free to mean none.
    fill.number = ++fills;
    // Must be read before `fill_` takes the new number, or the fill would claim to be written over
    // itself.
    fill.over = fill_;
    fill.changes = std::move(changes);
    fill_ = fill.number;
    return fill;
}

const std::vector<AppIconWindow>& AppIconSlots::SourceHold::withoutCanvas(const std::vector<AppIconWindow>& catalog,
                                                                         double now) {
    if (!lastCanvas_) return catalog;
    // Set once, on the first call without the canvas, so repeated calls do not prolong the hold. A
    // first call at 10.0 returns the remembered list until just before 11.0, and the catalog from
    // 11.0 on.
    if (!expiresAt_) expiresAt_ = now + holdSeconds;
    if (now < *expiresAt_) return *lastCanvas_;
    // Destroys the remembered list, so references handed out earlier by canvasList or this method
    // end here. `fill_` is cleared along with it because its number described those records.
    lastCanvas_.reset();
    expiresAt_.reset();
    fill_ = 0;
    return catalog;
}

std::string AppIconSlot::accessibilityLabel() const {
    std::string label = representative.appName;
    // A title equal to the application's name is left out so that the label does not say it twice.
    if (!representative.title.empty() && representative.title != representative.appName)
        label.append(", ").append(representative.title);
    if (isStack || isGroup) label.append(", ").append(std::to_string(members.size())).append(" windows");
    if (parked) label.append(", outside view");
    return label;
}

double AppIconSlots::leadingSpace(const AppIconSlot& slot, std::int64_t index) {
    if (index <= 0) return 0;
    // An ordinary slot gets 4, or 7 with a divider; the first float gets 9, or 12 with one.
    return (slot.floatStart ? 9 : gap) + (slot.divider ? 3 : 0);
}

std::int64_t AppIconSlots::clampMax(std::int64_t maxIcons) { return std::clamp<std::int64_t>(maxIcons, 1, 8); }

AppIconSlots::Fit AppIconSlots::leadingFit(std::int64_t maxIcons, double available, OverflowWidth overflowWidth) const {
    const auto count = static_cast<std::int64_t>(slots.size());
    const std::int64_t n = std::min(clampMax(maxIcons), count);
    // The icons' widths from the start: at most 8 of them.
    std::array<double, 9> drawn{};
    // Entry k holds the width of the first k icons, with entry 0 for none. Plain slots give 14,
    // 32, 50: each after the first adds a gap of 4 and an icon of 14.
    for (std::int64_t k = 0; k < n; ++k)
        drawn[static_cast<std::size_t>(k + 1)] =
            drawn[static_cast<std::size_t>(k)] + leadingSpace(slots[static_cast<std::size_t>(k)], k) + glyphWidth;
    const auto windowsFrom = [&](std::int64_t first) {
        std::int64_t total = 0;
        for (auto at = slots.begin() + first; at != slots.end(); ++at) total += static_cast<std::int64_t>(at->members.size());
        return total;
    };
    // Counting down makes the first fit the largest. Five plain slots with a limit of 3, 50
    // available and a mark 10 wide: three icons need 50 + 4 + 10 = 64, two need 32 + 4 + 10 = 46,
    // so two are drawn and three hidden. With no icons drawn, the mark has no gap before it.
    for (std::int64_t v = n; v >= 0; --v) {
        const std::int64_t hidden = count - v;
        double width = drawn[static_cast<std::size_t>(v)];
        if (hidden > 0) width += (v >= 1 ? gap : 0) + overflowWidth(hidden);
        if (width <= available) return {v, hidden, windowsFrom(v), width};
    }
    // Also reached when `available` is negative or not a number, as no comparison succeeds then.
    // The zero width keeps showsOverflow false although the hidden slots are still counted.
    return {0, count, windowsFrom(0), 0};
}

std::vector<AppIconSlots::Fit> AppIconSlots::menuBarFits(std::span<const MenuBarRun> runs, double baseWidth,
                                                         std::int64_t maxIcons, OverflowWidth overflowWidth) {
    std::vector<Fit> fits(runs.size());
    // Written so that a base width of no number leaves nothing.
    const double left = menuBarCap - baseWidth;
    double budget = left > 0 ? left : 0;
    // Two passes over the same runs give the current ones first claim on the budget, while each
    // result stays at its run's index. With a base width of 100, 540 is left; a current run with a
    // label of 40 and icons of 50 leaves 450 for the rest.
    for (const bool current : {true, false}) {
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const MenuBarRun& run = runs[i];
            if (run.isCurrent != current) continue;
            // A label wider than the remaining budget makes this width negative, which yields a
            // fit of width 0, so the run takes nothing from the budget.
            fits[i] = run.content.leadingFit(maxIcons, budget - run.labelCost, overflowWidth);
            if (fits[i].width > 0) budget -= run.labelCost + fits[i].width;
        }
    }
    return fits;
}

// The extension of the last path component, a trailing slash aside; a
// leading dot names a hidden file, not an extension.
bool AppIconSlots::hasApplicationBundle(const std::optional<std::string>& bundleURL) {
    if (!bundleURL) return false;
    std::string_view path = *bundleURL;
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Only the last dot counts, so "Tool.beta.app" has the extension "app", while a component
    // named just ".app" has none.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view extension = name.substr(dot + 1);
    // The casts are needed because std::tolower is undefined for negative values, which a plain
    // char can hold for bytes outside ASCII.
    return extension.size() == 3 && std::tolower(static_cast<unsigned char>(extension[0])) == 'a' &&
           std::tolower(static_cast<unsigned char>(extension[1])) == 'p' &&
           std::tolower(static_cast<unsigned char>(extension[2])) == 'p';
}

}  // namespace kestrune
