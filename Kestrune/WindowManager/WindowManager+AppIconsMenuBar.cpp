#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Canvas/WindowClass.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"

#include <set>

// The menu bar's desktop strip: per display its desktop pills with numbers,
// window counts, the current desktop's name and icons, then its native
// full-screen desktops.

namespace kestrune {

namespace {

/// The tiled and the floating windows, counted in place.
std::int64_t menuBarWindowCount(const Canvas& canvas) {
    std::int64_t count = 0;
    for (const auto& window : canvas.windows) {
        if (WindowClass::tiled(*window)) ++count;
        if (WindowClass::floating(*window)) ++count;
    }
    return count;
}

}  // namespace

void WindowManager::publishMenuBarState(const std::optional<SpaceKey>& refreshed) {
    const bool showDesktops = settings().boolSetting("menu-bar.show-desktops", true);
    const bool showNames = settings().boolSetting("menu-bar.show-desktop-name", true);
    auto deliver = [&](const std::vector<MenuBarStrip::Segment>& segments) {
        if (collaborators.onMenuBarState) collaborators.onMenuBarState(segments);
    };
    if ((!showDesktops && !showNames) || !SpacesService::displaysHaveSeparateSpaces(context_)) {
        appIcons.publishedMenuBarIcons.clear();
        deliver({});
        return;
    }
    const bool showIcons = showDesktops && settings().appIconsEnabled();
    // Each desktop's icons are made again in the storage of those published
    // before, which this publish replaces whole.
    std::map<SpaceKey, AppIconSlots> previous;
    previous.swap(appIcons.publishedMenuBarIcons);

    std::set<SpaceKey> shown;
    std::vector<MenuBarStrip::Segment> segments;
    // The desktop numbers, each display's Desktops and its full-screen Spaces
    // all come from one read of the managed display Spaces.
    context_.skyLight().withManagedDisplaySpacesSnapshot([&] {
        std::map<std::uint64_t, std::int64_t> numbers;
        for (const auto& [space, number] : SpacesService::desktopNumbers(context_)) numbers.emplace(space, number);

        for (const DisplayInfo& display : sortedDisplays()) {
            const std::vector<SpaceId> spaceIDs = SpacesService::spaceIDs(context_, display);
            std::optional<std::int64_t> currentCount;
            // The display is one of those just read: no second read to find it.
            if (const auto current = currentCanvas(display)) currentCount = menuBarWindowCount(*current->first);

            MenuBarStrip::Segment segment;
            segment.displayUUID = display.uuid;
            if (!spaceIDs.empty()) {
                const auto currentSpace = context_.skyLight().managedDisplayCurrentSpace(display.uuid);
                const auto entries = DesktopList::entries(spaceIDs, numbers, currentSpace);
                for (std::size_t i = 0; i < entries.size() && i < spaceIDs.size(); ++i) {
                    const DesktopList::Entry& entry = entries[i];
                    const SpaceId space = spaceIDs[i];
                    std::optional<std::string> name;
                    if (entry.isCurrent && showNames && desktopNames) name = desktopNames->displayName(space);
                    if (!showDesktops && !(entry.isCurrent && name)) continue;

                    MenuBarStrip::Desktop desktop;
                    desktop.index = entry.index;
                    desktop.label = entry.number;
                    desktop.isCurrent = entry.isCurrent;
                    if (entry.isCurrent) {
                        desktop.windowCount = currentCount;
                    } else if (const auto content = model.spaceContent.find(space);
                               content != model.spaceContent.end()) {
                        desktop.windowCount = static_cast<std::int64_t>(content->second.windows.size());
                    }
                    desktop.name = std::move(name);
                    desktop.spaceID = space;
                    const SpaceKey key{display.uuid, space};
                    shown.insert(key);
                    if (showIcons) {
                        AppIconSlots slots;
                        if (const auto kept = previous.find(key); kept != previous.end())
                            slots = std::move(kept->second);
                        // The refresh made the current desktop's icons already.
                        if (!(refreshed && *refreshed == key && entry.isCurrent))
                            menuBarAppIcons(display.uuid, space, display, entry.isCurrent, slots);
                        desktop.slots = std::move(slots);
                    }
                    segment.desktops.push_back(std::move(desktop));
                }
            }
            if (showDesktops) {
                for (const NativeFullscreenDestination& destination :
                     SpacesService::nativeFullscreenDestinations(context_, display).destinations) {
                    MenuBarStrip::Fullscreen record;
                    record.spaceID = destination.id;
                    for (const RunningApp& app : destination.apps) {
                        if (app.localizedName) record.appNames.push_back(*app.localizedName);
                        record.pids.push_back(app.pid);
                    }
                    record.isCurrent = destination.isCurrent;
                    segment.fullscreen.push_back(std::move(record));
                }
            }
            if (!segment.desktops.empty() || !segment.fullscreen.empty()) segments.push_back(std::move(segment));
        }
    });

    std::erase_if(appIcons.appIconSources, [&](const auto& entry) { return !shown.count(entry.first); });
    deliver(segments);
    // What was delivered is kept for the next refresh to compare: moved out
    // once the receiver has had it, not copied beside it. Only that: a publish
    // the receiver may have caused meanwhile is older than this one.
    appIcons.publishedMenuBarIcons.clear();
    for (MenuBarStrip::Segment& segment : segments)
        for (MenuBarStrip::Desktop& desktop : segment.desktops)
            if (desktop.slots && desktop.spaceID)
                appIcons.publishedMenuBarIcons.insert_or_assign(SpaceKey{segment.displayUUID, *desktop.spaceID},
                                                                std::move(*desktop.slots));
}

void WindowManager::refreshMenuBarAppIcons(Canvas& canvas, const DisplayInfo& display) {
    if (!settings().boolSetting("menu-bar.show-desktops", true) || !settings().appIconsEnabled()) return;
    const auto published = appIcons.publishedMenuBarIcons.find(canvas.key);
    if (published == appIcons.publishedMenuBarIcons.end()) return;
    // Made over the published icons themselves: the comparison and the new
    // state in one pass. What changed there is what the publish delivers.
    if (!menuBarAppIcons(canvas.key.displayUUID, canvas.key.spaceID, display, true, published->second)) return;
    publishMenuBarState(canvas.key);
}

}  // namespace kestrune
