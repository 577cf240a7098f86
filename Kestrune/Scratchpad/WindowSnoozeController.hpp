#pragma once

// The window snooze scheduler as the window manager creates it: no records,
// not loaded, no timer. Its records, store and callbacks come with snoozing.

#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <chrono>
#include <map>
#include <optional>

namespace kestrune {

/// What the snooze controller keeps of a snoozed window, as far as focus reads it.
struct WindowSnoozeRecord {
    /// The window stays out of automatic focus until the user selects it.
    bool quietUntilSelected = false;
    friend bool operator==(const WindowSnoozeRecord&, const WindowSnoozeRecord&) = default;
};

class WindowSnoozeController {
public:
    bool loaded = false;
    /// By window element; filled once snoozing lands.
    std::map<AXElement, WindowSnoozeRecord> records;

    std::optional<WindowSnoozeRecord> record(const AXElement& window) const {
        const auto found = records.find(window);
        if (found == records.end()) return std::nullopt;
        return found->second;
    }

    /// When the window's snooze ends; none while it is not snoozed (no window is yet).
    std::optional<std::chrono::system_clock::time_point> deadline(WindowNumber, Pid) const { return std::nullopt; }
};

}  // namespace kestrune
