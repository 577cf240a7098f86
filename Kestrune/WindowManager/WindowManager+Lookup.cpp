/*
 * Answers common questions about the current state: which canvas a display shows, whether the
 * login session is active, whether previews are allowed, and what the switcher asks about a
 * window. It also moves the pointer to a display. Looking up a current canvas can add one to the
 * model, while a lookup by key never does.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneRules/Support/WhiteSpace.hpp"

#include <algorithm>
#include <string>
#include <string_view>

namespace kestrune {

namespace {

// The display's current user desktop's canvas, made on first use; none
// while it shows a Space of another type.
std::shared_ptr<Canvas> currentCanvasOf(WindowManager& manager, const DisplayInfo& display) {
    SkyLight& skyLight = manager.context().skyLight();
    const SpaceId space = skyLight.managedDisplayCurrentSpace(display.uuid).value_or(0);
    if (space != 0 && skyLight.spaceType(space) != SpaceType::user) return nullptr;
    const SpaceKey key{display.uuid, space};
    // The reference points into the model's map, so a canvas made on the next line is stored there
    // as well as returned, and later calls share it.
    auto& canvas = manager.model.canvases[key];
    if (!canvas) canvas = std::make_shared<Canvas>(key);
    return canvas;
}

}  // namespace

// A missing key and a value that isn't a boolean read the same. On the console with no lock key
// counts as active; with no console key the session counts as inactive.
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
    return DisplayInfo::withUUID(displays, uuid);
}

std::vector<WindowManager::CanvasOnDisplay> WindowManager::currentCanvases() {
    std::vector<CanvasOnDisplay> out;
    // The list is not read again: each record goes to its entry, not copied.
    std::vector<DisplayInfo> displays = DisplayInfo::all(context_.displayModel());
    out.reserve(displays.size());
    // The canvas is found before the display is moved into its entry. A display showing another
    // type of Space gets no entry, so the result can be shorter than the display list.
    for (DisplayInfo& display : displays)
        if (auto canvas = currentCanvasOf(*this, display)) out.emplace_back(std::move(canvas), std::move(display));
    return out;
}

// An unreadable current Space counts as Space 0, so such a display shares the
// canvas keyed with 0 until the reads come back.
std::optional<WindowManager::CanvasOnDisplay> WindowManager::currentCanvas(const std::string& displayUUID) {
    const auto display = displayInfoForUUID(context_.displayModel(), displayUUID);
    return display ? currentCanvas(*display) : std::nullopt;
}

std::optional<WindowManager::CanvasOnDisplay> WindowManager::currentCanvas(const DisplayInfo& display) {
    auto canvas = currentCanvasOf(*this, display);
    if (!canvas) return std::nullopt;
    return CanvasOnDisplay{std::move(canvas), display};
}

// Finds but doesn't create. The result is empty when the key has no canvas, and also when its
// canvas exists but no display with that UUID is found.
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
    // The gate is told before the pointer moves, so whatever the warp sets off finds the quiet
    // time already begun.
    warpGate().noteWarp(warpQuietSeconds);
    Graphics& graphics = context_.host().graphics();
    graphics.warpCursor(centre);
    // On macOS, mouse movement can be held back for a moment after a warp; associating the two
    // again lets the pointer follow the mouse at once.
    graphics.associateMouseAndCursor(true);
}

bool WindowManager::isSessionActive() {
    // Tested ahead of the cache, so a pause takes effect at once and is never stored as the
    // session's answer.
    if (tileHosting.tilingPaused) return false;
    const double now = context_.host().processInfo().uptime();
    if (const auto& cache = startup.sessionActiveCache; cache && now - cache->at < sessionCacheSeconds)
        return cache->value;
    const auto session = context_.host().graphics().sessionDictionary();
    const PlistDictionary* entries = session ? session->asDictionary() : nullptr;
    // No session dictionary counts as inactive, and that answer is cached like any other.
    const bool answer = entries && sessionIsActive(*entries);
    startup.sessionActiveCache = StartupState::SessionAnswer{answer, now};
    return answer;
}

bool WindowManager::previewsEnabled() {
    // Only an explicit false stops here. An unset switch falls through to the configuration, where
    // a missing section or value counts as off.
    if (context_.benchSwitches().value(BenchSwitch::captures) == false) return false;
    // The record's field, not a key-path read: every hover and sweep step asks.
    const auto& section = context_.configStore().config.previews;
    if (!section || section->enabled != true) return false;
    // Read once per process; the kept answer without a call.
    return screenRecordingGranted_ ? *screenRecordingGranted_ : screenRecordingGranted();
}

// Gives the first line that isn't empty, trimmed: two newlines, then ` Mail `, a newline and
// `Notes` give `Mail`. If that line holds only spaces there is no headline, even when later lines
// have text.
std::optional<std::string> WindowManager::desktopSummaryHeadline(SpaceId space) const {
    const auto found = previews.desktopSummaries.find(space);
    if (found == previews.desktopSummaries.end()) return std::nullopt;
    const std::string& text = found->second;
    std::size_t start = 0;
    while (start < text.size() && text[start] == '\n') ++start;
    if (start == text.size()) return std::nullopt;
    // With no further newline `find` gives npos, which the minimum turns into the end of the text.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = std::string_view(text).substr(start, end - start);
    line = WhiteSpace::trimmedSpaces(line);
    if (line.empty()) return std::nullopt;
    return std::string(line);
}

void WindowManager::wireSwitcherQueries() {
    if (!collaborators.switcher) return;
    // The manager holds the switcher, so a strong capture would keep the two alive through each
    // other. A shared_ptr must already own the manager when this runs; otherwise the weak pointer
    // is empty and the queries answer false and none.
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
        return self->hostedHome(window);
    };
}

}  // namespace kestrune
