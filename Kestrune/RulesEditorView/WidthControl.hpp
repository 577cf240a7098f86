#pragma once

// The Width cell of a rules row: the override box, and while it is on a
// slider over 0.05…1.0 in steps of 0.05 with the percentage beside it,
// else "Default". Checking writes 0.5, unchecking absent; the slider writes
// each value it moves to. A stored width below the slider's range shows the
// slider at its left end and the percentage of the stored value.

#include "Kestrune/Views/ViewBinding.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "KestruneRules/AppRules/AppRule.hpp"

#include <string>

namespace kestrune {

/// A fraction as a whole percentage, halves away from zero: 0.125 → "13%".
std::string widthPercentText(double fraction);

struct WidthControl {
    static constexpr const char* boxHelp = "Override this app's window width";
    static constexpr double minimum = 0.05;
    static constexpr double maximum = 1.0;
    static constexpr double step = 0.05;
    static constexpr double spacing = 6;
    static constexpr double labelWidth = 40;

    std::string id;
    ViewBinding<AppRule> rule;
    double width = 200;
    /// The box may be checked (an unchecked box on a rule for every window may not).
    bool boxEnabled = true;
    /// The box's help while it may not be checked.
    std::string disabledHelp;

    std::string boxID() const { return id + ".box"; }
    std::string sliderID() const { return id + ".slider"; }
    std::string labelID() const { return id + ".label"; }
    std::string defaultID() const { return id + ".default"; }
    ViewNode node(const ViewEnvironment& environment) const;
};

}  // namespace kestrune
