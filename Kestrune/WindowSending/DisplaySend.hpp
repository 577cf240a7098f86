#pragma once

// A managed window sent to another display: centred on the target's visible
// frame with one position write, unverified and unclamped; the target's
// current desktop adopts it at the next refresh. Consults neither the send
// lock nor the overview hand-off.

#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <string>

namespace kestrune {

class WindowManager;

class DisplaySend {
public:
    explicit DisplaySend(WindowManager& manager) : manager_(manager) {}

    /// To the display before (-1) or after (+1) the window's, displays ordered by their left edge.
    void toAdjacent(WindowNumber window, std::int64_t offset);
    /// Whether the window was moved.
    bool toDisplay(WindowNumber window, const std::string& displayUUID);

private:
    WindowManager& manager_;
};

}  // namespace kestrune
