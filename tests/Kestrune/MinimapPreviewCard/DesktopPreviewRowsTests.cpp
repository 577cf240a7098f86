/*
 * Checks how the preview card's window rows are grouped, sized and drawn, and what they report.
 * Grouping and lengths are read straight from a DesktopPreviewRows value, while looks and pointer
 * handling go through RowsScene, which hosts the built rows and records their callbacks as text.
 * Node IDs start with the "rows" prefix given to build, followed by a row's position or a window's
 * ID.
 */
#include "Kestrune/MinimapPreviewCard/DesktopPreviewRows.hpp"
#include "Kestrune/Views/UX.hpp"
#include "Kestrune/Views/ViewHost.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune::desktop_preview_rows_tests {

MinimapPreviewWindow window(WindowNumber id, double width, std::optional<std::int64_t> lane = std::nullopt,
                            bool focused = false) {
    MinimapPreviewWindow w;
    w.id = id;
    w.title = "Window " + std::to_string(id);
    w.appName = "App";
    w.width = width;
    w.height = 600;
    w.isFocused = focused;
    w.lane = lane;
    return w;
}

constexpr ViewColor accent{0, 0.48, 1, 1};

// The host keeps text by reference and its root closure captures this, so text is declared before
// host and a scene must stay where it was built. The clock is fixed at 0, so no time passes
// between events.
struct RowsScene {
    TextSystem text;
    ViewHost host{text, [] { return 0.0; }};
    ViewImageCache images;
    DesktopPreviewRows rows;
    std::vector<std::string> calls;

    explicit RowsScene(std::vector<MinimapPreviewWindow> windows, std::int64_t hidden = 0) {
        rows.windows = std::move(windows);
        rows.hiddenCount = hidden;
        rows.absoluteMin = 150;
        rows.onHover = [this](const MinimapPreviewWindow& w, bool in) {
            calls.push_back(std::to_string(w.id) + (in ? " in" : " out"));
        };
        rows.onTap = [this](const MinimapPreviewWindow& w) { calls.push_back(std::to_string(w.id) + " tap"); };
        host.setRoot([this] { return rows.build("rows", accent, 26, images); });
    }
    const ViewNode& node(const std::string& id) const {
        const PlacedNode* placed = host.find(id);
        EXPECT_NE(placed, nullptr) << id;
        return *placed->node;
    }
    Rect frame(const std::string& id) const { return host.find(id)->frame; }
};

// Rows come in ascending lane order, with the windows that have no lane last: lanes 2, 0 and none
// put window 2 first, then 1, then 3. Only rows that belong to a lane get the band.
TEST(DesktopPreviewRows, RowsByLaneWithABandBehindEachLaneRowOnly) {
    {
        RowsScene scene({window(1, 400), window(2, 400)});
        EXPECT_EQ(scene.rows.rows().size(), 1u);
        EXPECT_TRUE(scene.node("rows-row-0").backgrounds.empty()) << "one row: no band";
    }
    RowsScene scene({window(1, 400, 2), window(2, 400, 0), window(3, 400)});
    const auto rows = scene.rows.rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0].id, 2u);
    EXPECT_EQ(rows[1][0].id, 1u);
    EXPECT_EQ(rows[2][0].id, 3u);
    ViewShape band;
    band.kind = ShapeKind::roundedRect;
    band.cornerRadius = 8;
    band.fill = withOpacity(UX::white10, 0.5);
    EXPECT_EQ(scene.node("rows-row-0").backgrounds, std::vector<ViewShape>{band});
    EXPECT_EQ(scene.node("rows-row-1").backgrounds, std::vector<ViewShape>{band});
    EXPECT_TRUE(scene.node("rows-row-2").backgrounds.empty()) << "the windows without a lane";
    // A row of one 400-wide window is below the 560 limit, so it keeps its width.
    EXPECT_EQ(scene.frame("rows-window-2").size, (Size{400, 36}));
}

// Row widths shrink to 560 but are not stretched to it: 100 and 100 become 150 each, the floor,
// and not 280. For 1000, 500, 500 the factor 0.28 gives 280, 140, 140; the floor lifts the small
// ones to 150, and the new sum of 580 scales 280 to about 270.3, while the others would drop to
// 144.8 and are held at 150. The floor wins over the limit, so five equal windows take 750 in all.
TEST(DesktopPreviewRows, LengthsFitTheWidestRowTo560AboveTheMinimum) {
    const struct {
        const char* shows;
        std::vector<double> widths, lengths;
    } cases[] = {
        {"scaled to 560", {800, 400}, {560.0 * 2 / 3, 560.0 / 3}},
        {"lifted to the floor", {100, 100}, {150, 150}},
        {"scaled, lifted, scaled again", {1000, 500, 500}, {560.0 * 280 / 580, 150, 150}},
        {"five equal: the minimum whatever the width", {2000, 2000, 2000, 2000, 2000}, {150, 150, 150, 150, 150}},
        {"five equal and small", {10, 10, 10, 10, 10}, {150, 150, 150, 150, 150}},
    };
    for (const auto& c : cases) {
        DesktopPreviewRows rows;
        rows.absoluteMin = 150;
        for (std::size_t i = 0; i < c.widths.size(); ++i) rows.windows.push_back(window(WindowNumber(i + 1), c.widths[i]));
        const auto lengths = rows.lengths();
        ASSERT_EQ(lengths.size(), 1u) << c.shows;
        ASSERT_EQ(lengths[0].size(), c.lengths.size()) << c.shows;
        for (std::size_t i = 0; i < c.lengths.size(); ++i) EXPECT_NEAR(lengths[0][i], c.lengths[i], 1e-9) << c.shows;
    }
}

TEST(DesktopPreviewRows, TheHiddenCountFollowsTheLastRowOnly) {
    // The default hidden count of zero adds no node at all, rather than a "+0".
    EXPECT_EQ(RowsScene({window(1, 400, 0), window(2, 400)}).host.find("rows-hidden"), nullptr);
    RowsScene scene({window(1, 400, 0), window(2, 400)}, 4);
    const PlacedNode* lastRow = scene.host.find("rows-row-1");
    ASSERT_NE(lastRow, nullptr);
    // The last row holds one window here, so the count must be its second and final child, after
    // the card.
    ASSERT_EQ(lastRow->children.size(), 2u);
    const ViewNode& count = *lastRow->children.back().node;
    EXPECT_EQ(count.id, "rows-hidden");
    ASSERT_TRUE(count.text);
    TextRun run;
    run.text = "+4";
    run.size = 10;
    run.weight = FontWeight::semibold;
    run.design = TextDesign::rounded;
    EXPECT_EQ(count.text->runs, std::vector<TextRun>{run});
    EXPECT_EQ(count.foreground, UX::textTertiary);
    EXPECT_EQ(count.padding, (EdgeInsets{0, 5, 0, 5}));
}

TEST(DesktopPreviewRows, TheFocusedCardIsSelectedAndCardsReportHoverMovesAndClicks) {
    RowsScene scene({window(1, 400, std::nullopt, true), window(2, 400)});
    const ViewNode& focused = scene.node("rows-window-1-card");
    ASSERT_GE(focused.backgrounds.size(), 1u);
    EXPECT_EQ(focused.backgrounds[0].fill, withOpacity(accent, 0.92)) << "style selected";
    EXPECT_EQ(scene.node("rows-window-2-card").backgrounds.size(), 1u) << "style rest";
    EXPECT_EQ(focused.clipShape->cornerRadii, (std::array<double, 4>{8, 8, 8, 8}));

    const Rect one = scene.frame("rows-window-1");
    const Rect two = scene.frame("rows-window-2");
    // Only what the moves below cause is counted. Two moves inside the first card and one onto the
    // second give at least "1 in" twice, "1 out" once and "2 in" last.
    scene.calls.clear();
    const double y = one.midY();
    scene.host.handle({PanelPointerEvent::Kind::moved, {one.minX() + 10, y}});
    scene.host.handle({PanelPointerEvent::Kind::moved, {one.minX() + 40, y}});
    scene.host.handle({PanelPointerEvent::Kind::moved, {two.minX() + 10, y}});
    ASSERT_GE(scene.calls.size(), 4u);
    EXPECT_EQ(std::count(scene.calls.begin(), scene.calls.end(), "1 out"), 1);
    EXPECT_GE(std::count(scene.calls.begin(), scene.calls.end(), "1 in"), 2) << "a move inside reports again";
    EXPECT_EQ(scene.calls.back(), "2 in");

    // A click is a press and a release at the same point. Only the "2 tap" entries are counted, so
    // hover calls made by the same events do not matter.
    scene.calls.clear();
    scene.host.handle({PanelPointerEvent::Kind::leftDown, {two.minX() + 10, y}});
    scene.host.handle({PanelPointerEvent::Kind::leftUp, {two.minX() + 10, y}});
    EXPECT_EQ(std::count(scene.calls.begin(), scene.calls.end(), "2 tap"), 1);
}

}  // namespace kestrune::desktop_preview_rows_tests
