#pragma once

// A managed window moved by the window server's bridged move: the follow of
// the display when asked, else the landing of a minimized window on the
// target canvas, and the send lock released when either is done.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/ManagedWindow/ManagedWindow.hpp"

#include <string>

namespace kestrune {

class WindowManager;

class BridgedMover {
public:
    static constexpr double followEcho = 1.3;
    static constexpr double stayEcho = 1.0;
    static constexpr double nextStep = 0.05;
    static constexpr int minimizedLandingChecks = 16;

    explicit BridgedMover(WindowManager& manager) : manager_(manager) {}

    /// Whether the move was issued; the caller checked the send lock.
    bool send(ManagedWindow& window, const DisplayInfo& source, bool follow, SpaceId space,
              const DisplayInfo& target, const std::string& label);

private:
    WindowManager& manager_;
};

}  // namespace kestrune
