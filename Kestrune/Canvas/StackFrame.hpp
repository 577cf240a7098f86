#pragma once

// The geometry of one stack column as the last placement pass laid it out.

#include "KestruneRules/Geometry/Geometry.hpp"

#include <vector>

namespace kestrune {

struct StackFrame {
    Rect box;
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
