/*
 * Moves one tile to another index in its canvas and carries focus, groups, columns and scroll
 * along. The group board decides the new order; the order is then written through columns or
 * straight into the window list, after which the strip is packed, scrolled and laid out. Packing
 * comes before scrolling and layout so that both work on the new order.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Canvas/WindowClass.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "KestruneRules/Stack/StackEdit.hpp"
#include "KestruneRules/Strip/StripReorder.hpp"

#include <algorithm>
#include <set>
#include <vector>

namespace kestrune {

namespace {

std::vector<WindowNumber> reorderWindowIDs(const Canvas::WindowList& windows) {
    std::vector<WindowNumber> ids;
    ids.reserve(windows.size());
    for (const auto& window : windows) ids.push_back(window->windowID);
    return ids;
}

}  // namespace

// Both indices count tiled windows only. False means that an index was out of range or the board
// refused, and nothing has changed by then. True can also mean that the order stayed the same.
bool WindowManager::reorderTile(Canvas& canvas, const DisplayInfo& display, std::int64_t from, std::int64_t to,
                                bool focusMoved, bool recomputeScroll, bool apply, bool arrival) {
    const Canvas::WindowList tiled = canvas.tiledWindows();
    const auto count = static_cast<std::int64_t>(tiled.size());
    if (from < 0 || from >= count || to < 0 || to >= count) return false;
    const std::vector<WindowNumber> before = reorderWindowIDs(tiled);
    // The board keeps the move inside the window's lane and its group whole.
    const auto order = canvas.groupBoard().reordered(from, to, arrival);
    if (!order) return false;

    const Canvas::WindowRef previouslyFocused = canvas.focusedWindow();
    const Canvas::WindowRef moved = tiled[static_cast<std::size_t>(from)];
    const WindowNumber movedID = moved->windowID;

    // Placed by hand: the Smart Strip no longer decides where it belongs.
    if (!arrival) {
        const Canvas::WindowList members = canvas.groupMembers(movedID);
        // Without a group the list is empty, so the moved window is handled by itself.
        if (members.empty()) endSmartClassification(movedID);
        for (const auto& member : members) endSmartClassification(member->windowID);
    }

    const auto laneEntry = canvas.laneOf.find(movedID);
    const LaneID lane = laneEntry != canvas.laneOf.end() ? laneEntry->second : LaneID::defaultLane();
    const Canvas::WindowList laneMembers = canvas.laneMembers(lane);
    const bool suspendedInLane =
        canvas.lanesEnabled && std::any_of(laneMembers.begin(), laneMembers.end(),
                                           [](const auto& w) { return w->nativeFullscreenSuspended; });
    if (suspendedInLane) {
        // Through the columns, so a window suspended for full screen keeps its column.
        const Canvas::WindowList strip = canvas.stripContaining(movedID).windows;
        std::set<WindowNumber> inStrip;
        for (const auto& w : strip) inStrip.insert(w->windowID);
        std::vector<WindowNumber> kept;
        // The order covers the whole canvas, while the columns rebuilt here belong to one strip,
        // so other windows are dropped.
        for (WindowNumber id : *order)
            if (inStrip.count(id)) kept.push_back(id);
        const auto columns = StackEdit::columns(StackEdit::contiguous(kept, canvas.stackOf), canvas.stackOf);
        ProcessInfo& info = context_.host().processInfo();
        canvas.applyColumns(columns, lane, std::nullopt, false, [&info] { return info.newUUID(); });
    } else {
        // Taken before the list is replaced, and from all windows rather than the tiled ones,
        // because the board settles against the earlier order.
        const std::vector<WindowNumber> allBefore = reorderWindowIDs(canvas.windows);
        canvas.windows = StripReorder::applyOrder(
            canvas.windows, [](const Canvas::WindowRef& w) { return w->windowID; },
            [](const Canvas::WindowRef& w) { return WindowClass::tiled(*w); }, *order);
        if (!canvas.groupOf.empty()) {
            GroupBoard board = canvas.groupBoard();
            board.settle(allBefore);
            canvas.applyGroupBoard(board);
        }
    }

    // Focus is kept by window, since an index would point at another tile after the move. If C
    // moves to the front of [A, B, C] while A has focus, the order is [C, A, B] and focusedIndex
    // goes from 0 to 1; with focusMoved it becomes 0, for C.
    const Canvas::WindowRef focusTarget = focusMoved ? moved : previouslyFocused;
    if (focusTarget) {
        if (const auto index = canvas.tiledIndex(focusTarget)) {
            canvas.focusedIndex = *index;
            canvas.recordFocusSelection();
        }
    }
    if (focusMoved)
        if (const Canvas::WindowRef focused = canvas.focusedWindow()) setFlowAnchorID(focused->windowID);

    const StripLayout::Configuration configuration = currentLayoutConfiguration(settings());
    pack(canvas, configuration, context_.logger());
    // Compares the tiled order after packing with the one at entry, so an arrangement is not
    // rebased for a move that changed nothing.
    if (reorderWindowIDs(canvas.tiledWindows()) != before) rebasePendingArrangement(canvas);
    if (recomputeScroll) scrollToFocus(canvas, display);
    if (apply) {
        if (focusMoved)
            if (const Canvas::WindowRef focused = canvas.focusedWindow()) drag.dragSettleTarget = focused->windowID;
        applyLayout(canvas, display, {}, false, true, std::nullopt);
        // The settle target holds for this one layout pass only; left set, it would carry over
        // into later ones.
        drag.dragSettleTarget.reset();
    }
    return true;
}

}  // namespace kestrune
