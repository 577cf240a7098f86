/*
 * Checks which windows a reconcile pass takes into the strip, at which place and with what width.
 * Most tests start from the settled strip 101, 102, 103, change the simulated world or the model,
 * refresh, and read the strip, the log and the model back. Where the moment matters, a test calls
 * the scan, the adoption or the reconcile pass directly, so that it can close a window between two
 * stages or set the clock exactly.
 */
#include "tests/Kestrune/Reconcile/StripFixture.hpp"

#include <algorithm>

namespace kestrune {
namespace {

using Ids = std::vector<WindowNumber>;

// The gap of 10 is taken off both sides before halving: (1440 - 20) / 2 = 710 and (600 - 20) / 2 =
// 290. For 220 the usable extent is 200; half would be 100 and 240 would not fit, so the whole 200
// is expected.
TEST(Adoption, TheStartingWidthIsHalfTheUsableExtentAtLeast240) {
    StripProgram program("[layout]\nouter-gap-horizontal = 10\n");
    struct Row {
        double displayWidth;
        double expected;
    };
    for (const Row row : {Row{1440, 710}, Row{220, 200}, Row{600, 290}}) {
        const double width = program.withCanvas([&](WindowManager& wm, auto&, DisplayInfo display) {
            // The lambda takes the display by value, so the changed width reaches only this call.
            display.visibleFrame.size.width = row.displayWidth;
            return wm.initialWidth(*program.host->workspace().application(501), "t", display);
        });
        EXPECT_DOUBLE_EQ(width, row.expected) << row.displayWidth;
    }
}

TEST(Adoption, NewWindowsLandAfterTheFocusedOneInScanOrder) {
    StripProgram program;
    program.refresh();
    program.withCanvas([](WindowManager&, auto& canvas, auto&) {
        // Index 1 is window 102, so the new windows go between 102 and 103.
        canvas->focusedIndex = 1;
        return true;
    });
    program.open(104, "a");
    program.open(105, "b");
    program.open(106, "c");
    program.refresh();
    // The application lists its windows front to back: the newest first.
    EXPECT_EQ(program.strip(), (Ids{101, 102, 106, 105, 104, 103}));
    EXPECT_TRUE(program.logged("reconcile: space=1 apps=1 std=6 id=6 onSpace=6 managed=6 (+3 new)"));
}

TEST(Adoption, RememberedStateRulesAndAFloatOnlyWindowEachLogTheirLine) {
    StripProgram program("config-version = 2\n[[rules]]\nbundle-id = \"com.example.editor\"\ntitle-regex = \"^float\"\n"
                         "float = true\n");
    program.refresh();
    program.withCanvas([](WindowManager& wm, auto&, auto&) {
        const double now = wm.context().host().processInfo().uptime();
        // Stored before window 104 opens, so the pass that adopts it finds its state waiting. The
        // width 512.7 appears in the log line as 512.
        wm.model.removedState[104] = RemovedWindowState{512.7, std::nullopt, false, false, now, std::nullopt, std::nullopt};
        return true;
    });
    program.open(104, "back.md");
    // Each window meets one case: 105 matches the rule's title pattern, 106 does not let its size
    // be set, and 107 reaches from y 25 to y 900 and is adopted with its live width.
    program.open(105, "float me");
    program.open(106, "panel", Rect{160, 120, 700, 600}, {{"AXSize", false}});
    program.open(107, "tall", Rect{300, 25, 500, 875});
    program.refresh();
    EXPECT_TRUE(program.logged("restore wid=104 'back.md' width=512 saved=nil float=false"));
    EXPECT_TRUE(program.logged("float-rule wid=105 bundle=com.example.editor 'float me'"));
    EXPECT_TRUE(program.logged("float-only wid=106 'panel' (adopted as a float)"));
    EXPECT_TRUE(program.logged("adopt-live wid=107 'tall' width=500 (tile-shaped frame)"));
    program.withCanvas([](WindowManager& wm, auto& canvas, auto&) {
        // The remembered state is used up by the restore, so it cannot be applied a second time.
        EXPECT_EQ(wm.model.removedState.count(104), 0u);
        // The three first windows, 104 and 107 are tiled; 105 and 106 float.
        EXPECT_EQ(canvas->tiledWindows().size(), 5u);
        return true;
    });
}

TEST(Adoption, AWindowWithoutAReadableTitleIsRefusedButAnEmptyTitleIsATitle) {
    StripProgram program;
    program.refresh();
    // The fault is in place before the window opens, so no earlier read can have supplied a title.
    program.addFault(axFault("ax.copyAttribute", {{"window", "104"}, {"attribute", "AXTitle"}}, "error:-25204"));
    program.open(104, "unreadable");
    program.open(105, "");
    program.refresh();
    // 105 enters right after the focused 101; 104 is left out altogether.
    EXPECT_EQ(program.strip(), (Ids{101, 105, 102, 103}));
}

TEST(Adoption, AWindowThatVanishesAfterTheScanIsNotAdoptedAndTheNextPassAgrees) {
    StripProgram program;
    program.refresh();
    program.open(104, "brief.md");
    // The pass's inputs are read while the window is there ...
    const auto context = program.withCanvasNow([](WindowManager& wm, auto& canvas, auto& display) {
        // The pass is put together by hand because a refresh would scan and adopt in one go, with
        // no gap in which to close the window.
        ReconcilePassContext pass;
        pass.canvas = canvas;
        pass.display = display;
        pass.displays = DisplayInfo::all(wm.context().displayModel());
        pass.spaceID = canvas->key.spaceID;
        pass.now = wm.context().host().processInfo().uptime();
        pass.scan = wm.scanLiveWindows(pass.spaceID, {101, 102, 103}, nullptr, nullptr);
        return pass;
    });
    // The three managed windows and 104. Were 104 not scanned, the zero expected below would prove
    // nothing.
    ASSERT_EQ(context.scan.live.size(), 4u);
    // ... and it is gone before adoption reads its frame.
    ASSERT_TRUE(program.world.closeWindow(501, 104));
    const auto adopted = program.withCanvasNow(
        [&](WindowManager& wm, auto&, auto&) { return wm.adoptLiveWindows(context, {}, std::nullopt); });
    EXPECT_EQ(adopted, 0);
    EXPECT_EQ(program.strip(), (Ids{101, 102, 103}));
    // A full pass with a fresh scan must come to the same strip, so the failed adoption left
    // nothing behind.
    program.refresh();
    EXPECT_EQ(program.strip(), (Ids{101, 102, 103}));
}

TEST(Adoption, TwoElementsThatReportOneWindowNumberMakeOneManagedWindow) {
    StripProgram program;
    program.open(104, "first.md");
    program.open(105, "second.md");
    // The element of window 105 now reports 104 as its number, before the first refresh sees
    // either of them.
    program.addFault(axFault("ax.windowNumber", {{"window", "105"}}, "value:104"));
    // The second pass matters: 104 is already managed then, and the other element must not bring
    // it in again.
    for (int pass = 0; pass < 2; ++pass) {
        program.refresh();
        const Ids strip = program.strip();
        EXPECT_EQ(std::count(strip.begin(), strip.end(), 104), 1) << "pass " << pass;
        EXPECT_EQ(strip.size(), 4u) << "pass " << pass;
    }
}

TEST(WidthClamp, AWindowWiderThanTheDisplayIsNarrowedAndSoIsItsSavedWidth) {
    StripProgram program("[layout]\nouter-gap-horizontal = 10\n");
    program.refresh();
    program.withCanvas([](WindowManager&, auto& canvas, auto&) {
        canvas->windows[0]->requestedWidth = 1600;
        canvas->windows[0]->savedWidth = 1500;
        return true;
    });
    program.refresh();
    program.withCanvas([](WindowManager&, auto& canvas, auto&) {
        // Both widths come down to the usable extent, 1440 less a gap of 10 on each side.
        EXPECT_DOUBLE_EQ(canvas->windows[0]->requestedWidth, 1420);
        EXPECT_EQ(canvas->windows[0]->savedWidth, 1420);
        return true;
    });
}

TEST(PendingArrangement, AnOrderWithEveryWindowIsAppliedAndAMissingOneIsWaitedFiveSeconds) {
    StripProgram program;
    program.refresh();
    program.withCanvas([](WindowManager& wm, auto& canvas, auto&) {
        wm.setPendingArrangement({103, 101, 102}, canvas->key, StripPlacement::FirstVisitOrderSource::authoritative);
        return true;
    });
    program.refresh();
    EXPECT_EQ(program.strip(), (Ids{103, 101, 102}));
    EXPECT_TRUE(program.logged("pending arrange applied: space=1 (3 ids \u2192 managed=3)"));
    const auto pending = [&] {
        return program.withCanvasNow(
            [](WindowManager& wm, auto& canvas, auto&) { return wm.refreshing.pendingArrangement.count(canvas->key) != 0; });
    };
    // An applied order is dropped, so it does not undo later moves.
    EXPECT_FALSE(pending());

    program.withCanvas([](WindowManager& wm, auto& canvas, auto&) {
        // No window 999 exists, so this order can never be complete and only its time limit can
        // end it.
        wm.setPendingArrangement({102, 999}, canvas->key, StripPlacement::FirstVisitOrderSource::authoritative);
        return true;
    });
    const double start = program.world.now();
    // Only the pass itself: the sweeps it asks for would run the clock on.
    const auto passAt = [&](double t) {
        // advance takes a duration, so the target time is turned into what is still missing. Going
        // from 4.9 to 5.0 moves the clock by 0.1.
        program.world.advance(start + t - program.world.now());
        program.withCanvasNow([](WindowManager& wm, auto& canvas, auto& display) {
            return wm.reconcile(canvas, display, nullptr, nullptr, nullptr, std::nullopt);
        });
    };
    passAt(0);
    EXPECT_TRUE(pending());
    passAt(4.9);
    EXPECT_TRUE(pending());
    // The limit itself counts as expired: the order is still there at 4.9 seconds and gone at 5.0.
    passAt(5.0);
    EXPECT_FALSE(pending());
}

}  // namespace
}  // namespace kestrune
