#pragma once

// What the program needs of the Mac it runs on before it can arrange windows.
// The running macOS version, the Spaces preference and the window server's
// mode are read by the application and passed in.

#include "KestruneRules/Launch/LaunchRequirement.hpp"
#include "KestruneRules/Launch/SeparateSpacesStatus.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrune::LaunchRequirements {

/// The macOS major version the build targets.
inline constexpr int targetMajor = 27;

/// Where the Accessibility permission is granted in System Settings on that
/// macOS major version.
std::string accessibilityPane(int osMajor);

/// The requirements not met, in order: only `displaysSpanSpaces` while the
/// displays span Spaces; else `olderMacOS` (once per major version) and
/// `accessibilityMissing`.
std::vector<LaunchRequirement> evaluate(int osMajor, std::optional<bool> spansDisplays, bool axTrusted,
                                        std::optional<int> lastNotifiedOSMajor);

/// Whether the displays span one set of Spaces, from the "spans-displays"
/// preference and the window server's space-management mode (0 spans, 1
/// separate, anything else unknown); none when neither tells.
std::optional<bool> spansDisplays(std::optional<bool> preference, std::optional<std::int32_t> runningMode);

/// The same two readings as a status.
SeparateSpacesStatus separateSpaces(std::optional<bool> preference, std::optional<std::int32_t> runningMode);

}  // namespace kestrune::LaunchRequirements
