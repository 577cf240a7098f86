#pragma once

// Pins a snooze to exactly one window: captures a window's identity when it
// is snoozed, and later tells whether that identity still denotes the same
// live window. Every doubt is `unknown`; only positive evidence that the
// window, its process or the session is gone is `invalid`.
//
// Main thread only. Each Accessibility read is bounded by a short messaging
// timeout.

#include "Kestrune/AXClient/AXClient.hpp"
#include "Kestrune/AXPrivate/AXPrivate.hpp"
#include "Kestrune/Snooze/WindowSnoozeError.hpp"
#include "KestruneRules/Snooze/WindowSnoozeRecord.hpp"
#include "KestruneRules/Support/Result.hpp"
#include "Platform/Accessibility/Accessibility.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Process/ProcessInfo.hpp"

#include <optional>
#include <string>

namespace kestrune {

struct WindowSnoozeSession {
    std::string bootID;
    std::string sessionID;
    friend bool operator==(const WindowSnoozeSession&, const WindowSnoozeSession&) = default;
};

/// What an observation saw, and the element recreated from the token when one could be made.
struct WindowSnoozeSighting {
    WindowSnoozeObservation observation;
    std::optional<AXElement> element;
};

struct WindowSnoozeReference {
    static constexpr double readTimeout = 0.25;
    static constexpr double keptTimeout = 1.0;

    Accessibility& accessibility;
    AXPrivate& axPrivate;
    AXClient& axClient;
    ProcessInfo& processInfo;
    Graphics& graphics;

    /// The boot and login session; none when either cannot be read.
    std::optional<WindowSnoozeSession> currentSession() const;
    /// `known`: the element kept from when the window was last seen. Where the
    /// token makes no element (this platform makes none once the window is
    /// gone) it is read in its place, so a closed window still answers invalid.
    WindowSnoozeSighting observe(const WindowSnoozeIdentity& identity,
                                 std::optional<AXElement> known = std::nullopt) const;
    Result<WindowSnoozeIdentity, WindowSnoozeError> capture(const AXElement& window) const;
    /// The element the token names, with the kept timeout; none without one.
    std::optional<AXElement> element(const WindowSnoozeIdentity& identity) const;
    /// "AXMinimized" is settable (a failed query is no).
    bool minimizeSettable(const AXElement& window) const;
};

}  // namespace kestrune
