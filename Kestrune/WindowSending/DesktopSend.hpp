#pragma once

// A window sent to another desktop by id (drags, drops, the command bridge,
// layout recovery), and dropped there at a place of its strip. A window no
// canvas holds goes off-space; a managed one is prepared and handed to the
// bridged mover, or carried within its display without it.

#include "Platform/Host/Identifiers.hpp"

#include <vector>

namespace kestrune {

class WindowManager;

class DesktopSend {
public:
    explicit DesktopSend(WindowManager& manager) : manager_(manager) {}

    /// Whether the move started.
    bool sendToSpace(WindowNumber window, SpaceId space);
    /// The send, then `order` parked as the target desktop's strip order.
    bool dropAtSlot(WindowNumber window, SpaceId space, const std::vector<WindowNumber>& order);

private:
    WindowManager& manager_;
};

}  // namespace kestrune
