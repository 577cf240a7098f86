#include "KestruneRules/Minimap/AppIconSlots.hpp"

#include <cctype>
#include <string_view>

#include <algorithm>
#include <span>
#include <utility>

namespace kestrune {

AppIconSlots AppIconSlots::build(const std::vector<AppIconWindow>& windows, std::optional<std::uint32_t> focused,
                                 bool groupByApp, bool includeFloats) {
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
    std::vector<const AppIconWindow*> members;
    std::vector<std::size_t> groupEnds;
    if (groupByApp) {
        std::map<std::string_view, std::size_t> groupOfApp;
        std::vector<std::vector<const AppIconWindow*>> groups;
        for (const AppIconWindow* window : ordered) {
            const auto [at, added] = groupOfApp.emplace(window->appKey, groups.size());
            if (added) groups.emplace_back();
            groups[at->second].push_back(window);
        }
        members.reserve(ordered.size());
        for (const auto& group : groups) {
            members.insert(members.end(), group.begin(), group.end());
            groupEnds.push_back(members.size());
        }
    } else {
        members = ordered;
        for (std::size_t i = 0; i < ordered.size(); ++i) {
            const AppIconWindow* window = ordered[i];
            const bool joins = i > 0 && window->columnID && !window->isFloating &&
                               ordered[i - 1]->columnID == window->columnID;
            if (!joins && i > 0) groupEnds.push_back(i);
        }
        if (!ordered.empty()) groupEnds.push_back(ordered.size());
    }

    AppIconSlots result;
    result.slots.reserve(groupEnds.size());
    bool floatsStarted = false;
    std::size_t begin = 0;
    for (const std::size_t end : groupEnds) {
        const std::span<const AppIconWindow* const> group(members.data() + begin, end - begin);
        begin = end;
        AppIconSlot slot;
        const auto focusedMember = std::find_if(group.begin(), group.end(), [&](const AppIconWindow* window) {
            return focused && window->id == *focused;
        });
        slot.representative = focusedMember != group.end() ? **focusedMember : *group.front();
        slot.members.reserve(group.size());
        for (const AppIconWindow* window : group) slot.members.push_back(window->id);
        slot.lane = group.front()->lane;
        slot.isStack = !groupByApp && group.size() > 1;
        slot.isGroup = groupByApp && group.size() > 1;
        slot.floatStart = group.front()->isFloating && !floatsStarted;
        floatsStarted = floatsStarted || group.front()->isFloating;
        slot.parked = std::all_of(group.begin(), group.end(),
                                  [](const AppIconWindow* window) { return window->inView == false; });
        slot.divider = !result.slots.empty() && result.slots.back().parked != slot.parked;
        result.slots.push_back(std::move(slot));
    }
    for (const AppIconWindow* window : ordered) result.windows.emplace(window->id, *window);
    return result;
}

std::vector<AppIconWindow> AppIconSlots::SourceHold::resolve(std::optional<std::vector<AppIconWindow>> canvas,
                                                             const std::vector<AppIconWindow>& catalog, double now) {
    if (canvas) {
        lastCanvas_ = std::move(canvas);
        expiresAt_.reset();
        return *lastCanvas_;
    }
    if (!lastCanvas_) return catalog;
    if (!expiresAt_) expiresAt_ = now + holdSeconds;
    if (now < *expiresAt_) return *lastCanvas_;
    lastCanvas_.reset();
    expiresAt_.reset();
    return catalog;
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
