#pragma once

// A window that no canvas holds (it stands on a Desktop not shown, so no
// element of it is at hand) moves only by the window server's bridged move;
// the mover prepares it itself and nothing waits for it to land.

#include "Platform/Host/Identifiers.hpp"

namespace kestrune {

class WindowManager;

class OffSpaceMover {
public:
    static constexpr double endDelay = 0.05;

    explicit OffSpaceMover(WindowManager& manager) : manager_(manager) {}

    /// Whether the move was issued.
    bool send(WindowNumber window, SpaceId space);

private:
    WindowManager& manager_;
};

}  // namespace kestrune
