#pragma once

// The launch-requirement rules applied to the running Mac: the reading of the
// Spaces setting, the evaluation at launch with its one-line summary for
// diagnostics, and the one-time notice about an older macOS. Main thread.

#include "KestruneRules/Launch/LaunchRequirements.hpp"
#include "Platform/Panels/Panels.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class ProcessContext;
class UserDefaults;

/// The displays' Spaces as the system tells them.
struct SpansDisplaysReading {
    /// "spans-displays" of "com.apple.spaces"; absent unless a Boolean.
    std::optional<bool> preference;
    /// The window server's space-management mode; absent when it cannot be read.
    std::optional<std::int32_t> runningMode;
    std::optional<bool> spansDisplays;
    friend bool operator==(const SpansDisplaysReading&, const SpansDisplaysReading&) = default;
};

SpansDisplaysReading readSpansDisplays(ProcessContext& context);

class LaunchRequirementsController {
public:
    /// `defaults`: the settings' user defaults, where the notice's version is kept.
    LaunchRequirementsController(ProcessContext& context, std::shared_ptr<UserDefaults> defaults);

    /// Runs an alert modally and answers its response; at first the platform's
    /// own modal run.
    std::function<int(const AlertDescription&)> runModal;
    /// The last evaluation's one line; "not evaluated" before the first.
    std::string summary = "not evaluated";

    /// Evaluates for the running system, keeps and logs the summary.
    std::vector<LaunchRequirement> evaluate();
    /// Records `major` as notified, then shows the notice for it.
    void showOlderMacOSNotice(int major);

private:
    ProcessContext& context_;
    std::shared_ptr<UserDefaults> defaults_;
};

}  // namespace kestrune
