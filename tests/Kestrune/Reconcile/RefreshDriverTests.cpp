/*
 * Runs whole refreshes and single reconcile passes on a recorded manager and checks what they
 * change, log and record as steps. A refresh visits the current desktop of each display and
 * reconciles its canvas, unless a locked session, a held overview, a full-screen desktop or the
 * scope keeps it from doing so. Several checks are therefore on what is absent: a canvas, a log
 * line or a later step.
 */
#include "tests/Kestrune/Reconcile/ReconcileFixture.hpp"
#include "tests/Kestrune/Motion/TransitionHold.hpp"

#include <algorithm>

namespace kestrune {
namespace {

using Ids = std::vector<WindowNumber>;

// With position 0, rfind can match at index 0 only, so this is a prefix test that does not search
// the rest of the text.
bool has(const std::vector<std::string>& texts, std::string_view prefix) {
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
}

TEST(RefreshDriver, ReconcilesEachCurrentDesktopAndLogsOneLine) {
    RecordingProgram program;
    program.refresh();
    EXPECT_EQ(program.strip(displayA), (Ids{11, 12}));
    EXPECT_EQ(program.strip(displayB), (Ids{21}));
    // Both lines count the same three windows of one application; onSpace splits them, 2 on
    // display A's desktop and 1 on B's, and all are new on a first refresh.
    EXPECT_TRUE(program.logged("reconcile: space=1 apps=1 std=3 id=3 onSpace=2 managed=2 (+2 new)"));
    EXPECT_TRUE(program.logged("reconcile: space=2 apps=1 std=3 id=3 onSpace=1 managed=1 (+1 new)"));
    EXPECT_TRUE(program.logged("refresh: [2, 1] managed per display | display 1 desktop 1/1, display 2 desktop 1/1"))
        << program.lastLine("refresh: ");
    const auto texts = program.stepTexts();
    // Presence alone is checked here, so these steps may come in any order.
    for (const char* step : {"freezeRecoveryCheckpoint false observation-changed", "syncScratchpad",
                             "publishMenuBarState"})
        EXPECT_TRUE(has(texts, step)) << step;
    // The desktop contents follow 0.45 s later.
    EXPECT_TRUE(program.logged("space content: 2 spaces")) << program.lastLine("space content: ");
}

TEST(RefreshDriver, AnInactiveSessionOrAHeldOverviewStopsBeforeAnyWindowIsTouched) {
    RecordingProgram program;
    program.world.state().session.screenLocked = true;
    program.refresh();
    // With the screen locked the refresh records its own start and nothing after it.
    EXPECT_EQ(program.stepTexts(), (std::vector<std::string>{"refresh tilesNew=true syncsFocus=true scope=all"}));
    EXPECT_FALSE(program.logged("refresh: "));

    program.world.state().session.screenLocked = false;
    program.world.advance(1);
    program.steps.clear();
    // A held overview stops the refresh later than a locked session does: the scratchpad is still
    // synced, but no canvas is made.
    program.run([](WindowManager& wm) {
        wm.tileHosting.tileOverviewHeld = true;
        wm.refresh(false, false, std::nullopt);
        return true;
    });
    const auto texts = program.stepTexts();
    EXPECT_TRUE(has(texts, "syncScratchpad"));
    EXPECT_FALSE(has(texts, "schedulePrewarm 0.50")) << "the refresh stops before the hosts are pruned";
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.model.canvases.empty(); }));
}

TEST(RefreshDriver, AFullScreenSpaceIsSkippedAndAScopeLimitsThePairs) {
    RecordingProgram program;
    program.world.switchDesktop(3);
    program.refresh();
    // Display A shows the full-screen desktop, so one count is left in the brackets, that of
    // display B.
    EXPECT_TRUE(program.logged("refresh: [1] managed per display"));
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.model.canvases.count(SpaceKey{displayA, 3}) == 0; }));

    RecordingProgram scoped;
    scoped.run([](WindowManager& wm) {
        wm.refresh(false, false, std::set<std::string>{displayB});
        return true;
    });
    // The bracketed counts cover the display in scope, while the part after the bar still names
    // both.
    EXPECT_TRUE(scoped.logged("refresh: [1] managed per display | display 1 desktop 1/1, display 2 desktop 1/1"))
        << scoped.lastLine("refresh: ");
    // Display A's canvas is made but not reconciled.
    EXPECT_TRUE(scoped.run([](WindowManager& wm) { return wm.model.canvases.at(SpaceKey{displayA, 1})->windows.empty(); }));
}

TEST(ReconcilePass, GuardsStopThePassBeforeAnyChange) {
    RecordingProgram program;
    const auto canvas = program.canvasOf(displayA);
    // Both passes use the canvas made above, so the held transition is what separates the one that
    // does nothing from the one that adopts 11 and 12.
    const auto pass = [&] {
        return program.run([&](WindowManager& wm) {
            return wm.reconcile(canvas, *displayInfoForUUID(wm.context().displayModel(), displayA), nullptr, nullptr,
                                nullptr, std::nullopt);
        });
    };
    program.run([](WindowManager& wm) {
        holdTransition(wm, displayA);
        return true;
    });
    EXPECT_FALSE(pass());
    EXPECT_TRUE(canvas->windows.empty());
    EXPECT_FALSE(program.logged("reconcile: space=1"));
    program.run([](WindowManager& wm) {
        wm.desktopTransition().drivers.clear();
        return true;
    });
    pass();
    EXPECT_EQ(program.strip(displayA), (Ids{11, 12}));
}

}  // namespace
}  // namespace kestrune
