#include "KestruneRules/Launch/LaunchRequirements.hpp"

namespace kestrune::LaunchRequirements {

namespace {

// The window server's space-management mode, where it is one of the two known.
std::optional<bool> modeSpans(std::optional<std::int32_t> runningMode) {
    if (runningMode == 0) return true;
    if (runningMode == 1) return false;
    return std::nullopt;
}

}  // namespace

std::string accessibilityPane(int osMajor) {
    // macOS 27 renamed the pane.
    return std::string("System Settings › Privacy & Security › ") +
           (osMajor < 27 ? "Accessibility" : "Device Control and Data Access");
}

std::vector<LaunchRequirement> evaluate(int osMajor, std::optional<bool> spansDisplays, bool axTrusted,
                                        std::optional<int> lastNotifiedOSMajor) {
    // Nothing else matters while the displays share one set of Spaces.
    if (spansDisplays == true) return {LaunchRequirement::displaysSpanSpaces()};
    std::vector<LaunchRequirement> unmet;
    if (osMajor < targetMajor && lastNotifiedOSMajor != osMajor) unmet.push_back(LaunchRequirement::olderMacOS(osMajor));
    if (!axTrusted) unmet.push_back(LaunchRequirement::accessibilityMissing());
    return unmet;
}

std::optional<bool> spansDisplays(std::optional<bool> preference, std::optional<std::int32_t> runningMode) {
    const std::optional<bool> mode = modeSpans(runningMode);
    if (preference == true || mode == true) return true;
    if (!preference && !mode) return std::nullopt;
    return false;
}

SeparateSpacesStatus separateSpaces(std::optional<bool> preference, std::optional<std::int32_t> runningMode) {
    const std::optional<bool> mode = modeSpans(runningMode);
    if (preference == true) return SeparateSpacesStatus::off;
    // Switched off in the settings but the session still spans: a log-out finishes it.
    if (mode == true) return preference ? SeparateSpacesStatus::logOutToFinish : SeparateSpacesStatus::off;
    if (!preference && !mode) return SeparateSpacesStatus::unknown;
    return SeparateSpacesStatus::on;
}

}  // namespace kestrune::LaunchRequirements
