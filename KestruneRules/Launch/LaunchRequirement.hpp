#pragma once

// One prerequisite of arranging windows that the running Mac does not meet.

#include <string>
#include <variant>

namespace kestrune {

struct LaunchRequirement {
    /// The running macOS is older than the one the build targets.
    struct OlderMacOS {
        int major = 0;
        friend bool operator==(const OlderMacOS&, const OlderMacOS&) = default;
    };
    /// All displays share one set of Spaces.
    struct DisplaysSpanSpaces {
        friend bool operator==(const DisplaysSpanSpaces&, const DisplaysSpanSpaces&) = default;
    };
    /// The process is not trusted for Accessibility.
    struct AccessibilityMissing {
        friend bool operator==(const AccessibilityMissing&, const AccessibilityMissing&) = default;
    };

    std::variant<OlderMacOS, DisplaysSpanSpaces, AccessibilityMissing> value;

    static LaunchRequirement olderMacOS(int major) { return {OlderMacOS{major}}; }
    static LaunchRequirement displaysSpanSpaces() { return {DisplaysSpanSpaces{}}; }
    static LaunchRequirement accessibilityMissing() { return {AccessibilityMissing{}}; }

    /// Nothing is arranged while it holds.
    bool isBlocking() const;
    std::string title() const;
    /// The explanation; `runningMajor` names the Accessibility pane of the
    /// running system.
    std::string message(int runningMajor) const;
    /// The case's name for diagnostics, the version in parentheses:
    /// "olderMacOS(26)", "displaysSpanSpaces", "accessibilityMissing".
    std::string name() const;

    friend bool operator==(const LaunchRequirement&, const LaunchRequirement&) = default;
};

}  // namespace kestrune
