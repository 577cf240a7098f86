#pragma once

// Where a Smart Strip's lane comes back when a window is routed into a strip
// that is not among its desktop's lanes, and which earlier returns to undo
// when a lane sits in a middle row only because of them.

#include "KestruneRules/Lanes/LaneID.hpp"
#include "KestruneRules/Lanes/LaneLayout.hpp"
#include "KestruneRules/SmartStrips/ReturnPosition.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <variant>
#include <vector>

namespace kestrune {

struct SmartStripReturn {
    /// Insert the returning lane just before `before`, or after the last lane.
    struct Insert {
        std::optional<LaneID> before;
        friend bool operator==(const Insert&, const Insert&) = default;
    };
    /// The return would make `lane` a middle row too low for `windowID`.
    struct Blocked {
        LaneID lane;
        uint32_t windowID = 0;
        friend bool operator==(const Blocked&, const Blocked&) = default;
    };
    using Plan = std::variant<Insert, Blocked>;

    /// `rows` are the desktop's lanes, top first; `lane` may already be among
    /// them and is then placed again.
    static Plan plan(const LaneID& lane, ReturnPosition edge, const std::vector<LaneID>& rows,
                     const std::map<LaneID, std::vector<LaneLayout::WindowCross>>& minCross, double tileCross);

    /// The returned lanes to withdraw so that `lane` stops being a middle row;
    /// empty when it is not one or when withdrawing them would not help.
    static std::set<LaneID> withdrawals(const LaneID& lane, const std::vector<LaneID>& rows,
                                        const std::set<LaneID>& returned);
};

}  // namespace kestrune
