#pragma once

// The scratchpad shelf: hidden and empty when made, with a canvas of its own
// outside every display. Its behaviour comes with the scratchpad.

#include "Kestrune/Canvas/Canvas.hpp"

#include <cstdint>
#include <limits>
#include <memory>

namespace kestrune {

class Scratchpad {
public:
    static constexpr const char* displayUUID = "scratchpad";
    static constexpr SpaceId spaceID = std::numeric_limits<SpaceId>::max();

    Scratchpad() : canvas(std::make_shared<Canvas>(SpaceKey{displayUUID, spaceID})) {}

    bool shown = false;
    std::shared_ptr<Canvas> canvas;
};

}  // namespace kestrune
