#pragma once

// What the switcher's and the minimap's strip menus and group menus ask the
// window manager, as plain values.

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
