/*
 * Checks how a chrome panel and the space carrying it are placed together, and how the drag cue
 * reuses that placement, with the mover's sends landing in a fake bridge. A drawn frame is split
 * into a panel position inside the display and a translation of the space that makes up the
 * difference; `hosted` records both and is passed to each placement. The tests compare the panel's
 * real frame, the last transform sent, the record and the trace lines. Cue tests add a stage and a
 * handle on top of the same panel and space.
 */
#include "Kestrune/SpaceMover/SpaceCarriedPanels.hpp"
#include "tests/Kestrune/SpaceMover/SpaceMoverFixture.hpp"

#include <algorithm>

namespace kestrune {
namespace {

// A chrome panel carried by a tile host; the primary screen is 900 high.
struct PanelProgram : MoverProgram {
    // The base class has already built the mover when this body runs, so a host can be made at
    // once. `tileHost` also forgets the sends of the creation, so later counts begin at zero.
    explicit PanelProgram(const std::map<std::string, std::string>& environment = {}) : MoverProgram(environment) {
        hosted.space = tileHost();
        onLane([&] {
            panel = host->panels().create(PanelOptions{"", Rect{0, 0, 50, 50}});
            window = host->panels().windowNumber(panel);
            return true;
        });
    }
    // Hands over the fixture's `mover`, not the context's own, because only the former talks to
    // the fake bridge that the tests inspect.
    SpaceCarriedPanelServices services() {
        ProcessInfo& info = host->processInfo();
        return SpaceCarriedPanelServices{*mover,
                                         context->skyLight(),
                                         host->panels(),
                                         host->workspace(),
                                         info,
                                         context->logger(),
                                         [this] { return context->stackTraceEnabled(); },
                                         AwaitTileResizeServices{host->graphics(), host->executors(), info,
                                                                 context->logger()}};
    }
    // The display is fixed at 1920 by 1080 from the origin, so a drawn frame whose right edge is
    // beyond 1920 needs a shift. `hosted` is updated by a successful placement and carries over to
    // the next call.
    PanelPlacement place(bool clip, std::string_view op, const Rect& drawn) {
        return onLane([&] {
            return withUpdatesDisabledTraced(services(), clip, hosted, panel, window, op, drawn, {0, 0, 1920, 1080},
                                             "scrollbar");
        });
    }
    // Panel frames count y upward from the bottom of the primary screen, while drawn frames count
    // it downward from the top. A frame drawn at y = 100 with height 300 is thus read here at 900
    // - 100 - 300 = 500.
    Rect panelFrame() {
        return onLane([&] { return host->panels().frame(panel); });
    }
    // Needs a transform to have been sent before, since the last operation is read without a
    // check; its second argument is the matrix.
    AffineTransform lastTransform() const {
        return std::get<AffineTransform>(bridge.last(bridgedClass::setTransform)->args.at(1));
    }

    StackBackdropController::Hosted hosted;
    PanelId panel = 0;
    WindowNumber window = 0;
};

const std::map<std::string, std::string> tracing = {{"KESTRUNE_STACK_TRACE", "1"}};

TEST(StackChromePlacement, ADrawnFramePastTheDisplayEdgeIsPlacedInsideAndShiftedByItsSpace) {
    PanelProgram program(tracing);
    // The right edge is 1900 + 200 = 2100, which is 180 past the display, so the panel goes to
    // 1900 - 180 = 1720.
    const auto placed = program.place(false, "panel-frame", {1900, 100, 200, 300});
    EXPECT_TRUE(placed.placed);
    EXPECT_EQ(program.panelFrame(), (Rect{1720, 900 - 100 - 300, 200, 300}));
    // The space is sent the negated offset: a shift of 180 to the right on screen is a translation
    // by -180.
    EXPECT_EQ(program.lastTransform(), AffineTransform::translation(-180, 0));
    EXPECT_EQ(program.hosted.home, (Rect{1720, 100, 200, 300}));
    EXPECT_EQ(program.hosted.translation, (Point{180, 0}));
    const std::string wid = " wid=" + std::to_string(program.window);
    EXPECT_TRUE(program.logged(wid + " op=panel-frame r=1720.0,100.0,200.0,300.0 panel=scrollbar"));
    EXPECT_TRUE(program.logged(wid + " op=panel-transform p=180.0,0.0 r=1900.0,100.0,200.0,300.0 panel=scrollbar"));
    EXPECT_EQ(program.loggedCount("STACKTRACE t="), 2u);
}

TEST(StackChromePlacement, OtherLabelsAreKeptInBothTraceLinesAndAnInsideFrameSendsTheIdentity) {
    PanelProgram program(tracing);
    EXPECT_TRUE(program.place(false, "panel-retarget", {100, 100, 200, 300}).placed);
    // For `panel-frame` the second line is labelled `panel-transform`; another label appears
    // unchanged in both. The trailing space in the pattern keeps a longer label with the same
    // beginning from matching.
    EXPECT_EQ(program.loggedCount("op=panel-retarget "), 2u);
    EXPECT_EQ(program.lastTransform(), AffineTransform::translation(-0.0, -0.0));
    EXPECT_EQ(program.hosted.translation, (Point{0, 0}));
}

TEST(StackChromePlacement, TraceLinesOnlyWhenTheSwitchIsExactlyOne) {
    // "11" rules out a match on the first character alone and "" a mere check that the variable is
    // set. The unset case follows separately.
    for (const char* value : {"0", "true", "", "11"}) {
        PanelProgram program(std::map<std::string, std::string>{{"KESTRUNE_STACK_TRACE", value}});
        EXPECT_TRUE(program.place(false, "panel-frame", {1900, 100, 200, 300}).placed);
        EXPECT_EQ(program.loggedCount("STACKTRACE"), 0u) << value;
    }
    PanelProgram unset;
    EXPECT_TRUE(unset.place(false, "panel-frame", {1900, 100, 200, 300}).placed);
    EXPECT_EQ(unset.loggedCount("STACKTRACE"), 0u);
}

TEST(StackChromePlacement, TheClipStepShapesTheSpaceToTheDisplay) {
    PanelProgram program;
    EXPECT_TRUE(program.place(true, "panel-frame", {1900, 100, 200, 300}).placed);
    // Only the part of the drawn frame on the display remains: 1920 - 1900 = 20 wide, with the
    // height of 300 untouched because 100 + 300 is within 1080.
    EXPECT_EQ(program.bridge.spaces.at(program.hosted.space).shape, (Rect{1900, 100, 20, 300}));
    EXPECT_EQ(program.sync.reentries, 0);
}

TEST(StackChromePlacement, AFailedClipStepLeavesThePanelAndTheRecordUnchanged) {
    struct Row {
        const char* what;
        std::function<void(PanelProgram&)> fault;
    };
    const std::vector<Row> rows = {
        {"shape refused", [](PanelProgram& p) { p.bridge.refused[std::string(bridgedClass::setShape)] = -1; }},
        {"pin cannot be restored",
         [](PanelProgram& p) {
             // The pin is accepted only for a translation the space already shows, so a zero
             // translation is sent first. Transforms are refused only after pinning; refusing them
             // earlier would stop the pin from being made.
             p.run([&](SpaceMover& m) { return m.translate(p.hosted.space, 0, 0); });
             p.run([&](SpaceMover& m) { return m.translateAndClip(p.hosted.space, 0, 0, {0, 0, 10, 10}); });
             p.bridge.refused[std::string(bridgedClass::setTransform)] = -1;
         }},
    };
    for (const Row& row : rows) {
        PanelProgram program(tracing);
        row.fault(program);
        const Rect before = program.panelFrame();
        const auto record = program.hosted;
        // Taken after the fault is set up, because preparing the pin sends transforms of its own.
        const std::size_t transforms = program.bridge.count(bridgedClass::setTransform);
        EXPECT_FALSE(program.place(true, "panel-frame", {1900, 100, 200, 300}).placed) << row.what;
        EXPECT_EQ(program.panelFrame(), before) << row.what;
        EXPECT_EQ(program.hosted, record) << row.what;
        EXPECT_EQ(program.loggedCount("STACKTRACE"), 0u) << row.what;
        // The row starting with 'p' attempts one transform, the refused restore, and a refused
        // send is counted too. In the other row the shape fails before a transform is tried.
        EXPECT_EQ(program.bridge.count(bridgedClass::setTransform), transforms + (row.what[0] == 'p')) << row.what;
        EXPECT_EQ(program.sync.reentries, 0) << row.what;
    }
}

// The drag-destination cue over window 101.
struct CueProgram : PanelProgram {
    // Copies the panel's space and window into the stage, which the base constructor has filled in
    // by now. `stage` and `cue.stage` are separate copies from here on: the first is passed to the
    // calls as an argument, the second is the one the cue keeps.
    CueProgram() {
        stage = DragDestinationCue::Stage{hosted.space, window, panel, 0.0f, 0};
        cue.stage = stage;
        cue.handle = DragDestinationCue::Handle{101, true, 8, ResizeHandle::State::hover};
    }
    HoldStatuses reveal(float alpha) {
        return onLane([&] {
            return revealDragCueInHold(services(), stage, cue, "Drop", cueFrame, 292, 192, alpha);
        });
    }
    HoldStatuses update(float alpha) {
        return onLane([&] {
            return updateDragCueInHold(services(), stage, cue, "Drop", cueFrame, 292, 192, alpha);
        });
    }
    DragDestinationCue::Stage stage;
    DragDestinationCue cue{*context};
    // Placed by the cue with the panel at the display's origin and the whole offset in the space,
    // so the expected transform is (-600, -200).
    Rect cueFrame{600, 200, 300, 200};
};

TEST(DragCue, ARevealWaitsSetsTheAlphaTranslatesShowsAndOrdersAboveTheHandlesWindow) {
    CueProgram program;
    program.onLane([&] {
        program.host->panels().orderFront(program.panel);
        return true;
    });
    // Hidden by hand so that the later check proves the reveal showed it.
    program.bridge.spaces.at(program.hosted.space).shown = false;
    // Window descriptions are what the wait asks for, so a growing number of these calls is the
    // sign that it took place.
    const std::size_t waits = program.calls("graphics.describeWindows").size();
    EXPECT_EQ(program.reveal(0.9f), (HoldStatuses{0, 0}));
    EXPECT_GT(program.calls("graphics.describeWindows").size(), waits);
    // Drawn at the top left corner with height 200, which in panel coordinates is y = 900 - 200 =
    // 700.
    EXPECT_EQ(program.panelFrame(), (Rect{0, 900 - 200, 300, 200}));
    EXPECT_FLOAT_EQ(program.bridge.spaces.at(program.hosted.space).alpha, 0.9f);
    EXPECT_FLOAT_EQ(program.cue.stage->alpha, 0.9f);
    EXPECT_EQ(program.lastTransform(), AffineTransform::translation(-600, -200));
    EXPECT_TRUE(program.bridge.spaces.at(program.hosted.space).shown);
    const auto& order = program.world.state().zOrder;
    const auto at = std::find(order.begin(), order.end(), program.window);
    ASSERT_NE(at, order.end());
    // The order runs from front to back, so the window directly after the panel is the one
    // directly below it. Both assertions keep the iterator valid before it is read.
    ASSERT_NE(at + 1, order.end());
    EXPECT_EQ(*(at + 1), 101u);
}

TEST(DragCue, AnUpdateWithTheSameAlphaAndAHandleNeitherSetsTheAlphaNorWaits) {
    CueProgram program;
    program.cue.moverSpace = program.hosted.space;
    // Only the stage passed in gets 0.5; the cue's own copy still holds 0. That no alpha is sent
    // shows the comparison uses the passed stage.
    program.stage.alpha = 0.5f;
    const std::size_t waits = program.calls("graphics.describeWindows").size();
    program.update(0.5f);
    EXPECT_EQ(program.bridge.count(bridgedClass::setAlpha), 0u);
    EXPECT_EQ(program.calls("graphics.describeWindows").size(), waits);
    EXPECT_EQ(program.calls("panel.order").size(), 0u);
    EXPECT_EQ(program.lastTransform(), AffineTransform::translation(-600, -200));
}

TEST(DragCue, WithoutAHandleARevealOnlyShowsAndAnUpdateWaits) {
    CueProgram program;
    program.cue.handle.reset();
    program.cue.moverSpace = program.hosted.space;
    const std::size_t waits = program.calls("graphics.describeWindows").size();
    // Alpha 0 equals the stage's alpha, so the missing handle and not an alpha change is what
    // makes this update wait.
    program.update(0.0f);
    EXPECT_GT(program.calls("graphics.describeWindows").size(), waits);
    program.reveal(0.0f);
    EXPECT_EQ(program.calls("panel.order").size(), 0u);
    // Counted over both calls: the reveal sends the show and the update adds none.
    EXPECT_EQ(program.bridge.count(bridgedClass::show), 1u);
}

TEST(DragCue, WithoutTheAlphaGateOnlyTheStoredAlphaChanges) {
    CueProgram program;
    // Without the method on the bridge the alpha cannot be sent, yet the cue must still remember
    // the value asked for.
    program.bridge.methods.erase(std::string(bridgedClass::setAlpha));
    program.reveal(1.0f);
    EXPECT_EQ(program.bridge.count(bridgedClass::setAlpha), 0u);
    EXPECT_FLOAT_EQ(program.cue.stage->alpha, 1.0f);
}

}  // namespace
}  // namespace kestrune
