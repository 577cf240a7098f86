#pragma once

// A stepper: two arrows (as ViewDatePicker draws its own) that move the
// bound value to the next value of the decimal grid minimum + k·step
// (StepGrid) above or below it, within a closed range. A click that would
// go past a bound does nothing, and the arrow pointing there is disabled.
// A value that is not finite stays as it is. An integer setting binds
// through `integer`.

#include "Kestrune/Views/ViewBinding.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <cstdint>
#include <string>

namespace kestrune {

struct ViewStepper {
    std::string id = {};
    ViewBinding<double> value = {};
    double minimum = 0;
    double maximum = 100;
    double step = 1;
    bool enabled = true;
    std::string accessibilityLabel = {};
    /// Read by assistive software; empty: the value as a number.
    std::string accessibilityValue = {};

    /// The grid value one step up (+1) or down (−1) from `from`; `from` past a bound.
    double stepped(double from, int direction) const;
    /// A binding of whole numbers, seen as doubles (exact up to 2^53).
    static ViewBinding<double> integer(ViewBinding<std::int64_t> binding);
    ViewNode node(const ViewEnvironment& environment) const;
};

}  // namespace kestrune
