/*
 * Checks how MinimapView folds the preferences reported by its laid-out parts into view.state
 * through preferencesChanged. The reports are either built by hand, as a ViewPreferences map from
 * a key to numbered values, or gathered by laying out a small node tree with ViewLayout. Three
 * kinds of merge are covered: the largest finite width, a map merged entry by entry, and an
 * optional that holds a value only while something reports it. The returned bool must be true when
 * a merged value changed and false when the same reports come again.
 */
#include "Kestrune/MinimapView/MinimapView.hpp"
#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewLayout.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kestrune {
namespace {

constexpr double unmeasured = std::numeric_limits<double>::quiet_NaN();
constexpr double unbounded = std::numeric_limits<double>::infinity();

/// Widths reported under one key, one writer after another.
ViewPreferences reportedWidths(const char* key, const std::vector<double>& reported) {
    ViewPreferences out;
    // Each writer has its own index as the inner key, so equal widths stay separate entries. With
    // no reports the loop never touches out[key], and the key is absent rather than present with
    // nothing under it.
    for (std::size_t i = 0; i < reported.size(); ++i) out[key][static_cast<std::int64_t>(i)] = Rect{0, 0, reported[i], 10};
    return out;
}

TEST(MinimapPreferenceKeys, WidthsTakeTheLargestFiniteReportAndNothingReportedIsNothing) {
    struct Case {
        std::vector<double> reported;
        double merged;
    };
    // A NaN or infinite width counts as no report: {infinity, 300} gives 300, not infinity. Having
    // 300 and 576 in both orders shows that the larger one wins, not the later one.
    const std::vector<Case> cases{{{300, 576}, 576}, {{576, 300}, 576}, {{576, unmeasured}, 576}, {{unmeasured, 300}, 300},
                                  {{unbounded, 300}, 300}, {{300, -unbounded}, 300}, {{0}, 0},          {{}, 0}};
    struct Key {
        const char* name;
        double MinimapView::State::*field;
    };
    for (const Key& key : {Key{MinimapView::panelWidthKey, &MinimapView::State::panelWidth},
                           Key{MinimapView::headerWidthKey, &MinimapView::State::headerWidth},
                           Key{MinimapView::pillsContentWidthKey, &MinimapView::State::pillsContentWidth},
                           Key{MinimapView::iconTimelineWidthKey, &MinimapView::State::iconTimelineWidth}})
        for (const Case& c : cases) {
            // The timeline row reads its own width only while it is drawn.
            if (c.reported.empty() && key.field == &MinimapView::State::iconTimelineWidth) continue;
            MinimapModel model;
            MinimapView view(model);
            // No case expects 42, so the cases that end at 0 pass only if the field is really
            // written.
            view.state.*key.field = 42;
            view.preferencesChanged(reportedWidths(key.name, c.reported), false);
            EXPECT_EQ(view.state.*key.field, c.merged) << key.name << " from " << c.reported.size() << " writers";
        }
}

TEST(MinimapPreferenceKeys, MapsMergeKeyByKeyTheLaterWriterWinningAndAnUnmeasuredPartAddsNothing) {
    TextSystem text;
    const auto measured = [](double x, std::optional<MinimapHeaderPart> part) {
        ViewNode node;
        node.kind = ViewNode::Kind::box;
        node.fixedWidth = 20;
        node.fixedHeight = 10;
        node.placedAt = Rect{x, 0, 20, 10};
        MinimapView::measureHeaderPart(node, part);
        return node;
    };
    ViewNode root;
    root.kind = ViewNode::Kind::zstack;
    root.alignment = ViewNode::Alignment::topLeading;
    root.fixedWidth = 200;
    root.fixedHeight = 10;
    // The title is reported at x 0 and again at x 80, so the merged map must hold the one at 80.
    // The child at x 120 has no part and must leave no entry.
    root.children = {measured(0, MinimapHeaderPart::title), measured(40, MinimapHeaderPart::floating),
                     measured(80, MinimapHeaderPart::title), measured(120, std::nullopt)};
    EXPECT_FALSE(root.children[3].publishesBounds) << "no part: the node is left as it is";
    const ViewPreferences reports = ViewLayout::preferences(ViewLayout::layout(root, 200, text));

    MinimapModel model;
    MinimapView view(model);
    EXPECT_TRUE(view.preferencesChanged(reports, false));
    EXPECT_EQ(view.state.headerFrames, (std::map<MinimapHeaderPart, Rect>{{MinimapHeaderPart::title, {80, 0, 20, 10}},
                                                                          {MinimapHeaderPart::floating, {40, 0, 20, 10}}}));
    EXPECT_FALSE(view.preferencesChanged(reports, false)) << "the same merged values report no change";
    // No reports at all empties the map filled above, which counts as a change, so frames of parts
    // that are gone do not linger.
    EXPECT_TRUE(view.preferencesChanged({}, false));
    EXPECT_TRUE(view.state.headerFrames.empty());
    EXPECT_TRUE(view.state.desktopPillFrames.empty());
    EXPECT_TRUE(view.state.dragTargetFrames.empty());
}

TEST(MinimapPreferenceKeys, OptionalsKeepTheLastPresentValueAndBecomeNoneWithoutAWriter) {
    MinimapModel model;
    MinimapView view(model);
    ViewPreferences reports;
    reports[MinimapView::desktopPillViewportKey] = {{0, Rect{12, 10, 288, 14}}};
    reports[MinimapView::scratchpadPillBounds] = {{0, Rect{400, 10, 20, 14}}};
    EXPECT_TRUE(view.preferencesChanged(reports, false));
    EXPECT_EQ(view.state.desktopPillViewport, std::optional<Rect>(Rect{12, 10, 288, 14}));
    EXPECT_EQ(view.state.scratchpadPillFrame, std::optional<Rect>(Rect{400, 10, 20, 14}));
    EXPECT_FALSE(view.preferencesChanged(reports, false));

    // The pill row and the scratchpad pill gone, no other writer left.
    reports.erase(MinimapView::desktopPillViewportKey);
    // The keys are erased, not set to an empty rectangle: a missing key is what turns the optional
    // back into none.
    reports.erase(MinimapView::scratchpadPillBounds);
    EXPECT_TRUE(view.preferencesChanged(reports, false));
    EXPECT_FALSE(view.state.desktopPillViewport);
    EXPECT_FALSE(view.state.scratchpadPillFrame);
}

}  // namespace
}  // namespace kestrune
