/*
 * Checks what one layout application does, what holds it back and which windows it may move. A
 * recording program collects the named steps in a list and the tests clear that list after the
 * first refresh, so that what remains belongs to the call under test. Drags, group moves and
 * pauses are set on the window manager in the same run as the call. The results are read from the
 * steps, the log and the frames in the simulated world.
 */
#include "tests/Kestrune/Reconcile/ReconcileFixture.hpp"
#include "tests/Kestrune/Motion/TransitionHold.hpp"

#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

namespace kestrune {
namespace {

// Turns glides on; without this setting no pass line is logged, as the native path test shows.
constexpr const char* glides = "[scrolling]\nnavigation-animation = \"glide\"\n";

// Applies the layout of the current canvas on display A without packing it again. Both lookups are
// dereferenced, so the display and its canvas must exist, which the refresh before each call sees
// to.
void applyA(WindowManager& wm) {
    auto [canvas, display] = *wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), displayA));
    wm.applyLayout(*canvas, display, {}, false, true, std::nullopt);
}

TEST(LayoutApply, RunsItsStepsInOrderAndTracesWhenAsked) {
    RecordingProgram program("", {{"KESTRUNE_RECOVERY_TRACE", "1"}});
    program.refresh();
    program.steps.clear();
    program.run([&](WindowManager& wm) {
        // An ordinary minimap request tells of group changes first.
        wm.collaborators.onGroupsChanged = [&] { program.steps.push_back({0, "minimap request"}); };
        applyA(wm);
        return true;
    });
    EXPECT_EQ(program.stepTexts(),
              (std::vector<std::string>{"refreshPortraitPeeks 1",
                                        "minimap request", "updateRecoveryCheckpoint 1"}));
    EXPECT_TRUE(program.logged("layout-probe begin kind=apply"));
    EXPECT_TRUE(program.logged("layout-probe end kind=apply"));
}

// Each row keeps all the lower reasons set beside the one it expects, so the rows prove the order:
// paused wins over overview-held, which wins over desktop-transition. With a single flag per row
// any order would pass.
TEST(LayoutApply, DeferralReasonsGoByPrecedenceIntoTheGlidePassLine) {
    struct Row {
        bool paused, overview, transition;
        const char* reason;
    };
    for (const Row& row : {Row{true, true, true, "paused"}, Row{false, true, true, "overview-held"},
                           Row{false, false, true, "desktop-transition"}}) {
        RecordingProgram program(glides);
        program.refresh();
        program.steps.clear();
        program.run([&](WindowManager& wm) {
            wm.tileHosting.tilingPaused = row.paused;
            wm.tileHosting.tileOverviewHeld = row.overview;
            if (row.transition) holdTransition(wm, displayA);
            applyA(wm);
            wm.tileHosting.tilingPaused = false;
            return true;
        });
        // A deferred pass stops before the first of the usual steps, and its log line gives one
        // reason even when three apply.
        EXPECT_TRUE(program.stepsStarting("refreshPortraitPeeks").empty()) << row.reason;
        EXPECT_TRUE(program.logged(std::string("glide: pass space=1 staged=0 moved=0 strip=0 reasons=[") + row.reason + "]"))
            << row.reason;
    }
}

TEST(LayoutApply, TheNativePathSaysNoHostingAndNothingIsBracketedWithGlidesOff) {
    RecordingProgram program(glides);
    program.refresh();
    EXPECT_TRUE(program.logged("glide: pass space=1 staged=0 moved=0 strip=0 reasons=[no-hosting]"));

    RecordingProgram off;
    off.refresh();
    EXPECT_FALSE(off.logged("glide: pass"));
}

TEST(LayoutApply, WindowsOutsideTheMovableSetOrHeldByADragStayWhereTheyAre) {
    using Kind = ChordDragController::Kind;
    // Builds the state of a drag on Desktop 1 of display A; only the window, the kind and the aim
    // differ between rows.
    const auto chord = [](WindowNumber wid, Kind kind, std::optional<ChordDropZone::Outcome> aim) {
        ChordDragState drag;
        drag.wid = wid;
        drag.key = SpaceKey{displayA, 1};
        drag.kind = kind;
        drag.aim = aim;
        return drag;
    };
    struct Row {
        const char* shows;
        std::optional<std::set<WindowNumber>> only;
        bool groupFollows;
        std::optional<ChordDragState> chordDrag;
        bool elevenHeld;
        // False means that window 12 is not checked, not that it has to move.
        bool twelveHeld;
    };
    // A plain move holds only the dragged window, so 11 still narrows while 12 is dragged. Once
    // the move aims at a drop, 11 is held as well, though 12 is the one dragged. A resize holds
    // neither.
    const Row rows[] = {
        {"only window 11 may move", std::set<WindowNumber>{11}, false, std::nullopt, false, true},
        {"window 12 follows its group's mover", std::nullopt, true, std::nullopt, false, true},
        {"window 12 is chord-moved", std::nullopt, false, chord(12, Kind::move, std::nullopt), false, true},
        {"a chord move aiming at a drop holds the whole strip", std::nullopt, false,
         chord(12, Kind::move, ChordDropZone::Strip{11, true}), true, true},
        {"window 11 is chord-moved", std::nullopt, false, chord(11, Kind::move, std::nullopt), true, false},
        {"a chord resize holds nothing", std::nullopt, false, chord(11, Kind::resize, std::nullopt), false, false},
    };
    for (const Row& row : rows) {
        RecordingProgram program;
        program.refresh();
        // Reads the frame from the simulated world, not from the model, so it shows what was
        // really written. An unknown number gives an empty rectangle.
        const auto frameOf = [&](WindowNumber id) {
            for (const auto& window : program.world.state().apps.front().windows)
                if (window.id == id) return window.frame;
            return Rect{};
        };
        const Rect before11 = frameOf(11);
        const Rect before12 = frameOf(12);
        // Narrowing window 11 plans window 12 further left.
        program.run([&](WindowManager& wm) {
            // Window 11 leads the group and 12 is listed with its starting frame, so 12 is the
            // mover's to place and the layout must leave it.
            if (row.groupFollows)
                wm.setGroupFollow(GroupFollow{SpaceKey{displayA, 1}, 11, before11, {{12, before12}}, {11, 12}});
            wm.setChordDrag(row.chordDrag);
            auto [canvas, display] = *wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), displayA));
            // The width changes before the packing, so the plan handed to the layout already has
            // window 11 narrower by 100.
            canvas->windows.front()->requestedWidth -= 100;
            pack(*canvas, currentLayoutConfiguration(*program.settings), wm.context().logger());
            wm.applyLayout(*canvas, display, {}, false, true, row.only);
            return true;
        });
        // Width is enough for window 11, which is the one narrowed. Window 12 keeps its width and
        // would only shift, so its whole frame is compared.
        EXPECT_EQ(frameOf(11).width(), before11.width() - (row.elevenHeld ? 0 : 100)) << row.shows;
        if (row.twelveHeld) {
            EXPECT_EQ(frameOf(12), before12) << row.shows;
        }
    }
}

// The limit is exclusive: 100 to 101 is no move, 100 to 101.01 is. A different number of offsets
// counts as a move even when the shared ones are equal.
TEST(GlidePass, AnOffsetChangeOfExactlyOnePointIsNotAStripMove) {
    const std::vector<double> at{100};
    EXPECT_FALSE(WindowManager::offsetsMoved(at, {101}));
    EXPECT_TRUE(WindowManager::offsetsMoved(at, {101.01}));
    EXPECT_TRUE(WindowManager::offsetsMoved(at, {100, 0}));
}

}  // namespace
}  // namespace kestrune
