/*
 * Checks how a move of window 11's container reaches the system: written at once, staged for a
 * glide, or skipped because a glide already ends there. The program struct builds one real
 * container in the World and a matching tile host, then passes that host to the manager's two
 * write functions. Tests read the order of transform and shape writes from the journal, the staged
 * move from the glide object, and the shape the call left in the host. Staging writes nothing by
 * itself; the writes come once the glide is run and the World advances.
 */
#include "tests/Kestrune/TileHosting/TileHostingFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "tests/Kestrune/StackChrome/StackChromeItems.hpp"

#include <gtest/gtest.h>

// Writes of a container's translation and a stack child's shape.

namespace kestrune {
namespace {

// Sets up a hosted window by hand instead of through a placement, so a test controls the shape,
// the pending reveal and the staged glide one by one.
struct TransformProgram : TileHostingProgram {
    explicit TransformProgram(const std::map<std::string, std::string>& environment = {})
        : TileHostingProgram(environment) {
        host = onLane([&] {
            SpaceMover& mover = context->spaceMover();
            TileHost made;
            // The container must exist before the window can be added to it, and its id goes into
            // the host record that the later writes use.
            made.space = *mover.createTileHostSpace("org.kestrune.Kestrune.tile-host.T", {0, 0, 1600, 1000});
            mover.addWindowsToSpace(11, made.space);
            made.name = "org.kestrune.Kestrune.tile-host.T";
            made.key = {hostDisplay, 1};
            made.clip = {0, 0, 1600, 1000};
            made.native = {40, 60, 800, 600};
            // Presented equals native at the start, which stands for a translation of zero.
            made.presented = made.native;
            made.windowID = 11;
            made.pid = 501;
            made.element = AXElement{501, 1, 0};
            made.admitted = true;
            // The model gets its record as well, but the tests pass and inspect the struct's own
            // `host`.
            manager->model.tileHosts.store(made);
            return made;
        });
        display = onLane([&] { return *displayInfoForUUID(context->displayModel(), hostDisplay); });
    }
    /// The journal positions of the bridged transform and shape writes from `first` on.
    std::vector<std::string> writes(std::size_t first) {
        // Holds the kinds of write in journal order, so one comparison checks both how many there
        // were and which came first.
        std::vector<std::string> out;
        for (const std::string& call : calls("bridge.performSync", first)) {
            if (call.find("SetTransform") != std::string::npos) out.push_back("transform");
            if (call.find("SetShape") != std::string::npos) out.push_back("shape");
        }
        return out;
    }
    // Both points are translations of the container, not window origins: a target of 100.4 puts a
    // window with its native x at 40 at 140.4. With `glide` set the move is staged instead of
    // written.
    bool write(bool glide, Point target, Point current) {
        return run([&](WindowManager& wm) { return wm.writeHostTransform(11, host, glide, display, target, current); });
    }
    // In the cases below the answer is false when the plan has a shape and true when it has none,
    // meaning there is nothing to show. The optional is compared directly with a bool, so an empty
    // answer fails either expectation.
    std::optional<bool> writeChild(const StackLayout::ChildPlan& plan, bool glide, Point target, Point current) {
        return run([&](WindowManager& wm) {
            return wm.writeStackChildTransform(plan, 11, host, glide, display, target, current);
        });
    }
    // Makes the glide hold a move that ends at `target`, starting from zero, without writing the
    // container. A later write can then find that its goal is already taken care of.
    void stage(Point target) {
        onLane([&] {
            context->hostGlide().stage(host.space, StagedHostMove{{}, target, host.native, host.clip, {}, {}, {}, 0},
                                       display.screen);
            return true;
        });
    }
    // The drawn rectangle stays at the full 800 × 600 whatever the shape is, so a trace or a
    // staged move shows which of the two was used.
    StackLayout::ChildPlan plan(std::optional<Rect> shape) {
        StackLayout::ChildPlan child;
        child.id = 11;
        child.drawn = {0, 0, 800, 600};
        child.native = host.native;
        child.shape = shape;
        child.glideShape = shape;
        return child;
    }
    // Hides the inherited `host`, through which the base struct reaches the process. The write
    // functions change this object, for example its `shape`, so it carries state from one write to
    // the next.
    TileHost host;
    DisplayInfo display;
};

TEST(TileTransformWrite, ATinyMoveIsNotWrittenWhenTheGlideAlreadyGoesThere) {
    TransformProgram program;
    // The target is 0.4 pt from the current 100 and equals the staged end, so the write can be
    // left to the glide.
    program.stage({100.4, 0});
    const std::size_t from = program.journalSize();
    EXPECT_TRUE(program.write(false, {100.4, 0}, {100, 0}));
    EXPECT_TRUE(program.writes(from).empty());
    // Without a glide going there, it is written.
    program.onLane([&] {
        // With the staged move gone nothing else would bring the container to 100.4, so even 0.4
        // pt has to be written.
        program.context->hostGlide().forget(program.host.space);
        return true;
    });
    EXPECT_TRUE(program.write(false, {100.4, 0}, {100, 0}));
    EXPECT_EQ(program.writes(from), std::vector<std::string>{"transform"});
    EXPECT_TRUE(program.backOffsLogged("backOff").empty());
    const auto bounds = program.run([](WindowManager& wm) { return wm.windowServerBounds(11); });
    // The native x of 40 plus the translation of 100.4.
    EXPECT_NEAR(bounds->origin.x, 140.4, 0.01);
}

TEST(TileTransformWrite, ALongGlideAsksForTheHoldWithTheMoveMark) {
    // The move is 3000 pt long: beyond the limit of 2600 in the first round, while 0 in the second
    // means no limit.
    for (const std::int64_t limit : {std::int64_t{2600}, std::int64_t{0}}) {
        TransformProgram program;
        program.run([&](WindowManager& wm) {
            wm.context().benchTuning().glideMax = limit;
            wm.context().benchTuning().hostGlideOverride = 220;
            // Has to come before the write, because the write is what turns the armed hold into an
            // engaged one and sets its move mark.
            wm.armScreenUpdateHold();
            return true;
        });
        const std::size_t from = program.journalSize();
        EXPECT_TRUE(program.write(true, {-3000, 0}, {0, 0}));
        EXPECT_TRUE(program.writes(from).empty()) << "staged, not written";
        const auto [state, mark, staged] = program.onLane([&] {
            ScreenUpdateHold& hold = program.context->screenUpdateHold();
            return std::tuple{hold.state(), hold.moveMark(), program.context->hostGlide().staged(program.host.space)};
        });
        EXPECT_EQ(state == ScreenUpdateHold::State::engaged, limit == 2600) << limit;
        EXPECT_EQ(mark, limit == 2600) << limit;
        ASSERT_TRUE(staged);
        // The first point is the current translation and the second the target; the frame and the
        // clip come from the host. The empty optionals show that a plain container move carries no
        // child plan or shape.
        EXPECT_EQ(*staged, (StagedHostMove{{0, 0}, {-3000, 0}, {40, 60, 800, 600}, {0, 0, 1600, 1000}, std::nullopt,
                                           std::nullopt, std::nullopt, 0}));
        // Over the cap the glide cuts straight to the staged end; without a cap it glides there.
        program.now([&](WindowManager&) {
            program.context->hostGlide().glide(program.context->spaceMover());
            return true;
        });
        // Sixty frames make one second of World time, enough for the glide to end, as the last
        // check of the round confirms.
        for (int frame = 0; frame < 60; ++frame) program.world.advance(1.0 / 60);
        const auto written = program.writes(from);
        if (limit == 2600)
            EXPECT_EQ(written, std::vector<std::string>{"transform"});
        else
            EXPECT_GT(written.size(), 2u);
        // The container's transform has the opposite sign of the translation, so a target of -3000
        // reads back as 3000.
        EXPECT_EQ(program.world.container(program.host.space)->transform.tx, 3000);
        EXPECT_FALSE(program.now([&](WindowManager&) { return program.context->hostGlide().isInMotion(program.host.space); }));
    }
}

TEST(TileTransformWrite, AFailedTranslationBacksTheWindowOff) {
    TransformProgram program;
    // The final 1 limits the fault to one call, so a single refused transform is enough for the
    // back-off.
    program.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedSpaceSetTransformOperation"}}, "refuse:reported", 1));
    EXPECT_FALSE(program.write(false, {200, 0}, {0, 0}));
    EXPECT_EQ(program.backOffsLogged("backOff"), std::vector<std::string>{"backOffUnconfirmedPlacement 11 transform"});
}

TEST(TileTransformWrite, AShapeRestoreFollowsTheWriteUnlessARevealIsPending) {
    TransformProgram program;
    program.host.shape = Rect{0, 0, 400, 1000};
    // While this reveal is set, the write moves the container but leaves the narrowed shape in the
    // host. After the reset the next write also restores the shape.
    program.host.fullWidthReveal = TileHost::FullWidthReveal{{0, 0, 800, 600}, 99};
    std::size_t from = program.journalSize();
    EXPECT_TRUE(program.write(false, {10, 0}, {0, 0}));
    EXPECT_EQ(program.writes(from), std::vector<std::string>{"transform"});
    EXPECT_TRUE(program.host.shape);
    program.host.fullWidthReveal.reset();
    from = program.journalSize();
    EXPECT_TRUE(program.write(false, {20, 0}, {10, 0}));
    EXPECT_EQ(program.writes(from), (std::vector<std::string>{"transform", "shape"}));
    EXPECT_FALSE(program.host.shape);
    // The restored shape is the host's clip, the full 1600 × 1000.
    EXPECT_EQ(program.world.container(program.host.space)->shape, (Rect{0, 0, 1600, 1000}));
}

TEST(TileTransformWrite, AStackChildsShapeShrinksBeforeTheMoveAndGrowsAfterIt) {
    struct Case {
        const char* name;
        Rect current;
        Rect next;
        std::vector<std::string> order;
    };
    // A shape going from 600 to 300 high is cut before the move, or the container would briefly
    // show the taller area at its new place. One going from 300 to 600 is widened after the move,
    // or the added area would show at the old place.
    for (const Case& c : {Case{"shrinking", {0, 0, 800, 600}, {0, 0, 800, 300}, {"shape", "transform"}},
                          Case{"growing", {0, 0, 800, 300}, {0, 0, 800, 600}, {"transform", "shape"}}}) {
        TransformProgram program;
        program.host.shape = c.current;
        const std::size_t from = program.journalSize();
        EXPECT_EQ(program.writeChild(program.plan(c.next), false, {0, 50}, {0, 0}), false) << c.name;
        EXPECT_EQ(program.writes(from), c.order) << c.name;
        EXPECT_EQ(program.host.shape, c.next) << c.name;
    }
}

TEST(TileTransformWrite, AStackChildAlreadyGoingThereWithItsShapeWritesNothing) {
    TransformProgram program;
    program.host.shape = Rect{0, 0, 800, 300};
    program.stage({0, 50});
    const std::size_t from = program.journalSize();
    // The target of 50.3 is 0.3 pt from the staged end of 50 and the shape equals the one in the
    // host, so neither write is needed.
    EXPECT_EQ(program.writeChild(program.plan(Rect{0, 0, 800, 300}), false, {0, 50.3}, {0, 0}), false);
    EXPECT_EQ(program.writeChild(program.plan(std::nullopt), false, {0, 50.3}, {0, 0}), true) << "nothing to show";
    EXPECT_TRUE(program.writes(from).empty());
}

TEST(TileTransformWrite, AStackChildGlideStagesItsPlanAndTraces) {
    TransformProgram program(std::map<std::string, std::string>{{"KESTRUNE_STACK_TRACE", "1"}});
    const auto plan = program.plan(Rect{0, 0, 800, 300});
    EXPECT_EQ(program.writeChild(plan, true, {0, 50}, {0, 0}), false);
    const auto staged = program.onLane([&] { return program.context->hostGlide().staged(program.host.space); });
    ASSERT_TRUE(staged);
    EXPECT_EQ(staged->wid, 11u);
    EXPECT_EQ(staged->child, plan);
    // The staged move takes the glide shape, while the host already records the plan's final shape
    // before any frame has run.
    EXPECT_EQ(staged->shape, plan.glideShape);
    EXPECT_EQ(program.host.shape, plan.shape);
    // In the trace `p` is the target translation and `r` a rectangle: the shape for the glide
    // line, the drawn frame for the line after it.
    EXPECT_TRUE(program.logged("wid=11 op=glide p=0.0,50.0 r=0.0,0.0,800.0,300.0"));
    EXPECT_TRUE(program.logged("wid=11 op=glide-drawn p=0.0,50.0 r=0.0,0.0,800.0,600.0"));

    program.onLane([&] {
        // Drops the staged move, so the direct write that follows is not measured against it.
        program.context->hostGlide().forget(program.host.space);
        return true;
    });
    // The shape shrinks from 300 to 200 high, so this write both clips and moves, and each step
    // leaves its own trace line.
    EXPECT_EQ(program.writeChild(program.plan(Rect{0, 0, 800, 200}), false, {0, 70}, {0, 50}), false);
    EXPECT_TRUE(program.logged("wid=11 op=clip r=0.0,0.0,800.0,200.0"));
    EXPECT_TRUE(program.logged("wid=11 op=transform p=0.0,70.0"));
    const auto lines = program.onLane([&] { return program.context->logger().tailSnapshot(); });
    const auto traced = std::find_if(lines.begin(), lines.end(),
                                     [](const std::string& line) { return line.find("STACKTRACE t=") != std::string::npos; });
    ASSERT_NE(traced, lines.end());
    // The uptime, in milliseconds.
    const double millis = std::stod(traced->substr(traced->find("t=") + 2));
    EXPECT_NEAR(millis, program.uptime() * 1000, 5);
}

TEST(TileTransformWrite, AStackChildsGlideCarriesItsStacksCardAsTheViewportWindow) {
    TransformProgram program;
    // Stages, reads and forgets in one go, so no call sees the move of the one before. If nothing
    // was staged it returns 0 rather than an empty optional, which keeps that case apart from a
    // staged move without a viewport window.
    const auto viewportStaged = [&] {
        program.writeChild(program.plan(Rect{0, 0, 800, 300}), true, {0, 50}, {0, 0});
        return program.onLane([&] {
            const auto staged = program.context->hostGlide().staged(program.host.space);
            program.context->hostGlide().forget(program.host.space);
            return staged ? staged->viewportWindow : std::optional<WindowNumber>(0);
        });
    };
    EXPECT_EQ(viewportStaged(), std::nullopt) << "not in a stack";
    // An empty list adds no windows; the call serves to create or fetch the canvas, in which
    // window 11 is then entered as a child of stack S.
    program.canvasWith({})->stackOf[11] = StackID("S");
    EXPECT_EQ(viewportStaged(), std::nullopt) << "a stack without chrome";
    // The card's window exists once the backdrops have been updated with an overflowing item for
    // this stack, so its number is read afterwards.
    const auto card = program.run([&](WindowManager& wm) {
        wm.stackBackdrops().update({overflowingStackItem("S", hostDisplay, {40, 40, 500, 900}, {0, 0, 1600, 1000})},
                                   hostDisplay);
        return wm.stackBackdrops().cardWindow(StackID("S"));
    });
    ASSERT_TRUE(card);
    EXPECT_EQ(viewportStaged(), card);
}

TEST(TileTransformWrite, NoTraceWithoutTheSwitch) {
    // The trace is on with the value "1" but stays off with "true": having the variable set is not
    // enough.
    TransformProgram program(std::map<std::string, std::string>{{"KESTRUNE_STACK_TRACE", "true"}});
    program.writeChild(program.plan(Rect{0, 0, 800, 200}), false, {0, 70}, {0, 50});
    EXPECT_FALSE(program.logged("STACKTRACE"));
}

}  // namespace
}  // namespace kestrune
