/*
 * Turns one canvas and its display into chips, built afresh on each call. Small helpers make a
 * chip from a window or a row, and minimapChips joins their results. What it remembers per display
 * in `minimapPublication` is compared only to decide whether to log, and has no effect on the
 * chips.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/ShortUUID.hpp"

#include <algorithm>

// The header chips of a fresh minimap model: floating windows (the program's
// own after the desktop's), minimized and snoozed windows, and hidden
// applications. A changed float set or hidden-application set is logged once.

namespace kestrune {

// An empty name counts as missing, so the chip shows the fallback instead of a blank.
std::string WindowManager::minimapAppName(const RunningApp& app, const char* fallback) {
    return app.localizedName && !app.localizedName->empty() ? *app.localizedName : fallback;
}

std::vector<KestruneUtilityWindow> WindowManager::utilityFloats(const DisplayInfo& display) {
    std::vector<KestruneUtilityWindow> kept;
    if (!collaborators.utilityWindows) return kept;
    for (KestruneUtilityWindow& window : collaborators.utilityWindows()) {
        const Point centre{window.frame.midX(), window.frame.midY()};
        // Tested against the full frame of the display. A window reaching across two displays
        // passes for both and gets a chip on each.
        if (display.frameFull.contains(centre) || display.frameFull.intersects(window.frame))
            kept.push_back(std::move(window));
    }
    return kept;
}

MinimapFloat WindowManager::minimapFloat(const ManagedWindow& window, std::optional<WindowNumber> focusedID) {
    MinimapFloat chip;
    chip.id = window.windowID;
    // The chip names the application, not the window.
    chip.title = minimapAppName(window.app, "Window");
    chip.bundleID = window.app.bundleIdentifier;
    chip.icon = context_.host().workspace().icon(window.pid);
    // With no focused window the comparison is false, so no chip made here is marked.
    chip.isFocused = focusedID == window.windowID;
    return chip;
}

MinimapMinimized WindowManager::minimapMinimized(const ManagedWindow& window) {
    MinimapMinimized chip;
    chip.id = window.windowID;
    chip.title = minimapAppName(window.app, "Window");
    chip.bundleID = window.app.bundleIdentifier;
    chip.icon = context_.host().workspace().icon(window.pid);
    chip.isFloating = window.isFloating();
    chip.snoozedUntil = snoozes().deadline(window.windowID, window.app.pid);
    return chip;
}

// The first window of the process lends its application's name. A row whose process has no window
// in `windows` is dropped, so pass the same windows the rows were made from.
std::vector<MinimapHiddenApp> WindowManager::minimapHiddenApps(const std::vector<MinimapHiddenApps::Row>& rows,
                                                               const std::vector<std::shared_ptr<ManagedWindow>>& windows) {
    std::vector<MinimapHiddenApp> apps;
    for (const MinimapHiddenApps::Row& row : rows) {
        const auto first = std::find_if(windows.begin(), windows.end(),
                                        [&](const auto& window) { return window->pid == row.pid; });
        if (first == windows.end()) continue;
        MinimapHiddenApp app;
        app.id = row.pid;
        app.name = minimapAppName((*first)->app, "App");
        app.icon = context_.host().workspace().icon(row.pid);
        app.windowCount = row.windowCount;
        apps.push_back(std::move(app));
    }
    return apps;
}

// Process 412 with three windows reads `412:3`.
std::vector<std::string> WindowManager::hiddenRowsLogText(const std::vector<MinimapHiddenApps::Row>& rows) {
    std::vector<std::string> texts;
    texts.reserve(rows.size());
    for (const MinimapHiddenApps::Row& row : rows)
        texts.push_back(std::to_string(row.pid).append(":").append(std::to_string(row.windowCount)));
    return texts;
}

WindowManager::MinimapChips WindowManager::minimapChips(const Canvas& canvas, const DisplayInfo& display,
                                                        std::optional<WindowNumber> focusedID) {
    MinimapChips chips;
    for (const auto& window : canvas.floatingWindows()) chips.floats.push_back(minimapFloat(*window, focusedID));
    for (KestruneUtilityWindow& own : utilityFloats(display)) {
        MinimapFloat chip;
        chip.id = own.id;
        chip.title = std::move(own.title);
        chip.icon = std::move(own.icon);
        chip.isFocused = own.isFocused;
        chip.isUtility = true;
        chips.floats.push_back(std::move(chip));
        // Counts the entries at the end of `floats` that are the program's own: with five floats
        // and a count of two, the last two are.
        ++chips.utilityCount;
    }

    MinimapPublicationState::FloatLog floatLog;
    for (const MinimapFloat& chip : chips.floats) {
        floatLog.ids.push_back(chip.id);
        // If several chips claim the focus, the first in chip order is the one logged.
        if (chip.isFocused && !floatLog.focused) floatLog.focused = chip.id;
    }
    const auto logged = minimapPublication.lastFloatLog.find(display.uuid);
    // A display with no record yet logs even an empty set, as `floats=[] focusedFloat=nil`.
    if (logged == minimapPublication.lastFloatLog.end() || !(logged->second == floatLog)) {
        std::string line = "publishMinimap " + shortUUID(display.uuid) + " floats=[";
        for (std::size_t i = 0; i < floatLog.ids.size(); ++i)
            line.append(i == 0 ? "" : ", ").append(std::to_string(floatLog.ids[i]));
        line.append("] focusedFloat=").append(floatLog.focused ? std::to_string(*floatLog.focused) : "nil");
        context_.logger().log(LogLevel::info, line);
        // The set is moved away here, so this has to stay after the line is built from it.
        minimapPublication.lastFloatLog.insert_or_assign(display.uuid, std::move(floatLog));
    }

    std::vector<std::shared_ptr<ManagedWindow>> present;
    // Windows suspended for native full screen get no minimized chip and add nothing to their
    // application's row. This filter is not applied to the floats above.
    for (const auto& window : canvas.windows)
        if (!window->nativeFullscreenSuspended) present.push_back(window);
    std::vector<MinimapHiddenApps::Window> hidden;
    for (const auto& window : present) {
        if (window->minimized) chips.minimized.push_back(minimapMinimized(*window));
        // Each present window goes in, visible ones too; `MinimapHiddenApps::rows` works from the
        // two flags.
        hidden.push_back({window->pid, window->hiddenByApp, window->minimized});
    }
    const std::vector<MinimapHiddenApps::Row> rows = MinimapHiddenApps::rows(hidden);
    chips.hiddenApps = minimapHiddenApps(rows, present);

    // Indexing makes an empty list for a new display, so unlike with the floats, a display that
    // starts with nothing hidden logs nothing. When the last row goes away, one line with nothing
    // after `hidden=` is logged.
    auto& lastRows = minimapPublication.lastHiddenLog[display.uuid];
    if (lastRows != rows) {
        std::string line = "publishMinimap " + shortUUID(display.uuid) + " hidden=";
        const auto texts = hiddenRowsLogText(rows);
        for (std::size_t i = 0; i < texts.size(); ++i) line.append(i == 0 ? "" : ",").append(texts[i]);
        context_.logger().log(LogLevel::info, line);
        lastRows = rows;
    }
    return chips;
}

}  // namespace kestrune
