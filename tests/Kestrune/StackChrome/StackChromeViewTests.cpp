/*
 * Checks the card and scrollbar views without windows: the node trees that body returns, the
 * scroll requests that mouse and wheel input produce, and two rendered pictures. BarScene ties a
 * ScrollbarView to one overflowing stack item and records the offsets and distances it sends
 * through its callbacks. Nothing applies those requests to the item, so its offset stays as it was
 * set until a test changes it. The view needs both its panel rectangle and its item, because
 * global positions are turned into view positions by means of the panel.
 */
#include "Kestrune/StackChrome/CardView.hpp"
#include "Kestrune/StackChrome/ScrollbarView.hpp"
#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/UX.hpp"
#include "Kestrune/Views/ViewLayout.hpp"
#include "Kestrune/Views/ViewRenderer.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "tests/Kestrune/StackChrome/StackChromeItems.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace kestrune {
namespace {

// Looks at direct children only and returns null when none has the id. The pointer leads into the
// given node, which has to outlive it.
const ViewNode* child(const ViewNode& node, const std::string& id) {
    for (const ViewNode& one : node.children)
        if (one.id == id) return &one;
    return nullptr;
}

TEST(StackChromeViews, TheCardRimIsOneHairlineInDarkAndTwoInLight) {
    CardView view;
    // The card begins 30 points left of the view and ends at x = 370, the view's right edge. This
    // shows a card cut on one side: the material keeps its full rectangle while the edge layer is
    // limited to the view.
    view.setCard(Rect{-30, 0, 400, 300});
    struct Case {
        bool dark;
        std::optional<double> scale;
        // One device pixel in points: 1 / 2 = 0.5 and 1 / 1 = 1. An unknown scale is treated as 2.
        double hair;
        ViewColor outer;
        bool inner;
    };
    for (const Case& c : {Case{true, 2.0, 0.5, {1, 1, 1, 0.14}, false}, Case{false, 2.0, 0.5, {1, 1, 1, 0.70}, true},
                          Case{false, 1.0, 1.0, {1, 1, 1, 0.70}, true}, Case{true, std::nullopt, 0.5, {1, 1, 1, 0.14}, false}}) {
        SCOPED_TRACE(c.dark ? "dark" : "light");
        const ViewNode root = view.body(Size{370, 300}, c.dark, c.scale);
        const ViewNode* material = child(root, "material");
        ASSERT_TRUE(material);
        EXPECT_EQ(material->placedAt, Rect(-30, 0, 400, 300));
        EXPECT_EQ(material->backgrounds.at(0).cornerRadius, 20);
        EXPECT_EQ(material->backgrounds.at(0).fill, UX::underWindowBackgroundFill(c.dark));
        const ViewNode* edge = child(root, "edge");
        ASSERT_TRUE(edge);
        EXPECT_EQ(edge->placedAt, Rect(0, 0, 370, 300)) << "the rim fills the view";
        const ViewNode* rim = child(*edge, "rim");
        ASSERT_TRUE(rim);
        // Stroked inside its frame: the path is the card inset by hair / 2, radius 20 − hair / 2.
        EXPECT_EQ(rim->placedAt, view.card);
        EXPECT_EQ(rim->overlays.at(0).strokeWidth, c.hair);
        EXPECT_EQ(rim->overlays.at(0).cornerRadius, 20);
        EXPECT_EQ(rim->overlays.at(0).stroke, c.outer);
        const ViewNode* inner = child(*edge, "inner-rim");
        // The absence is checked as well, since a dark card must not have a second rim.
        ASSERT_EQ(inner != nullptr, c.inner);
        if (inner) {
            // The path: inset by 1.5 × hair, radius 20 − 1.5 × hair.
            EXPECT_EQ(inner->placedAt, view.card.insetBy(c.hair, c.hair));
            EXPECT_EQ(inner->overlays.at(0).cornerRadius, 20 - c.hair);
            EXPECT_EQ(inner->overlays.at(0).stroke, ViewColor(0, 0, 0, 0.08));
        }
    }
}

struct BarScene {
    BarScene() {
        item = overflowingStackItem("s", "A", Rect{100, 40, 500, 900}, Rect{0, 0, 1600, 1000}, 100);
        // Whole points, so that a press converted into the view lands exactly on an edge.
        item.thumb = Rect{item.track->minX(), item.track->minY() + 100, item.track->width(), 200};
        view->panel = item.gutter;
        view->item = item;
        // The callbacks keep a plain pointer to this scene, so it must stay where it was built for
        // as long as the view is used.
        view->onScrollTo = [this](double offset) { scrolledTo.push_back(offset); };
        view->onScrollBy = [this](double distance) { scrolledBy.push_back(distance); };
    }
    /// A mouse event at global y `y` inside the panel (bottom-left window coordinates).
    ScrollbarView::MouseEvent at(double y, bool underlying = true) const {
        // Window coordinates grow upwards and global ones downwards, so y is measured back from
        // the gutter's bottom: the gutter's top edge becomes its full height.
        const Point window{item.gutter.width() / 2, item.gutter.maxY() - y};
        if (!underlying) return {window, std::nullopt};
        return {window, Point{item.gutter.midX(), y}};
    }
    StackBackdropItem item;
    std::shared_ptr<ScrollbarView> view = std::make_shared<ScrollbarView>();
    std::vector<double> scrolledTo;
    std::vector<double> scrolledBy;
};

TEST(StackChromeViews, TheScrollbarDrawsItsGrooveAndThumbInItsSlot) {
    BarScene s;
    // The item holds global rectangles, while the view draws from its own corner, so the gutter's
    // origin is taken off.
    const Rect track = s.item.track->offsetBy(-s.item.gutter.minX(), -s.item.gutter.minY());
    for (const bool dark : {false, true}) {
        for (const bool wide : {false, true}) {
            SCOPED_TRACE(std::string(dark ? "dark" : "light") + (wide ? " wide" : " narrow"));
            s.view->hovering = wide;
            const ViewNode root = s.view->body(dark, 0);
            const ViewNode* groove = child(root, "groove");
            ASSERT_TRUE(groove);
            const double width = wide ? 12 : 8;
            // Both widths share the track's right edge, so the bar grows to the left by 4 points
            // when it widens.
            EXPECT_EQ(groove->placedAt, Rect(track.maxX() - width, track.minY(), width, track.height()));
            EXPECT_EQ(groove->backgrounds.at(0).cornerRadius, 2);
            EXPECT_EQ(groove->backgrounds.at(0).fill, UX::labelColor(dark, dark ? 0.18 : 0.24));
            const ViewNode* thumb = child(root, "thumb");
            ASSERT_TRUE(thumb);
            EXPECT_EQ(thumb->placedAt, Rect(track.maxX() - width, s.item.thumb->minY() - s.item.gutter.minY(), width,
                                            s.item.thumb->height()));
            EXPECT_EQ(thumb->backgrounds.at(0).fill, UX::labelColor(dark, 0.55));
            ASSERT_EQ(thumb->overlays.size(), dark ? 1u : 0u);
            if (dark) {
                // Inside the edge: inset 0.5, radius 2.
                EXPECT_EQ(thumb->overlays[0].strokeWidth, 1);
                EXPECT_EQ(thumb->overlays[0].cornerRadius - 0.5, 2);
                EXPECT_EQ(thumb->overlays[0].stroke, ViewColor(1, 1, 1, 0.5));
            }
        }
    }
    s.view->hovering = false;
    s.view->announcedUntil = 10;
    // Hovering is off, so the announcement alone decides. Its end time is exclusive: 9.9 is still
    // wide and 10 is not.
    EXPECT_TRUE(s.view->isWide(9.9));
    EXPECT_FALSE(s.view->isWide(10));
    s.view->item->track.reset();
    EXPECT_TRUE(s.view->body(true, 0).children.empty()) << "no track, nothing drawn";
    s.view->item.reset();
    EXPECT_TRUE(s.view->body(true, 0).children.empty());
}

TEST(StackChromeViews, APressOnTheThumbsEdgesDragsAndOneOffThemPages) {
    BarScene s;
    const Rect thumb = *s.item.thumb;
    s.view->mouseDown(s.at(thumb.minY()));
    ASSERT_TRUE(s.view->drag);
    // The drag remembers the offset at the press, the y of the press and the thumb's length. Here
    // the press is on the top edge, so the second value is also the thumb's top.
    EXPECT_EQ(*s.view->drag, (ScrollbarView::Drag{100, thumb.minY(), thumb.height()}));
    s.view->mouseUp(s.at(thumb.minY()));
    EXPECT_FALSE(s.view->drag);
    EXPECT_EQ(s.scrolledTo, std::vector<double>{100}) << "a release that never moved sends the grabbed offset";

    s.scrolledTo.clear();
    s.view->mouseDown(s.at(thumb.maxY()));
    EXPECT_TRUE(s.view->drag);
    EXPECT_TRUE(s.scrolledTo.empty());
    // Cleared by hand because a release would send an offset and spoil the list checked next.
    s.view->drag.reset();

    // The tops are 0, 300 and 600 and the offset 100.
    s.view->mouseDown(s.at(thumb.minY() - 1));
    s.view->mouseDown(s.at(thumb.maxY() + 1));
    // The press above goes to the nearest top before 100, which is 0, and the one below to the
    // next, which is 300. The second press also starts from 100, since the first request was
    // recorded and not applied.
    EXPECT_EQ(s.scrolledTo, (std::vector<double>{0, 300}));
    EXPECT_FALSE(s.view->drag);
}

TEST(StackChromeViews, ThumbDragsReachTheWholeRangeWhilePagesStopAtZeroOnASmallOverflow) {
    BarScene s;
    // The content is 612 high in a viewport of 600, so the overflow is exactly 12, the largest
    // that still pages to 0.
    s.item = overflowingStackItem("s", "A", Rect{100, 40, 500, 900}, Rect{0, 0, 1600, 1000}, 0, 612, 600);
    s.item.thumb = Rect{s.item.track->minX(), s.item.track->minY(), 8, 100};
    s.view->item = s.item;
    s.view->mouseDown(s.at(s.item.thumb->maxY() + 5));
    EXPECT_EQ(s.scrolledTo, std::vector<double>{0}) << "an overflow of 12 points or less pages to 0";

    s.scrolledTo.clear();
    s.view->mouseDown(s.at(s.item.thumb->minY() + 1));
    s.view->mouseDragged(s.at(s.item.thumb->minY() + 5000));
    s.view->mouseDragged(s.at(s.item.thumb->minY() - 5000));
    // Dragging far past both ends gives the limits 612 - 600 = 12 and 0, so the small overflow
    // stays reachable by the thumb even though paging ignores it.
    EXPECT_EQ(s.scrolledTo, (std::vector<double>{12, 0})) << "clamped to 0 … content − viewport";

    // A track no taller than the thumb leaves the offset alone.
    s.scrolledTo.clear();
    // The drag from the press above is still held. A thumb as long as the track leaves no distance
    // to travel, so there is no ratio by which to turn points into an offset.
    s.view->drag->thumbLength = s.item.track->height();
    s.view->mouseDragged(s.at(s.item.thumb->minY() + 50));
    EXPECT_TRUE(s.scrolledTo.empty());
}

TEST(StackChromeViews, InputWithoutItsUnderlyingEventThumbOrDeltaDoesNothing) {
    BarScene s;
    const Rect thumb = *s.item.thumb;
    // One press falls on the thumb and one below it, so neither a drag nor a page may start
    // without the underlying event's global point.
    s.view->mouseDown(s.at(thumb.minY() + 2, false));
    s.view->mouseDown(s.at(thumb.maxY() + 20, false));
    EXPECT_FALSE(s.view->drag);
    s.view->mouseDown(s.at(thumb.minY() + 2));
    s.view->mouseDragged(s.at(thumb.minY() + 40, false));
    EXPECT_TRUE(s.scrolledTo.empty());
    s.view->drag.reset();
    // Only the view's copy of the item loses its thumb; the rectangle used to aim the press was
    // saved before.
    s.view->item->thumb.reset();
    s.view->mouseDown(s.at(thumb.maxY() + 20));
    EXPECT_TRUE(s.scrolledTo.empty());

    struct Wheel {
        double delta;
        bool precise;
        std::vector<double> sent;
    };
    // A wheel step in lines counts 16 points and a precise delta is taken as it is; both change
    // sign. A zero delta sends no request at all, not a request for 0.
    for (const Wheel& w : {Wheel{1, false, {-16}}, Wheel{-2.5, true, {2.5}}, Wheel{0, false, {}}, Wheel{0, true, {}}}) {
        s.scrolledBy.clear();
        const std::int64_t activity = s.view->activity;
        s.view->scrollWheel(PanelScrollEvent{Point{}, 0, w.delta, w.precise});
        EXPECT_EQ(s.scrolledBy, w.sent) << w.delta << (w.precise ? " precise" : " lines");
        EXPECT_EQ(s.view->activity, activity) << "the wheel does not wake";
    }
    EXPECT_TRUE(ScrollbarView::acceptsFirstMouse);
}

void expectLikeChromeGolden(const ViewSurface& surface, const std::string& name) {
    kestrune::expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/StackChrome/golden" / name);
}

TEST(StackChromeViews, TheLightCardAndTheDarkWideScrollbarLookAsTheirPictures) {
    const TextSystem text;
    CardView card;
    card.setCard(Rect{0, 0, 120, 90});
    const Size cardSize{120, 90};
    // The surface and the card's body get the same scale of 2, so the 0.5 point rim covers one
    // whole pixel in the picture.
    ViewSurface cardSurface(cardSize, 2);
    ViewRenderer::render(cardSurface, ViewLayout::place(card.body(cardSize, false, 2.0), Rect{Point{}, cardSize}, text),
                         text);
    expectLikeChromeGolden(cardSurface, "stack-card-light@2x.png");

    BarScene s;
    s.item = overflowingStackItem("s", "A", Rect{100, 40, 200, 160}, Rect{0, 0, 1600, 1000}, 300);
    // The panel has to be replaced together with the item, or the new track would be measured from
    // the old gutter's corner. The thumb is the item's own this time, not the one set by the
    // scene.
    s.view->panel = s.item.gutter;
    s.view->item = s.item;
    s.view->hovering = true;
    ViewSurface barSurface(s.item.gutter.size, 2);
    ViewRenderer::render(barSurface,
                         ViewLayout::place(s.view->body(true, 0), Rect{Point{}, s.item.gutter.size}, text), text);
    expectLikeChromeGolden(barSurface, "stack-scrollbar-dark-wide@2x.png");
}

}  // namespace
}  // namespace kestrune
