#pragma once

// The stack chrome beside an overflowing stack: a backdrop card and a
// scrollbar, each a panel carried by its own private Space. Only the hosting
// record is here so far; the controller comes with the stacks.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"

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
};

}  // namespace kestrune
