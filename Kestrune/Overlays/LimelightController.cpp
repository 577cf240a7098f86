#include "Kestrune/Overlays/LimelightController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "KestruneRules/Overlays/LimelightBrightness.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

LimelightController::LimelightController(ProcessContext& context)
    : forceZeroFailureOnce(
          context.host().processInfo().environment().variable("KESTRUNE_LIMELIGHT_FAIL_ZERO_ONCE") == "1"),
      context_(context),
      store_(context.configStore()),
      settings_(std::make_unique<Settings>(context.sharedConfigStore(),
                                           context.host().defaults().userDefaults().standard())) {}

LimelightController::~LimelightController() {
    if (navTap) context_.host().graphics().releaseTap(*navTap);
}

std::optional<double> LimelightController::explicitIntensity() const {
    const auto read = ConfigKeyPath::get(store_.config, "limelight.intensity");
    if (!read || !read->explicit_) return std::nullopt;
    // A double, or an integer as one; text never counts.
    const auto intensity = read->value.doubleValue();
    if (!intensity || !std::isfinite(*intensity) || *intensity <= 0) return std::nullopt;
    return *intensity;
}

double LimelightController::configuredDimLevel() const {
    const auto read = ConfigKeyPath::get(store_.config, "limelight.intensity");
    if (!read || !read->explicit_) return 0;
    const auto intensity = read->value.doubleValue();
    if (!intensity || !std::isfinite(*intensity)) return 0;
    return std::min(*intensity, 1.0) * dimFactor;
}

bool LimelightController::brightnessMethodActive() const {
    return LimelightBrightness::effectiveMethod(settings_->limelightMethod(), brightnessAvailable(context_),
                                                brightnessFailed) == LimelightMethod::windows;
}

LimelightFocusScope LimelightController::focusScope() const {
    return settings_->limelightFocusScope();
}

std::set<std::string> LimelightController::excludedDisplays(std::span<const DisplayInfo> displays) const {
    std::set<std::string> excluded;
    for (const DisplayInfo& display : displays)
        if (!settings_->limelightEnabled(display.uuid)) excluded.insert(display.uuid);
    return excluded;
}

void LimelightController::setEffectiveSelection(Selection selection) {
    effectiveSelection_ = std::move(selection);
    const auto displays = DisplayInfo::all(context_.displayModel());
    const Candidates candidates = focusCandidates ? focusCandidates() : Candidates{};
    panelPass(displays, candidates.first, effectiveSelection_, std::nullopt, configuredDimLevel());
}

std::optional<WindowNumber> LimelightController::dimPanelWindowNumber(const std::string& displayUUID) {
    const auto found = panels.find(displayUUID);
    if (found == panels.end() || !found->second->isVisible()) return std::nullopt;
    const WindowNumber number = found->second->windowNumber();
    if (number == 0) return std::nullopt;
    return number;
}

void LimelightController::appearanceChanged() {
    if (missionControlOpen || mcSwipePending) return;
    if (onAppearanceChanged) onAppearanceChanged();
}

bool LimelightController::accessibilityHasFocusedWindow() {
    return context_.axClient().frontmostFocusedWindow().has_value();
}

}  // namespace kestrune
