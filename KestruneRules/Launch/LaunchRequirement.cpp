/*
 * Gives an unmet requirement its user-facing texts, its diagnostic name and its blocking answer.
 * The text methods test for the other two alternatives and let the final return stand for missing
 * Accessibility access. A further alternative added to the variant would therefore get the
 * Accessibility texts until each of these methods handles it.
 */
#include "KestruneRules/Launch/LaunchRequirement.hpp"

#include "KestruneRules/Launch/LaunchRequirements.hpp"

namespace kestrune {

bool LaunchRequirement::isBlocking() const { return std::holds_alternative<DisplaysSpanSpaces>(value); }

std::string LaunchRequirement::title() const {
    if (std::holds_alternative<OlderMacOS>(value)) return "This Kestrune beta is built for macOS 27";
    if (std::holds_alternative<DisplaysSpanSpaces>(value)) return "Turn on “Displays have separate Spaces”";
    return "Kestrune needs Accessibility access";
}

// The running version affects only the Accessibility text. The older-system text uses the version
// stored in the requirement, so one holding 26 says macOS 26 whatever is passed in.
std::string LaunchRequirement::message(int runningMajor) const {
    if (const auto* older = std::get_if<OlderMacOS>(&value))
        return "You're running macOS " + std::to_string(older->major) +
               ". Kestrune keeps running, but some features, including "
               "container scrolling, are unavailable on this version of macOS.";
    if (std::holds_alternative<DisplaysSpanSpaces>(value))
        return "Kestrune needs every display to have its own Desktops, but this Mac is set to share one set of "
               "Spaces across all displays. Kestrune won't arrange any windows until this changes.\n\n"
               "To fix it: open System Settings › Desktop & Dock, turn on “Displays have separate Spaces” (in the "
               "Mission Control section), then log out and log back in. Kestrune checks again the next time it "
               "opens.";
    // The pane's name depends on the system, so it is asked for here: 26 gives a path ending in
    // "Accessibility", 27 one ending in "Device Control and Data Access".
    return "Kestrune moves and resizes your windows through the macOS Accessibility API. Open " +
           LaunchRequirements::accessibilityPane(runningMajor) +
           " and turn on Kestrune.\n\n"
           "Kestrune starts arranging windows by itself as soon as access is granted. No relaunch needed.\n\n"
           "Already on but nothing happens? An older Kestrune's entry can linger: select Kestrune there, "
           "remove it with the − button, then quit and reopen Kestrune.";
}

std::string LaunchRequirement::name() const {
    if (const auto* older = std::get_if<OlderMacOS>(&value)) return "olderMacOS(" + std::to_string(older->major) + ")";
    if (std::holds_alternative<DisplaysSpanSpaces>(value)) return "displaysSpanSpaces";
    return "accessibilityMissing";
}

}  // namespace kestrune
