#pragma once

// What the overview preparation answers the overview-key tap and the command
// bridge; the raw values cross to the tap.

#include <cstdint>

namespace kestrune {

enum class OverviewPreparationOutcome : std::int32_t {
    /// The tiles are out of their containers (or none needed to be): open it now.
    ready = 0,
    /// An episode is held and Mission Control is already on screen.
    alreadyShowing = 1,
    /// The overview must not be opened now.
    refused = 2,
};

}  // namespace kestrune
