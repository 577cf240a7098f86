#pragma once

// The stack chrome beside an overflowing stack: a backdrop card and a
// scrollbar, each a panel carried by its own private Space. Only the hosting
// record is here so far; the controller comes with the stacks.

#include "Kestrune/StackChrome/StackScrollZone.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <functional>
#include <string>
#include <vector>

namespace kestrune {

struct StackBackdropController {
    /// One chrome panel and the Space that carries it.
    struct Hosted {
        SpaceId space = 0;
        Rect bounds;
        /// Top-left: the panel frame last set.
        Rect home;
        /// The offset last sent to the Space, as the translation by its negation.
        Point translation;
        bool shown = false;
        friend bool operator==(const Hosted&, const Hosted&) = default;
    };

    /// The stacks' scroll zones changed; an empty list: there are none.
    std::function<void(const std::vector<StackScrollZone>&)> onZonesChanged;
    /// What covers the stacks may have changed.
    std::function<void()> onCoversStale;
    /// The scrollbar was dragged to a position (stack, display UUID, position).
    std::function<void(const StackID&, const std::string&, double)> onScrollTo;
    /// The scrollbar was scrolled by an amount (stack, display UUID, amount).
    std::function<void(const StackID&, const std::string&, double)> onScrollBy;
};

}  // namespace kestrune
