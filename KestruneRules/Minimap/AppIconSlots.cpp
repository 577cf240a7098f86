#include "KestruneRules/Minimap/AppIconSlots.hpp"

#include <cctype>
#include <string_view>

#include <algorithm>
#include <array>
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

bool AppIconSlots::rebuild(AppIconSlots& into, const std::vector<AppIconWindow>& windows,
                           std::optional<std::uint32_t> focused, bool groupByApp, bool includeFloats) {
    std::vector<const AppIconWindow*> ordered;
    ordered.reserve(windows.size());
    for (const AppIconWindow& window : windows)
        if (!window.isFloating) ordered.push_back(&window);
    if (includeFloats)
        for (const AppIconWindow& window : windows)
            if (window.isFloating) ordered.push_back(&window);

    // Each group's members, in order, as one run of `members`: the strip's
    // columns are runs of `ordered` already, an application's windows are
    // gathered behind its first.
    std::vector<const AppIconWindow*> grouped;
    std::span<const AppIconWindow* const> members = ordered;
    std::vector<std::size_t> groupEnds;
    if (groupByApp) {
        std::map<std::string_view, std::size_t> groupOfApp;
        std::vector<std::vector<const AppIconWindow*>> groups;
        for (const AppIconWindow* window : ordered) {
            const auto [at, added] = groupOfApp.emplace(window->appKey, groups.size());
            if (added) groups.emplace_back();
            groups[at->second].push_back(window);
        }
        grouped.reserve(ordered.size());
        groupEnds.reserve(groups.size());
        for (const auto& group : groups) {
            grouped.insert(grouped.end(), group.begin(), group.end());
            groupEnds.push_back(grouped.size());
        }
        members = grouped;
    } else {
        groupEnds.reserve(ordered.size());
        for (std::size_t i = 0; i < ordered.size(); ++i) {
            const AppIconWindow* window = ordered[i];
            const bool joins = i > 0 && window->columnID && !window->isFloating &&
                               ordered[i - 1]->columnID == window->columnID;
            if (!joins && i > 0) groupEnds.push_back(i);
        }
        if (!ordered.empty()) groupEnds.push_back(ordered.size());
    }

    bool changed = false;
    if (into.slots.size() != groupEnds.size()) {
        into.slots.resize(groupEnds.size());
        changed = true;
    }
    bool floatsStarted = false;
    std::size_t begin = 0;
    for (std::size_t k = 0; k < groupEnds.size(); ++k) {
        const std::span<const AppIconWindow* const> group = members.subspan(begin, groupEnds[k] - begin);
        begin = groupEnds[k];
        AppIconSlot& slot = into.slots[k];
        const auto focusedMember = std::find_if(group.begin(), group.end(), [&](const AppIconWindow* window) {
            return focused && window->id == *focused;
        });
        changed |= assignChanged(slot.representative, focusedMember != group.end() ? **focusedMember : *group.front());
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
        changed |= assignChanged(slot.floatStart, group.front()->isFloating && !floatsStarted);
        floatsStarted = floatsStarted || group.front()->isFloating;
        changed |= assignChanged(slot.parked, std::all_of(group.begin(), group.end(), [](const AppIconWindow* window) {
                                     return window->inView == false;
                                 }));
        changed |= assignChanged(slot.divider, k > 0 && into.slots[k - 1].parked != slot.parked);
    }

    // The table walked in id order beside the windows in id order: a node
    // stays where its id stays. A repeated id keeps its first window.
    const auto idOrder = [](const AppIconWindow* a, const AppIconWindow* b) { return a->id < b->id; };
    const bool strictlyRising =
        std::adjacent_find(ordered.begin(), ordered.end(), [](const AppIconWindow* a, const AppIconWindow* b) {
            return a->id >= b->id;
        }) == ordered.end();
    std::vector<const AppIconWindow*> sorted;
    if (!strictlyRising) {
        sorted = ordered;
        std::stable_sort(sorted.begin(), sorted.end(), idOrder);
    }
    auto at = into.windows.begin();
    const AppIconWindow* previous = nullptr;
    for (const AppIconWindow* window : strictlyRising ? ordered : sorted) {
        if (previous && previous->id == window->id) continue;
        previous = window;
        while (at != into.windows.end() && at->first < window->id) {
            at = into.windows.erase(at);
            changed = true;
        }
        if (at != into.windows.end() && at->first == window->id) {
            changed |= assignChanged(at->second, *window);
            ++at;
        } else {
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

std::vector<AppIconWindow>& AppIconSlots::SourceHold::canvasList() {
    expiresAt_.reset();
    if (!lastCanvas_) lastCanvas_.emplace();
    return *lastCanvas_;
}

const std::vector<AppIconWindow>& AppIconSlots::SourceHold::withoutCanvas(const std::vector<AppIconWindow>& catalog,
                                                                         double now) {
    if (!lastCanvas_) return catalog;
    if (!expiresAt_) expiresAt_ = now + holdSeconds;
    if (now < *expiresAt_) return *lastCanvas_;
    lastCanvas_.reset();
    expiresAt_.reset();
    return catalog;
}

std::string AppIconSlot::accessibilityLabel() const {
    std::string label = representative.appName;
    if (!representative.title.empty() && representative.title != representative.appName)
        label.append(", ").append(representative.title);
    if (isStack || isGroup) label.append(", ").append(std::to_string(members.size())).append(" windows");
    if (parked) label.append(", outside view");
    return label;
}

double AppIconSlots::leadingSpace(const AppIconSlot& slot, std::int64_t index) {
    if (index <= 0) return 0;
    return (slot.floatStart ? 9 : gap) + (slot.divider ? 3 : 0);
}

std::int64_t AppIconSlots::clampMax(std::int64_t maxIcons) { return std::clamp<std::int64_t>(maxIcons, 1, 8); }

AppIconSlots::Fit AppIconSlots::leadingFit(std::int64_t maxIcons, double available, OverflowWidth overflowWidth) const {
    const auto count = static_cast<std::int64_t>(slots.size());
    const std::int64_t n = std::min(clampMax(maxIcons), count);
    // The icons' widths from the start: at most 8 of them.
    std::array<double, 9> drawn{};
    for (std::int64_t k = 0; k < n; ++k)
        drawn[static_cast<std::size_t>(k + 1)] =
            drawn[static_cast<std::size_t>(k)] + leadingSpace(slots[static_cast<std::size_t>(k)], k) + glyphWidth;
    const auto windowsFrom = [&](std::int64_t first) {
        std::int64_t total = 0;
        for (auto at = slots.begin() + first; at != slots.end(); ++at) total += static_cast<std::int64_t>(at->members.size());
        return total;
    };
    for (std::int64_t v = n; v >= 0; --v) {
        const std::int64_t hidden = count - v;
        double width = drawn[static_cast<std::size_t>(v)];
        if (hidden > 0) width += (v >= 1 ? gap : 0) + overflowWidth(hidden);
        if (width <= available) return {v, hidden, windowsFrom(v), width};
    }
    return {0, count, windowsFrom(0), 0};
}

std::vector<AppIconSlots::Fit> AppIconSlots::menuBarFits(std::span<const MenuBarRun> runs, double baseWidth,
                                                         std::int64_t maxIcons, OverflowWidth overflowWidth) {
    std::vector<Fit> fits(runs.size());
    // Written so that a base width of no number leaves nothing.
    const double left = menuBarCap - baseWidth;
    double budget = left > 0 ? left : 0;
    for (const bool current : {true, false}) {
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const MenuBarRun& run = runs[i];
            if (run.isCurrent != current) continue;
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
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view extension = name.substr(dot + 1);
    return extension.size() == 3 && std::tolower(static_cast<unsigned char>(extension[0])) == 'a' &&
           std::tolower(static_cast<unsigned char>(extension[1])) == 'p' &&
           std::tolower(static_cast<unsigned char>(extension[2])) == 'p';
}

}  // namespace kestrune
