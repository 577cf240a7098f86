/*
 * Moves the focus to the strip above or below on the display under the pointer. focusLane brings
 * the canvas up to date, picks the neighbouring occupied strip and asks laneEntry which window to
 * land on. It then records the new focus before packing, scrolling and revealing, because those
 * steps work from it. Once a canvas has been found, a strip change that cannot be made leaves its
 * reason in lastActionNote.
 */
#include "Kestrune/Lanes/LaneFocus.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Lanes/LaneLayout.hpp"
#include "KestruneRules/Stack/StackEdit.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

// Sets verticalOffset in one step. With strips off or fewer than two of them, the offset is left
// alone.
void LaneFocus::revealActiveLane(Canvas& canvas, const DisplayInfo& display) {
    if (!canvas.lanesEnabled || canvas.laneOrder.size() < 2) return;
    const double before = canvas.verticalOffset;
    canvas.verticalOffset = laneFocusVerticalOffset(canvas, display, currentLayoutConfiguration(manager_.settings()));
    // Shifts of half a point or less are not worth a log line.
    if (std::abs(canvas.verticalOffset - before) > 0.5 && manager_.settings().navigationGlides())
        manager_.context().logger().log(LogLevel::info, "lanes: vertical reveal is instant (no cross-axis glide yet)");
}

std::optional<double> LaneFocus::focusedMainCenter(const Canvas& canvas) {
    const Canvas::WindowRef focused = canvas.focusedWindow();
    if (!focused) return std::nullopt;
    // Converts the centre from canvas to view coordinates. A window at 1200 with a scroll offset
    // of 1000 and a width of 800 gives 1200 - 1000 + 400 = 600.
    return focused->canvasX - canvas.scrollOffset() + focused->clampedRequestedWidth() / 2;
}

// Chooses the window to land on in the target strip. The choice is made with stack heads and then
// turned back into a stack member, so a stack is entered at the member last selected. An empty
// result means that no member was found.
std::optional<std::uint32_t> LaneFocus::laneEntry(const Canvas& canvas, const LaneID& target) {
    std::optional<std::uint32_t> remembered;
    std::optional<std::uint32_t> rememberedHead;
    if (const auto found = canvas.laneSelected.find(target); found != canvas.laneSelected.end()) {
        remembered = found->second;
        rememberedHead = stackHead(found->second, canvas);
    }
    const LaneStrip lane{target, laneStrip(canvas, target), 1.0, std::nullopt};
    auto candidate = LaneLayout::targetMember(lane, rememberedHead, focusedMainCenter(canvas));
    if (!candidate) return std::nullopt;
    // The head won on behalf of the remembered window, so that window is returned. If 12 is
    // remembered in a stack headed by 10, candidate 10 gives 12.
    if (remembered && candidate == rememberedHead) return remembered;
    // Another stack was chosen, so its own selected member is preferred to its head.
    if (const auto stack = canvas.stackOf.find(*candidate); stack != canvas.stackOf.end())
        if (const auto selected = canvas.stackSelected.find(stack->second); selected != canvas.stackSelected.end())
            return selected->second;
    return candidate;
}

// A negative direction goes up, and 1 goes down. Returns true when the focus moved to another
// strip; a step inside a stack returns the result of focusStackMember.
bool LaneFocus::focusLane(std::int64_t direction, bool stackAware) {
    ProcessContext& context = manager_.context();
    const auto under = DisplayInfo::underPointer(context.displayModel());
    if (!under) return false;
    const auto current = manager_.currentCanvas(*under);
    if (!current) return false;
    // Copies, so the canvas stays alive and the display unchanged through the reconcile below.
    const std::shared_ptr<Canvas> canvas = current->first;
    const DisplayInfo display = current->second;
    // Runs before lanesEnabled is read, so the test sees the state after folding.
    manager_.foldLanes(*canvas, display);
    if (!canvas->lanesEnabled) {
        manager_.notes.lastActionNote = "lanes inactive";
        return false;
    }
    manager_.reconcileBeforeNavigation(*canvas, display);
    canvas->normalizeArrangement();

    // lanesEnabled is tested again because the reconcile has run since. A step that stays within
    // the stack ends here; one that leaves it goes on to the next strip.
    if (stackAware && canvas->lanesEnabled && !canvas->stackOf.empty()) {
        if (const Canvas::WindowRef focused = canvas->focusedWindow()) {
            const auto step = StackEdit::step(focused->windowID,
                                              direction < 0 ? LaneDirection::up : LaneDirection::down,
                                              canvas->columns(canvas->lane(focused->windowID)));
            if (const auto* within = std::get_if<StackEdit::Within>(&step))
                return manager_.focusStackMember(within->window, *canvas, display, direction);
        }
    }

    const auto noLane = [&] {
        manager_.notes.lastActionNote = direction < 0 ? "no lane above" : "no lane below";
        return false;
    };
    if (canvas->laneOrder.size() < 2) return noLane();
    const std::vector<LaneID> occupied = canvas->occupiedLanes();
    const auto at = std::find(occupied.begin(), occupied.end(), canvas->activeLane());
    if (at == occupied.end()) return noLane();
    // Signed, so a step above the first strip shows as -1 and is refused before the cast. Strips
    // absent from occupied are stepped over: with A and C occupied, down from A reaches C.
    const std::int64_t index = (at - occupied.begin()) + direction;
    if (index < 0 || index >= static_cast<std::int64_t>(occupied.size())) return noLane();
    const LaneID target = occupied[static_cast<std::size_t>(index)];

    const auto entry = laneEntry(*canvas, target);
    if (!entry) {
        manager_.notes.lastActionNote = "target lane is empty";
        return false;
    }
    const WindowNumber landing = manager_.laneCrossingLanding(*entry, *canvas, display);
    const Canvas::WindowList tiled = canvas->tiledWindows();
    // laneCrossingLanding may name a window other than entry, so its result is looked up among the
    // tiled windows before anything is changed.
    const auto found = std::find_if(tiled.begin(), tiled.end(), [&](const auto& w) { return w->windowID == landing; });
    if (found == tiled.end()) {
        manager_.notes.lastActionNote = "target lane is empty";
        return false;
    }
    const Canvas::WindowRef landed = *found;

    // Taken before the focus changes, so that the sync at the end is told which strip was left.
    const LaneID previous = canvas->activeLane();
    // focusedIndex is a place in the tiled list, so the list searched above must still match the
    // canvas here.
    canvas->focusedIndex = found - tiled.begin();
    canvas->recordFocusSelection();
    manager_.setFlowAnchorID(landing);
    // Packing comes first because scrolling to the focus needs the window positions it sets. The
    // vertical reveal follows, and realizeNavigation then applies the finished offsets.
    pack(*canvas, currentLayoutConfiguration(manager_.settings()), context.logger());
    manager_.scrollToFocus(*canvas, display);
    revealActiveLane(*canvas, display);
    manager_.snoozes().noteSelection(landed->element);
    manager_.realizeNavigation(*canvas, display, landing);
    manager_.syncStripSelectionAcrossDisplays(*canvas, display, previous);
    context.logger().log(LogLevel::info, std::string("lanes: focus ") + (direction < 0 ? "up" : "down") +
                                             " \u2192 lane '" + target.raw + "' wid=" + std::to_string(landing) +
                                             " '" + landed->lastKnownTitle + "'");
    return true;
}

}  // namespace kestrune
