#pragma once

// A slider over a closed range, bound to the owner's double, optionally in
// steps from its minimum. A drag on it tells its start and end
// (`onEditingChanged` true, then false) and writes values as it goes (only
// its last, at the end, when not continuous); a click on the track writes
// one value and reports no editing.

#include "Kestrune/Views/ViewBinding.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <functional>
#include <optional>
#include <string>

namespace kestrune {

struct ViewSlider {
    std::string id = {};
    ViewBinding<double> value = {};
    double minimum = 0;
    double maximum = 1;
    std::optional<double> step = {};
    bool continuous = true;
    std::function<void(bool editing)> onEditingChanged = {};
    double width = 160;
    bool enabled = true;
    std::string accessibilityLabel = {};
    /// Read by assistive software; empty: the value as a number.
    std::string accessibilityValue = {};

    /// The value at `x` points along a track `track` points long, snapped to the steps.
    double valueAt(double x, double track) const;
    ViewNode node(const ViewEnvironment& environment) const;
};

}  // namespace kestrune
