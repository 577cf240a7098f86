/*
 * Checks the command that recalls a float, which goes from focusing to minimizing to restoring the
 * one used last, and the switcher limited to floats. The recall steps depend on two things kept
 * between presses: each window's `lastFloatFocus`, which ranks the candidates, and a weak
 * reference to the float the command minimized. Presses must therefore run in order, with
 * simulated time between them for their effects to land.
 */
#include "tests/Kestrune/FloatingWindows/FloatSwitchFixture.hpp"
#include "tests/Kestrune/Snooze/PlantedSnooze.hpp"

#include "Kestrune/Switcher/SwitcherController.hpp"

namespace kestrune {
namespace {

// 102 (A, used last) and 103 (B) float on Desktop 1; 101 and 201 are tiles.
struct RecallProgram : FloatSwitchProgram {
    // The ranks 10 and 5 make 102 the first choice. Focus then goes to tile 101, because a press
    // while 102 already had focus would minimize it instead of focusing it.
    RecallProgram() {
        setFloating(102, true);
        setFloating(103, true);
        window(102)->lastFloatFocus = 10;
        window(103)->lastFloatFocus = 5;
        focusTile(101);
    }
    // Advances the clock after the command so that focus and minimizing have taken effect when the
    // caller checks them.
    bool recall() {
        const bool acted = run([](WindowManager& wm) { return wm.recallFloat(); });
        world.advance(1);
        return acted;
    }
    void focusTile(WindowNumber id) {
        run([&](WindowManager& wm) { return wm.minimapFocusIndex(minimapDisplay, id, nullptr, true); });
        world.advance(0.5);
    }
    bool minimized(WindowNumber id) { return world.window(id).window->minimized; }
    // Locks a weak reference, so the result is null both when nothing is remembered and when the
    // window is gone.
    std::shared_ptr<ManagedWindow> remembered() {
        return run([](WindowManager& wm) { return wm.floats.recalledMinimizedFloat.lock(); });
    }
};

// The first press focuses 102, the second minimizes and remembers it, and the third restores it,
// gives it focus and clears the memory.
TEST(FloatRecall, ThreePressesFocusMinimizeAndRestoreTheMostRecentFloat) {
    RecallProgram program;
    EXPECT_TRUE(program.recall());
    EXPECT_EQ(program.world.keyWindow(), 102u);
    EXPECT_TRUE(program.recall());
    EXPECT_TRUE(program.minimized(102));
    EXPECT_EQ(program.remembered(), program.window(102));

    // Focusing B meanwhile does not matter: the remembered float comes back.
    program.run([](WindowManager& wm) {
        // 103 now has focus, so a choice by focus alone would act on it. The remembered 102 takes
        // precedence.
        wm.minimapFocusFloat(minimapDisplay, 103, nullptr);
        return true;
    });
    program.world.advance(0.5);
    EXPECT_TRUE(program.recall());
    EXPECT_FALSE(program.minimized(102));
    EXPECT_EQ(program.world.keyWindow(), 102u);
    EXPECT_FALSE(program.remembered());
}

TEST(FloatRecall, AFloatRestoredByOtherMeansClearsTheMemory) {
    RecallProgram program;
    program.recall();
    program.recall();
    ASSERT_TRUE(program.remembered());
    // Restores 102 without the recall command, leaving the memory out of date. The next press must
    // notice this, drop the memory and act as a first press, which ends with 102 focused.
    program.world.setMinimized(102, false);
    program.focusTile(101);
    EXPECT_TRUE(program.recall());
    EXPECT_FALSE(program.remembered());
    EXPECT_EQ(program.world.keyWindow(), 102u);
}

TEST(FloatRecall, CandidatesLeaveOutSnoozedFloatsAndThoseOfEndedApplications) {
    RecallProgram program;
    program.setFloating(201, true);
    program.window(201)->lastFloatFocus = 20;
    // Being minimized does not exclude a float, so 102 stays in the list. The order follows the
    // ranks 20, 10 and 5, giving 201, 102, 103.
    program.window(102)->minimized = true;
    const auto candidates = [&] {
        return program.withCanvas([](WindowManager& wm, Canvas& canvas) {
            std::vector<WindowNumber> ids;
            for (const auto& w : wm.recallCandidates(canvas)) ids.push_back(w->windowID);
            return ids;
        });
    };
    EXPECT_EQ(candidates(), (std::vector<WindowNumber>{201, 102, 103}));
    const AXElement snoozed = program.window(103)->element;
    program.run([&](WindowManager& wm) {
        plantSnooze(wm, snoozed, false);
        return true;
    });
    // Ending application 502 takes out 201, and the planted snooze takes out 103, which leaves
    // 102.
    program.world.quit(502);
    EXPECT_EQ(candidates(), (std::vector<WindowNumber>{102}));
}

TEST(FloatRecall, NoSessionOrNoFloatAnswersFalse) {
    FloatSwitchProgram program;
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.recallFloat(); })) << "no float";
    RecallProgram paused;
    // Pausing tiling makes both commands answer false although floats exist, and 102 is left
    // unminimized.
    paused.run([](WindowManager& wm) { return wm.tileHosting.tilingPaused = true; });
    EXPECT_FALSE(paused.run([](WindowManager& wm) { return wm.recallFloat() || wm.cycleFloatSwitcher(1); }));
    EXPECT_FALSE(paused.minimized(102));
}

TEST(FloatRecall, TheFloatSwitcherStepsThroughTheDesktopsFloatsWhileItShowsThem) {
    RecallProgram program;
    const auto switcher = SwitcherController::make(program.context.get());
    // The command answers true even with no switcher attached, so true does not prove that one was
    // shown.
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.cycleFloatSwitcher(1); })) << "no switcher";
    program.run([&](WindowManager& wm) { return (wm.collaborators.switcher = switcher) != nullptr; });
    const auto cycle = [&](CommandIdentity::Kind kind) {
        return program.run([&](WindowManager& wm) { return wm.performCommand(CommandIdentity(kind), CommandOrigin::hotkey); });
    };
    EXPECT_TRUE(cycle(CommandIdentity::Kind::cycleFloatSwitcher));
    ASSERT_TRUE(switcher->visible && switcher->floatScope);
    EXPECT_EQ(program.run([&](WindowManager&) { return switcher->floatScope(); }), (std::set<WindowNumber>{102, 103}));
    std::vector<WindowNumber> listed;
    for (const SwitcherTarget& target : switcher->model.targets) listed.push_back(target.window.windowID);
    EXPECT_EQ(std::set<WindowNumber>(listed.begin(), listed.end()), (std::set<WindowNumber>{102, 103}));
    const auto first = switcher->model.selectedID();
    ASSERT_TRUE(first);
    // With two targets, one step back changes the selection and a second returns to the first,
    // which shows the wrap.
    EXPECT_TRUE(cycle(CommandIdentity::Kind::cycleFloatSwitcherPrev));
    EXPECT_NE(switcher->model.selectedID(), first) << "a step back, wrapping";
    EXPECT_TRUE(cycle(CommandIdentity::Kind::cycleFloatSwitcherPrev));
    EXPECT_EQ(switcher->model.selectedID(), first);
    EXPECT_TRUE(switcher->visible && switcher->floatScope) << "still the float switcher";

    // The scope is a function evaluated at each call, so after a switch to desktop 77 the same
    // switcher yields no floats.
    program.world.switchDesktop(77);
    EXPECT_TRUE(program.run([&](WindowManager&) { return switcher->floatScope(); }).empty());
}

}  // namespace
}  // namespace kestrune
