/*
 * Decides whether windows may share one column, by group rules and by height, and plans a drop
 * from the two answers. A plan first builds the merged column, asks the groups about it, measures
 * it, and then has the final columns made with the measured answer. The note for a refused drop
 * repeats the merge and the group question to recover the reason. The canvas is only read
 * throughout.
 */
#include "Kestrune/Stacks/StackFit.hpp"

#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/LayoutEngine/StackFitting.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"
#include "KestruneRules/Stack/StackEdit.hpp"
#include "KestruneRules/Stack/StackLayout.hpp"

#include <algorithm>

namespace kestrune {

namespace {

// A window with no lane entry counts as being in the default lane, so callers always have a lane
// to ask for columns.
LaneID fitLaneOf(const Canvas& canvas, WindowNumber window) {
    const auto lane = canvas.laneOf.find(window);
    return lane != canvas.laneOf.end() ? lane->second : LaneID::defaultLane();
}

// Returns the refusal itself and not just a yes or no, because the note shown to the user is made
// from it.
std::optional<WindowGroups::ActionRefusal> stackRefusal(const std::vector<WindowNumber>& column,
                                                        const Canvas& canvas) {
    // With no groups nothing can be split, so the set of present windows need not be built.
    if (canvas.groupOf.empty()) return std::nullopt;
    WindowGroups::WindowSet present;
    // Takes in all windows of the canvas, not just tiled ones, so a group member that is not tiled
    // still counts as present.
    for (const auto& window : canvas.windows) present.insert(window->windowID);
    return WindowGroups::refusal(WindowGroups::Action{WindowGroups::Action::Kind::stack, column}, canvas.groupOf,
                                 present);
}

}  // namespace

// Measures the column from the top: the result is true only if the prefix that fits is the whole
// list. For three members, a prefix of 3 passes and a prefix of 2 fails.
bool StackFit::fits(const std::vector<WindowNumber>& members, const LaneID& lane, const Canvas& canvas,
                    const DisplayInfo& display, bool fresh) const {
    const Canvas::WindowList tiled = canvas.tiledWindows();
    Canvas::WindowList column;
    column.reserve(members.size());
    for (const WindowNumber id : members) {
        // The column keeps the order of `members`, not that of the canvas. One id that is not
        // tiled ends the check with false.
        const auto found = std::find_if(tiled.begin(), tiled.end(), [&](const auto& w) { return w->windowID == id; });
        if (found == tiled.end()) return false;
        column.push_back(*found);
    }

    const StripLayout::Configuration current = currentLayoutConfiguration(manager_.settings());
    double height = 1;
    if (const auto band = laneBands(canvas, lane, display, current)) {
        height = display.mainAxis.crossExtent(*band);
    } else {
        const bool horizontal = display.mainAxis.isHorizontal();
        const double extent = horizontal ? display.visibleFrame.height() : display.visibleFrame.width();
        // Windows stack across the strip, so a horizontal strip loses its vertical outer gaps. A
        // visible height of 1000 with a gap of 20 leaves 960; the floor of 1 covers gaps larger
        // than the frame.
        const double outer = horizontal ? current.outerGapVertical : current.outerGapHorizontal;
        height = std::max(1.0, extent - 2 * outer);
    }

    std::vector<StackLayout::Child> children = stackChildInputs(column, canvas);
    // Clears the shares in this local list only, so trying an equal split leaves the canvas's own
    // shares alone.
    if (fresh)
        for (auto& child : children) child.fraction = std::nullopt;
    const auto real = stackRealAnswers(column);
    return StackLayout::fittingPrefix(children, height, manager_.settings().innerGap(), real) ==
           static_cast<std::int64_t>(members.size());
}

std::optional<std::vector<WindowNumber>> StackFit::columnHolding(const StackEdit::Columns& columns,
                                                                 WindowNumber window) {
    for (const auto& column : columns)
        if (std::find(column.begin(), column.end(), window) != column.end()) return column;
    return std::nullopt;
}

bool StackFit::groupRefusesStack(const std::vector<WindowNumber>& column, const Canvas& canvas) {
    return stackRefusal(column, canvas).has_value();
}

// Each early return means no plan at all, while a stack that is merely too tall still yields a
// plan, marked as not fitting.
std::optional<StackDropPlan> StackFit::planStackDrop(WindowNumber dragged, WindowNumber target, bool above,
                                                     const Canvas& canvas, const DisplayInfo& display) const {
    if (!manager_.lanesAvailable(display) || !canvas.lanesEnabled) return std::nullopt;
    const LaneID lane = fitLaneOf(canvas, target);
    const StackEdit::Columns columns = canvas.columns(lane);
    const auto stacked = StackEdit::stackOnto(dragged, target, above, columns);
    if (!stacked) return std::nullopt;
    // `stacked` is only a trial used for the group and height questions.
    const auto column = columnHolding(*stacked, target);
    if (!column || groupRefusesStack(*column, canvas)) return std::nullopt;
    const bool fit = fits(*column, lane, canvas, display, false);
    // Starts again from the untouched columns, since the outcome depends on `fit`, which was not
    // known when the trial was made.
    const auto dropped = StackEdit::drop(dragged, target, above, fit, columns);
    if (!dropped) return std::nullopt;
    return StackDropPlan{*dropped, fit};
}

// No side is passed in, so the merge is tried above the target. A drop that failed for height
// alone shows nothing here, because only a group refusal makes a note.
void StackFit::showStackDropRefusal(WindowNumber dragged, WindowNumber target, const Canvas& canvas,
                                    const DisplayInfo& display) {
    const auto stacked = StackEdit::stackOnto(dragged, target, true, canvas.columns(fitLaneOf(canvas, target)));
    if (!stacked) return;
    const auto column = columnHolding(*stacked, target);
    if (!column) return;
    if (const auto refused = stackRefusal(*column, canvas))
        manager_.showActionNote(WindowGroups::note(*refused), display);
}

}  // namespace kestrune
