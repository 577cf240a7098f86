/*
 * Builds the frame of a stack column at scroll offset zero, taking over the heights and visible
 * rectangles.
 */
#include "Kestrune/LayoutEngine/StackFrameRecord.hpp"

#include "KestruneRules/Stack/StackLayout.hpp"

#include <utility>

namespace kestrune {

StackFrame recordedStackFrame(const Rect& column, std::vector<double> heights, double gap,
                              std::vector<Rect> visible) {
    StackFrame frame;
    frame.box = column;
    frame.viewport = column;
    frame.offset = 0;
    frame.tops = StackLayout::tops(heights, gap);
    // Read before the heights are moved out below; an empty column has no last member, so its
    // content is 0.
    frame.content = heights.empty() ? 0 : frame.tops.back() + heights.back();
    frame.heights = std::move(heights);
    frame.visible = std::move(visible);
    frame.hosted = false;
    return frame;
}

}  // namespace kestrune
