#include "Kestrune/Overlays/LimelightController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "KestruneRules/Overlays/LimelightBrightness.hpp"

#include <algorithm>
#include <cmath>

// One refresh: the gates, the focus, the selection, then brightness or panels.

namespace kestrune {

namespace {

bool limelightFiniteFrame(const Rect& frame) {
    return std::isfinite(frame.origin.x) && std::isfinite(frame.origin.y) && std::isfinite(frame.size.width) &&
           std::isfinite(frame.size.height);
}

double overlapArea(const Rect& a, const Rect& b) {
    const double width = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const double height = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    return width > 0 && height > 0 ? width * height : 0;
}

}  // namespace

void LimelightController::refresh(const std::optional<FocusHint>& hint, bool clearIfUnfocused) {
    {
        const OperationLabelScope label(context_.operationLabels(), "limelight refresh");
        refreshUntilStop(hint, clearIfUnfocused);
    }
    // Every refresh ends here, also one that stopped early: the shell re-places
    // the tile hosts' dim panels from it.
    appearanceChanged();
}

void LimelightController::refreshUntilStop(const std::optional<FocusHint>& hint, bool clearIfUnfocused) {
    if (suspended) {
        clearAll();
        if (tearDownFloatScrims) tearDownFloatScrims();
        return;
    }
    if (suppressedUntilQuiet) {
        if (!transitionInFlight) scheduleRefresh();
        return;
    }
    const auto intensity = explicitIntensity();
    if (!intensity || missionControlOpen || mcSwipePending) return clearAll();
    anchorRefreshNeeded = false;

    const auto found = findFocus(hint);
    if (!found && focusScope() == LimelightFocusScope::global) {
        lastLiveSpotlight.reset();
        if (clearIfUnfocused) {
            clearAll();
            if (tearDownFloatScrims) tearDownFloatScrims();
        } else {
            scheduleNilFocusCheck();
        }
        return;
    }
    ++nilFocusToken;
    const auto displays = DisplayInfo::all(context_.displayModel());
    const Candidates candidates = focusCandidates ? focusCandidates() : Candidates{};
    std::optional<LimelightFocus::Focus> focus;
    if (found) focus = buildFocus(*found, displays, candidates);
    focusHistory.observe(candidates.first, candidates.second, focus);

    const std::set<std::string> excluded = excludedDisplays(displays);
    const bool byBrightness = brightnessMethodActive();
    const auto select = [&](LimelightMethod method) {
        return LimelightFocus::selection(candidates.first, excluded, candidates.second, focus, focusHistory,
                                         focusScope(), settings_->limelightHighlight(), method);
    };
    effectiveSelection_ = select(byBrightness ? LimelightMethod::windows : LimelightMethod::backdrop);
    const auto live = LimelightFocus::liveTransition(lastLiveSpotlight, focus, effectiveSelection_);
    lastLiveSpotlight = live.live;

    if (byBrightness) {
        hideAllPanels();
        std::vector<LimelightFocus::Window> dark;
        for (const auto& window : candidates.second)
            if (effectiveSelection_.dimmedDisplays.contains(window.context.displayUUID)) dark.push_back(window);
        if (applyBrightness(dark, effectiveSelection_.highlighted, LimelightBrightness::level(*intensity))) return;
        // The windows method failed for good: the same refresh dims with panels.
        effectiveSelection_ = select(LimelightMethod::backdrop);
    }
    restoreDimmedWindows();
    panelPass(displays, candidates.first, effectiveSelection_, live.restackDisplayUUID,
              std::min(*intensity, 1.0) * dimFactor);
}

std::optional<LimelightController::FoundFocus> LimelightController::findFocus(const std::optional<FocusHint>& hint) {
    if (!hint) return std::nullopt;
    AXClient& ax = context_.axClient();
    FoundFocus found;
    if (!hint->element) {
        const auto focused = ax.frontmostFocusedWindow();
        if (!focused) return std::nullopt;
        const auto frame = ax.readFrame(focused->window);
        if (!frame || !limelightFiniteFrame(*frame)) return std::nullopt;
        found.frame = *frame;
        if (const auto number = axWindowNumber(context_.host().accessibility(), focused->window); number && *number)
            found.windowID = *number;
        found.pid = focused->application.pid;
        return found;
    }
    found.windowID = hint->windowID;
    found.pid = hint->element->pid;
    const auto frame = hint->frame ? hint->frame : ax.readFrame(*hint->element);
    if (!frame || !limelightFiniteFrame(*frame)) return std::nullopt;
    found.frame = *frame;
    return found;
}

LimelightFocus::Focus LimelightController::buildFocus(const FoundFocus& found, std::span<const DisplayInfo> displays,
                                                      const Candidates& candidates) {
    const LimelightFocus::Window* candidate = nullptr;
    if (found.windowID)
        for (const auto& window : candidates.second)
            if (window.id == *found.windowID) {
                candidate = &window;
                break;
            }
    const DisplayInfo* display = nullptr;
    if (candidate)
        for (const DisplayInfo& each : displays)
            if (each.uuid == candidate->context.displayUUID) {
                display = &each;
                break;
            }
    if (!display) {
        double best = -1;
        for (const DisplayInfo& each : displays) {
            const double area = overlapArea(each.frameFull, found.frame);
            if (area > best) {
                best = area;
                display = &each;
            }
        }
    }
    if (!display || overlapArea(display->frameFull, found.frame) < minimumOverlap) {
        if (found.windowID) focusHistory.remove(*found.windowID);
        return {};
    }
    LimelightFocus::Focus focus;
    focus.id = found.windowID;
    focus.pid = candidate ? std::optional<Pid>(candidate->pid) : found.pid;
    for (const auto& context : candidates.first)
        if (context.displayUUID == display->uuid) {
            focus.context = context;
            break;
        }
    return focus;
}

void LimelightController::clearAll() {
    lastLiveSpotlight.reset();
    effectiveSelection_ = {};
    hideAllPanels();
    restoreDimmedWindows();
    appearanceChanged();
}

void LimelightController::applyConfiguration(bool rememberIntensity) {
    ++nilFocusToken;
    if (brightnessMethodActive()) {
        hideAllPanels();
        if (tearDownFloatScrims) tearDownFloatScrims();
    } else {
        restoreDimmedWindows();
    }
    updateNavTap();
    transitionInFlight = false;
    suppressedUntilQuiet = false;
    ++quietToken;
    refresh(askAccessibility(), true);
    const auto intensity = explicitIntensity();
    if (onActiveChanged) onActiveChanged(intensity.has_value());
    if (rememberIntensity) {
        this->rememberIntensity(intensity.value_or(0));
    } else {
        ++rememberToken;
    }
}

}  // namespace kestrune
