#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXClient/WindowListFields.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "Kestrune/StackChrome/StackBackdropController.hpp"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <string>

namespace kestrune {

namespace {

// The origin as stored: a flipped rectangle keeps its corner, only the
// magnitudes turn positive.
RectDTO rectDTO(const Rect& rect) { return {rect.origin.x, rect.origin.y, rect.width(), rect.height()}; }

std::string axisText(Axis axis) { return axis.isHorizontal() ? "horizontal" : "vertical"; }

std::string uptimeText(double value) {
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc{} ? std::string(buffer, end) : std::to_string(value);
}

// By left edge; equal edges keep the platform's order.
std::vector<DisplayInfo> leftToRight(std::vector<DisplayInfo> displays) {
    std::stable_sort(displays.begin(), displays.end(), [](const DisplayInfo& a, const DisplayInfo& b) {
        return a.frameFull.minX() < b.frameFull.minX();
    });
    return displays;
}

std::int64_t shownWindowCount(const Canvas& canvas) {
    return static_cast<std::int64_t>(canvas.tiledWindows().size() + canvas.floatingWindows().size());
}

std::optional<Rect> boundsOf(const PlistValue* value) {
    const PlistDictionary* bounds = value ? value->asDictionary() : nullptr;
    if (!bounds) return std::nullopt;
    auto number = [&](const char* key) { return windowListFields::realNumber(windowListFields::field(*bounds, key)); };
    const auto x = number("X"), y = number("Y"), width = number("Width"), height = number("Height");
    if (!x || !y || !width || !height) return std::nullopt;
    return Rect{*x, *y, *width, *height};
}

}  // namespace

std::vector<MonitorInfo> WindowManager::monitorInfos() {
    Logger& logger = context_.logger();
    if (logger.recoveryTraceEnabled()) {
        const std::size_t sends = notes.pendingBatchSends.size() + recovery.recoveryUserMoves.size() +
                                  (desktops.isSendingWindow ? 1 : 0);
        logger.log(LogLevel::info, "layout-probe probe pending=" +
                                       std::to_string(sessionLayout().checkpoint.pendingWindows.size()) +
                                       " sends=" + std::to_string(sends) +
                                       " uptime=" + uptimeText(context_.host().processInfo().uptime()));
    }
    std::vector<MonitorInfo> out;
    Graphics& graphics = context_.host().graphics();
    SkyLight& skyLight = context_.skyLight();
    for (const DisplayInfo& display : leftToRight(DisplayInfo::all(context_.displayModel()))) {
        MonitorInfo info;
        info.index = static_cast<std::int64_t>(out.size()) + 1;
        info.displayUUID = display.uuid;
        info.name = display.screen.localizedName;
        info.frame = rectDTO(display.frameFull);
        info.visibleFrame = rectDTO(display.nativeVisibleFrame);
        info.axis = axisText(display.mainAxis);
        info.isMain = graphics.displayIsMain(display.displayID);
        info.currentSpaceID = skyLight.managedDisplayCurrentSpace(display.uuid).value_or(0);
        info.stripFrame = rectDTO(display.visibleFrame);
        out.push_back(std::move(info));
    }
    return out;
}

std::vector<SpaceInfo> WindowManager::spaceInfos() {
    std::vector<SpaceInfo> out;
    SkyLight& skyLight = context_.skyLight();
    for (const DisplayInfo& display : leftToRight(DisplayInfo::all(context_.displayModel()))) {
        const std::optional<SpaceId> current = skyLight.managedDisplayCurrentSpace(display.uuid);
        std::int64_t number = 0;
        for (SpaceId space : SpacesService::spaceIDs(context_, display)) {
            SpaceInfo info;
            info.spaceID = space;
            info.displayUUID = display.uuid;
            info.number = ++number;
            if (desktopNames) info.name = desktopNames->displayName(space);
            info.isCurrent = current == space;
            const auto canvas = model.canvases.find(SpaceKey{display.uuid, space});
            info.windowCount = canvas == model.canvases.end() ? 0 : shownWindowCount(*canvas->second);
            out.push_back(std::move(info));
        }
    }
    return out;
}

std::vector<WindowManager::ConnectedCanvas> WindowManager::connectedCanvases() {
    std::map<std::string, DisplayInfo> byUUID;
    std::map<std::string, SpaceId> currentByUUID;
    SkyLight& skyLight = context_.skyLight();
    for (DisplayInfo& display : DisplayInfo::all(context_.displayModel())) {
        if (byUUID.contains(display.uuid)) continue;
        if (auto current = skyLight.managedDisplayCurrentSpace(display.uuid)) currentByUUID[display.uuid] = *current;
        byUUID.emplace(display.uuid, std::move(display));
    }
    std::vector<ConnectedCanvas> out;
    for (const auto& [key, canvas] : model.canvases) {
        const auto display = byUUID.find(key.displayUUID);
        if (display == byUUID.end()) continue;
        const auto current = currentByUUID.find(key.displayUUID);
        out.push_back({display->second, key, canvas, current != currentByUUID.end() && current->second == key.spaceID});
    }
    return out;
}

std::vector<CanvasInfo> WindowManager::canvasInfos() {
    const std::vector<ConnectedCanvas> connected = connectedCanvases();

    // The window server's bounds of floating windows, read once for the whole query.
    std::map<WindowNumber, Pid> floatOwners;
    for (const ConnectedCanvas& entry : connected)
        for (const auto& window : entry.canvas->floatingWindows()) floatOwners[window->windowID] = window->pid;
    std::map<WindowNumber, Rect> floatFrames;
    const PlistArray noEntries;
    if (!floatOwners.empty()) {
        const auto list = context_.host().graphics().windowList(windowListOption::all, 0);
        const PlistArray* entries = list ? list->asArray() : nullptr;
        if (!entries) entries = &noEntries;
        for (const PlistValue& value : *entries) {
            const PlistDictionary* fields = value.asDictionary();
            if (!fields) continue;
            const auto number = windowListFields::windowNumber(windowListFields::field(*fields, "kCGWindowNumber"));
            const auto owner = windowListFields::pid(windowListFields::field(*fields, "kCGWindowOwnerPID"));
            if (!number || !owner) continue;
            const auto known = floatOwners.find(*number);
            if (known == floatOwners.end() || known->second != *owner) continue;
            if (auto bounds = boundsOf(windowListFields::field(*fields, "kCGWindowBounds")))
                floatFrames[*number] = *bounds;
        }
    }

    std::vector<CanvasInfo> out;
    for (const ConnectedCanvas& entry : connected) {
        const Canvas& canvas = *entry.canvas;
        CanvasInfo info;
        const auto focused = canvas.focusedWindow();
        std::int64_t index = 0;
        for (const auto& window : canvas.tiledWindows())
            info.windows.push_back(
                windowInfo(*window, entry.display, entry.key.spaceID, ++index, window == focused, std::nullopt));
        for (const auto& window : canvas.floatingWindows()) {
            const auto frame = floatFrames.find(window->windowID);
            info.floats.push_back(windowInfo(*window, entry.display, entry.key.spaceID, std::nullopt, false,
                                             frame == floatFrames.end() ? std::nullopt
                                                                        : std::optional<Rect>(frame->second)));
        }
        info.lanes = laneInfos(canvas, entry.display);
        info.displayUUID = entry.key.displayUUID;
        info.spaceID = entry.key.spaceID;
        info.axis = axisText(entry.display.mainAxis);
        info.scrollOffset = canvas.scrollOffset();
        info.isCurrentSpace = entry.isCurrent;
        if (info.lanes) {
            info.activeLaneID = canvas.activeLane().raw;
            info.verticalOffset = canvas.verticalOffset;
        }
        out.push_back(std::move(info));
    }
    return out;
}

WindowInfo WindowManager::windowInfo(ManagedWindow& window, const DisplayInfo& display, SpaceId space,
                                     std::optional<std::int64_t> index, bool focused, std::optional<Rect> frame) {
    const Canvas* holder = nullptr;
    for (const auto& [key, canvas] : model.canvases) {
        if (canvas->containsWindow(window.windowID)) {
            holder = canvas.get();
            break;
        }
    }
    const std::optional<StackWindowInfo> stack =
        holder ? stackWindowInfo(window.windowID, *holder) : std::optional<StackWindowInfo>();

    WindowInfo info;
    info.windowID = window.windowID;
    info.app = window.app.localizedName.value_or("Window");
    info.bundleID = window.app.bundleIdentifier;
    info.title = window.refreshTitle(context_.axClient(), context_.host().processInfo().uptime());
    info.displayUUID = display.uuid;
    info.spaceID = space;
    info.isFocused = focused;
    info.isFloating = window.isFloating();
    info.index = index;
    if (!window.isFloating()) {
        info.canvasX = window.canvasX;
        info.width = window.clampedRequestedWidth();
    }
    const auto host = model.tileHosts.find(window.windowID);
    const TileHost* tileHost = host == model.tileHosts.end() ? nullptr : &host->second;
    if (frame) info.frame = rectDTO(*frame);
    else if (tileHost && tileHost->admitted) info.frame = rectDTO(tileHost->presented);
    else if (window.lastManagedRect) info.frame = rectDTO(*window.lastManagedRect);
    if (holder && holder->lanesEnabled) {
        if (const auto lane = holder->laneOf.find(window.windowID); lane != holder->laneOf.end())
            info.laneID = lane->second.raw;
    }
    if (stack) {
        info.stackID = stack->id;
        info.stackIndex = stack->index;
        info.stackCount = stack->count;
        if (stack->visible) info.visibleFrame = rectDTO(*stack->visible);
        if (stack->clip) info.clipFrame = rectDTO(*stack->clip);
        if (const auto& chrome = stack->chrome) {
            StackChromeInfo shown{chrome->offset, rectDTO(chrome->backdrop), std::nullopt, std::nullopt};
            if (chrome->track) shown.track = rectDTO(*chrome->track);
            if (chrome->thumb) shown.thumb = rectDTO(*chrome->thumb);
            info.stackChrome = shown;
        }
    }
    if (tileHost) {
        info.emptyClipPinned = context_.spaceMover().isIdentityIssued(tileHost->space);
        info.occlusionMuted = tileHost->occlusionMuted;
    }
    return info;
}

FocusedWindowReply WindowManager::focusedWindowReply() {
    FocusedWindowReply reply;
    if (const auto frontmost = context_.host().workspace().frontmostApplication(); !frontmost) {
        reply.focusReadFailed = true;
    } else {
        const AXClient::FocusedWindow read = context_.axClient().focusedWindow(frontmost->pid);
        using Outcome = AXClient::FocusedWindow::Outcome;
        reply.focusReadFailed = read.outcome == Outcome::unreadable;
        if (read.outcome == Outcome::window && read.element) {
            const auto number = axWindowNumber(context_.host().accessibility(), *read.element);
            if (number && *number != 0) reply.systemFocusedWindowID = *number;
        }
    }

    const auto display = DisplayInfo::underPointer(context_.displayModel());
    if (!display) return reply;
    const auto current = context_.skyLight().managedDisplayCurrentSpace(display->uuid);
    if (!current) return reply;
    const auto found = model.canvases.find(SpaceKey{display->uuid, *current});
    if (found == model.canvases.end()) return reply;
    const Canvas& canvas = *found->second;
    const auto focused = canvas.focusedWindow();
    if (!focused) return reply;
    const auto position = canvas.tiledIndex(focused);
    reply.window = windowInfo(*focused, *display, canvas.key.spaceID, position.value_or(0) + 1, true, std::nullopt);
    return reply;
}

}  // namespace kestrune
