#include "KestruneRules/Launch/LaunchRequirements.hpp"

namespace kestrune::LaunchRequirements {

std::string accessibilityPane(int osMajor) {
    // macOS 27 renamed the pane.
    return std::string("System Settings › Privacy & Security › ") +
           (osMajor < 27 ? "Accessibility" : "Device Control and Data Access");
}

}  // namespace kestrune::LaunchRequirements
