#pragma once

#include "Platform/Host/Identifiers.hpp"
#include "Platform/Workspace/ActivationPolicy.hpp"

#include <chrono>
#include <optional>
#include <string>

namespace kestrune {

/// One NSRunningApplication, as read when it was handed out.
struct RunningApp {
    Pid pid = 0;
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> localizedName;
    ActivationPolicy policy = ActivationPolicy::regular;
    bool hidden = false;
    bool terminated = false;
    /// It is the frontmost application.
    bool active = false;
    std::optional<std::chrono::system_clock::time_point> launchDate;
    /// NSRunningApplication.bundleURL, as its path ("/Applications/Editor.app"); absent outside a bundle.
    std::optional<std::string> bundleURL;
    friend bool operator==(const RunningApp&, const RunningApp&) = default;
};

}  // namespace kestrune
