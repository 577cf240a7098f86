#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/TileHosting/Prewarm.hpp"

// Prewarming's entry points on the manager; the work is Prewarm's.

namespace kestrune {

void WindowManager::schedulePrewarm(double delay) { Prewarm::schedule(*this, delay); }

void WindowManager::runPrewarmPass() { Prewarm::runPass(*this); }

bool WindowManager::prewarmShouldWait() { return Prewarm::shouldWait(*this); }

StripPlacement::FirstVisitOrderSource WindowManager::prewarmOrder(const Canvas& canvas) {
    return Prewarm::order(*this, canvas);
}

WindowManager::PrewarmGathering WindowManager::prewarmCandidates(double now) { return Prewarm::candidates(*this, now); }

bool WindowManager::forgetClosedPrewarmed(Canvas& canvas, double now) { return Prewarm::forgetClosed(*this, canvas, now); }

bool WindowManager::prewarmNeedsHost(WindowNumber wid, const SpaceKey& key) { return Prewarm::needsHost(*this, wid, key); }

WindowManager::PrewarmVerdicts WindowManager::prewarmVerdicts(const std::vector<PrewarmCandidate>& candidates,
                                                              double now) {
    return Prewarm::verdicts(*this, candidates, now);
}

WindowManager::PrewarmVerdict WindowManager::prewarmVerdict(const PrewarmCandidate& candidate, const RunningApp& app,
                                                            const AXElement& element) {
    return Prewarm::verdict(*this, candidate, app, element);
}

void WindowManager::prewarmArrange(Canvas& canvas, const DisplayInfo& display,
                                   const std::map<WindowNumber, Rect>& natives, std::optional<WindowNumber> focusedID) {
    Prewarm::arrange(*this, canvas, display, natives, focusedID);
}

std::optional<std::string> WindowManager::placePrewarmedWindow(ManagedWindow& window, const Rect& planned,
                                                               Canvas& canvas, const DisplayInfo& display,
                                                               const std::map<WindowNumber, Rect>& natives) {
    return Prewarm::place(*this, window, planned, canvas, display, natives);
}

}  // namespace kestrune
