#pragma once

// The least forms of what the switcher's and the minimap's strip menu and
// group menus ask the window manager: plain values, filled in once the
// manager answers these questions itself.

#include "Kestrune/Minimap/WindowRuleState.hpp"
#include "Kestrune/WindowActions/RuleOverrideCommand.hpp"
#include "KestruneRules/Strip/CenteringMode.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

/// Whether a dragged window may step into the next lane.
enum class LaneDropAdmission { allowed, refused };

}  // namespace kestrune
