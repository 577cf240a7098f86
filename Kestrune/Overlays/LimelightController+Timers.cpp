#include "Kestrune/Overlays/LimelightController.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <algorithm>

// The limelight's deferred work, its Mission Control gate and the windows
// that go or change number. Each timer carries the generation it was
// scheduled under and holds the controller weakly: once the controller is
// gone or the generation moved on, it does nothing.

namespace kestrune {

void LimelightController::scheduleRefresh() {
    const std::uint64_t token = ++quietToken;
    const double delay = transitionInFlight ? transitionDelay : quietDelay;
    context_.host().mainQueue().after(delay, [weak = weakSelf(), token] {
        const auto self = weak.lock();
        if (!self || self->quietToken != token) return;
        self->transitionInFlight = false;
        self->suppressedUntilQuiet = false;
        self->refresh(askAccessibility(), false);
    });
}

void LimelightController::scheduleNilFocusCheck() {
    const std::uint64_t token = ++nilFocusToken;
    context_.host().mainQueue().after(quietDelay, [weak = weakSelf(), token] {
        const auto self = weak.lock();
        if (!self || self->nilFocusToken != token) return;
        if (self->focusScope() != LimelightFocusScope::global || self->suppressedUntilQuiet ||
            self->missionControlOpen || self->mcSwipePending)
            return;
        if (!self->accessibilityHasFocusedWindow()) self->clearAll();
    });
}

void LimelightController::beginOverviewSwipe() {
    mcSwipePending = true;
    clearAll();
    const std::uint64_t token = ++mcSwipeToken;
    context_.host().mainQueue().after(overviewSwipeDelay, [weak = weakSelf(), token] {
        const auto self = weak.lock();
        if (!self || self->mcSwipeToken != token) return;
        self->mcSwipePending = false;
        if (!self->missionControlOpen) self->refresh(askAccessibility(), false);
    });
}

void LimelightController::requestAnchorRefresh() {
    if (suspended || !explicitIntensity()) return;
    anchorRefreshNeeded = true;
    if (anchorRefreshQueued) return;
    anchorRefreshQueued = true;
    context_.host().mainQueue().async([weak = weakSelf()] {
        const auto self = weak.lock();
        if (!self) return;
        self->anchorRefreshQueued = false;
        if (self->anchorRefreshNeeded && self->canRefreshAfterAnchorLoss && self->canRefreshAfterAnchorLoss())
            self->refresh(askAccessibility(), false);
    });
}

void LimelightController::rememberIntensity(double intensity) {
    const std::uint64_t token = ++rememberToken;
    if (!(intensity > 0)) return;
    context_.host().mainQueue().after(rememberDelay, [weak = weakSelf(), token, intensity] {
        const auto self = weak.lock();
        if (!self || self->rememberToken != token || !self->explicitIntensity()) return;
        self->context_.host().defaults().userDefaults().standard()->setObject(
            rememberedIntensityKey, PlistValue(std::clamp(intensity, 0.0, 1.0)));
    });
}

void LimelightController::resumeAfterQuiet() {
    if (!suppressedUntilQuiet || transitionInFlight || !accessibilityHasFocusedWindow()) return;
    suppressedUntilQuiet = false;
    ++quietToken;
    refresh(askAccessibility(), false);
}

void LimelightController::setMissionControlOpen(bool open) {
    missionControlOpen = open;
    mcSwipePending = false;
    ++mcSwipeToken;
    if (open) return clearAll();
    if (!transitionInFlight) {
        suppressedUntilQuiet = false;
        ++quietToken;
    }
    refresh(askAccessibility(), false);
}

void LimelightController::forgetWindow(WindowNumber window) {
    bool anchored = false;
    for (const auto& [context, anchor] : focusHistory.anchors) anchored = anchored || anchor.id == window;
    for (const auto& [uuid, spot] : effectiveSelection_.spotlights) anchored = anchored || spot == window;
    if (anchored) requestAnchorRefresh();
    focusHistory.remove(window);
    if (lastLiveSpotlight && lastLiveSpotlight->id == window) lastLiveSpotlight.reset();
    effectiveSelection_.highlighted.erase(window);
    std::erase_if(effectiveSelection_.spotlights, [&](const auto& entry) { return entry.second == window; });
    std::erase_if(lastSandwichedWindowID, [&](const auto& entry) { return entry.second == window; });
    resetForgottenBrightness(window);
}

void LimelightController::rekeyWindow(WindowNumber from, WindowNumber to) {
    focusHistory.rekey(from, to);
    if (effectiveSelection_.highlighted.erase(from)) effectiveSelection_.highlighted.insert(to);
    for (auto& [uuid, spot] : effectiveSelection_.spotlights)
        if (spot == from) spot = to;
}

void LimelightController::pruneAnchors() {
    if (suspended || !explicitIntensity()) return;
    if (focusHistory.anchors.empty() && !anchorRefreshNeeded) return;
    const Candidates candidates = focusCandidates ? focusCandidates() : Candidates{};
    const std::size_t before = focusHistory.anchors.size();
    focusHistory.observe(candidates.first, candidates.second, std::nullopt);
    if (focusHistory.anchors.size() != before || anchorRefreshNeeded) requestAnchorRefresh();
}

}  // namespace kestrune
