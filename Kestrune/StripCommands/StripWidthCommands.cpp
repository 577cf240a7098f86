/*
 * Carries out the move and width commands on the window that the manager names as the command
 * target, and returns false when there is none. The width commands share one path: measure the
 * usable width, take the window's current width within its learned limits, compute a new one,
 * store it and lay the canvas out again. A change within the tolerance stops before anything is
 * stored or laid out. The window's savedWidth links them: toggleFullWidth sets it, and stepping or
 * choosing a preset clears it.
 */
#include "Kestrune/StripCommands/StripWidthCommands.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/Previews/WindowThumbnailCache.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

double StripWidthCommands::usableWidth(const DisplayInfo& display, const StripLayout::Configuration& configuration) {
    const bool horizontal = display.mainAxis.isHorizontal();
    const double extent = horizontal ? display.visibleFrame.width() : display.visibleFrame.height();
    const double outer = horizontal ? configuration.outerGapHorizontal : configuration.outerGapVertical;
    // An extent of 1440 with an outer gap of 10 gives 1420. The floor keeps the result positive
    // when the gaps use up the whole display.
    return std::max(extent - 2 * outer, 1.0);
}

double StripWidthCommands::currentWidth(const ManagedWindow& window) {
    double width = window.requestedWidth;
    if (window.minMain && *window.minMain > width) width = *window.minMain;
    // Applied after the minimum, so the maximum wins if the two limits ever cross.
    if (window.maxMain && *window.maxMain < width) width = *window.maxMain;
    return width;
}

void StripWidthCommands::setWidth(ManagedWindow& window, double width) {
    window.requestedWidth = width;
    // A limit left in place would pull the width back: with a maximum of 800 and a new width of
    // 900, currentWidth would still answer 800.
    if (window.maxMain && *window.maxMain < width) window.maxMain = std::nullopt;
    if (window.minMain && *window.minMain > width) window.minMain = std::nullopt;
}

// Callers store the new width before calling this. The configuration is read afresh here, so a
// settings change is picked up too.
void StripWidthCommands::relayout(Canvas& canvas, const DisplayInfo& display) {
    ProcessContext& context = manager_.context();
    pack(canvas, currentLayoutConfiguration(manager_.settings()), context.logger());
    manager_.scrollToFocus(canvas, display);
    manager_.applyLayout(canvas, display, DisplayInfo::all(context.displayModel()), false, false, std::nullopt);
}

bool StripWidthCommands::moveWindow(std::int64_t direction) {
    const auto target = manager_.commandTarget();
    if (!target) return false;
    Canvas& canvas = *target->canvas;
    ManagedWindow& window = *target->window;
    // With stacks in lanes, or with any groups, the move is handed to the manager as a column
    // move; the slot arithmetic below is for plain strips.
    if ((canvas.lanesEnabled && !canvas.stackOf.empty()) || !canvas.groupOf.empty())
        return manager_.moveColumn(window, direction, canvas, target->display);

    const Canvas::Strip strip = canvas.stripContaining(window.windowID);
    const auto n = static_cast<std::int64_t>(strip.windows.size());
    if (n < 2) return false;
    const auto found = std::find_if(strip.windows.begin(), strip.windows.end(),
                                    [&](const auto& w) { return w->windowID == window.windowID; });
    // A window the strip lost moves as the focused slot does.
    const std::int64_t i = found != strip.windows.end()
                               ? found - strip.windows.begin()
                               : std::clamp<std::int64_t>(canvas.focusedIndex - strip.startIndex, 0, n - 1);
    std::int64_t t = i + direction;
    // The remainder of a negative number is negative in C++, hence the second step: with 4
    // windows, moving left from slot 0 gives -1, then 3.
    if (manager_.wrapAtEnds()) t = ((t % n) + n) % n;
    // Without wrapping, a move past either end is refused. With wrapping, t equals i when the
    // direction is a multiple of n.
    if (t < 0 || t >= n || t == i) return false;
    // i and t count within the strip; adding startIndex turns them into canvas indices.
    const bool moved =
        manager_.reorderTile(canvas, target->display, i + strip.startIndex, t + strip.startIndex, true, true, true, false);
    manager_.context().logger().log(LogLevel::info, std::string("move window ") + (direction < 0 ? "left" : "right") +
                                                        " " + std::to_string(i) + "\u2192" + std::to_string(t) + "/" +
                                                        std::to_string(n) + ": '" + window.lastKnownTitle + "'");
    return moved;
}

bool StripWidthCommands::stepWidth(double direction) {
    const auto target = manager_.commandTarget();
    if (!target) return false;
    ManagedWindow& window = *target->window;
    const double usable = usableWidth(target->display, currentLayoutConfiguration(manager_.settings()));
    const double width = currentWidth(window);
    // With 1400 usable, a step up from 700 gives 840. The cap at usable is applied last, so on a
    // display with less than 240 usable the result is the usable width, not smallestWidth.
    const double next = std::min(std::max(width + direction * stepFraction * usable, smallestWidth), usable);
    // Written as a negated comparison so that a NaN difference also counts as no change.
    if (!(std::abs(next - width) > tolerance)) return false;
    setWidth(window, next);
    // The window now has a width of its own choosing, so the next toggleFullWidth goes to full
    // width instead of restoring an older one.
    window.savedWidth = std::nullopt;
    relayout(*target->canvas, target->display);
    return true;
}

bool StripWidthCommands::cycleSizePreset(WindowSizePresetCycler::Direction direction) {
    const auto target = manager_.commandTarget();
    if (!target) return false;
    ManagedWindow& window = *target->window;
    const double usable = usableWidth(target->display, currentLayoutConfiguration(manager_.settings()));
    const double width = currentWidth(window);
    const std::vector<double> fractions = manager_.settings().windowSizePresets();
    const auto next = WindowSizePresetCycler::targetExtent(width, usable, smallestWidth, fractions, direction);
    // The cycler may give no target; a non-finite one is turned away too, before it can reach the
    // window or the integer conversion in the log line.
    if (!next || !std::isfinite(*next) || !(std::abs(*next - width) > tolerance)) return false;
    setWidth(window, *next);
    window.savedWidth = std::nullopt;
    // The thumbnail shows the old width: drop it and the capture on its way.
    manager_.thumbnailCache().remove(window.windowID);
    manager_.captureTasks().cancel(window.windowID);
    relayout(*target->canvas, target->display);
    manager_.context().logger().log(LogLevel::info, "size preset " + std::string(toString(direction)) +
                                                        " wid=" + std::to_string(window.windowID) + " \u2192 " +
                                                        std::to_string(static_cast<std::int64_t>(*next)) + "px '" +
                                                        window.lastKnownTitle + "'");
    return true;
}

bool StripWidthCommands::toggleFullWidth() {
    const auto target = manager_.commandTarget();
    if (!target) return false;
    ManagedWindow& window = *target->window;
    Canvas& canvas = *target->canvas;
    const double width = currentWidth(window);
    // savedWidth doubles as the state: empty means the next toggle goes to full width, set means
    // it goes back.
    if (!window.savedWidth) {
        const double usable = usableWidth(target->display, currentLayoutConfiguration(manager_.settings()));
        if (!(std::abs(usable - width) > tolerance)) return false;
        // Keeps the width after limits, not the requested one: a request of 900 under a learned
        // maximum of 800 is restored as 800. The limits may be dropped by the next line, so the
        // value is taken beforehand.
        window.savedWidth = width;
        setWidth(window, usable);
    } else {
        const double saved = *window.savedWidth;
        if (!(std::abs(saved - width) > tolerance)) return false;
        setWidth(window, saved);
        window.savedWidth = std::nullopt;
    }
    // Done before the relayout so that the pass no longer finds this window in the set.
    canvas.soloStretched.erase(window.windowID);
    relayout(canvas, target->display);
    return true;
}

}  // namespace kestrune
