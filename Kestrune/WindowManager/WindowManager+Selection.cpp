/*
 * Gives selection, grouping, strip arranging and batch calls one entry point on the manager and
 * passes them to helper types. Most calls build a helper around this manager for a single
 * expression, so whatever has to last beyond the call must be kept outside the helper. Functions
 * that need no manager are called as static ones and work from the settings, canvas or columns
 * handed in. The single-window batch commands name an anchor window and leave the choice of
 * targets to the helper. Batch sends go to one queue type, which also does the draining.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Groups/GroupOperations.hpp"
#include "Kestrune/Notes/ActionNotes.hpp"
#include "Kestrune/Overlays/ActionNotePanel.hpp"
#include "Kestrune/Selection/BatchActions.hpp"
#include "Kestrune/Selection/BatchSendQueue.hpp"
#include "Kestrune/Selection/ArrangeStrip.hpp"
#include "Kestrune/Selection/SelectionActions.hpp"
#include "Kestrune/Selection/SelectionDump.hpp"

#include <string>

namespace kestrune {

// Leaves the message to ActionNotes. Unlike showNotePanel below, it neither notes a step nor
// reaches for the panel itself.
void WindowManager::showActionNote(std::string_view message, const DisplayInfo& display) {
    ActionNotes(*this).show(message, display);
}

void WindowManager::showNotePanel(std::string_view text, const DisplayInfo& display) {
    // The view is copied into a string because the joined step needs one. With display "D1" and
    // text "Locked" the step reads "showNotePanel D1 Locked".
    noteStep("showNotePanel " + display.uuid + " " + std::string(text));
    // The panel gets a string made here, so it does not lean on the buffer behind the caller's
    // view.
    context_.actionNotePanel().show(std::string(text), "Dismiss note", display);
}

bool WindowManager::groupForbidsLeavingDesktop(const std::vector<WindowNumber>& windows) {
    return ActionNotes(*this).groupForbidsLeavingDesktop(windows);
}

bool WindowManager::refuseGroupLeavingDesktop(const std::vector<WindowNumber>& windows) {
    return ActionNotes(*this).refuseGroupLeavingDesktop(windows);
}

// The canvas is a mutable reference the caller has already looked up, and it must stay alive until
// the call returns.
void WindowManager::applySelection(Canvas& canvas, WindowNumber window, SelectionIntent intent,
                                   const DisplayInfo& display) {
    SelectionActions(*this).apply(canvas, window, intent, display);
}

void WindowManager::finishBatch(WindowNumber anchor, bool clearSelection) {
    SelectionActions(*this).finishBatch(anchor, clearSelection);
}

void WindowManager::switcherSelectionChanged(std::optional<StripSelection> selection,
                                             std::vector<WindowNumber> order) {
    // Both parameters are this call's own values and are moved on, which spares a second copy of
    // the order; neither may be read after this line. An unset selection stays unset.
    SelectionActions(*this).switcherSelectionChanged(std::move(selection), std::move(order));
}

StripSelection WindowManager::switcherSelectionSeed() { return SelectionActions(*this).switcherSeed(); }

std::vector<WindowNumber> WindowManager::menuSelectionTargets(WindowNumber window) {
    return SelectionActions(*this).menuTargets(window);
}

// Names the desktop by its display's UUID, so callers need no canvas at hand. selectAllTiled below
// is the variant for callers that already hold the canvas and its display.
void WindowManager::selectAllOnDesktop(const std::string& displayUUID) {
    SelectionActions(*this).selectAllOnDesktop(displayUUID);
}

void WindowManager::selectAllTiled(Canvas& canvas, const DisplayInfo& display) {
    SelectionActions(*this).selectAllTiled(canvas, display);
}

void WindowManager::clearDesktopSelection(const std::string& displayUUID) {
    SelectionActions(*this).clearDesktopSelection(displayUUID);
}

// The gap is passed on as given, sign included; this layer does no clamping.
void WindowManager::minimapReorderBlock(const std::string& displayUUID, std::int64_t gap) {
    SelectionActions(*this).reorderBlock(displayUUID, gap);
}

// `before` may be unset, and that is handed on as it is, not replaced by a first or last window.
std::vector<WindowNumber> WindowManager::blockOrder(const std::vector<WindowNumber>& order,
                                                    const std::vector<WindowNumber>& moving,
                                                    std::optional<WindowNumber> before) {
    return SelectionActions(*this).blockOrder(order, moving, before);
}

void WindowManager::bridgeSelect(const std::string& displayUUID, WindowNumber window, const std::string& mode) {
    SelectionActions(*this).bridgeSelect(displayUUID, window, mode);
}

bool WindowManager::arrangeStrip(Canvas& canvas, const DisplayInfo& display) {
    return ArrangeStrip(*this).arrange(canvas, display);
}

// Can be const because the static function gets just the settings and the display, so no
// ArrangeStrip has to be built around the manager.
StripArrangement::Band WindowManager::arrangeBand(const DisplayInfo& display) const {
    return ArrangeStrip::band(settings(), display);
}

// An unset result and a count of 0 are different answers, so callers must test the optional before
// they read the number.
std::optional<std::int64_t> WindowManager::arrangeCount(const Canvas& canvas) const {
    return ArrangeStrip::count(canvas);
}

// The IDs are worked out from the columns together with the canvas, so pass the canvas the columns
// were taken from. arrangeWindows below gets by with the columns.
std::vector<std::uint32_t> WindowManager::arrangeColumnIDs(const std::vector<Canvas::WindowList>& columns,
                                                           const Canvas& canvas) {
    return ArrangeStrip::columnIDs(columns, canvas);
}

std::vector<StripArrangement::Window> WindowManager::arrangeWindows(const std::vector<Canvas::WindowList>& columns) {
    return ArrangeStrip::windows(columns);
}

WindowGroupMenuState WindowManager::groupMenuState(WindowNumber window) {
    return GroupOperations(*this).menuState(window);
}

WindowGroups::Formation WindowManager::groupFormation(const std::set<WindowNumber>& windows, const Canvas& canvas) {
    return GroupOperations(*this).formation(windows, canvas);
}

// The canvas comes as a shared pointer, not as the reference that removal and ungrouping take, so
// GroupOperations can share ownership of it. An unset `windows` is not the same as an empty set
// and is passed on unresolved.
bool WindowManager::lockAsGroup(const std::shared_ptr<Canvas>& canvas, const DisplayInfo& display,
                                const std::optional<std::set<WindowNumber>>& windows) {
    return GroupOperations(*this).lock(canvas, display, windows);
}

bool WindowManager::removeFromGroup(Canvas& canvas, const DisplayInfo& display, WindowNumber window) {
    return GroupOperations(*this).remove(canvas, display, window);
}

bool WindowManager::ungroup(Canvas& canvas, const DisplayInfo& display, WindowNumber window) {
    return GroupOperations(*this).ungroup(canvas, display, window);
}

// Covers the one canvas it is given and needs no manager. groupPresentation returns the same type
// of map but starts from the manager instead of a canvas.
std::map<WindowNumber, WindowGroups::Member> WindowManager::groupMemberMap(const Canvas& canvas) {
    return GroupOperations::memberMap(canvas);
}

bool WindowManager::splitGroup(const WindowGroups::Boundary& boundary) { return GroupOperations(*this).split(boundary); }

std::optional<WindowGroups::Location> WindowManager::groupLocation(WindowNumber window) {
    return GroupOperations(*this).location(window);
}

std::map<WindowNumber, WindowGroups::Member> WindowManager::groupPresentation() {
    return GroupOperations(*this).presentation();
}

std::optional<GroupID> WindowManager::windowGroup(WindowNumber window) {
    return GroupOperations(*this).windowGroup(window);
}

void WindowManager::selectionDump() { SelectionDump(*this).write(); }
// Floating, minimizing, closing and quitting below take the anchor, not this list, so a caller
// need not fetch the targets first.
std::vector<WindowNumber> WindowManager::batchTargets(WindowNumber anchor) { return BatchActions(*this).targets(anchor); }

void WindowManager::batchFloat(WindowNumber anchor) { BatchActions(*this).toggleFloat(anchor); }

// The caller supplies both the windows and the wanted state, where batchFloat toggles from an
// anchor. The shared pointers in the list keep the windows alive for the length of the call.
std::int64_t WindowManager::setFloatingBatch(const std::vector<std::shared_ptr<ManagedWindow>>& windows,
                                             bool floating, Canvas& canvas, const DisplayInfo& display) {
    return BatchActions(*this).setFloating(windows, floating, canvas, display);
}

void WindowManager::batchMinimize(WindowNumber anchor) { BatchActions(*this).minimize(anchor); }

void WindowManager::batchClose(WindowNumber anchor) { BatchActions(*this).close(anchor); }

void WindowManager::batchQuit(WindowNumber anchor) { BatchActions(*this).quit(anchor); }

// The result is ordered by SpaceKey, not by where a canvas first turns up in `located`. Code that
// depends on the order of the input must not take it from the map.
std::map<SpaceKey, std::vector<WindowManager::LocatedWindow>> WindowManager::groupedByCanvas(
    const std::vector<LocatedWindow>& located) {
    return BatchActions::groupedByCanvas(located);
}

// This queue object is gone when the call returns, and drainBatchSends builds another one. Sends
// that wait for a later drain therefore cannot be stored in the object itself.
void WindowManager::batchMoveToAdjacentDisplay(WindowNumber anchor, std::int64_t offset) {
    BatchSendQueue(*this).toAdjacentDisplay(anchor, offset);
}

void WindowManager::batchMoveToDisplay(WindowNumber anchor, const std::string& displayUUID) {
    BatchSendQueue(*this).toDisplay(anchor, displayUUID);
}

void WindowManager::batchSendToSpace(WindowNumber anchor, SpaceId space) { BatchSendQueue(*this).toSpace(anchor, space); }

void WindowManager::batchSendToDisplay(WindowNumber anchor, SpaceId space, const std::string& displayUUID,
                                       bool current) {
    BatchSendQueue(*this).toDisplayDesktop(anchor, space, displayUUID, current);
}

bool WindowManager::switcherDropOnSpace(const std::vector<WindowNumber>& ids, SpaceId space,
                                        const std::vector<WindowNumber>& order) {
    return BatchSendQueue(*this).switcherDrop(ids, space, order);
}

void WindowManager::drainBatchSends() { BatchSendQueue(*this).drain(); }

// A drain that runs later outlives the temporary built here, so the scheduled work has to refer to
// the manager and not to this BatchSendQueue.
void WindowManager::scheduleBatchSendDrain() { BatchSendQueue(*this).scheduleDrain(); }

}  // namespace kestrune
