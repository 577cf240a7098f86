#include "Kestrune/Overlays/LimelightController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

LimelightController::LimelightController(ProcessContext& context)
    : forceZeroFailureOnce(
          context.host().processInfo().environment().variable("KESTRUNE_LIMELIGHT_FAIL_ZERO_ONCE") == "1"),
      context_(context),
      store_(context.configStore()),
      panels_(context.host().panels()) {}

LimelightController::~LimelightController() {
    for (const auto& [uuid, panel] : displayPanels_) panels_.close(panel);
}

double LimelightController::configuredDimLevel() const {
    const auto read = ConfigKeyPath::get(store_.config, "limelight.intensity");
    if (!read || !read->explicit_) return 0;
    const double intensity = read->value.doubleValue().value_or(0);
    if (!std::isfinite(intensity) || intensity <= 0) return 0;
    return std::min(intensity, 1.0) * dimFactor;
}

void LimelightController::setEffectiveSelection(Selection selection) {
    for (const auto& [uuid, panel] : displayPanels_)
        if (!selection.dimmedDisplays.contains(uuid)) panels_.orderOut(panel);
    for (const std::string& uuid : selection.dimmedDisplays) {
        auto found = displayPanels_.find(uuid);
        if (found == displayPanels_.end()) {
            PanelOptions options;
            options.title = "Limelight";
            options.frame = displayFrame ? displayFrame(uuid).value_or(Rect::zero()) : Rect::zero();
            options.alpha = configuredDimLevel();
            options.nonActivating = true;
            options.ignoresMouse = true;
            options.opaque = false;
            options.hasShadow = false;
            found = displayPanels_.emplace(uuid, panels_.create(options)).first;
        }
        panels_.orderFront(found->second);
    }
    selection_ = std::move(selection);
}

std::optional<WindowNumber> LimelightController::dimPanelWindowNumber(const std::string& displayUUID) {
    const auto found = displayPanels_.find(displayUUID);
    if (found == displayPanels_.end() || !panels_.isVisible(found->second)) return std::nullopt;
    const WindowNumber number = panels_.windowNumber(found->second);
    if (number == 0) return std::nullopt;
    return number;
}

}  // namespace kestrune
