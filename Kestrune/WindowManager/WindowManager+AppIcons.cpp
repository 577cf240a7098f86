#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Canvas/WindowClass.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LaneWindows.hpp"
#include "Kestrune/Shell/AppIconCache.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"

#include <algorithm>
#include <map>

// The application-icon strip of each desktop, for the menu bar and the
// collapsed minimap, and the jump a click on an icon or a window entry makes.

namespace kestrune {

namespace {

std::string appIconName(const RunningApp& app) { return app.localizedName.value_or("Window"); }

/// Written only when it differs: mostly a text is as it was. True when it did.
bool assignText(std::string& target, std::string_view text) {
    if (target == text) return false;
    target.assign(text);
    return true;
}

/// Writes `value` over `target`; true when they differed.
template <class T>
bool assignField(T& target, const T& value) {
    if (target == value) return false;
    target = value;
    return true;
}

/// Where a window's icon record stands: its column, strip, floating and view.
struct IconPlace {
    std::optional<std::uint32_t> columnID;
    std::int64_t lane = 0;
    bool isFloating = false;
    std::optional<bool> inView;
};

/// A window's icon record written over `record`, whose texts keep their
/// storage; what changed is noted in `changes` under `index`.
void fillAppIconRecord(AppIconWindow& record, const ManagedWindow& window, const IconPlace& place, std::size_t index,
                       AppIconSlots::FillChanges& changes) {
    // The fields the icons' grouping reads.
    bool shape = assignField(record.id, window.windowID);
    if (window.app.bundleIdentifier) {
        shape |= assignText(record.appKey, *window.app.bundleIdentifier);
    } else {
        std::string key = appIconKey(window.app);
        shape |= record.appKey != key;
        record.appKey = std::move(key);
    }
    shape |= assignField(record.columnID, place.columnID);
    shape |= assignField(record.lane, place.lane);
    shape |= assignField(record.isFloating, place.isFloating);
    bool other = assignText(record.appName,
                            window.app.localizedName ? std::string_view(*window.app.localizedName) : "Window");
    other |= assignField(record.pid, window.pid);
    other |= assignText(record.title, window.lastKnownTitle);
    other |= assignField(record.inView, place.inView);
    if (shape) changes.shapeKept = false;
    else if (other) changes.changed.push_back(index);
}

}  // namespace

std::vector<AppIconWindow> WindowManager::appIconWindows(const Canvas& canvas, const DisplayInfo& display,
                                                         bool computeInView, bool includeFloats) {
    std::vector<AppIconWindow> records;
    appIconWindows(canvas, display, computeInView, includeFloats, records);
    return records;
}

void WindowManager::appIconWindows(const Canvas& canvas, const DisplayInfo& display, bool computeInView,
                                   bool includeFloats, std::vector<AppIconWindow>& records,
                                   AppIconSlots::FillChanges* changes) {
    std::vector<std::optional<LaneID>> lanes;
    const bool severalLanes = canvas.lanesEnabled && canvas.laneOrder.size() > 1;
    if (severalLanes)
        for (const LaneID& lane : canvas.occupiedLanes()) lanes.emplace_back(lane);
    else
        lanes.emplace_back(std::nullopt);

    const StripLayout::Configuration current = currentLayoutConfiguration(settings());
    double viewport = 1;
    if (computeInView) {
        const bool vertical = !display.mainAxis.isHorizontal();
        viewport = vertical ? display.visibleFrame.height() - 2 * current.outerGapVertical
                            : display.visibleFrame.width() - 2 * current.outerGapHorizontal;
        viewport = std::max(viewport, 1.0);
    }

    // The records are written over the list's own, which keep their storage.
    std::size_t count = 0;
    AppIconSlots::FillChanges noted;
    AppIconSlots::FillChanges& changed = changes ? *changes : noted;
    changed = {};
    const auto write = [&](const ManagedWindow& window, const IconPlace& place) {
        if (count == records.size()) {
            records.emplace_back();
            changed.shapeKept = false;
        }
        fillAppIconRecord(records[count], window, place, count, changed);
        ++count;
    };
    records.reserve(canvas.windows.size());
    std::map<StackID, WindowNumber> columnOfStack;
    // Every strip's bounds on one layout of the board.
    std::vector<std::pair<LaneID, Rect>> bands;
    if (computeInView && severalLanes) bands = allLaneBands(canvas, display, current);
    const auto laneWindows = severalLanes ? tiledWindowsByLane(canvas) : std::map<LaneID, Canvas::WindowList>{};
    for (std::size_t k = 0; k < lanes.size(); ++k) {
        const std::optional<LaneID>& lane = lanes[k];
        double start = 0;
        const Canvas::WindowList* members = nullptr;
        if (lane)
            if (const auto held = laneWindows.find(*lane); held != laneWindows.end()) members = &held->second;
        if (computeInView) {
            // A strip with no tiled window is one of none.
            const Canvas::WindowList none;
            const auto bounds =
                scrollBounds(canvas, display, lane, current, bands, lane ? (members ? members : &none) : nullptr);
            double offset = 0;
            if (lane) {
                const auto stored = canvas.laneScroll.find(*lane);
                offset = stored != canvas.laneScroll.end() ? stored->second : 0;
            } else if (canvas.lanesEnabled) {
                const auto stored = canvas.laneScroll.find(canvas.activeLane());
                offset = stored != canvas.laneScroll.end() ? stored->second : 0;
            } else {
                offset = canvas.storedScrollOffset;
            }
            start = bounds.clamp(offset);
        }
        const auto addTiled = [&](const ManagedWindow& window) {
            IconPlace place;
            if (const auto stack = canvas.stackOf.find(window.windowID); stack != canvas.stackOf.end())
                place.columnID = columnOfStack.emplace(stack->second, window.windowID).first->second;
            if (computeInView) {
                bool inView = false;
                if (!window.parked) {
                    const double x = window.canvasX;
                    const double w = window.clampedRequestedWidth();
                    inView = start < x + w && x < start + viewport;
                    if (inView && window.stackPresentation && !window.stackPresentation->visible) inView = false;
                }
                place.inView = inView;
            }
            place.lane = static_cast<std::int64_t>(k);
            place.isFloating = window.isFloating();
            write(window, place);
        };
        if (lane) {
            if (members)
                for (const auto& window : *members) addTiled(*window);
        } else {
            // The canvas's tiled windows in its order, read where they are.
            for (const auto& window : canvas.windows)
                if (WindowClass::tiled(*window)) addTiled(*window);
        }
    }
    if (includeFloats) {
        for (const auto& window : canvas.windows) {
            if (!WindowClass::floating(*window)) continue;
            IconPlace place;
            place.isFloating = true;
            if (computeInView) place.inView = true;
            write(*window, place);
        }
    }
    if (count != records.size()) changed.shapeKept = false;
    records.resize(count);
}

bool WindowManager::menuBarAppIcons(const std::string& displayUUID, SpaceId space, const DisplayInfo& display,
                                    bool isCurrent, AppIconSlots& slots) {
    const SpaceKey key{displayUUID, space};
    AppIconSlots::SourceHold& hold = appIcons.appIconSources[key];
    const bool hadExpiry = hold.expiresAt().has_value();
    const auto canvas = model.canvases.find(key);
    const std::vector<AppIconWindow>* resolved = nullptr;
    // Set when `resolved` is the hold's list as just filled.
    std::optional<AppIconSlots::ListFill> fill;
    std::vector<AppIconWindow> catalog;
    if (canvas != model.canvases.end()) {
        // Filled into the hold's own list, which is what it remembers.
        std::vector<AppIconWindow>& list = hold.canvasList();
        AppIconSlots::FillChanges changes;
        appIconWindows(*canvas->second, display, isCurrent, true, list, &changes);
        fill = hold.filled(std::move(changes));
        resolved = &list;
    } else if (const auto content = model.spaceContent.find(space); content != model.spaceContent.end()) {
        // Snoozed windows would be left out here too; snoozing keeps no records yet.
        for (const SwitcherWindow& window : content->second.windows) {
            if (window.minimized || window.app.hidden) continue;
            AppIconWindow record;
            record.id = window.windowID;
            record.appKey = appIconKey(window.app);
            record.appName = window.appName;
            record.pid = window.app.pid;
            record.title = window.title;
            catalog.push_back(std::move(record));
        }
    }

    const double now = context_.host().processInfo().uptime();
    if (!resolved) resolved = &hold.withoutCanvas(catalog, now);
    // A desktop not shown tells nothing of what is in view: only a list held
    // from when it was shown can say, and then a copy is told without it.
    std::vector<AppIconWindow> withoutView;
    if (!isCurrent && std::any_of(resolved->begin(), resolved->end(),
                                  [](const AppIconWindow& record) { return record.inView.has_value(); })) {
        withoutView = *resolved;
        for (AppIconWindow& record : withoutView) record.inView.reset();
        resolved = &withoutView;
        fill.reset();
    }
    if (const auto expiry = hold.expiresAt(); expiry && !hadExpiry) {
        std::weak_ptr<WindowManager> weak = weak_from_this();
        context_.host().mainQueue().after(std::max(0.0, *expiry - now), [weak] {
            if (const auto self = weak.lock()) self->publishMenuBarState();
        });
    }

    std::optional<WindowNumber> focused;
    if (canvas != model.canvases.end()) {
        const Canvas& live = *canvas->second;
        const auto anchor = flowAnchorID();
        if (anchor && std::any_of(live.windows.begin(), live.windows.end(),
                                  [&](const auto& window) { return window->windowID == *anchor; }))
            focused = anchor;
        else if (const auto window = live.focusedWindow())
            focused = window->windowID;
    }
    const bool groupByApp = settings().appIconsGroupByApp();
    if (fill) return AppIconSlots::rebuild(slots, *resolved, focused, groupByApp, true, *fill);
    return AppIconSlots::rebuild(slots, *resolved, focused, groupByApp, true);
}

void WindowManager::minimapAppIcons(MinimapState& state, const Canvas& canvas, const DisplayInfo& display,
                                    bool reuseLast) {
    if (!settings().appIconsEnabled()) return;
    state.appIconStyle = settings().appIconsStyle();
    if (reuseLast) {
        const auto last = minimapPublication.lastMinimapState.find(display.uuid);
        if (last != minimapPublication.lastMinimapState.end() && last->second.first == canvas.key) {
            state.appIconSlots = last->second.second.appIconSlots;
            return;
        }
    }
    state.appIconSlots = AppIconSlots::build(appIconWindows(canvas, display, true, false), state.focusedID,
                                             settings().appIconsGroupByApp(), false);
}

void WindowManager::jumpToWindow(SpaceId space, WindowNumber window, bool fromAppIcon) {
    if (fromAppIcon) {
        const auto displays = sortedDisplays();
        for (std::size_t i = 0; i < displays.size(); ++i) {
            const DisplayInfo& display = displays[i];
            const auto canvas = model.canvases.find(SpaceKey{display.uuid, space});
            if (canvas == model.canvases.end()) continue;
            const auto& windows = canvas->second->windows;
            const auto found = std::find_if(windows.begin(), windows.end(),
                                            [&](const auto& candidate) { return candidate->windowID == window; });
            if (found == windows.end()) continue;
            const ManagedWindow& managed = **found;
            const bool isCurrent = context_.skyLight().managedDisplayCurrentSpace(display.uuid) == std::optional(space);
            SwitcherWindow record;
            record.app = managed.app;
            if (isCurrent) record.element = managed.element;
            record.windowID = managed.windowID;
            record.title = managed.lastKnownTitle;
            record.appName = appIconName(managed.app);
            record.width = managed.clampedRequestedWidth();
            record.height = managed.lastManagedRect ? managed.lastManagedRect->height() : 0;
            record.minimized = managed.minimized;
            SwitcherTarget target;
            target.window = std::move(record);
            target.display = display;
            target.monitorIndex = static_cast<std::int64_t>(i + 1);
            const auto numbers = SpacesService::desktopNumbers(context_);
            if (const auto number = numbers.find(space); number != numbers.end()) target.desktopIndex = number->second;
            target.spaceID = space;
            target.desktopIsCurrent = isCurrent;
            target.exact = true;
            switcherSelectWindow(target, {});
            return;
        }
    }
    const auto content = model.spaceContent.find(space);
    if (content == model.spaceContent.end()) return;
    const auto& windows = content->second.windows;
    const auto found = std::find_if(windows.begin(), windows.end(),
                                    [&](const SwitcherWindow& candidate) { return candidate.windowID == window; });
    if (found == windows.end()) return;
    SwitcherTarget target;
    target.window = *found;
    target.display = content->second.display;
    target.monitorIndex = content->second.monitorIndex;
    target.desktopIndex = content->second.desktopIndex;
    target.spaceID = space;
    target.desktopIsCurrent = content->second.isCurrent;
    target.exact = fromAppIcon;
    switcherSelectWindow(target, {});
}


void WindowManager::forgetAppIcon(const RunningApp& app) { context_.appIconCache().forget(app); }

}  // namespace kestrune
