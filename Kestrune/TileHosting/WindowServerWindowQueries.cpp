/*
 * Asks the window server about single windows and, from the answers, works out which display and
 * desktop a hosted window belongs to. Each window question makes its own one-window list request,
 * parsed by `entryFor`, which keeps an unreadable list apart from a missing window. Home
 * resolution builds on this: `resolveReleaseHome` starts from `resolveTileHome`, checks the result
 * against the desktops of the displays, and falls back to the window's drawn position. Window
 * answers are not kept, so two calls in a row may see different states.
 */
#include "Kestrune/TileHosting/WindowServerWindowQueries.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXClient/WindowListFields.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

std::optional<DisplayInfo> displayWithUUID(const std::vector<DisplayInfo>& displays, std::string_view uuid) {
    for (const DisplayInfo& display : displays)
        if (display.uuid == uuid) return display;
    return std::nullopt;
}

}  // namespace

std::optional<std::optional<PlistDictionary>> WindowServerWindowQueries::entryFor(
    const std::optional<PlistValue>& list, WindowNumber window) {
    const PlistArray* entries = list ? list->asArray() : nullptr;
    if (!entries) return std::nullopt;
    // The whole list is checked before the search, so one malformed element makes the answer
    // unknown even when the window's entry comes before it. The second loop relies on this when it
    // dereferences without a test.
    for (const PlistValue& value : *entries) {
        const PlistDictionary* entry = value.asDictionary();
        if (!entry) return std::nullopt;
    }
    for (const PlistValue& value : *entries) {
        const PlistDictionary& entry = *value.asDictionary();
        if (windowListFields::windowNumber(windowListFields::field(entry, "kCGWindowNumber")) == window)
            return std::optional<PlistDictionary>(entry);
    }
    // An engaged outer value around an empty inner one. `std::nullopt` here would empty the outer
    // one and turn "not listed" into "cannot tell".
    return std::optional<PlistDictionary>();
}

std::optional<std::optional<PlistDictionary>> WindowServerWindowQueries::oneWindowEntry(WindowNumber window) {
    return entryFor(context_.host().graphics().windowList(windowListOption::includingWindow, window), window);
}

std::optional<Rect> WindowServerWindowQueries::windowServerBounds(WindowNumber window) {
    const auto entry = oneWindowEntry(window);
    // An unreadable list and a missing window both end as none here; `windowIsOnscreen` tells them
    // apart.
    if (!entry || !*entry) return std::nullopt;
    return windowListFields::finiteBounds(**entry);
}

std::optional<Pid> WindowServerWindowQueries::windowOwnerPID(WindowNumber window) {
    const auto entry = oneWindowEntry(window);
    if (!entry || !*entry) return std::nullopt;
    return windowListFields::pid(windowListFields::field(**entry, "kCGWindowOwnerPID"));
}

std::optional<bool> WindowServerWindowQueries::windowIsOnscreen(WindowNumber window) {
    const auto entry = oneWindowEntry(window);
    if (!entry) return std::nullopt;
    return entry->has_value();
}

// The first call of a turn sets the deadline and later calls get the same one, so several waits
// share 0.12 s instead of adding up: opened at uptime 100.00 it ends at 100.12, and a wait
// starting at 100.05 has 0.07 s left.
double WindowServerWindowQueries::openMoveObservationWindow() {
    std::optional<double>& deadline = context_.deadlines().moveObservationDeadline;
    if (deadline) return *deadline;
    deadline = context_.host().processInfo().uptime() + moveObservationSeconds;
    // The block captures the context, not `this`, so this object may be gone when the queue runs
    // it; the context must still exist.
    ProcessContext* context = &context_;
    context_.host().mainQueue().async([context] { context->deadlines().moveObservationDeadline.reset(); });
    return *deadline;
}

std::vector<WindowNumber> WindowServerWindowQueries::windowsNotListed(std::span<const WindowNumber> windows,
                                                                      std::span<const WindowNumber> other) {
    std::vector<WindowNumber> out;
    for (WindowNumber window : windows)
        if (std::find(other.begin(), other.end(), window) == other.end()) out.push_back(window);
    return out;
}

bool WindowServerWindowQueries::windowBelongsToHost(WindowNumber window, const TileHost& host) {
    // An owner that cannot be read counts as foreign: the answer is false, not unknown.
    const auto owner = windowOwnerPID(window);
    return owner && (*owner == host.pid || *owner == context_.host().processInfo().ownPid());
}

// An empty set gives true. The first foreign window ends the loop and saves the remaining list
// requests.
bool WindowServerWindowQueries::allWindowsBelongToHost(const std::set<WindowNumber>& windows, const TileHost& host) {
    for (WindowNumber window : windows)
        if (!windowBelongsToHost(window, host)) return false;
    return true;
}

std::vector<DisplayDesktopList> WindowServerWindowQueries::displayDesktopLists() {
    std::vector<DisplayDesktopList> lists;
    for (const DisplayInfo& display : DisplayInfo::all(context_.displayModel()))
        lists.push_back({display.uuid, SpacesService::spaceIDs(context_, display)});
    return lists;
}

std::optional<SpaceId> WindowServerWindowQueries::homeSpaceByBounds(WindowNumber window) {
    const std::vector<DisplayInfo> displays = DisplayInfo::all(context_.displayModel());
    if (displays.empty()) return std::nullopt;
    // The first display stands in when the bounds are unknown or the centre lies on no display. A
    // window at (100, 50) sized 800 × 600 is placed by its centre (500, 350), so one straddling
    // two displays goes to the one holding that point.
    const DisplayInfo* home = &displays.front();
    if (const auto bounds = windowServerBounds(window)) {
        const Point centre{bounds->origin.x + bounds->size.width * 0.5, bounds->origin.y + bounds->size.height * 0.5};
        for (const DisplayInfo& display : displays)
            if (display.frameFull.contains(centre)) {
                home = &display;
                break;
            }
    }
    SkyLight& skyLight = context_.skyLight();
    const auto current = skyLight.managedDisplayCurrentSpace(home->uuid);
    if (!current) return std::nullopt;
    const auto type = skyLight.spaceType(*current);
    if (!type) return std::nullopt;
    // A current Space of another type is not handed out as a home; the display's first listed
    // desktop takes its place.
    if (*type == SpaceType::user) return current;
    const auto desktops = SpacesService::spaceIDs(context_, *home);
    if (desktops.empty()) return std::nullopt;
    return desktops.front();
}

std::optional<TileHome> WindowServerWindowQueries::resolveTileHome(std::span<const SpaceId> spaces,
                                                                   const std::string& displayUUID, SpaceId space) {
    SkyLight& skyLight = context_.skyLight();
    std::optional<SpaceId> userDesktop;
    for (SpaceId candidate : spaces)
        if (skyLight.rawSpaceType(candidate) == 0) {
            userDesktop = candidate;
            break;
        }
    const std::vector<DisplayInfo> displays = DisplayInfo::all(context_.displayModel());
    // The recorded Space gives way only when the window is absent from it and on a user desktop:
    // with 4 recorded and `spaces` {9}, 9 a user desktop, the home becomes 9 on the display that
    // lists it. With `spaces` empty the record stands.
    if (userDesktop && std::find(spaces.begin(), spaces.end(), space) == spaces.end()) {
        for (const DisplayInfo& display : displays) {
            const auto desktops = SpacesService::spaceIDs(context_, display);
            if (std::find(desktops.begin(), desktops.end(), *userDesktop) != desktops.end())
                return TileHome{display.uuid, *userDesktop};
        }
        return std::nullopt;
    }
    // The recorded display is kept while it is present. Otherwise the display owning the Space is
    // used, and without such an owner the record goes back unchanged.
    if (displayWithUUID(displays, displayUUID)) return TileHome{displayUUID, space};
    const auto lists = displayDesktopLists();
    const DesktopOwnership owner = DesktopOwnership::resolve(space, lists, std::nullopt);
    if (const auto* owned = std::get_if<DesktopOwnership::Owned>(&owner.value))
        return TileHome{owned->displayUUID, space};
    return TileHome{displayUUID, space};
}

std::optional<TileHome> WindowServerWindowQueries::resolveReleaseHome(WindowNumber window,
                                                                      std::span<const SpaceId> spaces,
                                                                      const std::string& displayUUID, SpaceId space) {
    const auto home = resolveTileHome(spaces, displayUUID, space);
    if (!home) return std::nullopt;
    const auto lists = displayDesktopLists();
    const DesktopOwnership owner = DesktopOwnership::resolve(home->second, lists, home->first);
    if (const auto* owned = std::get_if<DesktopOwnership::Owned>(&owner.value))
        return TileHome{owned->displayUUID, home->second};
    // Unknown ownership ends here with none. Only the remaining outcome goes on to the drawn
    // position, and that desktop too must have an owner in the same `lists`.
    if (std::holds_alternative<DesktopOwnership::Unknown>(owner.value)) return std::nullopt;
    const auto byBounds = homeSpaceByBounds(window);
    if (!byBounds) return std::nullopt;
    const DesktopOwnership fallback = DesktopOwnership::resolve(*byBounds, lists, std::nullopt);
    if (const auto* owned = std::get_if<DesktopOwnership::Owned>(&fallback.value))
        return TileHome{owned->displayUUID, *byBounds};
    return std::nullopt;
}

}  // namespace kestrune
