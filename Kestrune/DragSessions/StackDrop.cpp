/*
 * Turns a chord drag over another window into a cue and, on release, into an edit of the canvas.
 * The stack cue and the drop both ask the manager's planStackDrop for the resulting columns and
 * for whether the windows fit, so the preview rests on the same plan as the result. perform
 * settles lanes and width before it writes columns, then clears Smart Strip claims, sets the focus
 * and only then packs, scrolls, lays out and raises. Nothing is kept here between calls; the drag
 * state and settings live in the manager, the arrangement in the canvas.
 */
#include "Kestrune/DragSessions/StackDrop.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DragSessions/ChordDrop.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Stack/StackEdit.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace kestrune {

namespace {

// Null when the canvas has no tiled window with this number, so each caller has to test the result
// before using it.
std::shared_ptr<ManagedWindow> tiledWindowNamed(const Canvas& canvas, WindowNumber window) {
    for (const auto& tiled : canvas.tiledWindows())
        if (tiled->windowID == window) return tiled;
    return nullptr;
}

// A window without a lane entry counts as being in the default lane, which lets perform compare
// source and destination without a missing case.
LaneID laneOrDefault(const Canvas& canvas, WindowNumber window) {
    const auto lane = canvas.laneOf.find(window);
    return lane != canvas.laneOf.end() ? lane->second : LaneID::defaultLane();
}

// A drag that recorded no arrangement yields no columns, and planStackDrop is handed that empty
// list.
std::vector<std::vector<WindowNumber>> dragColumns(const ChordDragState& drag) {
    return drag.arrangement ? drag.arrangement->columns : std::vector<std::vector<WindowNumber>>{};
}

}  // namespace

std::string StackDrop::labelTitle(std::string_view title) {
    // Characters, not bytes: a cut never splits a UTF-8 sequence.
    std::size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "é" (C3 A9) counts once,
    // at C3. The limit is tested before counting: the 41st character ends the copy just before its
    // first byte, while a title of exactly 40 comes back whole.
    for (std::size_t i = 0; i < title.size(); ++i) {
        if ((static_cast<unsigned char>(title[i]) & 0xC0) == 0x80) continue;
        if (count == labelTitleLength) return std::string(title.substr(0, i));
        ++count;
    }
    return std::string(title);
}

// The cue and the resize tint go together, so neither stays on screen when the aim stops being
// valid.
void StackDrop::hide() {
    manager_.dragCue().hide();
    manager_.hideResizeTint();
}

// Each path without a cue hides the earlier one, so a cue from a previous pointer position never
// outlasts its target.
void StackDrop::showDropCue(const ChordDropZone::Outcome& aim, const TileHost& host, const Canvas& canvas,
                            const DisplayInfo& display) {
    const auto& drag = manager_.chordDrag();
    if (!drag || !manager_.chordDragPresentationAllowed()) {
        hide();
        return;
    }
    const ChordDragState state = *drag;
    // An aim that is not a Stack is read as a Strip; std::get would throw for a third alternative.
    const auto cue = std::holds_alternative<ChordDropZone::Stack>(aim)
                         ? stackCue(state, std::get<ChordDropZone::Stack>(aim), canvas, display)
                         : stripCue(state, std::get<ChordDropZone::Strip>(aim), canvas, display);
    if (!cue) {
        hide();
        return;
    }
    manager_.dragCue().present(cue->second, host.space, 1.0f, std::nullopt, cue->first);
}

// Returns none when the target is no longer tiled, has no visible frame or gets no plan. Otherwise
// the plan's fit chooses between covering half of the target and outlining a place beside its
// column.
std::optional<std::pair<Rect, std::string>> StackDrop::stackCue(const ChordDragState& drag,
                                                                const ChordDropZone::Stack& stack,
                                                                const Canvas& canvas, const DisplayInfo& display) {
    const auto target = tiledWindowNamed(canvas, stack.id);
    if (!target) return std::nullopt;
    const auto visible = manager_.visibleTileFrame(stack.id, canvas, display);
    if (!visible) return std::nullopt;
    const auto plan = manager_.planStackDrop(drag.wid, stack.id, stack.above, canvas, display, dragColumns(drag));
    if (!plan) return std::nullopt;
    const std::string title = labelTitle(target->lastKnownTitle);
    // In a horizontal strip, a tile at y 100 with height 600 gives a half 300 high, at y 100 for
    // above and y 400 for below. A vertical strip halves the width in the same way.
    if (plan->fits) {
        // The half of the target on the side the window would join, across the strip.
        Rect half = *visible;
        if (display.mainAxis.isHorizontal()) {
            half.size.height = visible->height() / 2;
            if (!stack.above) half.origin.y = visible->minY() + half.size.height;
        } else {
            half.size.width = visible->width() / 2;
            if (!stack.above) half.origin.x = visible->minX() + half.size.width;
        }
        return std::pair{half, std::string(stack.above ? "\u2191" : "\u2193") + "\nStack " +
                                   (stack.above ? "above" : "below") + " " + title};
    }
    const std::string label = "Place beside " + title + " \u2014 windows cannot fit";
    const auto dragged = tiledWindowNamed(canvas, drag.wid);
    // Without a tiled window for the drag there is no width to outline, so the cue falls back to
    // the target's own frame.
    if (!dragged) return std::pair{*visible, label};
    Rect box = *visible;
    // A stacked target is replaced by the box of its whole column, so the outline stands clear of
    // every member and takes the column's height.
    if (const auto owner = canvas.stackOf.find(stack.id); owner != canvas.stackOf.end())
        if (const auto column = manager_.stackBox(owner->second, canvas)) box = *column;
    // A box at x 100 with width 800 and an inner gap of 10 puts the outline at x 910, as wide as
    // the dragged window's clamped request.
    const Rect beside{box.maxX() + manager_.settings().innerGap(), box.minY(), dragged->clampedRequestedWidth(),
                      box.height()};
    return std::pair{beside, label};
}

std::optional<std::pair<Rect, std::string>> StackDrop::stripCue(const ChordDragState& drag,
                                                                const ChordDropZone::Strip& strip,
                                                                const Canvas& canvas, const DisplayInfo& display) {
    const auto target = tiledWindowNamed(canvas, strip.id);
    if (!target) return std::nullopt;
    const auto visible = manager_.visibleTileFrame(strip.id, canvas, display);
    const auto lane = canvas.laneOf.find(strip.id);
    // Unlike laneOrDefault, this needs a real lane entry, because the label names that lane.
    if (!visible || lane == canvas.laneOf.end()) return std::nullopt;
    const std::string name = manager_.laneTag(lane->second, canvas).name;
    ChordDrop drop(manager_);
    const auto slot = drop.stripDropSlot(drag.wid, strip.id, strip.after, canvas);
    // Both a slot and a possible move are needed for the "Move to" text. The frame is the same
    // either way, so only the label tells the user that the lane would refuse the window.
    if (slot && drop.crossStripMovePossible(drag.wid, slot->first, slot->second, canvas, display))
        return std::pair{*visible, "Move to " + name + (strip.after ? " after " : " before ") +
                                       labelTitle(target->lastKnownTitle)};
    return std::pair{*visible, name + " can't hold this window"};
}

bool StackDrop::perform(const ChordDragState& state, WindowNumber target, bool above, Canvas& canvas,
                        const DisplayInfo& display) {
    if (!canvas.lanesEnabled) return false;
    if (!tiledWindowNamed(canvas, state.wid)) return false;
    const auto columns = dragColumns(state);
    // This first plan is only a gate: a refusal here leaves the canvas untouched. The plan is made
    // again after normalizeArrangement, since that may change the columns it is built from, and
    // the second one is applied.
    if (!manager_.planStackDrop(state.wid, target, above, canvas, display, columns)) return false;
    canvas.normalizeArrangement();
    // Both lanes are read before laneOf is overwritten below; afterwards the source could no
    // longer be told from the destination.
    const LaneID source = laneOrDefault(canvas, state.wid);
    const LaneID destination = laneOrDefault(canvas, target);

    // The joined column sets the width: its stored stack width first, then the target's clamped
    // request. With 700 stored and 650 requested by the target, the dropped window takes 700.
    std::optional<double> width;
    if (const auto stack = canvas.stackOf.find(target); stack != canvas.stackOf.end())
        if (const auto stored = canvas.stackWidth.find(stack->second); stored != canvas.stackWidth.end())
            width = stored->second;
    if (!width)
        if (const auto joined = tiledWindowNamed(canvas, target)) width = joined->clampedRequestedWidth();

    const auto plan = manager_.planStackDrop(state.wid, target, above, canvas, display, columns);
    if (!plan) return false;
    ProcessContext& context = manager_.context();
    Logger& logger = context.logger();
    // Dropping a window back where it already stands would alter nothing, so this returns before
    // any lane, width or focus is written.
    if (source == destination && plan->columns == canvas.columns(destination)) {
        logger.log(LogLevel::info, "chord-drag: stack drop wid=" + std::to_string(state.wid) + " \u2014 unchanged");
        return false;
    }

    // The lane is written before either applyColumns call, so both strips are rebuilt with the
    // window already assigned to its destination.
    canvas.laneOf[state.wid] = destination;
    ProcessInfo& info = context.host().processInfo();
    const auto newID = [&info] { return info.newUUID(); };
    // Only a window that joins the column takes the column's width and loses its saved one. Placed
    // beside it, the window keeps both.
    if (plan->fits) {
        if (const auto dragged = tiledWindowNamed(canvas, state.wid)) {
            dragged->requestedWidth = width.value_or(dragged->clampedRequestedWidth());
            dragged->savedWidth.reset();
        }
        canvas.applyColumns(plan->columns, destination, state.wid, false, newID);
    } else {
        canvas.applyColumns(plan->columns, destination, std::nullopt, false, newID);
    }
    // The strip the window left closes its gap.
    if (source != destination) canvas.applyColumns(canvas.columns(source), source, std::nullopt, false, newID);
    canvas.stackRevealed.reset();
    canvas.stackManualRevealOwner.reset();

    // Placed by hand: no Smart Strip claims it any more.
    manager_.endSmartClassification(state.wid);
    manager_.setSmartMembership(state.wid, std::nullopt);
    manager_.smartStrips.smartBlocked.erase(state.wid);
    manager_.syncSmartMembership(canvas, {});

    const auto placed = tiledWindowNamed(canvas, state.wid);
    if (!placed) return false;
    // If the canvas gives no index for the window, the focus stays where it was.
    canvas.focusedIndex = canvas.tiledIndex(placed).value_or(canvas.focusedIndex);
    canvas.recordFocusSelection();
    manager_.setFlowAnchorID(state.wid);
    // scrollToFocus is given no window, so the focus must already point at the dropped one.
    // Packing comes before scrolling and layout, so that both work from the new arrangement.
    pack(canvas, currentLayoutConfiguration(manager_.settings()), logger);
    manager_.scrollToFocus(canvas, display);
    manager_.revealActiveLane(canvas, display);
    manager_.applyLayout(canvas, display, DisplayInfo::all(context.displayModel()), false, false, std::nullopt);
    manager_.raiseAndFocus(*placed);
    manager_.scheduleDragSettle(state.key, std::nullopt, false, ChordDrop::settleDelay);
    // The drop still counts as done when the windows did not fit; the note explains why the window
    // stands beside the column.
    if (!plan->fits) manager_.showSplitNote(splitNote, display);

    std::string line = "chord-drag: placed wid=" + std::to_string(state.wid) + (above ? " above " : " below ") +
                       std::to_string(target);
    if (source != destination) line += " (lane " + source.raw + " \u2192 " + destination.raw + ")";
    logger.log(LogLevel::info, line);
    return true;
}

}  // namespace kestrune
