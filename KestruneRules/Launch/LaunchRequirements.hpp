#pragma once

// What the program needs of the Mac it runs on before it can arrange windows.
// The running macOS version is read by the application and passed in.

#include <string>

namespace kestrune::LaunchRequirements {

/// Where the Accessibility permission is granted in System Settings on that
/// macOS major version.
std::string accessibilityPane(int osMajor);

}  // namespace kestrune::LaunchRequirements
