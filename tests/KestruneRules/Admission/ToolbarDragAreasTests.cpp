/*
 * Checks which parts of a toolbar are left over as drag areas once its contents are taken out. The
 * basic sweep walks an area from left to right and returns full-height slices between the excluded
 * columns. The padding tests apply the same kind of cut to a wrapper element, beside, above and
 * below its children. The last test covers the two predicates that tell layout wrappers and
 * backdrops from other elements by role, actions, attributes, children and frame.
 */
#include "KestruneRules/Admission/ToolbarDragAreas.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolbar_drag_areas_tests {

using namespace kestrune;
using Rects = std::vector<Rect>;

// Starts at the origin and is 100 wide, so the expected slices can be read straight off the
// excluded x ranges.
const Rect kToolbar{0, 0, 100, 40};

TEST(ToolbarDragAreas, BackgroundSweep) {
    struct Row {
        const char* what;
        Rect area;
        Rects excluding;
        Rects expected;
    };
    // The overlapping row shows the sweep: sorted, the ranges are 20..50 and 40..60. The slice
    // 0..20 comes out and the cursor moves to 50; the next range starts before that, so no slice
    // is made and the cursor goes to 60, leaving 60..100. The input is given unsorted there, so
    // the sweep cannot rely on the caller's order.
    const Row rows[] = {
        {"nothing overlaps", kToolbar, {Rect{200, 0, 10, 10}}, {kToolbar}},
        {"touching is not overlapping", kToolbar, {Rect{100, 0, 10, 40}}, {kToolbar}},
        {"one rectangle covers the whole x range", kToolbar, {Rect{-5, 10, 110, 5}}, {}},
        {"a slice each side; vertical extent ignored", kToolbar, {Rect{30, 35, 20, 100}},
         {Rect{0, 0, 30, 40}, Rect{50, 0, 50, 40}}},
        {"overlapping x ranges leave no slice between", kToolbar, {Rect{40, 0, 20, 10}, Rect{20, 0, 30, 10}},
         {Rect{0, 0, 20, 40}, Rect{60, 0, 40, 40}}},
        {"a rectangle inside another never moves the cursor back", kToolbar,
         {Rect{10, 0, 60, 10}, Rect{20, 0, 5, 10}}, {Rect{0, 0, 10, 40}, Rect{70, 0, 30, 40}}},
        {"starting left of the area only moves the cursor", kToolbar, {Rect{-20, 0, 30, 10}}, {Rect{10, 0, 90, 40}}},
        {"gaps between sorted rectangles", kToolbar, {Rect{70, 0, 10, 10}, Rect{10, 0, 10, 10}},
         {Rect{0, 0, 10, 40}, Rect{20, 0, 50, 40}, Rect{80, 0, 20, 40}}},
        {"null area", Rect::null(), {}, {}},
        {"empty area", Rect{0, 0, 0, 40}, {}, {}},
    };
    for (const auto& r : rows) {
        // The rows share one expectation, so this label is what tells a failing row from the
        // others.
        SCOPED_TRACE(r.what);
        EXPECT_EQ(ToolbarDragAreas::background(r.area, r.excluding), r.expected);
    }
}

TEST(ToolbarDragAreas, WrapperPadding) {
    // Outside the toolbar: nothing.
    EXPECT_TRUE(ToolbarDragAreas::wrapperPadding(Rect{0, 100, 50, 20}, Rects{}, kToolbar, Rects{}).empty());

    // Children filling the wrapper's height: only the gaps beside them.
    const Rect wrapper{10, 0, 60, 40};
    // The wrapper spans 10..70 and the children take 20..30 and 40..50, which leaves 10..20,
    // 30..40 and 50..70. No height remains above or below, so no bands are added.
    EXPECT_EQ(ToolbarDragAreas::wrapperPadding(wrapper, Rects{Rect{20, 0, 10, 40}, Rect{40, 0, 10, 40}}, kToolbar,
                                               Rects{}),
              (Rects{Rect{10, 0, 10, 40}, Rect{30, 0, 10, 40}, Rect{50, 0, 20, 40}}));

    // No visible children: only the first background.
    EXPECT_EQ(ToolbarDragAreas::wrapperPadding(wrapper, Rects{Rect{500, 0, 10, 10}}, kToolbar, Rects{}),
              (Rects{wrapper}));

    // Shorter children leave bands above and below, cut by an obstacle's column.
    const Rects children{Rect{20, 10, 10, 20}};
    // The obstacle covers only y 5..10 but removes its x range 60..65 from the lower band at y
    // 30..40 too.
    const Rects obstacles{Rect{60, 5, 5, 5}};
    // The pieces may overlap: the slice at x 10..20 runs the full height, and the band above
    // covers its top again. The result is therefore a list of usable areas and not a partition,
    // and adding up their sizes would count some parts twice.
    EXPECT_EQ(ToolbarDragAreas::wrapperPadding(wrapper, children, kToolbar, obstacles),
              (Rects{Rect{10, 0, 10, 40}, Rect{30, 0, 30, 40}, Rect{65, 0, 5, 40},    // beside
                     Rect{10, 0, 50, 10}, Rect{65, 0, 5, 10},                         // above
                     Rect{10, 30, 50, 10}, Rect{65, 30, 5, 10}}));                    // below
}

TEST(ToolbarDragAreas, LayoutWrapperAndBackdrop) {
    using Strings = std::vector<std::string>;
    const Strings plain{"AXRole", "AXFrame"};
    const Strings noActions;
    const Rects oneChild{Rect{0, 0, 10, 10}}, noChildren;
    using S = std::span<const std::string>;
    using R = std::span<const Rect>;
    // The baseline that passes. Most of the later cases change one input of it, so a failure
    // points at a single condition.
    EXPECT_TRUE(ToolbarDragAreas::isLayoutWrapper("AXGroup", S(noActions), S(plain), R(oneChild)));
    // The showMenu action does not rule a wrapper out, while AXPress below does. An empty
    // attribute list is fine as well. The temporary vector lives until the call has returned, so
    // the span over it stays valid.
    EXPECT_TRUE(ToolbarDragAreas::isLayoutWrapper("AXGroup", S(Strings{"showMenu"}), S(noActions), R(oneChild)));
    EXPECT_FALSE(ToolbarDragAreas::isLayoutWrapper("AXGroup", S(Strings{"AXPress"}), S(plain), R(oneChild)));
    // One attribute beyond the plain ones, here AXValue, is enough to disqualify the element.
    EXPECT_FALSE(ToolbarDragAreas::isLayoutWrapper("AXGroup", S(noActions), S(Strings{"AXRole", "AXValue"}),
                                                   R(oneChild)));
    EXPECT_FALSE(ToolbarDragAreas::isLayoutWrapper("AXGroup", S(noActions), S(plain), R(noChildren)));
    EXPECT_FALSE(ToolbarDragAreas::isLayoutWrapper("AXButton", S(noActions), S(plain), R(oneChild)));
    // An absent value is not the same as an empty one: an empty action list passes above, but an
    // absent role, action list, attribute list or child list yields false.
    EXPECT_FALSE(ToolbarDragAreas::isLayoutWrapper(std::nullopt, S(noActions), S(plain), R(oneChild)));
    EXPECT_FALSE(ToolbarDragAreas::isLayoutWrapper("AXGroup", std::nullopt, S(plain), R(oneChild)));
    EXPECT_FALSE(ToolbarDragAreas::isLayoutWrapper("AXGroup", S(noActions), std::nullopt, R(oneChild)));
    EXPECT_FALSE(ToolbarDragAreas::isLayoutWrapper("AXGroup", S(noActions), S(plain), std::nullopt));

    EXPECT_TRUE(ToolbarDragAreas::isBackdrop("AXGroup", Rect{0, 0, 100, 40}, kToolbar));
    // A backdrop may reach past the toolbar on any side; what counts is that it covers the whole
    // of it.
    EXPECT_TRUE(ToolbarDragAreas::isBackdrop("AXSplitGroup", Rect{-10, -10, 200, 400}, kToolbar));
    // Falling one unit short in width is already too little.
    EXPECT_FALSE(ToolbarDragAreas::isBackdrop("AXGroup", Rect{0, 0, 99, 40}, kToolbar));
    EXPECT_FALSE(ToolbarDragAreas::isBackdrop("AXButton", Rect{0, 0, 100, 40}, kToolbar));
}

}  // namespace toolbar_drag_areas_tests
