/*
 * Checks the startup rules: which notices to show, how the display setting is read, and the exact
 * text the user sees. Tables of inputs drive evaluate, spansDisplays and separateSpaces, and the
 * last test pins titles, messages and names word for word. spansDisplays returns the same
 * optional<bool> form that evaluate takes as its second argument, where an empty value means the
 * setting could not be determined. The tests share no state, so their order does not matter.
 */
#include "KestruneRules/Launch/LaunchRequirements.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace kestrune::launch_requirements_tests {

using R = LaunchRequirement;
using S = SeparateSpacesStatus;

// The new pane name applies from major version 27 upward. 26 is the last value with the old name,
// and 31 shows that later versions need no entry of their own.
TEST(LaunchRequirements, TheAccessibilityPaneWasRenamedInMacOS27) {
    EXPECT_EQ(LaunchRequirements::accessibilityPane(14), "System Settings › Privacy & Security › Accessibility");
    EXPECT_EQ(LaunchRequirements::accessibilityPane(26), "System Settings › Privacy & Security › Accessibility");
    EXPECT_EQ(LaunchRequirements::accessibilityPane(27),
              "System Settings › Privacy & Security › Device Control and Data Access");
    EXPECT_EQ(LaunchRequirements::accessibilityPane(31),
              "System Settings › Privacy & Security › Device Control and Data Access");
}

TEST(LaunchRequirements, EvaluateReportsOnlyTheSpanWhileDisplaysSpanElseOlderMacOSOnceThenAccessibility) {
    struct Case {
        int major;
        // An empty value is not treated as spanning: the row for 27 without one yields no
        // requirement at all.
        std::optional<bool> spans;
        bool trusted;
        // Major version the older-macOS notice was last given for. 26 stored while running 26
        // stays silent, but 25 stored while running 26 reports again.
        std::optional<int> notified;
        // Vectors compare in order, so olderMacOS must come before accessibilityMissing. When
        // displays span, the list holds that one requirement even on 26 without access.
        std::vector<R> expected;
    } cases[] = {
        {26, true, false, std::nullopt, {R::displaysSpanSpaces()}},
        {27, std::nullopt, true, std::nullopt, {}},
        {27, false, false, std::nullopt, {R::accessibilityMissing()}},
        {26, false, true, 26, {}},
        {26, false, true, 25, {R::olderMacOS(26)}},
        {26, std::nullopt, false, 25, {R::olderMacOS(26), R::accessibilityMissing()}},
        {26, false, false, std::nullopt, {R::olderMacOS(26), R::accessibilityMissing()}},
        {28, false, true, 26, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LaunchRequirements::evaluate(c.major, c.spans, c.trusted, c.notified), c.expected)
            << c.major << " trusted=" << c.trusted;
    // The version is part of the value. If equality ignored it, the table above would accept a
    // notice for the wrong version.
    EXPECT_NE(R::olderMacOS(26), R::olderMacOS(25));
    EXPECT_EQ(R::olderMacOS(26), R::olderMacOS(26));
}

TEST(LaunchRequirements, SpansAndSeparateSpacesFromThePreferenceAndTheRunningMode) {
    struct Case {
        std::optional<bool> preference;
        // Mode 1 stands for separate Spaces and 0 for shared ones. 7 and -1 are not recognised, so
        // the preference decides, and without a preference the result is unknown. A preference of
        // true wins even over mode 1.
        std::optional<std::int32_t> mode;
        std::optional<bool> spans;
        // logOutToFinish is the split case: the preference is already false, but mode 0 shows
        // Spaces still shared, so spans stays true.
        S status;
    } cases[] = {
        {true, 1, true, S::off},
        {true, std::nullopt, true, S::off},
        {std::nullopt, 1, false, S::on},
        {false, 1, false, S::on},
        {false, 0, true, S::logOutToFinish},
        {std::nullopt, 0, true, S::off},
        {std::nullopt, std::nullopt, std::nullopt, S::unknown},
        {std::nullopt, 7, std::nullopt, S::unknown},
        {false, std::nullopt, false, S::on},
        {false, -1, false, S::on},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LaunchRequirements::spansDisplays(c.preference, c.mode), c.spans)
            << c.preference.value_or(-1) << " " << c.mode.value_or(-9);
        EXPECT_EQ(LaunchRequirements::separateSpaces(c.preference, c.mode), c.status)
            << c.preference.value_or(-1) << " " << c.mode.value_or(-9);
    }
    // Both states in which displays still share Spaces block managing. Unknown does not, so an
    // undetermined setting cannot stop windows from being arranged.
    EXPECT_TRUE(blocksManaging(S::off));
    EXPECT_TRUE(blocksManaging(S::logOutToFinish));
    EXPECT_FALSE(blocksManaging(S::on));
    EXPECT_FALSE(blocksManaging(S::unknown));
}

TEST(LaunchRequirements, TitlesMessagesAndNames) {
    EXPECT_FALSE(R::olderMacOS(26).isBlocking());
    EXPECT_TRUE(R::displaysSpanSpaces().isBlocking());
    EXPECT_FALSE(R::accessibilityMissing().isBlocking());

    EXPECT_EQ(R::olderMacOS(26).title(), "This Kestrune beta is built for macOS 27");
    EXPECT_EQ(R::olderMacOS(26).message(26),
              "You're running macOS 26. Kestrune keeps running, but some features, including container scrolling, "
              "are unavailable on this version of macOS.");
    EXPECT_EQ(R::displaysSpanSpaces().title(), "Turn on \u201CDisplays have separate Spaces\u201D");
    EXPECT_EQ(R::displaysSpanSpaces().message(27),
              "Kestrune needs every display to have its own Desktops, but this Mac is set to share one set of Spaces "
              "across all displays. Kestrune won't arrange any windows until this changes.\n\nTo fix it: open "
              "System Settings \u203A Desktop & Dock, turn on \u201CDisplays have separate Spaces\u201D (in the "
              "Mission Control section), then log out and log back in. Kestrune checks again the next time it opens.");
    EXPECT_EQ(R::accessibilityMissing().title(), "Kestrune needs Accessibility access");
    // message takes the major version because the pane name inside the text depends on it: 26 must
    // say Accessibility here, while 27 must use the renamed pane below.
    EXPECT_EQ(R::accessibilityMissing().message(26),
              "Kestrune moves and resizes your windows through the macOS Accessibility API. Open System Settings "
              "\u203A Privacy & Security \u203A Accessibility and turn on Kestrune.\n\nKestrune starts arranging "
              "windows by itself as soon as access is granted. No relaunch needed.\n\nAlready on but nothing "
              "happens? An older Kestrune's entry can linger: select Kestrune there, remove it with the \u2212 "
              "button, then quit and reopen Kestrune.");
    // The searched phrase includes "and turn on", which ties the pane name to the instruction
    // itself.
    EXPECT_NE(R::accessibilityMissing().message(27).find("Device Control and Data Access and turn on"),
              std::string::npos);

    EXPECT_EQ(R::olderMacOS(26).name(), "olderMacOS(26)");
    EXPECT_EQ(R::displaysSpanSpaces().name(), "displaysSpanSpaces");
    EXPECT_EQ(R::accessibilityMissing().name(), "accessibilityMissing");
}

}  // namespace kestrune::launch_requirements_tests
