/*
 * Plans and carries out the gathering of selected columns into one block of equal widths, and can
 * also just count the columns it would take. Both paths cut the strip into columns with
 * `columnRuns`, put the touched windows to the group rule, then reduce each column to one entry
 * for the strip rule. The arranging path first reconciles the canvas so that its columns are
 * current. After that the order of steps matters: columns are reordered, widths written, the board
 * packed, focus and held set updated, and the layout applied last. Refusals return before any
 * column or width is edited.
 */
#include "Kestrune/Selection/ArrangeStrip.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>

namespace kestrune {

namespace {

constexpr double defaultInnerGap = 8;
constexpr double narrowestColumn = 240;

/// The strip an arrange works on: the active lane's when strips are laid out, else every tiled window.
Canvas::WindowList arrangedStrip(const Canvas& canvas) {
    return lanesLaidOut(canvas) ? canvas.windowsInLane(canvas.activeLane()) : canvas.tiledWindows();
}

// Takes all windows of the canvas, not just the tiled ones or the active lane's, so a group member
// outside the arranged strip still counts as present.
std::set<std::uint32_t> arrangePresentIDs(const Canvas& canvas) {
    std::set<std::uint32_t> present;
    for (const auto& w : canvas.windows) present.insert(w->windowID);
    return present;
}

bool groupRefuses(const Canvas& canvas, const std::vector<std::uint32_t>& touched) {
    // With no groups on the canvas there is nothing to refuse, and the set of present ids is not
    // built.
    if (canvas.groupOf.empty()) return false;
    const WindowGroups::Action arrange{WindowGroups::Action::Kind::arrange, touched};
    return WindowGroups::refusal(arrange, canvas.groupOf, arrangePresentIDs(canvas)).has_value();
}

}  // namespace

StripArrangement::Band ArrangeStrip::band(const Settings& settings, const DisplayInfo& display) {
    const StripLayout::Configuration current = currentLayoutConfiguration(settings);
    // The registry's default gap is not this band's: only an explicit value counts.
    const double gap = settings.explicitNumber("layout.inner-gap").value_or(defaultInnerGap);
    return {StripLayout::usableMain(stripDisplay(display), current), gap, narrowestColumn};
}

// Whole columns are taken, not just their selected windows: for columns {1, 2}, {3}, {4, 5} and a
// selection of 2 and 4 the result is 1, 2, 4, 5. The group rule therefore judges every window that
// would move along with its column.
std::vector<std::uint32_t> ArrangeStrip::columnIDs(const std::vector<Canvas::WindowList>& columns,
                                                   const Canvas& canvas) {
    std::vector<std::uint32_t> touched;
    for (const Canvas::WindowList& column : columns) {
        const bool holdsSelected = std::any_of(column.begin(), column.end(),
                                               [&](const auto& w) { return canvas.selection.contains(w->windowID); });
        if (!holdsSelected) continue;
        for (const auto& w : column) touched.push_back(w->windowID);
    }
    return touched;
}

// Makes one entry per non-empty column. The first window gives the entry both its id and its
// width, so the limits of windows further down a column play no part. `arrange` later matches the
// plan back to columns by these first-window ids.
std::vector<StripArrangement::Window> ArrangeStrip::windows(const std::vector<Canvas::WindowList>& columns) {
    std::vector<StripArrangement::Window> entries;
    entries.reserve(columns.size());
    for (const Canvas::WindowList& column : columns) {
        if (column.empty()) continue;
        const ManagedWindow& first = *column.front();
        const double ceiling = first.maxMain.value_or(std::numeric_limits<double>::max());
        // The minimum is applied first and the maximum last, so the maximum wins when they
        // conflict: a requested width of 500 with a minimum of 600 and a maximum of 550 gives
        // max(500, 600) = 600, then min(550, 600) = 550. A missing maximum leaves the width
        // uncapped.
        const double extent = std::min(ceiling, std::max(first.requestedWidth, first.minMain.value_or(0)));
        std::vector<std::uint32_t> ids;
        ids.reserve(column.size());
        for (const auto& w : column) ids.push_back(w->windowID);
        entries.emplace_back(first.windowID, extent, std::move(ids));
    }
    return entries;
}

// Reads the canvas as it stands, without the reconcile that `arrange` does first, so the number
// can differ from what an arrange right afterwards finds.
std::optional<std::int64_t> ArrangeStrip::count(const Canvas& canvas) {
    const std::vector<Canvas::WindowList> columns = columnRuns(arrangedStrip(canvas), canvas);
    if (groupRefuses(canvas, columnIDs(columns, canvas))) return std::nullopt;
    return StripArrangement::memberCount(windows(columns), canvas.selection.ids());
}

bool ArrangeStrip::arrange(Canvas& canvas, const DisplayInfo& display) {
    ProcessContext& context = manager_.context();
    Logger& logger = context.logger();
    // The reconcile's checkpoint update is left to the apply below, which
    // captures the canvas again; made at once when the reconcile changed the
    // canvas's windows, and on every way out before that apply.
    struct OwedCheckpointUpdate {
        WindowManager& manager;
        Canvas& canvas;
        // Acts only while this very canvas is marked as owed, so calling it early and again from
        // the destructor is harmless when nothing is owed.
        void settle() {
            if (manager.recovery.checkpointUpdateOwed == &canvas) manager.updateRecoveryCheckpoint(canvas);
        }
        ~OwedCheckpointUpdate() { settle(); }
    } owedUpdate{manager_, canvas};
    // The reconcile needs the shared pointer the model holds, so it runs only when the model's
    // entry for this key is this same object. Any other canvas is arranged as passed in.
    const auto held = manager_.model.canvases.find(canvas.key);
    if (held != manager_.model.canvases.end() && held->second.get() == &canvas) {
        // These raw pointers serve for comparing identity only. The reconcile may drop windows, so
        // they must not be dereferenced after it.
        std::vector<const ManagedWindow*> before;
        before.reserve(canvas.windows.size());
        for (const auto& w : canvas.windows) before.push_back(w.get());
        manager_.recovery.checkpointUpdateDeferred = &canvas;
        manager_.reconcileLabelled(held->second, display, nullptr, nullptr, nullptr, std::nullopt);
        manager_.recovery.checkpointUpdateDeferred = nullptr;
        // Both ends are given for both ranges, so a change in length counts as well as a changed
        // window or a changed order: {A, B} against {A, B, C} or {B, A} is not the same.
        const bool same = std::equal(before.begin(), before.end(), canvas.windows.begin(), canvas.windows.end(),
                                     [](const ManagedWindow* w, const auto& now) { return w == now.get(); });
        if (!same) owedUpdate.settle();
    }

    const std::vector<Canvas::WindowList> columns = columnRuns(arrangedStrip(canvas), canvas);
    // This check comes after the reconcile, so a refused arrange may still leave the canvas
    // reconciled, but with its columns and widths unedited here.
    if (groupRefuses(canvas, columnIDs(columns, canvas))) {
        manager_.showActionNote(WindowGroups::note(WindowGroups::ActionRefusal::arrange), display);
        return false;
    }
    std::vector<StripArrangement::Window> entries = windows(columns);
    const Canvas::WindowRef focused = canvas.focusedWindow();
    const std::optional<std::uint32_t> focusedID = focused ? std::optional(focused->windowID) : std::nullopt;
    const std::vector<std::uint32_t>& selected = canvas.selection.ids();
    // The strip rule takes an empty selection for every column; an arrange
    // with nothing selected has nothing to arrange.
    const StripArrangement::Result result = selected.empty()
                                                ? StripArrangement::Result{StripArrangement::Refusal{StripArrangement::TooFew{}}}
                                                : StripArrangement::plan(entries, selected, focusedID, band(manager_.settings(), display));
    if (const auto* refusal = std::get_if<StripArrangement::Refusal>(&result)) {
        std::string message = "arrange: fewer than two columns to arrange";
        // The message starts out as the too-few case and is replaced when the block would be over
        // the cap, giving both the number asked for and the number that fits.
        if (const auto* over = std::get_if<StripArrangement::OverCap>(refusal))
            message = "arrange: " + std::to_string(StripArrangement::memberCount(entries, selected)) +
                      " columns exceed the " + std::to_string(over->fitting) + " that fit";
        logger.log(LogLevel::info, message);
        manager_.notes.lastActionNote = message;
        return false;
    }
    const StripArrangement::Plan& plan = std::get<StripArrangement::Plan>(result);

    // The new column order, by first window: the entries' ids, which the plan no longer needs.
    std::vector<std::pair<std::uint32_t, std::size_t>> entryOf;
    // Pairs of first-window id and entry index, sorted for binary search. Entries 30, 10, 20
    // become (10, 1), (20, 2), (30, 0).
    entryOf.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) entryOf.emplace_back(entries[i].id, i);
    std::sort(entryOf.begin(), entryOf.end());
    StackEdit::Columns ordered;
    ordered.reserve(plan.order.size());
    for (const std::uint32_t head : plan.order) {
        // Index 0 is the smallest possible, so the search lands on the first pair with this id, if
        // there is one. In the example above, head 20 finds (20, 2) and moves the window ids out
        // of entry 2. A head with no entry adds no column.
        const auto found = std::lower_bound(entryOf.begin(), entryOf.end(), std::pair{head, std::size_t{0}});
        for (auto at = found; at != entryOf.end() && at->first == head; ++at)
            ordered.push_back(std::move(entries[at->second].windowIDs));
    }
    ProcessInfo& info = context.host().processInfo();
    canvas.applyColumns(ordered, canvas.activeLane(), std::nullopt, false, [&info] { return info.newUUID(); });

    // Members are named by the first window of their column, which is why the loop below tests
    // only `column.front()`. The same set becomes the held set further down.
    const std::set<std::uint32_t> members(plan.members.begin(), plan.members.end());
    // `columns` was cut before the reorder and is still used here: the edit moved whole columns,
    // so each list still names the windows that share a width.
    for (const Canvas::WindowList& column : columns) {
        if (column.empty() || !members.contains(column.front()->windowID)) continue;
        // The shared width is stored per stack, not per window, so it is set beside each window's
        // own width. A column whose first window is in no stack has no such entry to update.
        if (const auto stack = canvas.stackOf.find(column.front()->windowID); stack != canvas.stackOf.end())
            canvas.stackWidth[stack->second] = plan.memberExtent;
        for (const auto& w : column) {
            w->requestedWidth = plan.memberExtent;
            w->savedWidth.reset();
        }
    }
    // The column edit has just normalised the board: of what normalising
    // does, only a stack's shared width can follow from the new widths.
    if (canvas.lanesEnabled && !canvas.stackOf.empty()) canvas.unifyStackWidths();
    const StripLayout::Configuration configuration = currentLayoutConfiguration(manager_.settings());
    packNormalizedBoard(canvas, configuration, logger);

    // Stays null when no tiled window has the plan's anchor id. The focus and raise steps are then
    // skipped, while the flow anchor, the held set and the layout still go ahead.
    Canvas::WindowRef anchor;
    for (const auto& w : canvas.tiledWindows())
        if (w->windowID == plan.anchorID) anchor = w;
    if (anchor) {
        if (const auto index = canvas.tiledIndex(anchor)) canvas.focusedIndex = *index;
        canvas.recordFocusSelection();
    }
    manager_.setFlowAnchorID(plan.anchorID);
    // The new block replaces the earlier held set: the active lane's own one with lanes, the
    // canvas-wide one without.
    if (canvas.lanesEnabled)
        canvas.laneHeld[canvas.activeLane()] = members;
    else
        canvas.storedHeldGroup = members;
    manager_.scrollToFocus(canvas, display);
    if (anchor) {
        const auto front = context.axClient().frontmostFocusedWindow();
        const auto frontID = front ? axWindowNumber(context.host().accessibility(), front->window) : std::nullopt;
        // An empty `frontID` also differs from the anchor's id, so the window is raised when there
        // is no front window or its number can't be read, and left alone only when it is known to
        // be in front.
        if (frontID != anchor->windowID) {
            manager_.noteFocusIntent(anchor->windowID, anchor->pid, true);
            manager_.raiseAndFocus(*anchor);
        }
    }
    manager_.applyLayout(canvas, display, {}, false, true, std::nullopt);
    owedUpdate.settle();

    // The cast drops the fraction in the text only: a width of 612.8 is reported as 612px, while
    // the windows keep 612.8.
    const std::string message = "arrange: " + std::to_string(plan.members.size()) + " columns at " +
                                std::to_string(static_cast<std::int64_t>(plan.memberExtent)) + "px each";
    logger.log(LogLevel::info, message);
    manager_.notes.lastActionNote = message;
    manager_.finishBatch(plan.anchorID, !canvas.selection.isEmpty());
    return true;
}

}  // namespace kestrune
