/*
 * Builds the controller and connects its model to it, so that what the views ask of the model ends
 * in the controller's commit, cancel, reorder and refresh routines. `make` constructs first and
 * installs the closures second, because `weak_from_this` yields nothing usable until a shared
 * pointer owns the object. The quick-jump functions return closures that may outlive the
 * presentation, so each looks at `visible` and the live model when it runs instead of trusting
 * what it captured.
 */
#include "Kestrune/Switcher/SwitcherController.hpp"

#include "Kestrune/App/ProcessContext.hpp"

// The controller's construction and its core closures on the model: the jump
// context, the end of a drag, the commits and the cancel, the reorder, and
// the three closures of a quick-jump entry over the switcher's windows.

namespace kestrune {

std::shared_ptr<SwitcherController> SwitcherController::make(ProcessContext* context) {
    auto controller = std::make_shared<SwitcherController>(Made{}, context);
    // The closures hold the controller weakly, so they are made once it is shared.
    controller->installModelCallbacks();
    return controller;
}

// `Made` is a private type, so outside code cannot name it and goes through `make`. `model` is
// declared before `context_` and is initialised first, from the parameter.
SwitcherController::SwitcherController(Made, ProcessContext* context) : model(context, this), context_(context) {}

void SwitcherController::installModelCallbacks() {
    std::weak_ptr<SwitcherController> weak = weak_from_this();
    model.onJumpContextChanged = [weak] {
        const auto self = weak.lock();
        if (!self) return;
        // Labels are brought up to date before the listener is told, so it does not read the old
        // ones.
        self->refreshJumpLabels();
        if (self->onQuickJumpContextChanged) self->onQuickJumpContextChanged();
    };
    model.onDragEnded = [weak] {
        const auto self = weak.lock();
        if (!self || !self->context_) return;
        // A later turn: never inside the store that ended the drag.
        self->context_->host().mainQueue().async([weak] {
            const auto later = weak.lock();
            // `followUpRefresh` sets `refreshPending` when it meets a drag; without this check
            // here the postponed refresh would be lost.
            if (later && later->refreshPending) later->scheduleFollowUpRefresh();
        });
    };
    model.onCommit = [weak](const SwitcherTarget& target) {
        if (const auto self = weak.lock()) self->commitWindow(target);
    };
    model.onCommitDesktop = [weak](const SwitcherDesktopTarget& target) {
        if (const auto self = weak.lock()) self->commitDesktop(target);
    };
    model.onCancel = [weak] {
        if (const auto self = weak.lock()) self->cancel();
    };
    model.onReorder = [weak](const SwitcherReorder& reorder) {
        const auto self = weak.lock();
        if (!self) return;
        if (self->onReorder) self->onReorder(reorder);
        // Runs even when `onReorder` is unset, so the cards show the order a fresh snapshot
        // reports.
        self->refreshSnapshot(true);
    };
    installForwarding();
}

void SwitcherController::refreshGroupPresentation() {
    // Without a callback an empty map is stored, which drops group marks left from before.
    model.setGroupPresentation(groupPresentation ? groupPresentation()
                                                 : std::map<WindowNumber, WindowGroups::Member>{});
}

void SwitcherController::refreshJumpLabels() {
    if (model.mode() == SwitcherJump::Mode::jump) {
        publishJumpState();
        return;
    }
    // An empty table returns early, so the listener hears only of labels that were really removed.
    if (model.jumpLabels().empty()) return;
    model.setJumpLabels({});
    if (onJumpLabelsChanged) onJumpLabelsChanged();
}

std::function<bool()> SwitcherController::quickJumpEntryValid(SwitcherTarget captured, std::string displayUUID,
                                                              SpaceId space) {
    std::weak_ptr<SwitcherController> weak = weak_from_this();
    return [weak, captured = std::move(captured), displayUUID = std::move(displayUUID), space] {
        const auto self = weak.lock();
        if (!self || !self->visible) return false;
        // Read afresh: the captured record says only how the application was.
        bool terminated = captured.window.app.terminated;
        if (self->context_) {
            const auto now = self->context_->host().workspace().application(captured.window.app.pid);
            // A process that can no longer be found counts as terminated. Without a context the
            // captured flag is all there is to go by.
            terminated = !now || now->terminated;
        }
        if (terminated) return false;
        const auto current = self->model.target(captured.window.windowID);
        if (!current) return false;
        // Guards against a window number that now belongs to another process.
        if (current->window.app.pid != captured.window.app.pid) return false;
        // A window captured on Space 5 and since moved to Space 7 is refused, as is one with no
        // Space at all.
        if (!current->spaceID || *current->spaceID != space) return false;
        if (current->display.uuid != displayUUID) return false;
        if (current->isFullscreen != captured.isFullscreen) return false;
        // An unset check refuses the entry rather than letting it through.
        if (!self->quickJumpTargetIsValid || !self->quickJumpTargetIsValid(*current)) return false;
        return current->window.element == captured.window.element;
    };
}

std::function<void()> SwitcherController::quickJumpEntrySelect(WindowNumber window, std::string displayUUID,
                                                               SpaceId space) {
    std::weak_ptr<SwitcherController> weak = weak_from_this();
    return [weak, window, displayUUID = std::move(displayUUID), space] {
        if (const auto self = weak.lock()) self->quickJumpSelect(window, displayUUID, space);
    };
}

std::function<bool()> SwitcherController::quickJumpMapActive() {
    std::weak_ptr<SwitcherController> weak = weak_from_this();
    return [weak] {
        const auto self = weak.lock();
        return self && self->visible;
    };
}

}  // namespace kestrune
