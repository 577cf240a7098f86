#pragma once

// The strip-menu actions a minimap passes on for a lane.

namespace kestrune {

enum class MinimapLaneAction { rename, makeSmart, changeIcon, assignApp, sort, edit };

}  // namespace kestrune
