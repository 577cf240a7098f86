#pragma once

// The display the developer instruments use (the frame meter, its HUD and
// the motion calibration): the first, in the platform's order, whose strips
// run across and whose full frame starts at x 0. Main thread.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"

#include <optional>

namespace kestrune {

std::optional<DisplayInfo> diagnosticsDisplay(DisplayModel& model);

}  // namespace kestrune
