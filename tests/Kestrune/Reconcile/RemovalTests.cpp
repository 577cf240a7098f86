#include "tests/Kestrune/Reconcile/ReconcileFixture.hpp"

#include <algorithm>

namespace kestrune {
namespace {

using Ids = std::vector<WindowNumber>;

// A pass of display A's current canvas on the lane, with only the work due now.
void passA(RecordingProgram& program) {
    program.now([](WindowManager& wm) {
        auto [canvas, display] = *wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), displayA));
        wm.reconcile(canvas, display, nullptr, nullptr, nullptr, std::nullopt);
    });
}

TEST(Removal, AWindowTheDesktopNoLongerListsIsRemovedOnTheFirstPass) {
    RecordingProgram program;
    passA(program);
    ASSERT_EQ(program.strip(displayA), (Ids{11, 12}));
    ASSERT_TRUE(program.world.closeWindow(501, 12));
    passA(program);
    EXPECT_EQ(program.strip(displayA), (Ids{11}));
    EXPECT_TRUE(program.logged(
        "remove wid=12 'todo.md' width=800 saved=nil float=false sinceClose=no-event strikes=0 missingFor=- hosted=false"));
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.model.removedState.count(12) == 1; }));
}

TEST(Removal, UnknownMembershipTakesThreeStrikesAndASecondAndAGapResetsThem) {
    RecordingProgram program;
    passA(program);
    ASSERT_TRUE(program.world.closeWindow(501, 12));
    // The desktop's window list cannot be read from now on.
    program.fault("ws.copyWindowsWithOptionsAndTags", {}, "null");
    const auto strikes = [&] {
        return program.run([](WindowManager& wm) {
            const auto canvas = wm.model.canvases.at(SpaceKey{displayA, 1});
            return canvas->containsWindow(12) ? std::optional(canvas->windows.back()->missingPasses) : std::nullopt;
        });
    };
    passA(program);
    EXPECT_EQ(strikes(), 1);
    program.world.advance(0.4);
    passA(program);
    EXPECT_EQ(strikes(), 2);
    // A pass after more than 3 s starts over.
    program.world.advance(3.5);
    passA(program);
    EXPECT_EQ(strikes(), 1);
    program.world.advance(0.4);
    passA(program);
    program.world.advance(0.4);
    passA(program);  // third strike, but only 0.8 s missing
    EXPECT_EQ(strikes(), 3);
    program.world.advance(0.3);
    passA(program);
    EXPECT_EQ(strikes(), std::nullopt);
    EXPECT_TRUE(program.logged("remove wid=12 'todo.md' width=800 saved=nil float=false sinceClose=no-event strikes=3 missingFor=1100ms"));
}

TEST(Removal, AHiddenApplicationsWindowsAreSparedAndAStaleDesktopLosesNothing) {
    RecordingProgram program;
    passA(program);
    program.world.state().apps.front().hidden = true;
    ASSERT_TRUE(program.world.closeWindow(501, 12));
    passA(program);
    passA(program);
    EXPECT_EQ(program.strip(displayA), (Ids{11, 12}));
    program.world.state().apps.front().hidden = false;

    // The canvas of a desktop its display no longer shows.
    program.world.switchDesktop(3);
    program.now([](WindowManager& wm) {
        const auto canvas = wm.model.canvases.at(SpaceKey{displayA, 1});
        EXPECT_FALSE(wm.reconcile(canvas, *displayInfoForUUID(wm.context().displayModel(), displayA), nullptr, nullptr,
                                  nullptr, std::nullopt));
    });
    EXPECT_TRUE(program.logged("reconcile: space=1 no longer current on AAAAAAAA \u2014 removals skipped"));
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.model.canvases.at(SpaceKey{displayA, 1})->windows.size(); }),
              2u);
}

TEST(Removal, AWindowOnTwoDesktopsIsReleasedAfterASecondOfSightings) {
    RecordingProgram program;
    passA(program);
    for (auto& window : program.world.state().apps.front().windows)
        if (window.id == 11) window.spaces = {1, 2};
    passA(program);
    EXPECT_TRUE(program.logged("sticky evidence wid=11 state=pending age=0.000s"));
    // The pending sighting asked for a refresh when it comes due.
    std::optional<double> due;
    const double sighted = program.world.now();
    program.now([&](WindowManager& wm) { due = wm.refreshing.refreshDeadline; });
    ASSERT_TRUE(due);
    EXPECT_NEAR(*due, sighted + 1.0, 1e-9);
    // Sightings younger than a second release nothing.
    program.world.advance(0.99);
    passA(program);
    EXPECT_TRUE(program.logged("sticky evidence wid=11 state=pending age=0.990s")) << program.lastLine("sticky evidence");
    EXPECT_FALSE(program.logged("release physically untileable"));
    program.world.advance(0.02);
    EXPECT_TRUE(program.logged("sticky evidence wid=11 state=confirmed age=1.000s"));
    EXPECT_TRUE(program.logged("release physically untileable wid=11 parked=false"));
    EXPECT_EQ(program.strip(displayA), (std::vector<WindowNumber>{12}));
}

// A pass over display A alone (a settle sweep, a focus change) removes a
// window that left it; one that went to the Desktop display B shows is then
// adopted there by the full refresh the removal asks for, a closed one asks none.
TEST(Removal, AWindowThatLeftForTheDesktopAnotherDisplayShowsIsAdoptedThere) {
    RecordingProgram program;
    program.refresh();
    ASSERT_EQ(program.strip(displayA), (Ids{11, 12}));
    ASSERT_EQ(program.strip(displayB), (Ids{21}));
    const std::size_t before = program.refreshes().size();

    ASSERT_TRUE(program.world.closeWindow(501, 11));
    passA(program);
    program.world.advance(1);
    EXPECT_EQ(program.refreshes().size(), before);

    // Its application moves it mostly onto display B, whose Desktop takes it.
    ASSERT_TRUE(program.world.selfMove(12, Rect{{1500, 60}, {700, 600}}));
    ASSERT_EQ(program.world.spacesOfWindow(program.world.window(12)), (std::vector<SpaceId>{2}));
    passA(program);
    EXPECT_EQ(program.strip(displayA), (Ids{}));
    EXPECT_TRUE(program.logged("remove wid=12 now on BBBBBBBB desktop 2 \u2192 refresh"));
    program.world.advance(1);
    EXPECT_EQ(program.refreshes().size(), before + 1);
    const auto onB = program.strip(displayB);
    EXPECT_NE(std::find(onB.begin(), onB.end(), 12), onB.end());
}

TEST(Forgetting, ARemovedStateLivesSixHundredSeconds) {
    RecordingProgram program;
    passA(program);
    program.run([](WindowManager& wm) {
        const auto canvas = wm.model.canvases.at(SpaceKey{displayA, 1});
        const auto window = canvas->windows.back();
        window->savedWidth = 640.6;
        canvas->windows.pop_back();
        wm.forgetManagedWindow(window, *canvas, 100);
        const RemovedWindowState& state = wm.model.removedState.at(12);
        EXPECT_EQ(state.savedWidth, 640.6);
        EXPECT_EQ(state.canvas, (SpaceKey{displayA, 1}));
        wm.expireRemovedStates(699);
        EXPECT_EQ(wm.model.removedState.count(12), 1u);
        wm.expireRemovedStates(700);
        EXPECT_EQ(wm.model.removedState.count(12), 0u);
        return true;
    });
}

TEST(Removal, ATitleWithLineBreaksStaysOnOneLogLine) {
    RecordingProgram program;
    passA(program);
    program.run([](WindowManager& wm) {
        wm.model.canvases.at(SpaceKey{displayA, 1})->windows.back()->lastKnownTitle = "a\nb\r\x1b" "c\xE2\x80\xA8" "d";
        return true;
    });
    ASSERT_TRUE(program.world.closeWindow(501, 12));
    passA(program);
    EXPECT_TRUE(program.logged("remove wid=12 'a b  c d' width=800"));
}

}  // namespace
}  // namespace kestrune
