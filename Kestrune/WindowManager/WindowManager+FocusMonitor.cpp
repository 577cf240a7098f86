/*
 * Moves focus to another display, either the neighbour of the one under the pointer or the one
 * with a given number. Both entry points work on the sorted display list, check the index and hand
 * over to focusDisplay. That brings the display's current canvas up to date, makes its focused
 * window the anchor, lays it out, raises it and then moves the cursor.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/Minimap/MinimapController.hpp"

#include <algorithm>

namespace kestrune {

namespace {

constexpr double freshBeforeMove = 0.2;

}  // namespace

void WindowManager::focusAdjacentMonitor(std::int64_t delta) {
    const std::vector<DisplayInfo> displays = sortedDisplays();
    const std::string direction = delta < 0 ? "left" : "right";
    Logger& logger = context_.logger();
    const auto here = DisplayInfo::underPointer(context_.displayModel());
    // The end iterator covers two cases: no display under the pointer, and one that is not in the
    // sorted list.
    const auto at = here ? std::find_if(displays.begin(), displays.end(),
                                        [&](const DisplayInfo& d) { return d.uuid == here->uuid; })
                         : displays.end();
    if (at == displays.end()) {
        logger.log(LogLevel::info, "focusMonitor " + direction + ": current monitor unavailable");
        return;
    }
    const auto position = static_cast<std::int64_t>(at - displays.begin());
    const auto count = static_cast<std::int64_t>(displays.size());
    // Signed arithmetic lets a step left from position 0 give -1, which the range check catches.
    const std::int64_t target = position + delta;
    if (target >= 0 && target < count) {
        focusDisplay(displays[static_cast<std::size_t>(target)], displays, direction);
        return;
    }
    if (!wrapAtEnds() || count < 2) {
        logger.log(LogLevel::info, "focusMonitor " + direction + ": no adjacent monitor");
        return;
    }
    // Wrapping lands on the opposite end whatever the size of delta. With three displays, a step
    // right from position 2 gives target 3, so wrapped is 0 and the log reads 3→1.
    const std::int64_t wrapped = delta < 0 ? count - 1 : 0;
    logger.log(LogLevel::info, "focusMonitor " + direction + ": wrap " + std::to_string(position + 1) + "\u2192" +
                                   std::to_string(wrapped + 1));
    focusDisplay(displays[static_cast<std::size_t>(wrapped)], displays, direction);
}

void WindowManager::focusMonitor(std::int64_t n) {
    const std::vector<DisplayInfo> displays = sortedDisplays();
    // Monitor numbers start at 1, so 0 and negative numbers are turned away before the subtraction
    // below.
    if (n < 1 || n > static_cast<std::int64_t>(displays.size())) {
        context_.logger().log(LogLevel::info, "focusMonitor " + std::to_string(n) + ": no such monitor (" +
                                                  std::to_string(displays.size()) + " connected)");
        return;
    }
    focusDisplay(displays[static_cast<std::size_t>(n - 1)], displays, std::to_string(n));
}

void WindowManager::focusDisplay(const DisplayInfo& target, const std::vector<DisplayInfo>& displays,
                                 const std::string& label) {
    // A display without a current canvas ends the command with no log line.
    const auto found = currentCanvas(target);
    if (!found) return;
    const std::shared_ptr<Canvas> canvas = found->first;
    if (canvasNeedsRescan(*canvas, target, freshBeforeMove))
        reconcileLabelled(canvas, target, &displays, nullptr, nullptr, std::nullopt);
    // Packing comes before the focused window is read and before the scroll that depends on the
    // layout.
    pack(*canvas, currentLayoutConfiguration(settings()), context_.logger());
    const std::string shortUUID = target.uuid.substr(0, 8);
    const Canvas::WindowRef window = canvas->focusedWindow();
    if (!window) {
        context_.logger().log(LogLevel::info,
                              "focusMonitor " + label + ": monitor " + shortUUID + " has no managed window");
        return;
    }
    focus.nativeSelectionGeneration += 1;
    model.activeDesktopKey = canvas->key;
    // The anchor has to be this window: followRaisedAnchor and recheckRaisedAnchor give up when
    // the raised window is not the anchor.
    setFlowAnchorID(window->windowID);
    scrollToFocus(*canvas, target);
    applyLayout(*canvas, target, {}, false, true, std::nullopt);
    snoozeSelectionNoted(*window);
    raiseAndFocus(*window, true, true);
    warpCursorForFocus(target);
    if (settings().boolSetting("minimap.wake-on-navigation", true) && collaborators.minimap)
        collaborators.minimap->wakeIfEnabled(target.uuid);
    context_.logger().log(LogLevel::info,
                          "focus monitor " + label + " (" + shortUUID + "): '" + window->lastKnownTitle + "'");
}

}  // namespace kestrune
