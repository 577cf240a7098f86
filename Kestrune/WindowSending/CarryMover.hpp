#pragma once

// The send without the bridged move, within one display: grabs the tile's
// title bar with synthetic mouse events and presses the system's Desktop
// key while the button is held, so the application carries its window to
// the target desktop (the landing check and finish are CarryLanding's).
//
// Nothing is clicked unchecked: the grab point must be on the window and
// the Desktop shortcuts the switches need must be on, else the carry never
// starts and the caller's records are undone.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/ManagedWindow/ManagedWindow.hpp"
#include "Kestrune/WindowSending/DesktopSwitch.hpp"
#include "KestruneControl/Log/Logger.hpp"

#include <optional>
#include <string>

namespace kestrune {

class WindowManager;

class CarryMover {
public:
    static constexpr double echoSeconds = 1.8;
    static constexpr double grabBelowTop = 11;
    static constexpr double dragDelay = 0.03;
    static constexpr double keyDelay = 0.05;
    /// Symbolic hot keys of the Desktop shortcuts: one left, one right, Desktop n.
    static constexpr std::int32_t leftHotKey = 79;
    static constexpr std::int32_t rightHotKey = 81;
    static constexpr std::int32_t firstDesktopHotKey = 117;

    explicit CarryMover(WindowManager& manager) : manager_(manager) {}

    /// Whether the carry started.
    bool carry(Canvas& canvas, const DisplayInfo& display, ManagedWindow& window, bool follow,
               const std::string& label, DesktopSwitch forward, DesktopSwitch back);

private:
    /// The symbolic hot key a switch presses; none for no switch.
    static std::optional<std::int32_t> hotKeyOf(DesktopSwitch change);
    bool shortcutOn(DesktopSwitch change);
    /// Logs the refusal and undoes the send's records; false.
    bool abort(WindowNumber window, LogLevel level, const std::string& line);

    WindowManager& manager_;
};

}  // namespace kestrune
