/*
 * Covers how stack chrome is drawn while the zoom overview is open. `placeForOverview` takes
 * items, an unfold amount, a camera and the visible area; it moves and scales hosted containers,
 * resizes a card's panel when a rule asks for it, and fades the scrollbar. `OverviewScene` starts
 * with one stack already hosted by a normal `update`, which the overview depends on, since it
 * skips a stack without a hosted card. The last test covers the step before this, where the driver
 * turns a board's stack columns into such items.
 */
#include "tests/Kestrune/StackChrome/StackChromeFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/ZoomOverview/ZoomOverviewDriver.hpp"
#include "KestruneRules/Stack/StackScrollbar.hpp"

namespace kestrune {
namespace {

using Counts = StackBackdropController::OverviewCounts;

// The area the camera draws into starts 25 points below the display's top, so a mix-up of visible
// area and display frame shows in y.
const Rect visibleA{0, 25, 1600, 975};

struct OverviewScene {
    ChromeProgram p;
    StackBackdropItem item = ChromeProgram::itemOnA("s", 100);

    // Hosts the stack the normal way first; faults and switches set by a test come after this and
    // do not touch the set-up.
    OverviewScene() { p.update({item}, chromeDisplayA); }
    // Places the items for one overview frame and returns the counts, by default at half size
    // without a pan.
    Counts place(const std::vector<StackBackdropItem>& items, double unfold, ZoomOverview::Camera camera = {0.5, {}}) {
        return p.ask([&] { return p.chrome->placeForOverview(items, unfold, camera, visibleA); });
    }
    // A copy of the entry as it is now. Fetch it again after a placement, or `home` and `shown`
    // are the old values.
    StackBackdropController::Entry entry() { return p.entry("s"); }
    /// The item with its card `dw` wider and `dh` higher.
    StackBackdropItem grown(double dw, double dh) const {
        StackBackdropItem out = item;
        out.backdrop.size.width += dw;
        out.backdrop.size.height += dh;
        return out;
    }
    void mask(bool on) {
        p.now([&] { p.context->benchSwitches().set(BenchSwitch::zoomchromemask, on); });
    }
    void step(double points) {
        p.now([&] { p.context->benchTuning().zoomChromeStep = points; });
    }
};

TEST(StackChromeOverview, TheContainersScaleWithTheCameraAndTheScrollbarFadesAsTheBoardUnfolds) {
    OverviewScene s;
    const auto before = s.entry();
    ASSERT_TRUE(before.card && before.bar && before.scrollbar);
    // The pan differs in x and y and is not zero, so a dropped or swapped offset would fail the
    // checks.
    const ZoomOverview::Camera camera{0.5, {-40, 10}};
    EXPECT_EQ(s.place({s.item}, 0, camera), Counts{});

    const auto after = s.entry();
    const Point p = camera.draw(s.item.backdrop.origin, visibleA);
    const Rect home = after.card->home;
    // The container's transform is the inverse of the camera's: scale 0.5 becomes 1 / 0.5 = 2, and
    // the offset is home less drawn corner, times 2. A home at x 100 drawn at x 60 gives 2 * (100
    // - 60) = 80.
    EXPECT_EQ(s.p.container(after.card->space).transform,
              (AffineTransform{2, 0, 0, 2, 2 * (home.minX() - p.x), 2 * (home.minY() - p.y)}));
    EXPECT_EQ(after.card->translation, before.card->translation) << "the overview changes no translation";
    const Point q = camera.draw(s.item.gutter.origin, visibleA);
    const Rect barHome = after.bar->home;
    EXPECT_EQ(s.p.container(after.bar->space).transform,
              (AffineTransform{2, 0, 0, 2, 2 * (barHome.minX() - q.x), 2 * (barHome.minY() - q.y)}));
    // The clip is given where the bar is drawn, so unlike the transform it takes the camera's
    // scale directly: half the gutter's size at the drawn corner.
    EXPECT_EQ(s.p.container(after.bar->space).shape,
              std::optional<Rect>(Rect(q.x, q.y, 0.5 * s.item.gutter.width(), 0.5 * s.item.gutter.height())));
    EXPECT_TRUE(after.bar->shown);

    struct Fade {
        double unfold;
        double alpha;
    };
    // The resting alpha fades in step with the unfold: 0.65 * (1 - 0.5) = 0.325. Past 1 it stays
    // at 0 and does not turn negative.
    for (const Fade f : {Fade{0, 0.65}, Fade{0.5, 0.325}, Fade{1, 0}, Fade{2, 0}}) {
        s.place({s.item}, f.unfold);
        EXPECT_DOUBLE_EQ(s.entry().scrollbar->alpha(), f.alpha) << f.unfold;
    }
}

TEST(StackChromeOverview, APanelIsResizedOnlyWhenTheRuleAsks) {
    struct Case {
        const char* what;
        // With the mask on, a panel grows but does not shrink, and growth of up to half a point is
        // ignored.
        bool mask;
        // Without the mask, how far off a card's size may be before its panel is resized. At 20, a
        // difference of 10 is left alone and one of 20 is not; at 0, half a point is still let
        // through.
        double step;
        double dw, dh;
        int resizes;
    };
    const Case cases[] = {
        {"mask: smaller never", true, 0, -80, -200, 0},
        {"mask: half a point larger never", true, 0, 0.5, 0, 0},
        {"mask: larger by more", true, 0, 0.6, 0, 1},
        {"mask: larger one way, smaller the other", true, 0, -50, 30, 1},
        {"no mask, step 0: smaller by a point", false, 0, -1, 0, 1},
        {"no mask, step 0: exactly half a point never", false, 0, 0, -0.5, 0},
        {"no mask, step 20: off by 10 never", false, 20, 10, 0, 0},
        {"no mask, step 20: off by 20", false, 20, 0, -20, 1},
        {"no mask, a step that is not finite counts as 0", false, std::numeric_limits<double>::infinity(), -1, 0, 1},
    };
    for (const Case& c : cases) {
        // A new scene for each case, because a resize changes the home that later sizes are
        // compared with.
        OverviewScene s;
        s.mask(c.mask);
        s.step(c.step);
        const StackBackdropItem item = s.grown(c.dw, c.dh);
        // Read before placing: it is both the size that must survive and the base for the masked
        // maximum.
        const Rect home = s.entry().card->home;
        const Counts first = s.place({item}, 1);
        EXPECT_EQ(first.resizes, c.resizes) << c.what;
        const Rect after = s.entry().card->home;
        if (c.resizes) {
            // Masked, each side takes the larger of item and home. For -50 and +30 the width stays
            // at home's and the height grows by 30. Unmasked, the panel takes the item's size as
            // it is.
            const Size wanted = c.mask ? Size{std::max(item.backdrop.width(), home.width()),
                                              std::max(item.backdrop.height(), home.height())}
                                       : item.backdrop.size;
            EXPECT_EQ(after.size, wanted) << c.what;
            EXPECT_EQ(s.p.ask([panel = s.entry().backdrop] { return panel->frame(); }), after) << c.what;
        } else {
            EXPECT_EQ(after, home) << c.what;
        }
        // The new home must have been stored, or the same items would resize the panel again on
        // each overview frame.
        EXPECT_EQ(s.place({item}, 1).resizes, 0) << c.what << ": the same items again";
    }
}

TEST(StackChromeOverview, AStackWithoutAHostedCardIsSkippedScrollbarIncluded) {
    ChromeProgram p;
    // Set before the update, so the stack is placed by frame and has no hosted card.
    p.now([&] { p.context->chromeHostingRefused = true; });
    const StackBackdropItem item = ChromeProgram::itemOnA("s", 100);
    p.update({item}, chromeDisplayA);
    const Rect card = p.ask([panel = p.entry("s").backdrop] { return panel->frame(); });
    // Moved 300 points, so that a placement by mistake would show in both the stored item and the
    // frame.
    StackBackdropItem moved = item.offsetBy(300, 0);
    const Counts counts = p.ask([&] { return p.chrome->placeForOverview({moved, ChromeProgram::itemOnA("t", 900)}, 0,
                                                                      {0.5, {}}, visibleA); });
    EXPECT_EQ(counts, Counts{});
    EXPECT_EQ(p.entry("s").item, item) << "not even its item is taken";
    // `t` was not in the update, and the overview makes no entry for a stack it does not know.
    EXPECT_FALSE(p.ask([&] { return p.chrome->entries.count(StackID("t")) > 0; }));
    EXPECT_EQ(p.ask([panel = p.entry("s").backdrop] { return panel->frame(); }), card);
}

TEST(StackChromeOverview, WithoutATrackAShownBarIsHiddenAndAHiddenOneStaysHidden) {
    OverviewScene s;
    StackBackdropItem bare = s.grown(0, 0);
    bare.track.reset();
    bare.thumb.reset();
    // Far more than the half point tolerance, yet no resize may follow, since without a track the
    // bar is not placed at all.
    bare.gutter.size.width += 40;
    const SpaceId bar = s.entry().bar->space;
    EXPECT_EQ(s.place({bare}, 0).resizes, 0) << "no resize for the bar";
    EXPECT_FALSE(s.entry().bar->shown);
    EXPECT_FALSE(s.p.container(bar).shown);
    const Rect barFrame = s.p.ask([panel = s.entry().scrollbar] { return panel->frame(); });
    // The second pass meets a bar that is already hidden; it must not bring it back or move its
    // frame.
    s.place({bare}, 0);
    EXPECT_FALSE(s.p.container(bar).shown);
    EXPECT_FALSE(s.entry().bar->shown);
    EXPECT_EQ(s.p.ask([panel = s.entry().scrollbar] { return panel->frame(); }), barFrame);
}

TEST(StackChromeOverview, AScrollbarIsHostedOnDemandFrozenUnlessHostingWasRefused) {
    // A stack that did not overflow has no scrollbar until the overview's item has a track.
    const auto scene = [](ChromeProgram& p) {
        // Updates with the trackless copy but returns the full item, so the track first appears in
        // the overview.
        StackBackdropItem item = ChromeProgram::itemOnA("s", 100);
        StackBackdropItem flat = item;
        flat.track.reset();
        flat.thumb.reset();
        p.update({flat}, chromeDisplayA);
        return item;
    };
    {
        ChromeProgram p;
        const StackBackdropItem item = scene(p);
        ASSERT_FALSE(p.entry("s").bar);
        p.now([&] { p.chrome->placeForOverview({item}, 0, {0.5, {}}, visibleA); });
        const auto entry = p.entry("s");
        ASSERT_TRUE(entry.bar && entry.scrollbar);
        const ScrollbarView* view = entry.scrollbar->scrollbarView();
        ASSERT_TRUE(view);
        // Frozen at activity 1, a bar made for the overview does not fade by itself; its alpha
        // comes from the unfold alone, 0.65 at 0.
        EXPECT_TRUE(view->frozen);
        EXPECT_EQ(view->activity, 1);
        EXPECT_TRUE(entry.bar->shown);
        EXPECT_DOUBLE_EQ(entry.scrollbar->alpha(), 0.65);
    }
    ChromeProgram p;
    const StackBackdropItem item = scene(p);
    StackBackdropItem flat = item;
    flat.track.reset();
    flat.thumb.reset();
    // `t` gets its bar here, before the flag is set; `s` still has none. The placement below can
    // then tell an existing bar from one that would have to be made.
    p.update({flat, ChromeProgram::itemOnA("t", 900)}, chromeDisplayA);
    p.now([&] { p.context->chromeHostingRefused = true; });
    p.now([&] { p.chrome->placeForOverview({item, ChromeProgram::itemOnA("t", 900)}, 0, {0.5, {}}, visibleA); });
    EXPECT_FALSE(p.entry("s").bar) << "no scrollbar made while hosting is refused";
    EXPECT_FALSE(p.entry("s").scrollbar);
    const auto earlier = p.entry("t");
    ASSERT_TRUE(earlier.bar);
    EXPECT_DOUBLE_EQ(earlier.scrollbar->alpha(), 0.65) << "one hosted before is still placed";
}

TEST(StackChromeOverview, AClipThatCannotBeSetHidesTheBar) {
    OverviewScene s;
    // The clip left from the update is at the gutter's full-size place, not where the camera draws
    // it, so the bar is hidden instead of shown through it.
    s.p.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedSpaceSetShapeOperation"}}, "refuse:reported", 1));
    s.place({s.item}, 0);
    EXPECT_FALSE(s.entry().bar->shown);
    EXPECT_FALSE(s.p.container(s.entry().bar->space).shown);
}

TEST(StackChromeOverview, ACameraThatIsNotFiniteAndAboveZeroMovesNoContainer) {
    // The transform needs 1 / scale, which has no usable value for 0 or NaN; a negative scale
    // would mirror the card.
    for (double scale : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        OverviewScene s;
        const auto before = s.p.container(s.entry().card->space).transform;
        s.place({s.item}, 0, {scale, {}});
        EXPECT_EQ(s.p.container(s.entry().card->space).transform, before) << scale;
        const Rect home = s.entry().card->home;
        // A bad camera must not reach the stored home either, as later placements start from it.
        EXPECT_TRUE(std::isfinite(home.minX()) && std::isfinite(home.width())) << scale;
    }
}

TEST(ZoomStackChrome, EveryStackColumnOfTheBoardBecomesAnItemAtTheLayoutsUnfold) {
    const Rect display{0, 0, 1600, 1000};
    const Rect viewport{100, 40, 500, 600};
    // Windows 11 and 12 share stack `s` and must give one item between them; 13 has no column and
    // gives none.
    std::vector<ZoomOverview::Item> items{
        {11, LaneID(), {100, 40, 500, 300}, ZoomOverview::Column{viewport, 200, 1200, StackID("s")}, 0},
        {12, LaneID(), {100, 340, 500, 300}, ZoomOverview::Column{viewport, 200, 1200, StackID("s")}, 0},
        {13, LaneID(), {700, 40, 500, 600}, std::nullopt, 0},
    };
    auto board = ZoomOverview::Board::init(items, 8, display, 40);
    ASSERT_TRUE(board);
    ZoomSession session;
    session.key = SpaceKey{"CHROME-A", 1};
    session.board = *board;
    session.displayFrame = display;
    for (double unfold : {0.0, 1.0}) {
        session.layout.unfold = unfold;
        const auto chrome = ZoomOverviewDriver::chromeItems(session);
        ASSERT_EQ(chrome.size(), 1u) << "one per stack";
        // The expected card comes from the board's column at the same unfold, since the column's
        // viewport may differ between folded and unfolded.
        const auto column = board->columns(unfold).front();
        EXPECT_EQ(chrome[0].id, StackID("s"));
        EXPECT_EQ(chrome[0].displayUUID, "CHROME-A");
        EXPECT_EQ(chrome[0].backdrop, StackScrollbar::backdrop(column.viewport));
        EXPECT_EQ(chrome[0].bounds, display);
        EXPECT_EQ(chrome[0].track.has_value(), unfold == 0) << "unfolded, the whole column shows";
    }
}

}  // namespace
}  // namespace kestrune
