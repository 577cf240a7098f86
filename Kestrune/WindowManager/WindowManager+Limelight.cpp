/*
 * Passes limelight events on to the controller held in `collaborators`. The step is noted first in
 * each call, with or without a controller, so a trace shows the request even where nothing acted
 * on it.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/Overlays/LimelightController.hpp"

#include <string>

// The limelight's entry points: each forwards to the controller, when there is one.

namespace kestrune {

void WindowManager::limelightTransitionNotice() {
    noteStep("limelightTransitionNotice");
    if (const auto& limelight = collaborators.limelight) {
        // Both flags are set before the refresh is scheduled, so whenever that refresh runs it
        // finds the transition already marked.
        limelight->transitionInFlight = true;
        limelight->suppressedUntilQuiet = true;
        limelight->scheduleRefresh();
    }
}

void WindowManager::refreshLimelight() {
    noteStep("LimelightController.refresh");
    // Accessibility is asked only when there is a controller to use the answer.
    if (const auto& limelight = collaborators.limelight) limelight->refresh(LimelightController::askAccessibility(), false);
}

void WindowManager::rekeyLimelightWindow(WindowNumber from, WindowNumber to) {
    noteStep("rekeyLimelightWindow " + std::to_string(from) + " " + std::to_string(to));
    if (const auto& limelight = collaborators.limelight) limelight->rekeyWindow(from, to);
}

void WindowManager::forgetLimelightWindow(WindowNumber window) {
    noteStep("forgetLimelightWindow " + std::to_string(window));
    if (const auto& limelight = collaborators.limelight) limelight->forgetWindow(window);
}

void WindowManager::applyLimelightConfiguration() {
    noteStep("applyLimelightConfiguration");
    if (const auto& limelight = collaborators.limelight) limelight->applyConfiguration(true);
}

}  // namespace kestrune
