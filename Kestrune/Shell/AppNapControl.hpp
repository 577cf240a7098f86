#pragma once

// Keeps the program out of App Nap with one process activity, held unless
// "system.prevent-app-nap" is explicitly false. Never ends the activity on
// its own. Main thread.

#include "Platform/Process/ProcessInfo.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrune {

class Settings;

class AppNapControl {
public:
    /// User-initiated allowing idle system sleep, and latency-critical.
    static constexpr std::uint64_t activityOptions = 0xFF00EFFFFFULL;
    static constexpr std::string_view activityReason = "Kestrune responsiveness";

    /// Begins the activity when wanted and none is held, ends it when not
    /// wanted and one is held; otherwise nothing.
    void apply(const Settings& settings, ProcessInfo& process);

    /// The activity while App Nap prevention is held.
    std::optional<ActivityToken> activity;
};

}  // namespace kestrune
