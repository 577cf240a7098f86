/*
 * A command gets one of three answers here: nullopt lets it pass on, true means the shelf carried
 * it out, and false means it was taken up here but nothing on the shelf changed. After the route
 * check, the confirmed command focus is matched by window ID against the shelf's canvas, and the
 * record found there is what the switch edits. Each edit goes into the canvas or the window record
 * first, and layoutScratchpad then works from that state. Cases that may hand focus to another
 * window or change its mode call syncScratchpadFocus last.
 */
#include "Kestrune/Scratchpad/ScratchpadShelf.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Scratchpad/Scratchpad.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneControl/Commands/ScratchpadCommandRouting.hpp"

#include <algorithm>
#include <limits>

// While the shelf is shown it is a small strip of its own: focus and move
// left and right, narrower and wider, float and tile act on its canvas as
// long as command focus is on one of its windows. Commands that lead to
// another place hide it first; every other command passes through.

namespace kestrune {

namespace {

constexpr double widthStepShare = 0.1;
constexpr double narrowestWidth = 200;
constexpr double floatWidthShare = 0.6;
constexpr double floatHeightShare = 0.7;

// Compares the shared pointers, so it finds the very same record object and not merely one with an
// equal window ID.
std::optional<std::int64_t> indexIn(const Canvas::WindowList& list, const std::shared_ptr<ManagedWindow>& window) {
    const auto at = std::find(list.begin(), list.end(), window);
    if (at == list.end()) return std::nullopt;
    return at - list.begin();
}

}  // namespace

std::optional<bool> ScratchpadShelf::routeCommandToScratchpad(const CommandIdentity& command) {
    Scratchpad& pad = this->pad();
    using Route = ScratchpadCommandRouting::Route;
    const Route route = ScratchpadCommandRouting::route(command, pad.visible());
    if (route == Route::dismiss) {
        hideScratchpad(true, false);
        return std::nullopt;
    }
    if (route != Route::member) return std::nullopt;
    ProcessContext& context = manager_.context();
    const auto display = pad.displayUUID ? displayInfoForUUID(context.displayModel(), *pad.displayUUID) : std::nullopt;
    // False, not nullopt: a member command that can't be placed on a display is swallowed instead
    // of acting on the Desktop behind the shelf.
    if (!display) return false;
    const auto focus = manager_.confirmCommandFocus();
    if (!focus) return false;
    Canvas& canvas = *pad.canvas;
    const auto found = std::find_if(canvas.windows.begin(), canvas.windows.end(),
                                    [&](const auto& each) { return each->windowID == focus->windowID; });
    if (found == canvas.windows.end()) {
        hideScratchpad(false, false);
        return std::nullopt;
    }
    // Holds the window itself, because after the swap further down *found refers to its neighbour.
    const std::shared_ptr<ManagedWindow> window = *found;

    using K = CommandIdentity::Kind;
    switch (command.kind()) {
        case K::scrollLeft:
        case K::scrollRight: {
            const auto tiled = canvas.tiledWindows();
            if (tiled.empty()) return false;
            const auto count = static_cast<std::int64_t>(tiled.size());
            // A floating window has no tiled index, so the step starts from the last focused tile.
            // With three tiles and focusedIndex 1, scrollRight from a float gives i = 1 and j = 2.
            const std::int64_t i = indexIn(tiled, window).value_or(canvas.focusedIndex);
            const std::int64_t j = std::clamp(i + (command.kind() == K::scrollLeft ? -1 : 1), std::int64_t{0}, count - 1);
            // At the edge of the strip a tile has nowhere to go, but a float still goes on, so
            // that focus returns from it to the tile at j.
            if (j == i && !window->isFloating()) return false;
            canvas.focusedIndex = j;
            canvas.recordFocusSelection();
            layoutScratchpad(*display);
            syncScratchpadFocus(nullptr);
            return true;
        }
        case K::moveWindowLeft:
        case K::moveWindowRight: {
            if (window->isFloating()) return false;
            const auto tiled = canvas.tiledWindows();
            const std::int64_t step = command.kind() == K::moveWindowLeft ? -1 : 1;
            const auto size = static_cast<std::int64_t>(canvas.windows.size());
            const std::int64_t k = found - canvas.windows.begin();
            std::optional<std::int64_t> other;
            // canvas.windows also holds windows that are not tiled, and the search steps over
            // them. Moving A right in [A, F, B] with F floating skips F and swaps to [B, F, A].
            for (std::int64_t at = k + step; at >= 0 && at < size; at += step)
                if (indexIn(tiled, canvas.windows[static_cast<std::size_t>(at)])) {
                    other = at;
                    break;
                }
            if (!other) return false;
            std::swap(canvas.windows[static_cast<std::size_t>(k)], canvas.windows[static_cast<std::size_t>(*other)]);
            // focusedIndex counts tiled windows only, so neither k nor other can be stored in it;
            // in [B, F, A] the index of A is 1, not 2.
            if (const auto index = indexIn(canvas.tiledWindows(), window)) canvas.focusedIndex = *index;
            canvas.recordFocusSelection();
            layoutScratchpad(*display);
            return true;
        }
        case K::shrinkWidth:
        case K::growWidth: {
            if (window->isFloating()) return false;
            const double visibleWidth = display->visibleFrame.width();
            // The step starts from the width after the window's own limits. With 300 requested, a
            // minimum of 500 and a visible width of 1500, growing gives 500 + 150 = 650.
            double width = std::max(window->requestedWidth, window->minMain.value_or(0));
            width = std::min(width, window->maxMain.value_or(std::numeric_limits<double>::infinity()));
            width += (command.kind() == K::shrinkWidth ? -widthStepShare : widthStepShare) * visibleWidth;
            // The floor comes before the cap, so on a display narrower than narrowestWidth the
            // visible width wins.
            if (width <= narrowestWidth) width = narrowestWidth;
            window->requestedWidth = std::min(width, visibleWidth);
            layoutScratchpad(*display);
            return true;
        }
        case K::toggleFloat: {
            const bool floating = !window->isFloating();
            window->setFloating(floating);
            if (!floating) {
                window->lastFloatFocus.reset();
                window->lastManagedRect.reset();
                window->stackResizeInset.reset();
                canvas.focusedIndex = indexIn(canvas.tiledWindows(), window).value_or(0);
                canvas.recordFocusSelection();
            } else {
                window->nativeFullscreenResumed = false;
                const Rect& visible = display->visibleFrame;
                // Centred on the visible frame: for 1000 by 800 at the origin this gives 600 by
                // 560 at (200, 120).
                writeFrame(*window, Rect{visible.midX() - 0.5 * floatWidthShare * visible.width(),
                                         visible.midY() - 0.5 * floatHeightShare * visible.height(),
                                         floatWidthShare * visible.width(), floatHeightShare * visible.height()});
            }
            layoutScratchpad(*display);
            syncScratchpadFocus(window);
            return true;
        }
        default: return std::nullopt;
    }
}

}  // namespace kestrune
