#pragma once

// The stack frame the layout engine records for a placed stack column.

#include "Kestrune/Canvas/StackFrame.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

#include <vector>

namespace kestrune {

/// `box` and `viewport` are the column, scrolled to the top; `tops` follow the
/// heights with `gap` between them; `content` ends at the last member.
StackFrame recordedStackFrame(const Rect& column, std::vector<double> heights, double gap,
                              std::vector<Rect> visible);

}  // namespace kestrune
