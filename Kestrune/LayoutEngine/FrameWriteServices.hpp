#pragma once

// What the layout engine's writing half (frame writes, parking, placement)
// uses of its process: the Accessibility client and the platform's
// Accessibility for the enhanced-interface attribute, the clock, the logger,
// the frame recovery store, the phase-time ledger and the program-wide time
// of the last fast-slide line. All outlive the services. Main thread only.

#include "Kestrune/AXClient/AXClient.hpp"
#include "Kestrune/Diagnostics/PhaseTimeLedger.hpp"
#include "Kestrune/Recovery/WindowFrameRecovery.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Accessibility/Accessibility.hpp"
#include "Platform/Process/ProcessInfo.hpp"

#include <string>
#include <string_view>

namespace kestrune {

/// Program-wide state of the frame writes.
struct FrameWriteState {
    /// System uptime of the last rate-limited "slide wid=" line.
    double lastSlideLogAt = 0;
    friend bool operator==(const FrameWriteState&, const FrameWriteState&) = default;
};

struct FrameWriteServices {
    static constexpr double echoSeconds = 0.35;

    AXClient& axClient;
    Accessibility& accessibility;
    ProcessInfo& processInfo;
    Logger& logger;
    WindowFrameRecovery& recovery;
    PhaseTimeLedger& phaseTimes;
    FrameWriteState& state;

    double now() const { return processInfo.uptime(); }
    /// Marks the window's coming move and resize notifications as the program's own.
    void echo(ManagedWindow& window) const { window.echoSuppressUntil = now() + echoSeconds; }
};

/// "[%.0f,%.0f %.0fx%.0f]" of the rectangle's x, y, width and height.
std::string frameText(const Rect& rect);
/// The first 24 characters of the window's last known title, as log lines show it.
std::string logTitle(const ManagedWindow& window);
/// "<head>wid=<number> '<logTitle>'<between><frameText><tail>": a frame write's
/// log line, made in one string.
std::string windowFrameLine(std::string_view head, const ManagedWindow& window, std::string_view between,
                            const Rect& frame, std::string_view tail = {});

/// A position write that leaves the application's "AXEnhancedUserInterface"
/// as it found it: turned off around the write when it was on (or kept off
/// while a suppression is in effect). False only when a restore failed.
bool writePositionKeepingEUI(const FrameWriteServices& services, const ManagedWindow& window, Point origin);

}  // namespace kestrune
