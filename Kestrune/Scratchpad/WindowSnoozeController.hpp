#pragma once

// The window snooze scheduler as the window manager creates it: no records,
// not loaded, no timer. Its records, store and callbacks come with snoozing.

#include "Platform/Host/Identifiers.hpp"

#include <chrono>
#include <optional>

namespace kestrune {

class WindowSnoozeController {
public:
    bool loaded = false;

    /// When the window's snooze ends; none while it is not snoozed (no window is yet).
    std::optional<std::chrono::system_clock::time_point> deadline(WindowNumber, Pid) const { return std::nullopt; }
};

}  // namespace kestrune
