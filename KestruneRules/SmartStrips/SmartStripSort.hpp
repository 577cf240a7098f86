#pragma once

// "Sort This Desktop", planned: every eligible window goes into the Smart
// Strip lane its routing rules choose, missing strip lanes are made at their
// return edge, and a result that would squeeze a window into a middle lane
// too low for it is refused. The caller gathers the inputs and applies a
// ready plan.

#include "KestruneRules/Lanes/LaneID.hpp"
#include "KestruneRules/Lanes/LaneMembership.hpp"
#include "KestruneRules/SmartStrips/ReturnPosition.hpp"
#include "KestruneRules/SmartStrips/SmartRoute.hpp"
#include "KestruneRules/Strip/StripPlacement.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace kestrune {

struct SmartStripSort {
    /// Why a window takes no part in sorting.
    enum class Exclusion { floating, grouped, scratchpad, inactive };

    struct Window {
        uint32_t id = 0;
        SmartRoute::Observation observation;
        std::optional<Exclusion> exclusion;
        friend bool operator==(const Window&, const Window&) = default;
    };

    struct Ready {
        LaneMembership membership;
        /// Window number -> the Smart Strip chosen for it (moved or already there).
        std::map<uint32_t, std::string> assignments;
        friend bool operator==(const Ready&, const Ready&) = default;
    };
    /// The sorted lanes would make `lane` a middle lane too low for `windowID`.
    struct Blocked {
        LaneID lane;
        uint32_t windowID = 0;
        friend bool operator==(const Blocked&, const Blocked&) = default;
    };
    using Plan = std::variant<Ready, Blocked>;

    /// Sorts `windows` in their order, with metadata taken as settled. Only
    /// strips listed in `edges` receive windows; a Smart Strip's lane is the
    /// lane named by its identifier. `minCross` holds minimum cross sizes (0
    /// when missing); windows in `suspended` do not count for layout.
    static Plan plan(std::span<const Window> windows, const std::vector<SmartRoute::Rule>& rules,
                     const LaneMembership& membership, const std::map<std::string, ReturnPosition>& edges,
                     const std::set<uint32_t>& suspended, const std::map<uint32_t, double>& minCross,
                     double tileCross, StripPlacement::PlacementMode placement, std::string homeDirectory,
                     std::string hostName, TitlePattern::Overrun onOverrun = {});
};

}  // namespace kestrune
