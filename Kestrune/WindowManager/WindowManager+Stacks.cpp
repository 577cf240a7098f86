/*
 * Forwards stack and lane commands, fit checks, audits and probes to helper types, each built
 * around this manager for one call and gone when the call returns. Whatever must last between
 * calls therefore has to live outside the helper, for example in the manager's `notes` or in the
 * canvas. Two methods do work of their own: `showSplitNote` runs a timed on-screen note, and
 * `focusedStackTarget` checks that the focused window is in a stack. Several failures are
 * explained to the user through `notes.lastActionNote`, not through the return value.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Stacks/HiddenStackAudit.hpp"
#include "Kestrune/Stacks/SelectionStack.hpp"
#include "Kestrune/Stacks/SplitNote.hpp"
#include "Kestrune/Stacks/StackChromeAudit.hpp"
#include "Kestrune/Stacks/StackCommands.hpp"
#include "Kestrune/Stacks/StackFacts.hpp"
#include "Kestrune/Stacks/StackFit.hpp"
#include "Kestrune/Stacks/StackLanding.hpp"
#include "Kestrune/Stacks/StackMoves.hpp"
#include "Kestrune/Stacks/StackProbes.hpp"

// The stacks' entry points: each hands its call to its type in Kestrune/Stacks/.

namespace kestrune {

// The two lane moves act on the whole focused strip and are taken out first; any other kind goes
// to `StackCommands`, whose result is returned as it is.
bool WindowManager::performLaneCommand(const CommandIdentity& command) {
    using K = CommandIdentity::Kind;
    if (command.kind() == K::moveLaneUp) return moveFocusedStrip(LaneDirection::up);
    if (command.kind() == K::moveLaneDown) return moveFocusedStrip(LaneDirection::down);
    return StackCommands(*this).performLaneCommand(command);
}

bool WindowManager::stackFocused(StackEdit::Side toward) { return StackCommands(*this).stackFocused(toward); }

bool WindowManager::unstackFocused() { return StackCommands(*this).unstackFocused(); }

void WindowManager::focusAfterStackEdit(ManagedWindow& window, Canvas& canvas, const DisplayInfo& display,
                                        bool recenter) {
    StackCommands(*this).focusAfterStackEdit(window, canvas, display, recenter);
}

// Differs from `freshStackFits` only in the last argument to `StackFit::fits`, false here and true
// there. A change to the fitting rules belongs in `StackFit`, where it reaches both.
bool WindowManager::stackFits(const std::vector<WindowNumber>& members, const LaneID& lane, const Canvas& canvas,
                              const DisplayInfo& display) {
    return StackFit(*this).fits(members, lane, canvas, display, false);
}

bool WindowManager::freshStackFits(const std::vector<WindowNumber>& members, const LaneID& lane,
                                   const Canvas& canvas, const DisplayInfo& display) {
    return StackFit(*this).fits(members, lane, canvas, display, true);
}

// The drag's columns before the drag are its callers' to keep; the plan reads
// the lane's columns as they are now, normalised or not.
std::optional<StackDropPlan> WindowManager::planStackDrop(WindowNumber dragged, WindowNumber target, bool above,
                                                          const Canvas& canvas, const DisplayInfo& display,
                                                          const std::vector<std::vector<WindowNumber>>&) {
    return StackFit(*this).planStackDrop(dragged, target, above, canvas, display);
}

void WindowManager::showStackDropRefusal(WindowNumber dragged, WindowNumber target, const Canvas& canvas,
                                         const DisplayInfo& display) {
    StackFit(*this).showStackDropRefusal(dragged, target, canvas, display);
}

// Shows one note at a time: a new text replaces the old in the same panel and starts the display
// time afresh. The text is also kept in `lastActionNote`, which stays after the panel hides.
void WindowManager::showSplitNote(std::string_view text, const DisplayInfo& display) {
    notes.lastActionNote = std::string(text);
    // The earlier hide must be cancelled first. Otherwise a note shown one second after another
    // would be taken down by the first one's timer, one second short of its time.
    if (notes.splitNoteHide) {
        notes.splitNoteHide->cancel();
        notes.splitNoteHide.reset();
    }
    // The panel is made on first use and then kept, since the hide below does not release it.
    if (!notes.splitNotePanel) notes.splitNotePanel = std::make_shared<SplitNote>(context_);
    notes.splitNotePanel->show(std::string(text), display);
    // The callback holds the manager weakly, so a pending hide does not keep it alive; if the
    // manager is gone by then, the callback does nothing. It captures no text either, so the
    // caller's `string_view` need not outlive the call.
    std::weak_ptr<WindowManager> weak = weak_from_this();
    notes.splitNoteHide = context_.host().mainQueue().after(SplitNote::displaySeconds, [weak] {
        auto self = weak.lock();
        if (!self) return;
        // The timer has fired, so its handle is dropped; the next `showSplitNote` then finds
        // nothing to cancel.
        self->notes.splitNoteHide.reset();
        if (self->notes.splitNotePanel) self->notes.splitNotePanel->hide();
    });
}

bool WindowManager::focusStackMember(WindowNumber window, Canvas& canvas, const DisplayInfo& display,
                                     std::int64_t direction) {
    return StackMoves(*this).focusStackMember(window, canvas, display, direction);
}

// `step` is signed and is not checked against the stack's ends here; that is left to `StackMoves`,
// as it is for `moveColumn`.
bool WindowManager::moveWithinStack(WindowNumber window, std::int64_t step, Canvas& canvas,
                                    const DisplayInfo& display) {
    return StackMoves(*this).moveWithinStack(window, step, canvas, display);
}

bool WindowManager::moveColumn(ManagedWindow& window, std::int64_t step, Canvas& canvas, const DisplayInfo& display) {
    return StackMoves(*this).moveColumn(window, step, canvas, display);
}

WindowNumber WindowManager::laneCrossingLanding(WindowNumber window, Canvas& canvas, const DisplayInfo& display) {
    return StackLanding(*this).laneCrossingLanding(window, canvas, display);
}

std::optional<double> WindowManager::stackColumnCross(const StackID& stack, const Canvas& canvas,
                                                      const DisplayInfo& display) {
    return StackLanding(*this).stackColumnCross(stack, canvas, display);
}

// Yields the command target only when its window is in a stack. Inactive lanes and a window
// outside any stack each leave their reason in `lastActionNote`; a missing command target returns
// without writing one, so an older note may still stand there.
std::optional<WindowManager::CommandTarget> WindowManager::focusedStackTarget() {
    auto target = commandTarget();
    if (!target) return std::nullopt;
    Canvas& canvas = *target->canvas;
    // Folding comes before the `lanesEnabled` test, so the test reads the canvas as folding leaves
    // it.
    foldLanes(canvas, target->display);
    if (!canvas.lanesEnabled) {
        notes.lastActionNote = "lanes inactive";
        return std::nullopt;
    }
    // The arrangement is normalised before `stackOf` is read, so membership is judged on the
    // settled columns. This changes the canvas even when the answer is nullopt.
    canvas.normalizeArrangement();
    if (canvas.stackOf.contains(target->window->windowID)) return target;
    notes.lastActionNote = "window is not in a stack";
    return std::nullopt;
}

bool WindowManager::cycleStackHeightPreset(WindowSizePresetCycler::Direction direction) {
    return StackLanding(*this).cycleStackHeightPreset(direction);
}

bool WindowManager::toggleStackFullHeight() { return StackLanding(*this).toggleStackFullHeight(); }

void WindowManager::scrollStackBy(const StackID& stack, const std::string& displayUUID, double) {
    StackLanding(*this).scrollStack(stack, displayUUID);
}

void WindowManager::scrollStackTo(const StackID& stack, const std::string& displayUUID, double) {
    StackLanding(*this).scrollStack(stack, displayUUID);
}

// This method, `hiddenStackAuditCandidates`, `confirmHiddenStackVisibility` and
// `isStackAuditQuiet` each build their own `HiddenStackAudit`. One step cannot leave a finding in
// a member of that object for the next; it has to travel as an argument or through longer-lived
// state.
void WindowManager::auditHiddenStackVisibility(const std::vector<CanvasOnDisplay>& canvases,
                                               const std::string& trigger) {
    HiddenStackAudit(*this).audit(canvases, trigger);
}

std::vector<HiddenStackAuditCandidate> WindowManager::hiddenStackAuditCandidates(
    const std::shared_ptr<Canvas>& canvas, const DisplayInfo& display) {
    return HiddenStackAudit(*this).candidates(canvas, display);
}

void WindowManager::confirmHiddenStackVisibility(WindowNumber window, const SpaceKey& canvasKey,
                                                 const std::string& displayUUID, const AXElement& element,
                                                 const StackLayout::ChildPlan& plan, SpaceId hostSpace,
                                                 const std::string& bundle) {
    HiddenStackAudit(*this).confirm(window, canvasKey, displayUUID, element, plan, hostSpace, bundle);
}

bool WindowManager::isStackAuditQuiet(SpaceId space, const std::string& displayUUID) {
    return HiddenStackAudit(*this).isQuiet(space, displayUUID);
}

// The `StackChromeAudit` is a temporary that ends with this statement, so work put off by `after`
// must not refer back to it. `auditStackChrome` builds a new one for its pass and takes the
// remaining count as an argument.
void WindowManager::scheduleStackChromeAudit(std::string_view trigger, double after, std::int64_t rechecks) {
    StackChromeAudit(*this).schedule(trigger, after, rechecks);
}

void WindowManager::auditStackChrome(const std::string& trigger, std::int64_t remaining) {
    StackChromeAudit(*this).pass(trigger, remaining);
}

std::optional<WindowManager::StackWindowInfo> WindowManager::stackWindowInfo(WindowNumber window,
                                                                             const Canvas& canvas) {
    return StackFacts(*this).windowInfo(window, canvas);
}

// The list is taken by value and moved on, so a caller done with its own can move it in without a
// copy. The decorated list is the one returned.
std::vector<MinimapItem> WindowManager::decorateMinimapItems(std::vector<MinimapItem> items, const Canvas& canvas,
                                                             const DisplayInfo& display) {
    return StackFacts(*this).decorate(std::move(items), canvas, display);
}

void WindowManager::simMoveFloat(WindowNumber window, Point to) { StackProbes(*this).simMoveFloat(window, to); }

std::shared_ptr<ManagedWindow> WindowManager::floatingWindow(WindowNumber window) {
    return StackProbes(*this).floatingWindow(window);
}

void WindowManager::stackHostProbe(const std::string& text) { StackProbes(*this).stackHostProbe(text); }

// A missing `displayUUID` is passed on as it is; what that means is settled in `SelectionStack`,
// for this lookup as for `canGroup` and `group`.
std::optional<WindowManager::CommandTarget> WindowManager::stackTarget(WindowNumber window,
                                                                       const std::optional<std::string>& displayUUID) {
    return SelectionStack(*this).target(window, displayUUID);
}

bool WindowManager::canGroupSelectedVerticalSplit(WindowNumber window, const std::optional<std::string>& displayUUID) {
    return SelectionStack(*this).canGroup(window, displayUUID);
}

bool WindowManager::groupSelectedVerticalSplit(WindowNumber window, const std::optional<std::string>& displayUUID) {
    return SelectionStack(*this).group(window, displayUUID);
}

}  // namespace kestrune
