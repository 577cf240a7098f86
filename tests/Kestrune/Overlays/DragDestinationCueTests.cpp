/*
 * Drives a drag cue against a simulated two-display world and checks what it draws, what it asks
 * of the window server and what it remembers. A present without an alpha goes to an ordinary
 * panel; one with an alpha goes to a stage, a window hosted in a Space of the cue's own. Tests
 * reach the cue through CueProgram, which runs their code on the lane, and read the world's state
 * and journal from outside. Refusals are planted as faults before a present, and after one the cue
 * draws again once hide was called.
 */
#include "Kestrune/Overlays/BorderPanel.hpp"
#include "Kestrune/Overlays/DragDestinationCue.hpp"
#include "Kestrune/SpaceMover/BridgedSignatures.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "tests/Kestrune/Overlays/BorderFixture.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <cairo.h>

#include <cmath>
#include <limits>

namespace kestrune {
namespace {

// Counted from the top left with y growing downward, while panel frames count from the bottom of
// the 1000 high primary. The bottom edge at 100 + 300 = 400 is therefore 600 in panel coordinates.
constexpr Rect dropFrame{200, 100, 400, 300};

// The cue on the two-display Mac of the border tests (macOS 27, primary 1000
// high), its border colour set by the configuration.
class CueProgram : public ProgramOnWorld {
public:
    explicit CueProgram(const std::string& color = "#1E3A8A") : ProgramOnWorld(borderScenario, config(color)) {
        onLane([&] {
            cue = std::make_unique<DragDestinationCue>(*context);
            return true;
        });
    }
    // The cue goes on the lane, as it was made, and before the base part whose context it was
    // built from is destroyed.
    ~CueProgram() {
        onLane([&] {
            cue.reset();
            return true;
        });
    }
    // Runs fn on the lane with the cue and hands its result back. A plain lambda returns by value,
    // so tests get copies that stay as they were while the cue goes on changing.
    template <class F>
    auto now(F fn) {
        return onLane([&] { return fn(*cue); });
    }
    void present(std::string_view text, SpaceId mover, std::optional<float> alpha, const Rect& frame,
                 std::optional<DragDestinationCue::Handle> handle = std::nullopt) {
        now([&](DragDestinationCue& c) {
            c.present(text, mover, alpha, handle, frame);
            return true;
        });
    }
    // Finds the cue's Space by name and passes over one being destroyed, so null means none is
    // left in use. The pointer leads into the world's state; ask again after a present instead of
    // keeping it.
    const sim::ContainerState* cueSpace() {
        for (const auto& [id, container] : world.state().containers)
            if (container.name == DragDestinationCue::spaceName() && !container.destroying) return &container;
        return nullptr;
    }
    bool stageShown() {
        const auto* space = cueSpace();
        return space && space->shown;
    }
    bool plainShown() {
        return now([](DragDestinationCue& c) { return c.panel && c.panel->isVisible(); });
    }
    // Counts the bridge calls whose text contains the class name, from a journal position on. With
    // a mark taken by journalSize just before a step, only what came after it counts.
    std::size_t bridged(std::string_view cls, std::size_t from = 0) {
        std::size_t n = 0;
        for (const auto& call : calls("bridge.performSync", from)) n += call.find(cls) != std::string::npos;
        return n;
    }
    /// A query answers nothing; an operation is refused.
    void refuse(std::string_view cls, const char* effect = "null") {
        addFault(axFault("bridge.performSync", {{"class", std::string(cls)}}, effect));
    }

    std::unique_ptr<DragDestinationCue> cue;

private:
    static std::string config(const std::string& color) { return "[border]\ncolor = \"" + color + "\"\n"; }
};

TEST(DragDestinationCue, PlainModeOrdersARingPanelAroundTheDestinationAndSkipsWhatIsUnchanged) {
    CueProgram p;
    p.present("Move to Studio Display", 0, std::nullopt, dropFrame);
    p.now([](DragDestinationCue& c) {
        EXPECT_TRUE(c.panel->isVisible());
        // The panel reaches 4 beyond the destination on each side to hold the ring: x is 200 - 4,
        // the size 400 + 8 by 300 + 8, and y the flipped bottom edge 600 less 4, that is 596.
        EXPECT_EQ(c.panel->frame(), (Rect{196, 1000 - 100 - 300 - 4, 408, 308}));
        const BorderShape& ring = c.panel->ring().shape();
        // In the panel's own coordinates, where an inset of 4 undoes the outset and the path runs
        // exactly along the destination's edge.
        EXPECT_EQ(ring.path, std::optional<Rect>(Rect{4, 4, 400, 300}));
        EXPECT_EQ(ring.stroke, std::optional<SRGBColor>(SRGBColor{0x1E / 255.0, 0x3A / 255.0, 0x8A / 255.0, 1}));
        EXPECT_EQ(ring.lineWidth, 4);
        EXPECT_EQ(ring.cornerSize, 10);
        EXPECT_EQ(c.label.superview, std::optional<PanelId>(c.panel->id()));
        EXPECT_EQ(c.label.text.runs, (std::vector<TextRun>{{"Move to Studio Display", 15, FontWeight::semibold}}));
        EXPECT_EQ(c.label.textColor, (SRGBColor{1, 1, 1, 1})) << "white on a dark blue";
        EXPECT_EQ(c.label.cornerRadius, 8);
        const Rect& label = c.label.frame;
        EXPECT_DOUBLE_EQ(label.midX(), 204);
        EXPECT_DOUBLE_EQ(label.midY(), 154);
        return true;
    });

    const std::size_t mark = p.journalSize();
    p.present("Move to Studio Display", 0, std::nullopt, dropFrame);
    EXPECT_EQ(p.journalSize(), mark) << "the same request touches nothing";

    // A move alone keeps the label's layout; a new text lays it out again.
    const Rect sentinel{1, 2, 3, 4};
    // The frame is overwritten behind the cue's back. It survives just as long as no layout runs,
    // so finding it again after the move proves the layout was skipped.
    p.now([&](DragDestinationCue& c) {
        c.label.frame = sentinel;
        return true;
    });
    p.present("Move to Studio Display", 0, std::nullopt, dropFrame.offsetBy(30, 0));
    EXPECT_EQ(p.now([](DragDestinationCue& c) { return c.label.frame; }), sentinel);
    EXPECT_EQ(p.now([](DragDestinationCue& c) { return c.panel->frame().origin.x; }), 226);
    p.present("3\nwindows", 0, std::nullopt, dropFrame.offsetBy(30, 0));
    p.now([&](DragDestinationCue& c) {
        EXPECT_NE(c.label.frame, sentinel);
        // The first line gets the large bold run, and the line break belongs to the small second
        // run, so the two runs joined give the text back unchanged.
        EXPECT_EQ(c.label.text.runs, (std::vector<TextRun>{{"3", 44, FontWeight::bold}, {"\nwindows", 15, FontWeight::semibold}}));
        return true;
    });

    p.now([](DragDestinationCue& c) {
        c.hide();
        return true;
    });
    EXPECT_FALSE(p.plainShown());
}

// Black needs a brightness strictly above 0.6, so the grey on the limit gets white. So does a
// colour with NaN, because a comparison with NaN is false.
TEST(DragDestinationCue, TheLabelTextIsBlackOnALightBorderColourAndWhiteOnADarkOne) {
    struct Row {
        SRGBColor border;
        SRGBColor text;
    };
    const Row rows[] = {
        {{1, 0.96, 0.6, 1}, {0, 0, 0, 1}},
        {{0.1, 0.15, 0.5, 1}, {1, 1, 1, 1}},
        {{0.6, 0.6, 0.6, 1}, {1, 1, 1, 1}},  // 0.6 itself is not above
        {{std::numeric_limits<double>::quiet_NaN(), 1, 1, 1}, {1, 1, 1, 1}},
    };
    for (const Row& row : rows) EXPECT_EQ(DragDestinationCue::labelTextColor(row.border), row.text) << row.border.red;
}

// The stage's window stays parked at the top left of the primary and the Space's transform carries
// it to the destination. A move therefore costs one transform and no window work.
TEST(DragDestinationCue, AStagePresentMakesTheHiddenSpaceRevealsItAndThenOnlyTranslatesOnAMove) {
    CueProgram p;
    p.present("Move to B", 77, 0.6f, dropFrame);
    const auto stage = p.now([](DragDestinationCue& c) { return c.stage; });
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->level, 2);
    EXPECT_TRUE(p.logged("drag-cue: stage wid=" + std::to_string(stage->window) +
                         " space=" + std::to_string(stage->space) + " level=2"));
    const auto* space = p.cueSpace();
    ASSERT_TRUE(space);
    EXPECT_EQ(space->id, stage->space);
    EXPECT_TRUE(space->shown);
    EXPECT_EQ(space->level, 2);
    // The alpha came in as a float, and 0.6f widened to double is not exactly 0.6.
    EXPECT_NEAR(space->alpha, 0.6, 1e-6);
    EXPECT_EQ(space->shape, std::optional<Rect>(Rect{0, 0, 3200, 1000})) << "over both displays";
    // The translation is the negated top left corner of the ring: 200 - 4 and 100 - 4, with y
    // growing downward here.
    EXPECT_EQ(space->transform, AffineTransform::translation(-196, -96));
    p.now([&](DragDestinationCue& c) {
        EXPECT_EQ(c.moverSpace, std::optional<SpaceId>(77));
        EXPECT_EQ(c.ownWindowNumbers(), std::set<WindowNumber>{stage->window});
        EXPECT_EQ(c.context().host().panels().frame(stage->panel), (Rect{0, 1000 - 308, 408, 308}));
        EXPECT_EQ(c.label.superview, std::optional<PanelId>(stage->panel));
        EXPECT_FALSE(c.panel) << "no plain panel was needed";
        return true;
    });

    // A move alone: one translation, nothing redrawn.
    const std::size_t mark = p.journalSize();
    p.present("Move to B", 77, 0.6f, dropFrame.offsetBy(50, 20));
    EXPECT_EQ(p.bridged(bridgedClass::setTransform, mark), 1u);
    EXPECT_TRUE(p.calls("panel.setFrame", mark).empty());
    EXPECT_EQ(p.cueSpace()->transform, AffineTransform::translation(-246, -116));

    // A new size redraws inside an update hold.
    const std::size_t resized = p.journalSize();
    // The origin stays at (250, 120), so the size alone changes: one setFrame, and the transform
    // asserted below is still the one from the move.
    p.present("Move to B", 77, 0.6f, Rect{250, 120, 300, 200});
    EXPECT_EQ(p.calls("panel.setFrame", resized).size(), 1u);
    EXPECT_FALSE(p.calls("ws.disableUpdate", resized).empty());
    EXPECT_EQ(p.cueSpace()->transform, AffineTransform::translation(-246, -116));

    // Hiding keeps the stage; the next drag reuses it.
    p.now([](DragDestinationCue& c) {
        c.hide();
        return true;
    });
    EXPECT_FALSE(p.stageShown());
    EXPECT_EQ(p.now([](DragDestinationCue& c) { return c.stage; }), stage);
    const std::size_t again = p.journalSize();
    p.present("Move to B", 78, 0.6f, dropFrame);
    EXPECT_EQ(p.bridged(bridgedClass::create, again), 0u);
    EXPECT_TRUE(p.stageShown());
}

// Two choices decide what is drawn: an alpha picks the stage over the plain panel, and a handle
// picks line and grip over the label. After each step the former surface or content has to be
// gone.
TEST(DragDestinationCue, ChangingKindOrModeHidesFirstAndDrawsAfresh) {
    CueProgram p;
    p.present("Move to B", 0, std::nullopt, dropFrame);
    ASSERT_TRUE(p.plainShown());
    // Plain to stage.
    p.present("Move to B", 77, 1.0f, dropFrame);
    EXPECT_FALSE(p.plainShown());
    EXPECT_TRUE(p.stageShown());
    // Bar to handle: the stage drops to the handle's level and shows the handle only.
    const DragDestinationCue::Handle handle{4, true, 8, ResizeHandle::State::hover};
    p.present("", 77, 1.0f, Rect{496, 100, 10, 300}, handle);
    EXPECT_TRUE(p.stageShown());
    EXPECT_EQ(p.cueSpace()->level, 0);
    p.now([&](DragDestinationCue& c) {
        EXPECT_EQ(c.stage->level, 0);
        EXPECT_FALSE(c.label.superview);
        EXPECT_EQ(c.line.superlayer, std::optional<PanelId>(c.stage->panel));
        EXPECT_EQ(c.shownHandle, std::optional<DragDestinationCue::Handle>(handle));
        return true;
    });
    // The order runs from front to back, so the entry after the stage's window is the one just
    // beneath it.
    const auto& z = p.world.state().zOrder;
    const WindowNumber stageWindow = p.now([](DragDestinationCue& c) { return c.stage->window; });
    const auto at = std::find(z.begin(), z.end(), stageWindow);
    ASSERT_NE(at, z.end());
    ASSERT_NE(at + 1, z.end());
    EXPECT_EQ(*(at + 1), 4u) << "directly above the handle's window";
    // And a present without an alpha leaves the stage.
    p.present("Move to B", 0, std::nullopt, dropFrame);
    EXPECT_FALSE(p.stageShown());
    EXPECT_TRUE(p.plainShown());
    EXPECT_FALSE(p.now([](DragDestinationCue& c) { return c.line.superlayer.has_value(); }));
}

// A NaN coordinate, a zero width and an infinite height each hide what is shown instead of leaving
// the last good frame up. The remembered text is dropped as well.
TEST(DragDestinationCue, BadFramesHideTheCue) {
    CueProgram p;
    p.present("Move to B", 0, std::nullopt, dropFrame);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Rect& bad : {Rect{nan, 0, 10, 10}, Rect{0, 0, 0, 10}, Rect{0, 0, 10, std::numeric_limits<double>::infinity()}}) {
        // Puts the cue back on screen before each bad frame, since an already hidden cue would
        // pass the check without doing anything.
        p.present("Move to B", 0, std::nullopt, dropFrame);
        p.present("Move to B", 0, std::nullopt, bad);
        EXPECT_FALSE(p.plainShown()) << toString(bad);
        EXPECT_FALSE(p.now([](DragDestinationCue& c) { return c.shownText.has_value(); }));
    }
}

// Each refusal logs its line, shows nothing, and nothing more is tried until hide.
TEST(DragDestinationCue, EachRefusalLeavesTheCueOffTheScreenUntilHide) {
    struct Row {
        const char* what;
        std::function<void(CueProgram&)> fault;
        std::function<std::string(CueProgram&)> line;
        // Whether the stage ends up in closing. A refusal at create or level comes before the
        // window is hosted and leaves nothing to close.
        bool stageRetired;
        /// An unreadable membership keeps the stage for the next drag.
        bool stageKept = false;
    };
    // Reads closing and not stage, for by the time the line is built a retired stage has moved
    // there. With none it gives 0.
    const auto stageWindow = [](CueProgram& p) {
        return std::to_string(p.now([](DragDestinationCue& c) { return c.closing ? c.closing->window : 0; }));
    };
    // Leaves a hidden stage ready, so the next present takes the path that reveals an existing
    // stage instead of creating one. A fault added afterwards meets that reuse alone.
    const auto primeStage = [](CueProgram& p) {
        p.present("x", 77, 1.0f, dropFrame);
        p.now([](DragDestinationCue& c) {
            c.hide();
            return true;
        });
    };
    const Row rows[] = {
        {"create", [](CueProgram& p) { p.refuse(bridgedClass::create); },
         [](CueProgram&) { return std::string("drag-cue: Space create refused"); }, false},
        {"level", [](CueProgram& p) { p.refuse(bridgedClass::setAbsoluteLevel, "refuse:reported"); },
         [](CueProgram&) { return std::string("drag-cue: Space "); }, false},
        {"hosting", [](CueProgram& p) { p.refuse(bridgedClass::addWindowsAndRemove, "refuse:reported"); },
         [](CueProgram&) { return std::string("drag-cue: hosting refused wid="); }, true},
        {"membership",
         [&](CueProgram& p) {
             primeStage(p);
             p.refuse(bridgedClass::copySpacesForWindows);
         },
         [](CueProgram& p) {
             return "drag-cue: membership unreadable wid=" +
                    std::to_string(p.now([](DragDestinationCue& c) { return c.stage->window; }));
         },
         false, true},
        {"reveal",
         [&](CueProgram& p) {
             primeStage(p);
             p.onLane([&] {
                 // No bridge fault here: the window is put into Space 1 through the mover, so the
                 // next reveal finds a membership the cue did not set up and logs it.
                 const WindowNumber window = p.cue->stage->window;
                 return p.context->spaceMover().addWindowsToSpace(window, 1);
             });
         },
         [&](CueProgram& p) { return "drag-cue: reveal refused wid=" + stageWindow(p) + " membership=["; }, true},
        {"clip",
         [&](CueProgram& p) {
             primeStage(p);
             p.refuse(bridgedClass::setShape, "refuse:reported");
         },
         [&](CueProgram& p) { return "drag-cue: Space " + std::to_string(p.now([](DragDestinationCue& c) {
                                          return c.closing ? c.closing->space : 0;
                                      })) + " clip refused"; },
         true},
    };
    for (const Row& row : rows) {
        CueProgram p;
        row.fault(p);
        p.present("Move to B", 77, 0.6f, dropFrame);
        EXPECT_TRUE(p.logged(row.line(p))) << row.what << ": " << row.line(p);
        EXPECT_FALSE(p.stageShown()) << row.what;
        EXPECT_FALSE(p.plainShown()) << row.what;
        p.now([&](DragDestinationCue& c) {
            EXPECT_TRUE(c.refused) << row.what;
            EXPECT_FALSE(c.moverSpace) << row.what;
            EXPECT_EQ(c.stage.has_value(), row.stageKept) << row.what;
            EXPECT_EQ(c.closing.has_value(), row.stageRetired) << row.what;
            return true;
        });
        // Nothing was hosted yet when the level was refused, so the Space can go at once, without
        // the wait that a retired stage may need.
        if (std::string(row.what) == "level") {
            EXPECT_FALSE(p.cueSpace()) << "the Space is destroyed";
        }
        const std::size_t mark = p.journalSize();
        // A moved frame first and plain mode second: neither a change of place nor a change of
        // mode lifts the refusal.
        p.present("Move to B", 77, 0.6f, dropFrame.offsetBy(10, 10));
        p.present("Move to B", 0, std::nullopt, dropFrame);
        EXPECT_EQ(p.calls("bridge.performSync", mark).size(), 0u) << row.what;
        EXPECT_FALSE(p.plainShown()) << row.what << ": nothing shows whatever is asked";
        p.now([](DragDestinationCue& c) {
            c.hide();
            return true;
        });
        EXPECT_FALSE(p.now([](DragDestinationCue& c) { return c.refused; })) << row.what;
    }
}

TEST(DragDestinationCue, RetiringTheSpaceWaitsForForeignWindowsAndDestroysItOnceOnlyTheCueIsLeft) {
    {
        CueProgram p;
        p.present("x", 77, 1.0f, dropFrame);
        const auto stage = *p.now([](DragDestinationCue& c) { return c.stage; });
        EXPECT_FALSE(p.now([](DragDestinationCue& c) { return c.retireSpace(); })) << "a stage is current";
        // Window 4 is foreign to the cue. As long as it sits in the Space, retireSpace has to
        // answer false, or a live window would lose the Space it is in.
        p.onLane([&] { return p.context->spaceMover().addWindowsToSpace(4, stage.space); });
        p.now([&](DragDestinationCue& c) {
            c.hide();
            c.retireStage(stage);
            EXPECT_EQ(c.ownWindowNumbers(), std::set<WindowNumber>{stage.window}) << "the closing panel's";
            EXPECT_FALSE(c.retireSpace());
            return true;
        });
        EXPECT_TRUE(p.logged("drag-cue: Space " + std::to_string(stage.space) +
                             " kept hidden for a later cleanup (closing " + std::to_string(stage.window) + ")"));
        EXPECT_TRUE(p.cueSpace());
        EXPECT_FALSE(p.stageShown());
        // No new stage while the old Space holds a live window.
        p.present("x", 77, 1.0f, dropFrame);
        EXPECT_FALSE(p.now([](DragDestinationCue& c) { return c.stage.has_value(); }));
        EXPECT_FALSE(p.stageShown());
    }
    {
        CueProgram p;
        p.present("x", 77, 1.0f, dropFrame);
        // With no foreign window the same calls finish the job: the Space is destroyed, closing is
        // emptied and the cue owns no window any more.
        p.now([](DragDestinationCue& c) {
            c.hide();
            c.retireStage(*c.stage);
            EXPECT_TRUE(c.retireSpace());
            EXPECT_FALSE(c.closing);
            EXPECT_TRUE(c.ownWindowNumbers().empty());
            return true;
        });
        EXPECT_FALSE(p.cueSpace());
    }
    {
        CueProgram p;
        // An unanswered query is not taken to mean that there is no Space: retireSpace reports
        // false, although this program never presented anything.
        p.refuse(bridgedClass::withName);
        EXPECT_FALSE(p.now([](DragDestinationCue& c) { return c.retireSpace(); }));
    }
}

struct HandleCase {
    const char* what;
    ResizeHandle::State state;
    bool contrast;
    Rect frame;
};

// Contrast strengthens a hovered handle: the line's opacity rises from 0.7 to 1 and the grip's
// stroke alpha from 0.55 to 0.9. The longer side of the frame gives the direction, so 10 by 300 is
// a vertical edge.
TEST(DragDestinationCue, AHandleDrawsItsLineAndGripByStateAndContrast) {
    const SRGBColor grey{142.0 / 255.0, 142.0 / 255.0, 147.0 / 255.0, 1};
    const SRGBColor white{1, 1, 1, 1};
    CueProgram p;
    const auto draw = [&](ResizeHandle::State state, bool contrast, Rect frame) {
        // Set ahead of the present so that the drawing sees it. The hide in between keeps that
        // present from being taken for a repeat.
        p.world.state().appearance.increaseContrast = contrast;
        p.now([](DragDestinationCue& c) {
            c.hide();
            return true;
        });
        p.present("", 77, 1.0f, frame, DragDestinationCue::Handle{4, false, 8, state});
        return p.now([](DragDestinationCue& c) { return std::pair{c.line, c.bar}; });
    };
    {
        const auto [line, bar] = draw(ResizeHandle::State::limit, false, Rect{496, 100, 10, 300});
        EXPECT_EQ(line.fill, std::optional<SRGBColor>(grey));
        EXPECT_EQ(line.opacity, 1.0);
        EXPECT_EQ(bar.fill, std::optional<SRGBColor>(SRGBColor{0, 0, 0, 0.45}));
        EXPECT_EQ(bar.stroke, std::optional<SRGBColor>(grey));
        ASSERT_TRUE(bar.path);
        EXPECT_EQ(bar.path->height(), 56) << "a vertical edge: the grip lies along it";
        ASSERT_TRUE(line.path);
        EXPECT_EQ(line.path->height(), 300);
        EXPECT_EQ(line.shadowRadius, 1.5);
        EXPECT_EQ(line.shadowOffset, Size{});
    }
    {
        const auto [line, bar] = draw(ResizeHandle::State::hover, false, Rect{200, 396, 400, 10});
        EXPECT_EQ(line.fill, std::optional<SRGBColor>(white));
        EXPECT_EQ(line.opacity, 0.7);
        EXPECT_EQ(bar.stroke, std::optional<SRGBColor>(SRGBColor{0, 0, 0, 0.55}));
        ASSERT_TRUE(line.path && bar.path);
        EXPECT_EQ(line.path->width(), 400) << "a horizontal edge";
        EXPECT_EQ(bar.path->width(), 44);
    }
    {
        const auto [line, bar] = draw(ResizeHandle::State::hover, true, Rect{496, 100, 10, 40});
        EXPECT_EQ(line.opacity, 1.0);
        EXPECT_EQ(bar.stroke, std::optional<SRGBColor>(SRGBColor{0, 0, 0, 0.9}));
        ASSERT_TRUE(bar.path);
        // 40 - 16 = 24 is less than the 56 a long vertical edge gets, so the shorter length wins.
        EXPECT_EQ(bar.path->height(), 24) << "max(W, H) - 16 when shorter";
    }
}

// The cue's panel at 2×, ring and all, against its golden file.
void expectCueGolden(DragDestinationCue& cue, PanelId panel, const std::string& name) {
    BorderPanel* border = cue.borderPanel(panel);
    ASSERT_TRUE(border);
    // Sized in points with two pixels to each: the 320 by 120 bar with its margin of 4 gives 328
    // by 128 points, 656 by 256 pixels.
    ViewSurface surface(border->ring().bounds(), 2);
    surface.clear();
    cairo_t* cr = cairo_create(surface.cairo());
    cairo_scale(cr, 2, 2);
    border->ring().draw(cr);
    cue.drawOver(cr, panel);
    cairo_destroy(cr);
    surface.flush();
    expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/Overlays/golden" /
                                  (name + "@2x.png"));
}

TEST(OverlayPictures, TheDragCueLooksAsItsGoldenPictures) {
    CueProgram p;
    const auto picture = [&](std::string_view text, std::optional<DragDestinationCue::Handle> handle, Rect frame,
                             const std::string& name) {
        // Hide, present and drawing share one turn on the lane, and the hide lets each picture
        // start with nothing left of the one before.
        p.now([&](DragDestinationCue& c) {
            c.hide();
            c.present(text, 0, std::nullopt, handle, frame);
            expectCueGolden(c, c.panel->id(), name);
            return true;
        });
    };
    picture("Move to Studio Display", std::nullopt, Rect{100, 100, 320, 120}, "drag-cue-bar");
    picture("3\nwindows", std::nullopt, Rect{100, 100, 240, 160}, "drag-cue-lines");
    picture("", DragDestinationCue::Handle{4, false, 8, ResizeHandle::State::hover}, Rect{100, 100, 10, 120},
            "drag-cue-handle-hover");
    picture("", DragDestinationCue::Handle{4, false, 8, ResizeHandle::State::limit}, Rect{100, 100, 10, 120},
            "drag-cue-handle-limit");
}

}  // namespace
}  // namespace kestrune
