#pragma once

// The per-display groups of the system overview (Mission Control or App
// Exposé) as read from its accessibility tree, for the overview readiness test.

#include "KestruneRules/Geometry/Geometry.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct OverviewReadiness {
    enum class Kind { missionControl, appExpose };
    struct Child {
        std::string role;
        std::string identifier;
        friend bool operator==(const Child&, const Child&) = default;
    };
    struct Group {
        Kind kind = Kind::missionControl;
        /// Top-left coordinates.
        Rect frame;
        /// None when the group's children could not be read.
        std::optional<std::vector<Child>> children;
        friend bool operator==(const Group&, const Group&) = default;
    };
};

}  // namespace kestrune
