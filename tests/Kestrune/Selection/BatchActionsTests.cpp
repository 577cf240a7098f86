/*
 * Sets up a selection in a simulated Mac, runs one batch call on the window manager and reads the
 * outcome from the log, the alerts, the simulated windows and the manager's own records. Two
 * selections feed the batches: the canvas one that select() writes and the switcher's that
 * mirror() writes, and the second wins where it is set. The anchor passed to a batch matters as
 * much as the selection, because an anchor outside it makes the batch act on that one window. Many
 * checks turn on whether the selection survives: it stays after a cancelled dialog, a refused
 * float or tile, or a batch of one.
 */
#include "tests/Kestrune/Selection/BatchFixture.hpp"

#include <gtest/gtest.h>

// A window's own actions on a selection: which windows a batch reaches, float
// and tile with one layout pass per Desktop, close and quit behind their
// dialogs, and minimize. Desktop 1 tiles 101 102 103 201 in strip order.

namespace kestrune {
namespace {

using IDs = std::vector<WindowNumber>;

TEST(BatchActions, TargetsFollowTheSelectionThatHoldsTheAnchor) {
    struct Case {
        const char* name;
        std::function<void(BatchProgram&)> arrange;
        WindowNumber anchor;
        IDs targets;
    };
    const Case cases[] = {
        {"nothing selected", [](BatchProgram&) {}, 102, {102}},
        {"the anchor alone selected", [](BatchProgram& p) { p.select({102}); }, 102, {102}},
        {"a selection without the anchor", [](BatchProgram& p) { p.select({101, 103}); }, 102, {102}},
        {"strip order, not selection order", [](BatchProgram& p) { p.select({201, 103, 101}); }, 103, {101, 103, 201}},
        {"a selected float and a minimized window are no targets",
         [](BatchProgram& p) {
             p.select({101, 102, 103, 201});
             p.window(102)->setFloating(true);
             p.window(201)->minimized = true;
         },
         101, {101, 103}},
        {"the switcher's order, across Desktops and displays",
         [](BatchProgram& p) {
             // Both selections hold the anchor here, and the switcher's decides: 102 is selected
             // on the canvas only and is no target. The result follows the given order 555, 201,
             // 101 with 555 dropped, so 201 comes before the anchor.
             p.select({101, 102});
             p.mirror({201, 101, 555}, {555, 201, 101});
         },
         101, {201, 101}},
        {"an anchor on no canvas is the only target", [](BatchProgram& p) { p.select({101, 102}); }, 999, {999}},
        {"native full screen claims the window",
         [](BatchProgram& p) {
             // The model still lists 103 as an ordinary selected tile. Only the faulted
             // accessibility read says full screen, so this case fails if targets are picked from
             // the model alone.
             p.select({101, 102, 103});
             p.fault("ax.copyAttribute", {{"window", "103"}, {"attribute", "AXFullScreen"}}, "value:true");
         },
         101, {101, 102}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new program for each case keeps one case's selection, floats and faults from reaching
        // the next.
        BatchProgram p;
        c.arrange(p);
        EXPECT_EQ(p.targets(c.anchor), c.targets);
    }
}

TEST(BatchActions, AFloatBatchCentresInACascadeAndATileBatchBringsThemBack) {
    BatchProgram p;
    p.select({101, 102, 103});
    // Counted before the batch, so the comparison at the end of this half sees only writes that
    // came after it.
    const std::size_t applies = p.count("ax.setAttribute");
    // The comma expression discards what the batch call yields and gives run a value to hand back.
    // The same form is used for the other batch calls.
    p.run([](WindowManager& wm) { return (wm.batchFloat(102), true); });
    EXPECT_TRUE(p.floating(101) && p.floating(102) && p.floating(103));
    EXPECT_EQ(p.tiled(), IDs{201});
    EXPECT_TRUE(p.logged("batch float: 3/3 windows on space 1"));
    for (const char* line : {"float wid=101 'one.md' (batch)", "float wid=102 'two.md' (batch)",
                             "float wid=103 'three.md' (batch)"})
        EXPECT_TRUE(p.logged(line)) << line;
    EXPECT_EQ(p.loggedCount("float-center "), 3u);
    // The left edges come from the simulated windows, not from the manager's records, so they show
    // where the windows really landed. Strictly growing values rule out three windows centred on
    // the same spot.
    const double x[] = {p.world.window(101).window->frame.minX(), p.world.window(102).window->frame.minX(),
                        p.world.window(103).window->frame.minX()};
    EXPECT_LT(x[0], x[1]) << "cascade 0, 1, 2";
    EXPECT_LT(x[1], x[2]);
    EXPECT_TRUE(p.selection().isEmpty()) << "nothing refused: a batch of three clears the selection";
    EXPECT_TRUE(p.woken());
    EXPECT_GT(p.count("ax.setAttribute"), applies);

    // Floats are no canvas targets: a tile batch comes from the switcher's selection.
    p.mirror({101, 102, 103}, {101, 102, 103, 201});
    // The call is the same as for floating. The direction turns because 101 and the other two now
    // float, and the four tiles counted next are these three plus 201, which never left.
    p.run([](WindowManager& wm) { return (wm.batchFloat(101), true); });
    EXPECT_EQ(p.tiled().size(), 4u);
    EXPECT_TRUE(p.logged("batch tile: 3/3 windows on space 1"));
    EXPECT_TRUE(p.logged("manage wid=103 'three.md' (batch)"));
    EXPECT_FALSE(p.logged("refused, selection kept"));
}

TEST(BatchActions, RefusedTilesKeepTheSelectionAndAHeldOverviewChangesNothing) {
    {
        BatchProgram p;
        for (const WindowNumber id : {101, 102, 103}) p.window(id)->setFloating(true);
        // A window that reports itself modal refuses to be tiled. With 102 faulted this way the
        // batch manages 2 of 3, logs 1 of 3 as refused, and the switcher's selection stays so that
        // the user can act on it again.
        p.fault("ax.copyAttribute", {{"window", "102"}, {"attribute", "AXModal"}}, "value:true");
        p.mirror({101, 102, 103}, {101, 102, 103});
        p.run([](WindowManager& wm) { return (wm.batchFloat(101), true); });
        EXPECT_TRUE(p.logged("batch tile: 2/3 windows on space 1"));
        EXPECT_TRUE(p.logged("batch tile: 1/3 refused, selection kept"));
        EXPECT_TRUE(p.floating(102));
        EXPECT_TRUE(p.run([](WindowManager& wm) { return wm.notes.switcherSelection.has_value(); }));
    }
    {
        BatchProgram p;
        p.select({101, 102});
        // While this flag is set the batch refuses both windows, so the log reads 0/2 done and 2/2
        // refused and all four windows stay tiled.
        p.run([](WindowManager& wm) { return wm.tileHosting.tileOverviewHeld = true; });
        p.run([](WindowManager& wm) { return (wm.batchFloat(101), true); });
        EXPECT_TRUE(p.logged("batch float: 0/2 windows on space 1"));
        EXPECT_TRUE(p.logged("batch float: 2/2 refused, selection kept"));
        EXPECT_EQ(p.tiled().size(), 4u);
    }
    {
        // Floats of a switcher selection that already float are neither counted nor refused.
        BatchProgram p;
        p.window(103)->setFloating(true);
        // 101 is tiled and 103 already floats, so the batch floats. One of two changes, giving
        // 1/2, yet nothing was refused, and therefore the selection is cleared although the count
        // falls short.
        p.mirror({101, 103}, {101, 103});
        p.run([](WindowManager& wm) { return (wm.batchFloat(101), true); });
        EXPECT_TRUE(p.logged("batch float: 1/2 windows on space 1"));
        EXPECT_FALSE(p.logged("refused"));
        EXPECT_FALSE(p.run([](WindowManager& wm) { return wm.notes.switcherSelection.has_value(); }));
    }
    BatchProgram p;
    p.run([](WindowManager& wm) { return (wm.batchFloat(999), true); });
    EXPECT_TRUE(p.logged("WARN  batch float: wid=999 not on any canvas"));
}

TEST(BatchActions, CloseAsksOnceForSeveralAndLocatesThemAgainAfterwards) {
    {
        BatchProgram p;
        p.run([](WindowManager& wm) { return (wm.batchClose(102), true); });
        EXPECT_TRUE(p.alerts().empty()) << "one window closes without a dialog";
        EXPECT_FALSE(p.open(102));
    }
    {
        BatchProgram p;
        p.select({101, 102, 103});
        // Answer 1 cancels this dialog, as the log line below confirms. Without a scripted answer,
        // as in the next block, the batch goes ahead.
        p.world.scriptAlertAnswer(1);
        p.run([](WindowManager& wm) { return (wm.batchClose(101), true); });
        // Asserted rather than expected, since the lines below index the first alert and must not
        // run on an empty list.
        ASSERT_EQ(p.alerts().size(), 1u);
        EXPECT_NE(p.alerts()[0][0].find("Close all 3 windows?"), std::string::npos);
        EXPECT_NE(p.alerts()[0][1].find("This closes 3 windows on the Desktop. Apps with unsaved changes may ask to save."),
                  std::string::npos);
        EXPECT_NE(p.alerts()[0][2].find("Close 3 Windows"), std::string::npos) << p.alerts()[0][2];
        EXPECT_TRUE(p.logged("batch close: cancelled by user (3 windows)"));
        EXPECT_TRUE(p.open(101) && p.open(102) && p.open(103));
        EXPECT_EQ(p.selection().count(), 3u);
    }
    {
        BatchProgram p;
        p.select({101, 102, 103});
        p.world.app(501)->asksToSave = false;
        // The failed press on 102 lowers the count to 2 of 3 and leaves that window open, but the
        // selection is cleared all the same. Close differs here from float and tile, where a
        // refusal keeps it.
        p.fault("ax.performAction", {{"window", "102"}, {"action", "AXPress"}}, "error:-25200");
        p.run([](WindowManager& wm) { return (wm.batchClose(101), true); });
        EXPECT_TRUE(p.logged("batch close: 2/3 windows"));
        EXPECT_FALSE(p.open(101));
        EXPECT_TRUE(p.open(102));
        EXPECT_TRUE(p.selection().isEmpty());
    }
    BatchProgram p;
    p.select({101, 102, 201});
    // 201 belongs to this app, so its window stays open behind the save question. The log still
    // says 3/3: it counts close buttons pressed, not windows gone.
    p.world.app(502)->asksToSave = true;
    p.run([](WindowManager& wm) { return (wm.batchClose(101), true); });
    EXPECT_TRUE(p.logged("batch close: 3/3 windows")) << "the press counts though the app asks to save";
    EXPECT_TRUE(p.open(201));
}

TEST(BatchActions, QuitTerminatesEachApplicationOnceAndSkipsWhatChangedDuringTheDialog) {
    {
        BatchProgram p;
        // Four windows but two owners: 101, 102 and 103 belong to Editor and 201 to Drafts. The
        // dialog therefore says 2 apps, and each quit line must appear exactly once, not once per
        // window.
        p.select({101, 102, 103, 201});
        p.run([](WindowManager& wm) { return (wm.batchQuit(101), true); });
        ASSERT_EQ(p.alerts().size(), 1u);
        EXPECT_NE(p.alerts()[0][0].find("Quit 2 apps?"), std::string::npos);
        EXPECT_NE(p.alerts()[0][1].find("This quits all 2 apps owning the selected windows, including their windows "
                                        "on other Desktops. Apps with unsaved changes may ask to save."),
                  std::string::npos);
        EXPECT_NE(p.alerts()[0][2].find("Quit 2 Apps"), std::string::npos);
        EXPECT_EQ(p.loggedCount("batch quit: 'Editor'"), 1u);
        EXPECT_EQ(p.loggedCount("batch quit: 'Drafts'"), 1u);
        EXPECT_FALSE(p.run([](WindowManager& wm) { return wm.context().host().workspace().application(501); }));
        EXPECT_TRUE(p.selection().isEmpty());
    }
    {
        // 201 now answers to another window number: Drafts is not quit.
        BatchProgram p;
        p.select({101, 201});
        p.fault("ax.windowNumber", {{"window", "201"}}, "value:777");
        p.run([](WindowManager& wm) { return (wm.batchQuit(101), true); });
        EXPECT_TRUE(p.logged("batch quit: 'Editor'"));
        EXPECT_FALSE(p.logged("batch quit: 'Drafts'"));
        EXPECT_TRUE(p.run([](WindowManager& wm) { return wm.context().host().workspace().application(502).has_value(); }));
    }
    BatchProgram p;
    p.select({101, 201});
    // Cancelling leaves the selection of two as it was, in contrast to the first block, where a
    // completed quit empties it.
    p.world.scriptAlertAnswer(1);
    p.run([](WindowManager& wm) { return (wm.batchQuit(101), true); });
    EXPECT_TRUE(p.logged("batch quit: cancelled or nothing to quit"));
    EXPECT_EQ(p.selection().count(), 2u);
}

TEST(BatchActions, MinimizeWritesTheAttributeAndLeavesTheModelToTheReconcileLoop) {
    BatchProgram p;
    p.select({101, 102, 103});
    // Only the model's flag is set. It takes 103 out of the targets beforehand, so the log reads
    // 2/2 and not 2/3.
    p.window(103)->minimized = true;  // already minimized as far as the model knows
    const std::size_t first = p.journalSize();
    p.run([](WindowManager& wm) { return (wm.batchMinimize(101), true); });
    EXPECT_TRUE(p.logged("batch minimize: 2/2 windows"));
    // Other attributes may be written in the same stretch of the journal, so only calls naming
    // AXMinimized count. Two are expected, for 101 and 102.
    std::size_t writes = 0;
    for (const auto& call : p.calls("ax.setAttribute", first))
        if (call.find("AXMinimized") != std::string::npos) ++writes;
    EXPECT_EQ(writes, 2u);
    EXPECT_TRUE(p.selection().isEmpty());
    EXPECT_TRUE(p.woken());

    BatchProgram one;
    one.select({101, 102});
    // The anchor 201 is outside the selection of 101 and 102, so it is the only target, and the
    // selection it does not belong to is left alone.
    one.run([](WindowManager& wm) { return (wm.batchMinimize(201), true); });
    EXPECT_TRUE(one.logged("batch minimize: 1/1 windows"));
    EXPECT_EQ(one.selection().count(), 2u) << "one target keeps the selection";
}

}  // namespace
}  // namespace kestrune
