#pragma once

// The dragged window's lane as it was when a move drag began, kept so that
// the drag can put it back.

#include "KestruneRules/Lanes/LaneID.hpp"
#include "KestruneRules/Stack/StackID.hpp"
#include "KestruneRules/Strip/StripArrangement.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace kestrune {

struct ChordMoveArrangement {
    /// The lane, plain and retired holds around an unstack during the drag,
    /// and the columns at that moment.
    struct UnstackHolds {
        StripArrangement::Holds before;
        StripArrangement::Holds after;
        std::vector<std::vector<WindowNumber>> columns;
        friend bool operator==(const UnstackHolds&, const UnstackHolds&) = default;
    };

    LaneID lane;
    /// The lane's columns; a stack is one column.
    std::vector<std::vector<WindowNumber>> columns;
    /// Every tiled window of the canvas, all lanes.
    std::set<WindowNumber> managed;
    std::optional<WindowNumber> focus;
    double scroll = 0;
    /// The stack the dragged window belonged to, its width and selected member.
    std::optional<StackID> stackID;
    std::optional<double> stackWidth;
    std::optional<WindowNumber> stackSelected;
    /// The canvas's whole maps, as they were.
    std::map<WindowNumber, double> stackFraction;
    std::map<WindowNumber, std::optional<double>> stackSavedFraction;
    std::optional<UnstackHolds> unstackHolds;
    friend bool operator==(const ChordMoveArrangement&, const ChordMoveArrangement&) = default;
};

}  // namespace kestrune
