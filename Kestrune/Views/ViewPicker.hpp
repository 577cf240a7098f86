#pragma once

// A picker of one option among several, each tagged by a value (an
// enumeration's raw value, an index): segmented (the options side by side)
// or a pop-up button (the option chosen, whose press opens the menu of
// them). Every selection the user makes is written to the binding, also
// that of the option already chosen.

#include "Kestrune/Views/ViewBinding.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrune {

struct ViewPicker {
    enum class Style { segmented, popUp };
    struct Option {
        std::int64_t tag = 0;
        std::string title = {};
    };

    std::string id = {};
    Style style = Style::popUp;
    std::vector<Option> options = {};
    ViewBinding<std::int64_t> selection;
    bool enabled = true;
    std::string accessibilityLabel = {};
    /// A pop-up's width, or each segment's; 0: as wide as the titles ask.
    double width = 0;

    ViewNode node(const ViewEnvironment& environment) const;
    /// The title of the option chosen; empty when none has the tag.
    std::string chosenTitle() const;
};

}  // namespace kestrune
