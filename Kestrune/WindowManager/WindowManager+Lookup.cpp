#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"

#include <algorithm>
#include <string>

namespace kestrune {

bool sessionIsActive(const PlistDictionary& session) {
    const auto flag = [&](std::string_view key) -> std::optional<bool> {
        const auto found = session.find(key);
        if (found == session.end()) return std::nullopt;
        const bool* value = found->second.asBool();
        return value ? std::optional<bool>(*value) : std::nullopt;
    };
    return flag("kCGSSessionOnConsoleKey") == true && flag("CGSSessionScreenIsLocked") != true;
}

std::optional<DisplayInfo> displayInfoForUUID(DisplayModel& displays, std::string_view uuid) {
    for (DisplayInfo& display : DisplayInfo::all(displays))
        if (display.uuid == uuid) return std::move(display);
    return std::nullopt;
}

std::vector<WindowManager::CanvasOnDisplay> WindowManager::currentCanvases() {
    std::vector<CanvasOnDisplay> out;
    for (const DisplayInfo& display : DisplayInfo::all(context_.displayModel()))
        if (auto current = currentCanvas(display)) out.push_back(std::move(*current));
    return out;
}

// An unreadable current Space counts as Space 0, so such a display shares the
// canvas keyed with 0 until the reads come back.
std::optional<WindowManager::CanvasOnDisplay> WindowManager::currentCanvas(const std::string& displayUUID) {
    const auto display = displayInfoForUUID(context_.displayModel(), displayUUID);
    return display ? currentCanvas(*display) : std::nullopt;
}

std::optional<WindowManager::CanvasOnDisplay> WindowManager::currentCanvas(const DisplayInfo& display) {
    SkyLight& skyLight = context_.skyLight();
    const SpaceId space = skyLight.managedDisplayCurrentSpace(display.uuid).value_or(0);
    if (space != 0 && skyLight.spaceType(space) != SpaceType::user) return std::nullopt;
    const SpaceKey key{display.uuid, space};
    auto& canvas = model.canvases[key];
    if (!canvas) canvas = std::make_shared<Canvas>(key);
    return CanvasOnDisplay{canvas, display};
}

std::optional<WindowManager::CanvasOnDisplay> WindowManager::canvasAndDisplay(const SpaceKey& key) {
    const auto found = model.canvases.find(key);
    if (found == model.canvases.end()) return std::nullopt;
    auto display = displayInfoForUUID(context_.displayModel(), key.displayUUID);
    if (!display) return std::nullopt;
    return CanvasOnDisplay{found->second, std::move(*display)};
}

std::vector<std::shared_ptr<ManagedWindow>> WindowManager::allManagedWindows() const {
    std::vector<std::shared_ptr<ManagedWindow>> out;
    for (const auto& [key, canvas] : model.canvases) out.insert(out.end(), canvas->windows.begin(), canvas->windows.end());
    return out;
}

void WindowManager::warpPointer(const DisplayInfo& display) {
    const Rect& frame = display.visibleFrame;
    const Point centre{frame.midX(), frame.midY()};
    warpGate().extendWarp(context_.host().processInfo().uptime() + warpQuietSeconds);
    Graphics& graphics = context_.host().graphics();
    graphics.warpCursor(centre);
    graphics.associateMouseAndCursor(true);
}

bool WindowManager::isSessionActive() {
    if (tileHosting.tilingPaused) return false;
    const double now = context_.host().processInfo().uptime();
    if (const auto& cache = startup.sessionActiveCache; cache && now - cache->at < sessionCacheSeconds)
        return cache->value;
    const auto session = context_.host().graphics().sessionDictionary();
    const PlistDictionary* entries = session ? session->asDictionary() : nullptr;
    const bool answer = entries && sessionIsActive(*entries);
    startup.sessionActiveCache = StartupState::SessionAnswer{answer, now};
    return answer;
}

bool WindowManager::previewsEnabled() {
    if (context_.benchSwitches().value(BenchSwitch::captures) == false) return false;
    const auto read = ConfigKeyPath::get(context_.configStore().config, "previews.enabled");
    if (!read || !read->explicit_ || read->value.boolValue() != true) return false;
    return screenRecordingGranted();
}

std::optional<std::string> WindowManager::desktopSummaryHeadline(SpaceId space) const {
    const auto found = previews.desktopSummaries.find(space);
    if (found == previews.desktopSummaries.end()) return std::nullopt;
    const std::string& text = found->second;
    std::size_t start = 0;
    while (start < text.size() && text[start] == '\n') ++start;
    if (start == text.size()) return std::nullopt;
    const std::size_t end = std::min(text.find('\n', start), text.size());
    // Blanks and tabs only: a line feed cannot be inside the line.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t first = start;
    std::size_t last = end;
    while (first < last && blank(text[first])) ++first;
    while (last > first && blank(text[last - 1])) --last;
    if (first == last) return std::nullopt;
    return text.substr(first, last - first);
}

void WindowManager::wireSwitcherQueries() {
    if (!collaborators.switcher) return;
    std::weak_ptr<WindowManager> weak = weak_from_this();
    collaborators.switcher->isManagedWindow = [weak](WindowNumber window) {
        auto self = weak.lock();
        if (!self) return false;
        return std::any_of(self->model.canvases.begin(), self->model.canvases.end(),
                           [&](const auto& entry) { return entry.second->containsWindow(window); });
    };
    collaborators.switcher->hostedHome = [weak](WindowNumber window) -> std::optional<SpaceId> {
        auto self = weak.lock();
        if (!self) return std::nullopt;
        return self->hostSpace(window);
    };
}

}  // namespace kestrune
