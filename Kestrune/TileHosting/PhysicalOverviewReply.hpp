#pragma once

// What the overview preparation answers the overview-key tap and the command
// bridge; the raw values cross to the tap.

#include <cstdint>

namespace kestrune {

enum class PhysicalOverviewReply : std::uint8_t {
    /// The hand-over is ready (or none was needed): the shortcut may reach the system.
    prepared = 0,
    /// An episode is held and Mission Control is already on screen: the held events go through as they are.
    passThrough = 1,
    /// The shortcut must not reach the system; everything else held is replayed.
    cancel = 2,
};

}  // namespace kestrune
