/*
 * Carries out simulated drags and resizes by setting a window's position or size through
 * accessibility, without writing the result to the model. Reordering and the axis override go
 * through the manager itself. The commands choose their window in different ways: some prefer the
 * display under the pointer, others take the first match among the canvases. A command that lacks
 * its window, canvas or display logs a warning and returns before it changes anything. The dump
 * reports model and real frames side by side, but it can add an empty canvas to the model and
 * refreshes titles.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"
#include "Kestrune/WindowManager/ShortUUID.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

// Developer commands that move and resize windows as an application would,
// so the program's own observation reacts as to a real drag; and the canvas
// dump. The bridge calls them on the main queue with parsed arguments.

namespace kestrune {

namespace {

// These floors apply only to the sides that a simulated resize changes.
constexpr double simulatedMinimumHeight = 100;
constexpr double simulatedMinimumWidth = 240;

// Rounds for the log only: 99.6 prints as 100 while the exact value is what gets set. An extremely
// large number is cut to the buffer, not written past it.
std::string dragCommandWhole(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

std::string rectText(const Rect& r) {
    char text[160];
    std::snprintf(text, sizeof text, "[%.0f,%.0f %.0fx%.0f]", r.minX(), r.minY(), r.width(), r.height());
    return text;
}

/// The first `count` characters of UTF-8 text, never cutting one apart.
std::string leadingCharacters(const std::string& text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted. For "né!" and a
        // count of 2, the cut falls at byte 3, before the "!", and both bytes of "é" stay.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (seen++ == count) return text.substr(0, i);
    }
    return text;
}

std::string dragCommandAxisName(const Axis& axis) { return axis.isHorizontal() ? "horizontal" : "vertical"; }

/// `x` kept so the window's width fits the visible band; its min wins when it does not.
double keptWithin(double x, double width, const Rect& visible) {
    // In a band from 0 to 1000, a window 300 wide asked to go to 900 lands at 700. One 1200 wide
    // would get -200, and the outer max puts it at 0.
    return std::max(visible.minX(), std::min(x, visible.maxX() - width));
}

}  // namespace

// Prefers the canvas shown on the display under the pointer and falls back to the model's
// canvases. The result may be null.
Canvas::WindowRef WindowManager::simulationFocusedWindow() {
    if (const auto display = DisplayInfo::underPointer(context_.displayModel()))
        if (const auto current = currentCanvas(*display))
            if (const auto focused = current->first->focusedWindow()) return focused;
    // The fallback ends at the first canvas with tiles, whatever its focused window is; later
    // canvases are not tried.
    for (const auto& [key, canvas] : model.canvases)
        if (!canvas->tiledWindows().empty()) return canvas->focusedWindow();
    return nullptr;
}

// Takes no account of the pointer. Canvas, display and window belong together in the result, so
// the scroll offset and visible frame can be combined. Canvases without a focused window or a
// connected display are passed over.
std::optional<WindowManager::SimulationContext> WindowManager::simulationFocusedContext() {
    for (const auto& [key, canvas] : model.canvases) {
        const auto focused = canvas->focusedWindow();
        if (!focused) continue;
        if (const auto display = displayInfoForUUID(context_.displayModel(), key.displayUUID))
            return SimulationContext{canvas, *display, focused};
    }
    return std::nullopt;
}

void WindowManager::simulateDragToOtherDisplay() {
    Logger& log = context_.logger();
    const char* refusal = "dragOther: need \u22652 displays and a managed focused window";
    std::shared_ptr<Canvas> source;
    // The first canvas with tiles is the source, even if the pointer is on another display.
    for (const auto& [key, canvas] : model.canvases)
        if (!canvas->tiledWindows().empty()) {
            source = canvas;
            break;
        }
    const auto window = source ? source->focusedWindow() : nullptr;
    if (!window) {
        log.log(LogLevel::warn, refusal);
        return;
    }
    const auto displays = DisplayInfo::all(context_.displayModel());
    // Takes the first display that is not the source's, so with three displays the third may never
    // be chosen.
    const auto target = std::find_if(displays.begin(), displays.end(),
                                     [&](const DisplayInfo& d) { return d.uuid != source->key.displayUUID; });
    if (target == displays.end()) {
        log.log(LogLevel::warn, refusal);
        return;
    }
    // Centres by the requested width, as the real frame is not read here. With midX 2000 and a
    // width of 800, x is 1600.
    const double x = target->visibleFrame.midX() - window->clampedRequestedWidth() / 2;
    const double y = target->visibleFrame.minY() + 100;
    log.log(LogLevel::info, "SIM drag wid=" + std::to_string(window->windowID) + " '" +
                                oneLineTitle(window->lastKnownTitle) + "' " + shortUUID(source->key.displayUUID) +
                                " \u2192 " + shortUUID(target->uuid) + " @" + dragCommandWhole(x) + "," + dragCommandWhole(y));
    context_.axClient().setPosition(window->element, Point{x, y});
}

void WindowManager::simulateResize(const std::string& edgeText, double delta) {
    Logger& log = context_.logger();
    const auto window = simulationFocusedWindow();
    const auto frame = window ? context_.axClient().readFrame(window->element) : std::nullopt;
    // A missing window and an unreadable frame both end here, so `window` is known to be set
    // below.
    if (!frame) {
        log.log(LogLevel::warn, "simResize: no focused managed window");
        return;
    }
    // std::max would hand a NaN first argument straight back, and the minimum sizes would not stop
    // it from reaching setSize.
    if (!std::isfinite(delta)) {
        log.log(LogLevel::warn, "simResize: bad delta");
        return;
    }
    std::string edge = edgeText;
    // The unsigned char parameter matters: toupper is undefined for negative values, which bytes
    // beyond ASCII can have as plain char.
    std::transform(edge.begin(), edge.end(), edge.begin(), [](unsigned char c) { return std::toupper(c); });
    const std::string prefix = "SIM resize wid=" + std::to_string(window->windowID) + " '" +
                               oneLineTitle(window->lastKnownTitle) + "' edge=" + edge;
    AXClient& ax = context_.axClient();
    // The first letter picks the side. T and B change the height, and only "BR" changes the width
    // with it, so "TL" leaves the width alone. Any other text, even an empty one, changes the
    // width.
    if (!edge.empty() && (edge[0] == 'T' || edge[0] == 'B')) {
        const double height = std::max(frame->height() + delta, simulatedMinimumHeight);
        const double width = edge == "BR" ? std::max(frame->width() + delta, simulatedMinimumWidth) : frame->width();
        log.log(LogLevel::info, prefix + " h " + dragCommandWhole(frame->height()) + "\u2192" + dragCommandWhole(height));
        ax.setSize(window->element, Size{width, height});
        // Keeps the bottom edge in place, reckoned from the frame read before the resize. For a
        // window from y 100 to 500 and a delta of 50, the height becomes 450 and y becomes 50.
        if (edge[0] == 'T') ax.setPosition(window->element, Point{frame->minX(), frame->maxY() - height});
        return;
    }
    // A width of 300 with delta -100 gives 240, not 200.
    const double width = std::max(frame->width() + delta, simulatedMinimumWidth);
    log.log(LogLevel::info, prefix + " " + dragCommandWhole(frame->width()) + "\u2192" + dragCommandWhole(width));
    ax.setSize(window->element, Size{width, frame->height()});
    // The left edge moves and the right one stays: from x 100 to 900 with delta -100, the width is
    // 700 and x is 200.
    if (!edge.empty() && edge[0] == 'L') ax.setPosition(window->element, Point{frame->maxX() - width, frame->minY()});
}

void WindowManager::simulateReorder(std::int64_t from, std::int64_t to) {
    std::optional<CanvasOnDisplay> chosen;
    // The canvas under the pointer counts only if it has tiles; otherwise the search below
    // decides.
    if (const auto display = DisplayInfo::underPointer(context_.displayModel()))
        if (auto current = currentCanvas(*display); current && !current->first->tiledWindows().empty())
            chosen = std::move(current);
    if (!chosen)
        for (const auto& [key, canvas] : model.canvases) {
            // Empty canvases are passed over. The first one with tiles ends the search, whether or
            // not its display is connected.
            if (canvas->tiledWindows().empty()) continue;
            if (const auto display = displayInfoForUUID(context_.displayModel(), key.displayUUID))
                chosen = CanvasOnDisplay{canvas, *display};
            break;
        }
    if (!chosen) {
        context_.logger().log(LogLevel::warn, "simReorder: no non-empty canvas");
        return;
    }
    Canvas& canvas = *chosen->first;
    context_.logger().log(LogLevel::info, "SIM reorder " + std::to_string(from) + "\u2192" + std::to_string(to) +
                                              " on " + shortUUID(chosen->second.uuid) + " (managed=" +
                                              std::to_string(canvas.tiledWindows().size()) + ")");
    reorderTile(canvas, chosen->second, from, to, true, true, true, false);
}

void WindowManager::simulateDragToSlot(std::int64_t index) {
    Logger& log = context_.logger();
    const auto focused = simulationFocusedContext();
    if (!focused) {
        log.log(LogLevel::warn, "simDragWin: no focused managed window");
        return;
    }
    const Canvas::WindowList tiled = focused->canvas->tiledWindows();
    const auto count = static_cast<std::int64_t>(tiled.size());
    const auto frame = context_.axClient().readFrame(focused->window->element);
    // Slots count from 0, so three tiles allow 0 to 2. The frame is needed for its width and its
    // y.
    if (index < 0 || index >= count || !frame) {
        log.log(LogLevel::warn, "simDragWin: bad index " + std::to_string(index) + " (managed=" +
                                    std::to_string(count) + ") or no frame");
        return;
    }
    const auto& slot = tiled[static_cast<std::size_t>(index)];
    // The slot's centre in canvas coordinates: canvasX 1000 and width 600 give 1300.
    const double centre = slot->canvasX + slot->clampedRequestedWidth() / 2;
    const Rect& visible = focused->display.visibleFrame;
    // Turns the canvas centre into a screen x for the dragged window. With the visible frame at 0,
    // a scroll offset of 800 and a frame 400 wide, 1300 becomes 300. A slot scrolled out of view
    // ends up at the nearer edge of the band.
    const double x = keptWithin(visible.minX() + centre - focused->canvas->scrollOffset() - frame->width() / 2,
                                frame->width(), visible);
    log.log(LogLevel::info, "SIM dragWin '" + oneLineTitle(focused->window->lastKnownTitle) + "' \u2192 slot " +
                                std::to_string(index) + " (targetCenter=" + dragCommandWhole(centre) + " x=" + dragCommandWhole(x) + ")");
    context_.axClient().setPosition(focused->window->element, Point{x, frame->minY()});
}

void WindowManager::simulateNudge(double dx) {
    Logger& log = context_.logger();
    const auto focused = simulationFocusedContext();
    const auto frame = focused ? context_.axClient().readFrame(focused->window->element) : std::nullopt;
    if (!frame) {
        log.log(LogLevel::warn, "simNudgeWin: no focused managed window");
        return;
    }
    // A NaN would otherwise come out of keptWithin as the band's left edge and move the window
    // there.
    if (!std::isfinite(dx)) {
        log.log(LogLevel::warn, "simNudgeWin: bad dx");
        return;
    }
    // Starts from the real frame, not the canvas position, so repeated nudges stop at the edge. In
    // a band from 0 to 1440, a window 600 wide at 800 nudged by 100 stops at 840. Even a dx of 0
    // pulls in a window that sticks out.
    const double x = keptWithin(frame->minX() + dx, frame->width(), focused->display.visibleFrame);
    log.log(LogLevel::info, "SIM nudgeWin '" + oneLineTitle(focused->window->lastKnownTitle) + "' dx=" + dragCommandWhole(dx) +
                                " " + dragCommandWhole(frame->minX()) + "\u2192" + dragCommandWhole(x));
    context_.axClient().setPosition(focused->window->element, Point{x, frame->minY()});
}

void WindowManager::simulateMoveToMonitor(std::int64_t number) {
    Logger& log = context_.logger();
    auto displays = DisplayInfo::all(context_.displayModel());
    // Monitors are numbered from left to right: with left edges at -1440, 0 and 1920, number 1 is
    // the one at -1440. The stable sort keeps the listed order for displays with equal left edges.
    std::stable_sort(displays.begin(), displays.end(), [](const DisplayInfo& a, const DisplayInfo& b) {
        return a.screen.frame.minX() < b.screen.frame.minX();
    });
    const auto count = static_cast<std::int64_t>(displays.size());
    if (number < 1 || number > count) {
        log.log(LogLevel::warn, "moveToMonitor: no monitor " + std::to_string(number) + " (" + std::to_string(count) +
                                    " connected)");
        return;
    }
    const auto window = simulationFocusedWindow();
    const auto frame = window ? context_.axClient().readFrame(window->element) : std::nullopt;
    if (!frame) {
        log.log(LogLevel::warn, "moveToMonitor: no focused managed window");
        return;
    }
    const DisplayInfo& target = displays[static_cast<std::size_t>(number - 1)];
    // Centred on both axes without keptWithin, so a window larger than the visible frame sticks
    // out on both sides: 2000 wide around midX 720, it starts at -280.
    const double x = target.visibleFrame.midX() - frame->width() / 2;
    const double y = target.visibleFrame.midY() - frame->height() / 2;
    log.log(LogLevel::info, "SIM moveToMonitor " + std::to_string(number) + " wid=" +
                                std::to_string(window->windowID) + " '" + oneLineTitle(window->lastKnownTitle) +
                                "' \u2192 " + shortUUID(target.uuid) + " @" + dragCommandWhole(x) + "," + dragCommandWhole(y));
    context_.axClient().setPosition(window->element, Point{x, y});
}

void WindowManager::overrideDisplayAxis(const std::string& displayUUID, const std::optional<std::string>& axis) {
    // The UUID becomes part of a configuration key path: only a connected
    // display's own UUID may name one.
    if (!displayInfoForUUID(context_.displayModel(), displayUUID)) {
        context_.logger().log(LogLevel::warn, "axisOverride: no display " + oneLineTitle(displayUUID));
        return;
    }
    std::optional<Axis> chosen;
    // Only exactly "v" and "h" choose an axis. Other text or no value leaves `chosen` empty, which
    // is passed on as no override and logged as auto.
    if (axis == "v") chosen = Axis{Axis::vertical};
    if (axis == "h") chosen = Axis{Axis::horizontal};
    // The manager reads its settings; the override is written through the same stores.
    Settings(settings().config(), settings().defaults()).setDisplayAxis(chosen, displayUUID);
    context_.logger().log(LogLevel::info, "axisOverride " + shortUUID(displayUUID) + " \u2192 " +
                                              (chosen ? dragCommandAxisName(*chosen) : std::string("auto")));
    // Comes after the write, so that the layout can read the new axis.
    relayoutAllCanvases();
}

void WindowManager::canvasDump() {
    std::vector<std::string> lines{"axis dump:"};
    const StripLayout::Configuration configuration = currentLayoutConfiguration(settings());
    SkyLight& skyLight = context_.skyLight();
    const double now = context_.host().processInfo().uptime();
    for (const DisplayInfo& display : DisplayInfo::all(context_.displayModel())) {
        // Stays 0 when the current Space cannot be read, and the display is still dumped under
        // that key.
        SpaceId space = 0;
        if (const auto current = skyLight.managedDisplayCurrentSpace(display.uuid)) {
            const auto type = skyLight.rawSpaceType(*current);
            // A Space whose raw type is unreadable or not 0 leaves its display out of the dump.
            if (!type || *type != 0) continue;
            space = *current;
        }
        const SpaceKey key{display.uuid, space};
        // The lookup inserts an empty slot when the key is new, and the next line must fill it:
        // other code here dereferences the model's canvases without a null test.
        auto& slot = model.canvases[key];
        if (!slot) slot = std::make_shared<Canvas>(key);
        Canvas& canvas = *slot;
        const bool horizontal = display.mainAxis.isHorizontal();
        const double gap = horizontal ? configuration.outerGapHorizontal : configuration.outerGapVertical;
        // The gap counts at both ends: an extent of 1000 with a gap of 20 leaves 960. The floor of
        // 1 keeps the figure positive on a tiny frame.
        const double usable =
            std::max(display.mainAxis.mainExtent(display.visibleFrame) - 2 * gap, 1.0);
        const Canvas::WindowList tiled = canvas.tiledWindows();
        const auto& anchor = flowAnchorID();
        lines.push_back("  display " + shortUUID(display.uuid) + " axis=" + dragCommandAxisName(display.mainAxis) +
                        " usableMain=" + dragCommandWhole(usable) + " vf=" + rectText(display.visibleFrame) +
                        " managed=" + std::to_string(tiled.size()) + " scrollOffset=" + dragCommandWhole(canvas.scrollOffset()) +
                        " focusedIdx=" + std::to_string(canvas.focusedIndex) +
                        " flowAnchor=" + (anchor ? std::to_string(*anchor) : std::string("nil")));
        // HL marks the flow anchor if it is on this canvas, otherwise the focused window. IDX
        // marks the focused index, so the two marks on different lines show that they disagree.
        std::optional<WindowNumber> highlighted;
        if (anchor && canvas.containsWindow(*anchor))
            highlighted = anchor;
        else if (const auto focused = canvas.focusedWindow())
            highlighted = focused->windowID;
        for (std::size_t i = 0; i < tiled.size(); ++i) {
            ManagedWindow& window = *tiled[i];
            // The title is put on one line before it is cut, so the 20 characters are counted in
            // the text as logged.
            const std::string title = leadingCharacters(oneLineTitle(window.refreshTitle(context_.axClient(), now)), 20);
            // Read from the application, so it can be compared with canvasX and width, which come
            // from the model.
            const auto frame = context_.axClient().readFrame(window.element);
            std::string line = "    wid=" + std::to_string(window.windowID) + " '" + title +
                               "' canvasX=" + dragCommandWhole(window.canvasX) + " width=" + dragCommandWhole(window.clampedRequestedWidth()) +
                               " realized=" + (frame ? rectText(*frame) : std::string("nil"));
            if (highlighted == window.windowID) line += " HL";
            if (static_cast<std::int64_t>(i) == canvas.focusedIndex) line += " IDX";
            lines.push_back(std::move(line));
        }
    }
    std::string text;
    // The lines are joined into one log entry, with a line break before each but the first.
    for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
    context_.logger().log(LogLevel::info, text);
}

// Gives no text until the manager has started and at least one violation is counted.
std::optional<std::string> WindowManager::diagnosticsStatus() const {
    const std::int64_t violations = focus.layoutInvariantViolations;
    if (!startup.started || violations < 1) return std::nullopt;
    return "\u26a0 " + std::to_string(violations) + " invariant violation(s)";
}

}  // namespace kestrune
