#include "Kestrune/Views/PanelContentHost.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "tests/Sim/OnLane.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {
namespace {

// A display of scale 2 at 120 frames a second and one of scale 1 beside it.
constexpr const char* contentHostScenario = R"({"format": 1,
  "displays": [
    {"id": 1, "uuid": "UUID-A", "frame": [0, 0, 1512, 982], "scale": 2, "fps": 120, "desktops": [1]},
    {"id": 2, "uuid": "UUID-B", "frame": [1512, 0, 1000, 800], "scale": 1, "fps": 60, "desktops": [2]}]})";

sim::Scenario contentHostWorld() {
    auto scenario = sim::Scenario::decode(contentHostScenario, "test.json");
    if (!scenario) throw std::runtime_error(scenario.error().text());
    return *scenario;
}

// A panel whose content is a flat background with coloured boxes, drawn
// through a content host on the process's commit point.
/// The bounds of what a draw keeps, in points: a redraw's region, else the clip's extents.
Rect keptPoints(cairo_t* cr) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (const auto* kept = ViewSurface::keptOf(cr)) {
        x0 = y0 = INFINITY;
        x1 = y1 = -INFINITY;
        for (const auto& r : *kept) {
            x0 = std::min(x0, static_cast<double>(r.x0));
            y0 = std::min(y0, static_cast<double>(r.y0));
            x1 = std::max(x1, static_cast<double>(r.x1));
            y1 = std::max(y1, static_cast<double>(r.y1));
        }
        double sx = 1, sy = 1;
        cairo_user_to_device_distance(cr, &sx, &sy);
        return Rect{x0 / sx, y0 / sy, (x1 - x0) / sx, (y1 - y0) / sy};
    }
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

struct ContentScene {
    sim::World world{contentHostWorld()};
    sim::LocalHost host{world};
    int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    Logger logger{LoggerOptions{std::nullopt, devNull}};
    std::unique_ptr<ViewCommits> commits;
    PanelId panel = 0;
    std::unique_ptr<PanelContentHost> content;
    struct Box {
        Rect rect;
        double red = 1, green = 0, blue = 0;
    };
    std::vector<Box> boxes;
    int draws = 0;
    /// What each draw keeps of what it draws (the bounds, in points).
    std::vector<Rect> clips;

    /// A panel of `frame` (bottom-left) ordered in.
    explicit ContentScene(Rect frame = {0, 0, 400, 100}) {
        lane([&] {
            commits = std::make_unique<ViewCommits>(host);
            open(frame);
        });
    }
    /// On the lane: a new panel of `frame` and its content host take the place of the last.
    void open(Rect frame) {
        panel = host.panels().create(PanelOptions{"Content", frame, 3, 1, false});
        host.panels().orderFront(panel);
        content = std::make_unique<PanelContentHost>(*commits, logger, panel, [this](cairo_t* cr) {
            ++draws;
            clips.push_back(keptPoints(cr));
            // A translucent rounded shape first, as a panel's background is:
            // its edges must round alike however often it is drawn.
            cairo_new_sub_path(cr);
            cairo_arc(cr, 388, 12, 12, -M_PI / 2, 0);
            cairo_arc(cr, 388, 88, 12, 0, M_PI / 2);
            cairo_arc(cr, 12, 88, 12, M_PI / 2, M_PI);
            cairo_arc(cr, 12, 12, 12, M_PI, 3 * M_PI / 2);
            cairo_close_path(cr);
            cairo_set_source_rgba(cr, 0.1, 0.1, 0.12, 0.85);
            cairo_fill(cr);
            for (const Box& box : boxes) {
                cairo_set_source_rgb(cr, box.red, box.green, box.blue);
                cairo_rectangle(cr, box.rect.origin.x, box.rect.origin.y, box.rect.size.width, box.rect.size.height);
                cairo_fill(cr);
            }
        });
    }
    /// On the lane: the content host goes, then its panel.
    void close() {
        content.reset();
        host.panels().close(panel);
    }
    ~ContentScene() {
        lane([&] {
            content.reset();
            commits.reset();
        });
        ::close(devNull);
    }
    template <class F>
    void lane(F fn) {
        sim::onLane(host, [&] {
            fn();
            return true;
        });
    }
    /// Each hand-off: its patch count and pixels, as the journal writes them.
    std::vector<std::string> handOffs() const {
        std::vector<std::string> out;
        for (const auto& entry : world.journal().entries(host.pid()))
            if (entry.method == "panel.setContent")
                out.push_back(entry.arguments[4].text() + " " + entry.arguments[5].text() + " " + entry.arguments[2].text() +
                              " @" + entry.arguments[3].text() + " " + entry.result.text());
        return out;
    }
    std::size_t calls() const { return world.journal().entries(host.pid()).size(); }
    /// What the panel keeps equals what the host drew.
    bool keptAsDrawn() {
        const auto* kept = world.panelPixels(host.panels().windowNumber(panel));
        return kept && content->surface() && *kept == content->surface()->pixels();
    }
    bool logged(const std::string& line) const {
        int count = 0;
        for (const auto& tail : logger.tailSnapshot())
            if (tail.find(line) != std::string::npos) ++count;
        return count == 1;
    }
};

TEST(PanelContentHost, AFirstCommitHandsTheWholeSurfaceAndAnIdleOneMakesNoCall) {
    ContentScene scene;
    scene.lane([&] { scene.content->invalidate(); });
    EXPECT_EQ(scene.handOffs(), (std::vector<std::string>{"1 patches 160000 px 800x200 @2 accepted"}));
    EXPECT_TRUE(scene.keptAsDrawn());
    EXPECT_EQ(scene.content->generation(), 1u);

    // A turn with nothing invalidated draws nothing and calls nothing.
    const std::size_t before = scene.calls();
    const int draws = scene.draws;
    scene.lane([] {});
    EXPECT_EQ(scene.calls(), before);
    EXPECT_EQ(scene.draws, draws);
    // Drawing the same pixels again hands nothing.
    scene.lane([&] { scene.content->invalidate(); });
    EXPECT_EQ(scene.draws, draws + 1);
    EXPECT_EQ(scene.handOffs().size(), 1u);
    // Several invalidations in one turn draw once.
    scene.lane([&] {
        scene.boxes.push_back({{10, 10, 5, 5}});
        scene.content->invalidate(Rect{10, 10, 5, 5});
        scene.content->invalidate();
        scene.content->invalidate(Rect{0, 0, 1, 1});
    });
    EXPECT_EQ(scene.draws, draws + 2);
    EXPECT_EQ(scene.handOffs().back(), "1 patches 100 px 800x200 @2 accepted") << "the whole panel was invalidated, 5 × 5 points changed";
    EXPECT_TRUE(scene.keptAsDrawn());
}

// A whole hand shares the surface's bytes; whatever draws next, the shared
// bytes keep what was handed.
TEST(ViewSurface, SharedPixelsKeepWhatWasSharedWhateverIsDrawnNext) {
    ViewSurface surface({4, 2}, 2);
    const auto paint = [](cairo_t* cr, double red, double blue) {
        cairo_set_source_rgb(cr, red, 0, blue);
        cairo_paint(cr);
    };
    surface.redraw({{0, 0, 8, 4}}, [&](cairo_t* cr) { paint(cr, 1, 0); });
    const auto shared = surface.sharePixels();
    const std::vector<std::uint8_t> red = *shared;
    ASSERT_EQ(red.size(), 8u * 4 * 4);
    EXPECT_EQ(std::vector<std::uint8_t>(red.begin(), red.begin() + 4), (std::vector<std::uint8_t>{0, 0, 255, 255}));

    surface.redraw({{0, 0, 2, 2}}, [&](cairo_t* cr) { paint(cr, 0, 1); });
    EXPECT_EQ(*shared, red) << "a partial redraw wrote into the shared bytes";
    EXPECT_EQ(surface.row(0)[0], 0xff0000ffu);
    EXPECT_EQ(surface.row(3)[7], 0xffff0000u) << "the copy kept the pixels outside the region";

    const auto again = surface.sharePixels();
    cairo_t* cr = cairo_create(surface.cairo());
    paint(cr, 0, 0);
    cairo_destroy(cr);
    surface.flush();
    EXPECT_EQ(again->at((3 * 8 + 7) * 4 + 2), 255) << "drawing through the context wrote into the shared bytes";
    EXPECT_EQ(surface.row(0)[0], 0xff000000u);
}

// A redraw after one whose drawing covered its kept pixels first leaves their
// clear to the drawing: one that covers them again, clears them first, or
// does neither (drawn again onto cleared pixels) each finds them as a
// cleared frame would, never holding the frame before.
TEST(ViewSurface, AKeptPartDrawnOverIsClearedOnlyWhenItsDrawingDoesNotCoverIt) {
    ViewSurface surface({4, 2}, 2);
    const auto covering = [](cairo_t* cr, double red, double blue) {
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, red, 0, blue, 1);
        cairo_paint(cr);
        cairo_restore(cr);
        ViewSurface::keptCovered(cr);
    };
    // Half transparent green over what the kept pixels hold.
    const auto over = [](cairo_t* cr) {
        cairo_set_source_rgba(cr, 0, 1, 0, 0.5);
        cairo_paint(cr);
    };
    surface.redraw({{0, 0, 8, 4}}, [&](cairo_t* cr) { covering(cr, 1, 0); });
    const ViewSurface::PixelRect part{0, 0, 2, 2};
    surface.redraw({part}, [&](cairo_t* cr) { covering(cr, 0, 1); });
    surface.flush();
    EXPECT_EQ(surface.row(0)[0], 0xff0000ffu);
    EXPECT_EQ(surface.row(3)[7], 0xffff0000u);

    const struct {
        const char* name;
        std::function<void(cairo_t*)> draw;
        std::uint32_t expected;
    } draws[] = {
        {"covered again", [&](cairo_t* cr) { covering(cr, 1, 0); }, 0xffff0000u},
        {"neither covered nor cleared", over, 0x80008000u},
        {"covered once more", [&](cairo_t* cr) { covering(cr, 0, 1); }, 0xff0000ffu},
        {"cleared first", [&](cairo_t* cr) { ViewSurface::clearKept(cr); over(cr); }, 0x80008000u},
        {"covered, then drawn over", [&](cairo_t* cr) { covering(cr, 1, 0); over(cr); }, 0xff7f8000u},
        {"neither again", over, 0x80008000u},
    };
    for (const auto& each : draws) {
        SCOPED_TRACE(each.name);
        surface.redraw({part}, each.draw);
        surface.flush();
        EXPECT_EQ(surface.row(0)[0], each.expected);
        EXPECT_EQ(surface.row(1)[1], each.expected);
        EXPECT_EQ(surface.row(0)[2], 0xffff0000u) << "outside the part";
    }
}

TEST(PanelContentHost, EachDirtyRectangleIsCutToItsChangesAndTheClosestAreMergedPast64) {
    // A full-display panel: two small distant changes are two small patches.
    ContentScene scene({0, 0, 1512, 982});
    scene.lane([&] { scene.content->invalidate(); });
    ASSERT_EQ(scene.handOffs().size(), 1u);
    EXPECT_EQ(scene.handOffs()[0], "1 patches 5939136 px 3024x1964 @2 accepted");
    scene.lane([&] {
        scene.boxes = {{{20, 20, 26, 26}}, {{1400, 900, 26, 26}}};
        scene.content->invalidate(Rect{10, 10, 100, 100});
        scene.content->invalidate(Rect{1390, 890, 100, 80});
    });
    EXPECT_EQ(scene.handOffs().back(), "2 patches 5408 px 3024x1964 @2 accepted");
    EXPECT_TRUE(scene.keptAsDrawn());

    // Overlapping rectangles become one.
    scene.lane([&] {
        scene.boxes = {{{20, 20, 26, 26}, 0, 1, 0}, {{60, 20, 26, 26}, 0, 1, 0}};
        scene.content->invalidate(Rect{10, 10, 40, 40});
        scene.content->invalidate(Rect{40, 10, 60, 40});
        scene.content->invalidate(Rect{1390, 890, 100, 80});
    });
    EXPECT_EQ(scene.handOffs().back().substr(0, 9), "2 patches") << "the two on the left merged, the far one changed too";
    EXPECT_TRUE(scene.keptAsDrawn());

    // A hundred changes over the panel: at most 64 patches, and what is kept is what was drawn.
    scene.lane([&] {
        scene.boxes.clear();
        for (int i = 0; i < 100; ++i) {
            const Rect r{15.0 * (i % 10) * 10 + 5, 9.0 * (i / 10) * 10 + 5, 8, 8};
            scene.boxes.push_back({r, 0, 0, 1});
            scene.content->invalidate(r);
        }
        scene.content->invalidate(Rect{10, 10, 100, 100});
        scene.content->invalidate(Rect{1390, 890, 100, 80});
    });
    const std::string last = scene.handOffs().back();
    EXPECT_LE(std::stoi(last.substr(0, last.find(' '))), 64) << last;
    EXPECT_TRUE(scene.keptAsDrawn());
}

TEST(PanelContentHost, ANewSizeOrScaleIsHandedWholeAndAMoveAloneNothing) {
    ContentScene scene;
    scene.lane([&] { scene.content->invalidate(); });
    ASSERT_EQ(scene.handOffs().size(), 1u);
    scene.lane([&] { scene.host.panels().setFrame(scene.panel, {0, 0, 300, 120}, true); });
    EXPECT_EQ(scene.handOffs().back(), "1 patches 144000 px 600x240 @2 accepted");
    scene.lane([&] { scene.host.panels().setFrame(scene.panel, {200, 300, 300, 120}, true); });
    EXPECT_EQ(scene.handOffs().size(), 2u) << "a move on one screen hands nothing";
    // Onto the display of scale 1.
    scene.lane([&] { scene.host.panels().setFrame(scene.panel, {1700, 300, 300, 120}, true); });
    EXPECT_EQ(scene.handOffs().back(), "1 patches 36000 px 300x120 @1 accepted");
    EXPECT_TRUE(scene.keptAsDrawn());
    // A scale its owner fixes, as for a flat fill.
    scene.lane([&] { scene.content->setScale(0.25); });
    EXPECT_EQ(scene.handOffs().back(), "1 patches 2250 px 75x30 @0.25 accepted");
}

// A panel closed and another of its size and scale opened later (a card
// whose stack comes and goes): the new one draws on the old one's surface,
// cleared, and hands it whole as a fresh surface would be. Another size gets
// a fresh surface, and past the budget of kept surfaces the oldest goes.
TEST(PanelContentHost, ASurfaceOfAClosedPanelServesANewPanelOfItsSizeCleared) {
    ContentScene fresh;
    fresh.lane([&] { fresh.content->invalidate(); });
    ContentScene freshLarger({0, 0, 300, 120});
    freshLarger.lane([&] { freshLarger.content->invalidate(); });

    ContentScene scene;
    scene.boxes = {{{10, 10, 50, 50}}};
    scene.lane([&] { scene.content->invalidate(); });
    const ViewSurface* first = scene.content->surface();
    scene.lane([&] { scene.close(); });
    scene.lane([&] {
        scene.boxes.clear();
        scene.open({0, 40, 400, 100});
        scene.content->invalidate();
    });
    EXPECT_EQ(scene.content->surface(), first);
    EXPECT_EQ(scene.handOffs().back(), "1 patches 160000 px 800x200 @2 accepted");
    EXPECT_EQ(scene.content->surface()->pixels(), fresh.content->surface()->pixels())
        << "the reused surface kept some of the closed panel's picture";
    EXPECT_TRUE(scene.keptAsDrawn());
    // Drawn again in part, it rounds as a fresh surface's partial redraw does.
    const auto boxInBoth = [](ContentScene& each) {
        each.lane([&] {
            each.boxes = {{{100, 20, 30, 30}, 0, 0.5, 1}};
            each.content->invalidate(Rect{100, 20, 30, 30});
        });
    };
    boxInBoth(scene);
    boxInBoth(fresh);
    EXPECT_EQ(scene.content->surface()->pixels(), fresh.content->surface()->pixels());

    // The card changes size as it comes back: a surface of the new size.
    scene.lane([&] {
        scene.close();
        scene.boxes.clear();
        scene.open({0, 0, 300, 120});
        scene.content->invalidate();
    });
    EXPECT_EQ(scene.handOffs().back(), "1 patches 144000 px 600x240 @2 accepted");
    EXPECT_EQ(scene.content->surface()->pixels(), freshLarger.content->surface()->pixels());
    EXPECT_TRUE(scene.keptAsDrawn());

    // Past the budget the oldest go: a whole display at scale 2 is most of it.
    const auto reopen = [&](Rect frame) {
        scene.lane([&] {
            scene.close();
            scene.open(frame);
            scene.content->invalidate();
        });
        return scene.content->surface();
    };
    const Rect wholeDisplay{0, 0, 1512, 982};
    const Rect otherDisplay{1512, 0, 1000, 800};
    const ViewSurface* whole = reopen(wholeDisplay);
    const ViewSurface* other = reopen(otherDisplay);
    reopen({0, 0, 400, 100});
    EXPECT_EQ(reopen(otherDisplay), other) << "retired last, it was kept";
    EXPECT_EQ(scene.handOffs().back(), "1 patches 800000 px 1000x800 @1 accepted");
    EXPECT_NE(reopen(wholeDisplay), whole) << "retired first, it made room";
    EXPECT_EQ(scene.handOffs().back(), "1 patches 5939136 px 3024x1964 @2 accepted");
    EXPECT_TRUE(scene.keptAsDrawn());

    // A host that goes while its panel stays open: the window server keeps
    // that panel's picture, which the next panel's drawing leaves alone.
    const WindowNumber stillOpen = scene.host.panels().windowNumber(scene.panel);
    const std::vector<std::uint32_t> shown = scene.content->surface()->pixels();
    scene.lane([&] {
        scene.content.reset();
        scene.boxes = {{{0, 0, 1512, 982}, 0, 1, 0}};
        scene.open(wholeDisplay);
        scene.content->invalidate();
    });
    ASSERT_NE(scene.world.panelPixels(stillOpen), nullptr);
    EXPECT_EQ(*scene.world.panelPixels(stillOpen), shown);
    EXPECT_TRUE(scene.keptAsDrawn());
}

TEST(PanelContentHost, AnAnimationDrawsAgainEachFramePeriodAndAMinimumIntervalHoldsTheDamage) {
    ContentScene scene;
    int frames = 3;
    scene.lane([&] {
        scene.content->setAnimating([&] { return frames-- > 0; });
        scene.content->invalidate();
    });
    // The display runs at 120 frames a second: three frames more, then it rests.
    EXPECT_EQ(scene.draws, 4);

    ContentScene paced;
    paced.lane([&] {
        paced.content->setMinimumInterval(0.1);
        paced.content->invalidate();
    });
    ASSERT_EQ(paced.handOffs().size(), 1u);
    paced.host.mainQueue().async([&] {
        paced.boxes.push_back({{0, 0, 10, 10}});
        paced.content->invalidate(Rect{0, 0, 10, 10});
    });
    paced.world.advance(0.05);
    EXPECT_EQ(paced.handOffs().size(), 1u) << "within the interval nothing is handed";
    paced.host.mainQueue().async([&] {
        paced.boxes.push_back({{300, 50, 10, 10}});
        paced.content->invalidate(Rect{300, 50, 10, 10});
    });
    paced.world.advance(0.06);
    ASSERT_EQ(paced.handOffs().size(), 2u);
    EXPECT_EQ(paced.handOffs().back(), "2 patches 800 px 800x200 @2 accepted") << "both turns' damage at the interval's end";
}

// A look on a period slower than the frames (a caret's half-second blink)
// is drawn again at each tick the content answers, not at every frame.
TEST(PanelContentHost, ANextTickDrawsAgainThenAndNotEachFrame) {
    ContentScene scene;
    std::optional<double> tick;
    double start = 0;
    scene.lane([&] {
        start = scene.host.mainQueue().now();
        tick = start + 0.5;
        scene.content->setNextTick([&] { return tick; });
        scene.content->invalidate();
    });
    // Drawn; the wait for idle does not wait for the tick, work for looks only.
    EXPECT_EQ(scene.draws, 1);
    EXPECT_LT(scene.host.mainQueue().now(), start + 0.5);
    // Once more at the tick, not at 120 frames a second; a tick past, or none, and it rests.
    scene.world.advance(0.5);
    EXPECT_EQ(scene.draws, 2);
    scene.world.advance(1);
    EXPECT_EQ(scene.draws, 2);
    scene.lane([&] {
        tick = scene.host.mainQueue().now() + 0.25;
        scene.content->invalidate();
    });
    scene.world.advance(0.25);
    EXPECT_EQ(scene.draws, 4);
    tick.reset();
    scene.world.advance(1);
    EXPECT_EQ(scene.draws, 4);
}

// A content that knows what it draws differently: its damage function is
// asked before every draw (so it always compares with the last one), a
// change draws what it answers, all of it when it answers none, nothing when
// nothing changed, and an animation's frames are drawn so too.
TEST(PanelContentHost, AChangeDrawsWhatTheDamageFunctionAnswers) {
    ContentScene scene;
    int asked = 0;
    std::optional<std::vector<Rect>> answer;
    scene.lane([&] {
        scene.content->setDamage([&] {
            ++asked;
            return answer;
        });
        scene.content->invalidate();
    });
    EXPECT_EQ(asked, 1) << "a whole draw asks too";
    const Rect whole = scene.clips.back();

    scene.lane([&] {
        scene.boxes.push_back({{10, 10, 5, 5}});
        answer = std::vector<Rect>{{10, 10, 5, 5}};
        scene.content->invalidateChanged();
    });
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(scene.clips.back(), (Rect{10, 10, 5, 5}));
    EXPECT_EQ(scene.handOffs().back(), "1 patches 100 px 800x200 @2 accepted");
    EXPECT_TRUE(scene.keptAsDrawn());

    scene.lane([&] {
        scene.boxes.push_back({{300, 50, 10, 10}});
        answer = std::nullopt;
        scene.content->invalidateChanged();
    });
    EXPECT_EQ(scene.clips.back(), whole) << "none: all of it";
    EXPECT_TRUE(scene.keptAsDrawn());

    const int draws = scene.draws;
    const std::size_t handed = scene.handOffs().size();
    scene.lane([&] {
        answer = std::vector<Rect>{};
        scene.content->invalidateChanged();
    });
    EXPECT_EQ(scene.draws, draws) << "nothing changed: nothing drawn";
    EXPECT_EQ(scene.handOffs().size(), handed);

    // Frames of an animation that shows nothing new yet keep coming.
    int frames = 3;
    scene.lane([&] {
        scene.content->setAnimating([&] { return frames-- > 0; });
        scene.content->invalidateChanged();
    });
    EXPECT_EQ(asked, 8) << "the change and three frames more";
    EXPECT_EQ(scene.draws, draws);

    // Without a damage function a change draws it all.
    ContentScene plain;
    plain.lane([&] { plain.content->invalidateChanged(); });
    plain.lane([&] { plain.content->invalidateChanged(); });
    ASSERT_EQ(plain.clips.size(), 2u);
    EXPECT_EQ(plain.clips[1], plain.clips[0]);
}

TEST(PanelContentHost, RefusalsAreLoggedOncePerStatus) {
    // 10000 × 50 points at scale 2: over the limit, found before a surface is made.
    ContentScene wide({0, 0, 10000, 50});
    wide.lane([&] { wide.content->invalidate(); });
    wide.lane([&] { wide.content->invalidate(); });
    EXPECT_TRUE(wide.handOffs().empty());
    EXPECT_EQ(wide.content->surface(), nullptr);
    EXPECT_TRUE(wide.logged("WARN  views: panel content of 20000x100 px is over the limit of 16384 px a side and "
                            "33554432 px in all"));

    ContentScene scaled;
    scaled.lane([&] {
        scaled.content->setScale(9);
        scaled.content->invalidate();
    });
    scaled.lane([&] {
        scaled.boxes.push_back({{0, 0, 10, 10}});
        scaled.content->invalidate();
    });
    EXPECT_EQ(scaled.handOffs().size(), 2u);
    EXPECT_TRUE(scaled.logged("WARN  views: panel content refused: badContent"));

    // A panel closed meanwhile adds nothing.
    ContentScene closed;
    closed.lane([&] {
        closed.host.panels().close(closed.panel);
        closed.content->invalidate();
    });
    for (const auto& line : closed.logger.tailSnapshot()) EXPECT_EQ(line.find("views:"), std::string::npos) << line;
}

}  // namespace
}  // namespace kestrune
