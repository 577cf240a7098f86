#pragma once

// Where one stack column lay at the last placement pass, so that readers need
// not recompute the column. Made whole by the layout engine, never edited.

#include "KestruneRules/Geometry/Geometry.hpp"

#include <vector>

namespace kestrune {

struct StackFrame {
    Rect box;
    /// Through which the members are seen; its height is the column's cross extent.
    Rect viewport;
    double offset = 0;
    double content = 0;
    /// Per member, in strip order, relative to the column's top.
    std::vector<double> tops;
    std::vector<double> heights;
    std::vector<Rect> visible;
    bool hosted = false;

    friend bool operator==(const StackFrame&, const StackFrame&) = default;
};

}  // namespace kestrune
