#include "KestruneRules/Launch/LaunchRequirements.hpp"

#include <gtest/gtest.h>

namespace kestrune::launch_requirements_tests {

TEST(LaunchRequirements, TheAccessibilityPaneWasRenamedInMacOS27) {
    EXPECT_EQ(LaunchRequirements::accessibilityPane(14), "System Settings › Privacy & Security › Accessibility");
    EXPECT_EQ(LaunchRequirements::accessibilityPane(26), "System Settings › Privacy & Security › Accessibility");
    EXPECT_EQ(LaunchRequirements::accessibilityPane(27),
              "System Settings › Privacy & Security › Device Control and Data Access");
    EXPECT_EQ(LaunchRequirements::accessibilityPane(31),
              "System Settings › Privacy & Security › Device Control and Data Access");
}

}  // namespace kestrune::launch_requirements_tests
