#pragma once

// A colour well (NSColorWell) without an opacity control and without a
// label of its own: a swatch of the bound sRGB colour in a bordered frame.
// A click runs the colour panel from the colour shown and writes the colour
// chosen, once; a panel closed without a choice writes nothing.

#include "Kestrune/Views/ViewBinding.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "Platform/Process/AccentColor.hpp"

#include <functional>
#include <optional>
#include <string>

namespace kestrune {

struct ViewColorWell {
    std::string id = {};
    ViewBinding<SRGBColor> color = {};
    /// Shows the colour panel from `initial` until it closes; the colour chosen, or none.
    std::function<std::optional<SRGBColor>(SRGBColor initial)> runPanel = {};
    bool enabled = true;
    std::string accessibilityLabel = {};
    double width = 44;
    double height = 24;

    /// Writes `chosen`, as the panel's choice does.
    void chooseColor(SRGBColor chosen) const;
    /// Runs the panel and writes what it answers.
    void choose() const;
    ViewNode node(const ViewEnvironment& environment) const;
};

}  // namespace kestrune
