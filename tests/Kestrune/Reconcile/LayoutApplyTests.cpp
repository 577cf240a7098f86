#include "tests/Kestrune/Reconcile/ReconcileFixture.hpp"
#include "tests/Kestrune/Motion/TransitionHold.hpp"

#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

namespace kestrune {
namespace {

constexpr const char* glides = "[scrolling]\nnavigation-animation = \"glide\"\n";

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
              (std::vector<std::string>{"foldLanes 1", "realignLaneScroll 1",
                                        "refreshPortraitPeeks 1", "clearStackBackdrops " + std::string(displayA),
                                        "minimap request", "updateRecoveryCheckpoint 1"}));
    EXPECT_TRUE(program.logged("layout-probe begin kind=apply"));
    EXPECT_TRUE(program.logged("layout-probe end kind=apply"));
}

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
        EXPECT_TRUE(program.stepsStarting("foldLanes").empty()) << row.reason;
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

TEST(LayoutApply, WindowsOutsideTheMovableSetOrFollowingTheirGroupStayWhereTheyAre) {
    struct Row {
        const char* shows;
        std::optional<std::set<WindowNumber>> only;
        bool groupFollows;
    };
    const Row rows[] = {
        {"only window 11 may move", std::set<WindowNumber>{11}, false},
        {"window 12 follows its group's mover", std::nullopt, true},
    };
    for (const Row& row : rows) {
        RecordingProgram program;
        program.refresh();
        const auto frameOf = [&](WindowNumber id) {
            for (const auto& window : program.world.state().apps.front().windows)
                if (window.id == id) return window.frame;
            return Rect{};
        };
        const Rect before11 = frameOf(11);
        const Rect before12 = frameOf(12);
        // Narrowing window 11 plans window 12 further left.
        program.run([&](WindowManager& wm) {
            if (row.groupFollows)
                wm.setGroupFollow(GroupFollow{SpaceKey{displayA, 1}, 11, before11, {{12, before12}}, {11, 12}});
            auto [canvas, display] = *wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), displayA));
            canvas->windows.front()->requestedWidth -= 100;
            pack(*canvas, currentLayoutConfiguration(*program.settings), wm.context().logger());
            wm.applyLayout(*canvas, display, {}, false, true, row.only);
            return true;
        });
        EXPECT_EQ(frameOf(11).width(), before11.width() - 100) << row.shows;
        EXPECT_EQ(frameOf(12), before12) << row.shows;
    }
}

TEST(GlidePass, AnOffsetChangeOfExactlyOnePointIsNotAStripMove) {
    const std::vector<double> at{100};
    EXPECT_FALSE(WindowManager::offsetsMoved(at, {101}));
    EXPECT_TRUE(WindowManager::offsetsMoved(at, {101.01}));
    EXPECT_TRUE(WindowManager::offsetsMoved(at, {100, 0}));
}

}  // namespace
}  // namespace kestrune
