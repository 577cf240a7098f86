#include "Kestrune/Switcher/SwitcherController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"

#include <string>

// How a presentation ends: a window or a desktop committed, or a cancel. A
// commit or cancel asked for while jump keys are held waits for their
// release, so the keys never reach what takes the keyboard next. The card
// hides and hands the window on; the canvas checks the window is still its
// application's, hides without telling, and its exact commit's completion
// closes the presentation it belongs to.

namespace kestrune {

void SwitcherController::commitWindow(const SwitcherTarget& target) {
    pendingJumpID = std::nullopt;
    pendingJumpCancel = false;
    // A copy: the hide and the commit may rebuild the model under the reference.
    const SwitcherTarget chosen = target;
    if (jumpKeysHeld()) {
        pendingReleaseAction = [weak = weak_from_this(), chosen] {
            if (const auto self = weak.lock()) self->finishWindowCommit(chosen);
        };
        return;
    }
    pendingReleaseAction = nullptr;
    finishWindowCommit(chosen);
}

void SwitcherController::finishWindowCommit(const SwitcherTarget& target) {
    if (model.presentation() == SwitcherPresentation::canvas) {
        commitExact(target);
        return;
    }
    hide(false, true);
    const bool raised = target.window.isUtility && onRaiseUtilityWindow && onRaiseUtilityWindow(target.window.windowID);
    if (!raised && onCommit) onCommit(target);
    if (onDidCommit) onDidCommit();
}

void SwitcherController::commitExact(const SwitcherTarget& target) {
    if (!model.canvasTargetStillResolves(target.window.windowID)) return;
    const std::optional<RunningApp> app = previousApp;
    const std::optional<WindowNumber> window = previousApp ? previousWindowID : std::nullopt;
    const std::uint64_t generation = presentationGeneration;
    SwitcherTarget exact = target;
    exact.exact = true;
    hide(false, false);
    if (exact.window.isUtility && onRaiseUtilityWindow && onRaiseUtilityWindow(exact.window.windowID)) {
        if (onDidCommit) onDidCommit();
        if (onClosed) onClosed(false);
        return;
    }
    SwitcherSelectionCompletion completion = [weak = weak_from_this(), generation, app, window](
                                                 SwitcherSelectionResult result) {
        // A newer presentation has its own ending.
        const auto self = weak.lock();
        if (self && self->presentationGeneration == generation) self->exactCommitEnded(result, app, window);
    };
    if (!onCommitExact) {
        completion(SwitcherSelectionResult::failed);
        return;
    }
    onCommitExact(exact, std::move(completion));
}

void SwitcherController::exactCommitEnded(SwitcherSelectionResult result, const std::optional<RunningApp>& app,
                                          std::optional<WindowNumber> window) {
    switch (result) {
        case SwitcherSelectionResult::selected:
            if (onDidCommit) onDidCommit();
            if (onClosed) onClosed(false);
            return;
        case SwitcherSelectionResult::failed: {
            const bool gone = !handFocusBack(app, window);
            if (onClosed) onClosed(gone);
            return;
        }
        case SwitcherSelectionResult::superseded:
            if (onClosed) onClosed(false);
            return;
    }
}

void SwitcherController::commitDesktop(const SwitcherDesktopTarget& target) {
    pendingJumpID = std::nullopt;
    pendingJumpCancel = false;
    const auto run = [weak = weak_from_this(), chosen = target] {
        const auto self = weak.lock();
        if (!self) return;
        if (!self->onCommitDesktop) {
            self->hide(true, true);
            return;
        }
        // The desktop already shown answers false: focus goes back as a cancel gives it.
        const bool switched = self->onCommitDesktop(chosen);
        self->hide(!switched, true);
        if (switched && self->onDidCommit) self->onDidCommit();
    };
    if (jumpKeysHeld()) {
        pendingReleaseAction = run;
        return;
    }
    pendingReleaseAction = nullptr;
    run();
}

void SwitcherController::cancel() {
    pendingJumpID = std::nullopt;
    pendingJumpCancel = false;
    if (jumpKeysHeld()) {
        pendingReleaseAction = [weak = weak_from_this()] {
            if (const auto self = weak.lock()) self->hide(true, true);
        };
        return;
    }
    pendingReleaseAction = nullptr;
    hide(true, true);
}

}  // namespace kestrune
