/*
 * Writes a report on the preview cache to the log: one line for each cached picture, newest first,
 * then a summary. logPreviewCoverage takes ages from the uptime clock, asks
 * isWindowOnCurrentDesktop which freshness limit applies, and compares the cache with the list
 * from allTiledWindows.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "KestruneControl/Log/Logger.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

// The preview coverage report: which windows have pictures, how old, and
// what share of the tiled windows is covered. Log lines only.

namespace kestrune {

// The first canvas that contains the window decides the answer, and later ones are not looked at.
// A window on a disconnected display, on no canvas, or on a display without a known current space
// gives false.
bool WindowManager::isWindowOnCurrentDesktop(WindowNumber windowID) {
    for (const auto& entry : model.canvases) {
        const auto& key = entry.first;
        const auto& canvas = entry.second;
        if (!canvas || !canvas->containsWindow(windowID)) continue;
        const auto displays = DisplayInfo::all(context_.displayModel());
        const bool connected = std::any_of(displays.begin(), displays.end(),
                                           [&](const DisplayInfo& display) { return display.uuid == key.displayUUID; });
        if (!connected) return false;
        const auto current = context_.skyLight().managedDisplayCurrentSpace(key.displayUUID);
        return current && *current == key.spaceID;
    }
    return false;
}

// Joins the tiled windows of all canvases, on screen or not, in the order of the canvas map; null
// canvases are skipped.
Canvas::WindowList WindowManager::allTiledWindows() const {
    Canvas::WindowList windows;
    for (const auto& [key, canvas] : model.canvases) {
        if (!canvas) continue;
        const auto tiled = canvas->tiledWindows();
        windows.insert(windows.end(), tiled.begin(), tiled.end());
    }
    return windows;
}

void WindowManager::logPreviewCoverage() {
    const double now = context_.host().processInfo().uptime();
    const WindowThumbnailCache& cache = thumbnailCache();
    std::vector<std::pair<WindowNumber, double>> entries;
    for (const auto& [window, entry] : cache.entries) entries.emplace_back(window, entry.meta.capturedAt);
    // A larger capture time is a newer picture, so this puts the newest first; pictures taken at
    // the same time keep their cache order.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    Logger& logger = context_.logger();
    std::vector<double> ages;
    char line[160];
    for (const auto& [window, capturedAt] : entries) {
        const double age = now - capturedAt;
        const bool onSpace = isWindowOnCurrentDesktop(window);
        // The limit depends on where the window is now, so the same age can be current on one
        // desktop and stale on another.
        const bool fresh = age <= (onSpace ? WindowThumbnailCache::freshOnSpace : WindowThumbnailCache::freshOffSpace);
        std::snprintf(line, sizeof line, "PREVIEWS entry wid=%u age=%.1f onSpace=%s fresh=%s", window, age,
                      onSpace ? "true" : "false", fresh ? "current" : "stale");
        logger.log(LogLevel::info, line);
        ages.push_back(age);
    }
    const auto windows = allTiledWindows();
    // Counts windows that have a picture of any age, so a stale one still counts as covered.
    const auto covered = std::count_if(windows.begin(), windows.end(),
                                       [&](const auto& window) { return cache.entries.count(window->windowID) != 0; });
    std::sort(ages.begin(), ages.end());
    // With an even count the upper of the two middle ages is used: 1, 3, 8 and 20 give 8. An empty
    // cache gives 0.
    const double median = ages.empty() ? 0 : ages[ages.size() / 2];
    std::snprintf(line, sizeof line, "PREVIEWS coverage=%d/%d medianAge=%.1f captures=%lld", static_cast<int>(covered),
                  static_cast<int>(windows.size()), median, static_cast<long long>(cache.captureCount));
    logger.log(LogLevel::info, line);
}

}  // namespace kestrune
