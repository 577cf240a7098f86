/*
 * Takes the tour through fixed situations and checks both the event each operation returns and the
 * state it leaves. Plans are made from the situation passed in, so the same lesson can have a plan
 * in one call and none in the next, and lessons without one are passed over. Positions index the
 * script: 0 is "moveAlong", 1 "resize", 2 the overview and 4 "switcher". The state under test is
 * the current index and plan, the halves done and the list of positions shown, and an ignored
 * event must leave all of it as it was.
 */
#include "KestruneRules/Onboarding/OnboardingMachine.hpp"

#include "KestruneRules/Onboarding/OnboardingScript.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

namespace kestrune::onboarding_machine_tests {

using Snapshot = OnboardingMachine::Snapshot;
using Progress = OnboardingMachine::Progress;
using Positions = std::vector<std::int64_t>;

// Puts the settings that vary first and the rarer ones last with defaults; the order differs from
// the constructor's, where the full width comes before the move. The other two flags stay false.
PracticeContext situation(std::int64_t windows, std::int64_t columns, bool focus, bool overview,
                          std::optional<PracticeContext::StripMove> move = std::nullopt, bool fullWidth = false) {
    return PracticeContext(windows, columns, focus, overview, false, fullWidth, false, move);
}

// Every lesson has a plan.
const PracticeContext everything = situation(3, 3, true, true, PracticeContext::StartBelow{});
// No lesson has a plan.
const PracticeContext nothing = situation(1, 1, false, false);
// Only "resize" has a plan.
const PracticeContext resizeOnly = situation(1, 1, true, false);

// The lesson must have a plan in this context, as the result is read without a check. Expected
// plans come from the script, so rewording a lesson does not break these tests.
StepPlan planOf(std::size_t lesson, const PracticeContext& context) {
    return *OnboardingScript::lessons()[lesson].plan(context);
}

TEST(OnboardingMachine, AFreshMachineIgnoresAllButStart) {
    OnboardingMachine machine;
    // Both numbers are 0 before a start, although five lessons have a plan in this situation.
    EXPECT_EQ(machine.progress(everything), (Progress{0, 0}));
    EXPECT_EQ(machine.snapshot(), std::nullopt);
    EXPECT_EQ(machine.confirm(LessonTrigger::command("scrollRight")), TourEvent::ignored());
    EXPECT_EQ(machine.back(everything), TourEvent::ignored());
    EXPECT_EQ(machine.reevaluate(everything), TourEvent::ignored());
    EXPECT_EQ(machine, OnboardingMachine());
    EXPECT_EQ(machine.index(), -1);
}

TEST(OnboardingMachine, StartShowsTheFirstLessonWithAPlanOrFinishes) {
    OnboardingMachine machine;
    // "moveAlong" has no plan with one column, so the tour opens at position 1, and progress still
    // calls it the first of one.
    EXPECT_EQ(machine.start(resizeOnly), TourEvent::step(planOf(1, resizeOnly)));
    EXPECT_EQ(machine.progress(resizeOnly), (Progress{1, 1}));
    EXPECT_EQ(machine.shown(), Positions{1});

    // Nothing to show: finished, and the earlier index is kept, which equality sees.
    EXPECT_EQ(machine.start(nothing), TourEvent::finished());
    EXPECT_TRUE(machine.finished());
    EXPECT_EQ(machine.plan(), std::nullopt);
    EXPECT_EQ(machine.snapshot(), std::nullopt);
    EXPECT_EQ(machine.index(), 1);
    OnboardingMachine fresh;
    EXPECT_EQ(fresh.start(nothing), TourEvent::finished());
    EXPECT_EQ(fresh.index(), -1);
    // Both are finished, but one keeps index 1 and the other has -1.
    EXPECT_NE(machine, fresh);
}

TEST(OnboardingMachine, HalvesAreCreditedStrictlyInOrder) {
    OnboardingMachine overview;
    const auto context = situation(1, 1, true, true);  // resize, then overview
    overview.start(context);
    ASSERT_EQ(overview.next(context), TourEvent::step(planOf(2, context)));
    // This is the trigger of the second half; it earns nothing while the first is open, and
    // neither does a command of another lesson.
    EXPECT_EQ(overview.confirm(LessonTrigger::overviewClosed()), TourEvent::ignored());
    EXPECT_EQ(overview.confirm(LessonTrigger::command("growWidth")), TourEvent::ignored());
    EXPECT_EQ(overview.confirm(LessonTrigger::command("toggleZoomOverview")), TourEvent::halfDone(0));
    // A repeated first trigger does not count for the second half either.
    EXPECT_EQ(overview.confirm(LessonTrigger::command("toggleZoomOverview")), TourEvent::ignored());
    EXPECT_EQ(overview.confirm(LessonTrigger::overviewClosed()), TourEvent::stepDone());
    // Completing a step does not leave it: the count stays at 2 of 2 and further triggers are
    // ignored until next is called.
    EXPECT_EQ(overview.halvesDone(), 2);
    EXPECT_EQ(overview.confirm(LessonTrigger::overviewClosed()), TourEvent::ignored());

    OnboardingMachine switcher;
    // Two windows without focus leave only the switcher, whose plan has a single half, so its
    // first trigger gives stepDone with no halfDone before it.
    ASSERT_EQ(switcher.start(situation(2, 1, false, false)).describe(), "step(switcher)");
    EXPECT_EQ(switcher.confirm(LessonTrigger::switcherCommit()), TourEvent::stepDone());
    EXPECT_EQ(switcher.confirm(LessonTrigger::switcherCommit()), TourEvent::ignored());
}

TEST(OnboardingMachine, NextSkipsAndFinishesKeepingWhatWasShown) {
    OnboardingMachine machine;
    machine.start(everything);
    ASSERT_EQ(machine.confirm(LessonTrigger::command("scrollRight")), TourEvent::halfDone(0));
    EXPECT_EQ(machine.next(everything), TourEvent::step(planOf(1, everything)));  // unfinished step skipped
    // The credit earned in the skipped step must not carry over into the new one.
    EXPECT_EQ(machine.halvesDone(), 0);
    machine.next(everything);
    machine.next(everything);
    EXPECT_EQ(machine.next(everything).describe(), "step(switcher)");
    EXPECT_EQ(machine.progress(everything), (Progress{5, 5}));
    EXPECT_EQ(machine.next(everything), TourEvent::finished());
    EXPECT_EQ(machine.plan(), std::nullopt);
    // Finishing drops the plan but keeps the positions, unlike a step that loses its plan, which
    // is taken out of the list.
    EXPECT_EQ(machine.shown(), (Positions{0, 1, 2, 3, 4}));
    // Compared at the end, so that the four ignored calls are shown to change no field, not just
    // to return ignored.
    const OnboardingMachine done = machine;
    EXPECT_EQ(machine.next(everything), TourEvent::ignored());
    EXPECT_EQ(machine.back(everything), TourEvent::ignored());
    EXPECT_EQ(machine.reevaluate(everything), TourEvent::ignored());
    EXPECT_EQ(machine.confirm(LessonTrigger::switcherCommit()), TourEvent::ignored());
    EXPECT_EQ(machine, done);
}

TEST(OnboardingMachine, BackReturnsToTheLatestEarlierLessonWithAPlan) {
    OnboardingMachine machine;
    machine.start(everything);
    EXPECT_EQ(machine.back(everything), TourEvent::ignored());  // the first lesson shown

    machine.next(everything);
    // Going back looks for a target before it changes anything; with none, the machine must equal
    // this copy.
    const OnboardingMachine atResize = machine;
    EXPECT_EQ(machine.back(resizeOnly), TourEvent::ignored());  // "moveAlong" has no plan there
    EXPECT_EQ(machine, atResize);

    machine.next(everything);
    ASSERT_EQ(machine.shown(), (Positions{0, 1, 2}));
    // Without focus "resize" has no plan: back passes over it to "moveAlong" and drops it.
    const auto unfocused = situation(3, 3, false, true, PracticeContext::StartBelow{});
    EXPECT_EQ(machine.back(unfocused), TourEvent::step(planOf(0, unfocused)));
    EXPECT_EQ(machine.shown(), Positions{0});
    // Progress counts what is still shown, now one of the five lessons that have a plan, so the
    // lessons passed on the way back are not counted as seen.
    EXPECT_EQ(machine.progress(everything), (Progress{1, 5}));
    EXPECT_EQ(machine.index(), 0);
}

TEST(OnboardingMachine, ReevaluateRestartsTheStepOrMovesOn) {
    OnboardingMachine machine;
    machine.start(everything);
    machine.confirm(LessonTrigger::command("scrollRight"));
    ASSERT_EQ(machine.halvesDone(), 1);
    // Even in an unchanged situation the step begins again, and the half credited above is lost.
    EXPECT_EQ(machine.reevaluate(everything), TourEvent::step(planOf(0, everything)));  // the same plan again
    EXPECT_EQ(machine.halvesDone(), 0);

    // One column: no "moveAlong" any more, so on to "resize", which replaces it in `shown`.
    const auto oneColumn = situation(3, 1, true, true, PracticeContext::StartBelow{});
    EXPECT_EQ(machine.reevaluate(oneColumn), TourEvent::step(planOf(1, oneColumn)));
    EXPECT_EQ(machine.shown(), Positions{1});

    // "resize" leaves the list as "moveAlong" did, and with no later lesson to take its place the
    // tour ends with nothing shown.
    EXPECT_EQ(machine.reevaluate(nothing), TourEvent::finished());
    EXPECT_TRUE(machine.shown().empty());
    EXPECT_EQ(machine.snapshot(), std::nullopt);
}

TEST(OnboardingMachine, ResumeRestoresTheStoredStepOnlyInTheSameSituation) {
    // Saved when the window filled the width; the plan made now would grow it first.
    const StepPlan stored{"resize", "Change a window's width", "Make this window narrower, then wider.",
                          {LessonHalf::command("shrinkWidth"), LessonHalf::command("growWidth")}};
    // Both halves are done, which is the state between completing a step and calling next.
    const Snapshot complete{{"moveAlong", "resize"}, 2, stored};

    OnboardingMachine same;
    // The stored plan says narrower first, while a plan made from resizeOnly says wider first, so
    // getting the stored one back proves that it was not made anew.
    EXPECT_EQ(same.resume(complete, resizeOnly, true), TourEvent::step(stored));
    EXPECT_EQ(same.plan(), stored);
    EXPECT_EQ(same.halvesDone(), 1);  // a complete step resumes with its last half to do
    EXPECT_EQ(same.shown(), (Positions{0, 1}));
    // Saving again gives the reduced count, 1 and not the 2 that was read.
    EXPECT_EQ(same.snapshot(), (Snapshot{{"moveAlong", "resize"}, 1, stored}));

    OnboardingMachine changed;
    // Same snapshot and context; only the flag for the same situation differs, and it costs both
    // the stored plan and its progress.
    EXPECT_EQ(changed.resume(complete, resizeOnly, false), TourEvent::step(planOf(1, resizeOnly)));
    EXPECT_EQ(changed.halvesDone(), 0);

    // A stored plan of another lesson is not restored.
    OnboardingMachine other;
    // The last id says "resize" but the plan belongs to "moveAlong", so a new plan for "resize" is
    // made, with no halves done, although the situation is given as unchanged.
    other.resume(Snapshot{{"resize"}, 1, planOf(0, everything)}, resizeOnly, true);
    EXPECT_EQ(other.plan(), planOf(1, resizeOnly));
    EXPECT_EQ(other.halvesDone(), 0);
}

TEST(OnboardingMachine, ResumeFindsItsLessonsByID) {
    OnboardingMachine unknown;
    // The last id is the step to return to. When the script does not know it, the first lesson
    // with a plan is shown, and "moveAlong" appears once in the list, not twice.
    EXPECT_EQ(unknown.resume(Snapshot{{"moveAlong", "bogus"}, 1, std::nullopt}, everything, true),
              TourEvent::step(planOf(0, everything)));
    EXPECT_EQ(unknown.shown(), Positions{0});

    OnboardingMachine empty, started;
    // With no ids there is nothing to return to, and resuming must match a start in both event and
    // state.
    EXPECT_EQ(empty.resume(Snapshot{}, everything, true), started.start(everything));
    EXPECT_EQ(empty, started);

    // "resize" has no plan without focus: on to the next that has one, after the earlier positions.
    OnboardingMachine onward;
    const auto twoWindows = situation(2, 1, false, false);
    EXPECT_EQ(onward.resume(Snapshot{{"moveAlong", "resize"}, 1, std::nullopt}, twoWindows, true).describe(),
              "step(switcher)");
    // Position 0 stays although "moveAlong" has no plan with one column, while 1, the step that
    // could not be resumed, gives way to 4.
    EXPECT_EQ(onward.shown(), (Positions{0, 4}));
}

// Outside input: a saved count outside the plan, or a plan with no halves, must
// not leave the count outside the halves.
TEST(OnboardingMachine, ResumeKeepsAnyStoredCountInsideThePlan) {
    // The plan has two halves, so a restored count lies between 0 and 1. Both negative counts
    // become 0, and the largest one becomes 1, the last half still to do.
    const StepPlan stored = planOf(1, resizeOnly);
    for (const std::int64_t saved : {std::int64_t{-1}, std::numeric_limits<std::int64_t>::min(),
                                     std::numeric_limits<std::int64_t>::max()}) {
        SCOPED_TRACE(saved);
        OnboardingMachine machine;
        machine.resume(Snapshot{{"moveAlong", "resize"}, saved, stored}, resizeOnly, true);
        EXPECT_EQ(machine.halvesDone(), saved < 0 ? 0 : 1);
    }

    // A plan without halves has no last half to resume at, so it is not restored even for the
    // right lesson in the same situation.
    OnboardingMachine hollow;
    const StepPlan noHalves{"resize", "Change a window's width", "", {}};
    EXPECT_EQ(hollow.resume(Snapshot{{"moveAlong", "resize"}, 2, noHalves}, resizeOnly, true),
              TourEvent::step(planOf(1, resizeOnly)));
    EXPECT_EQ(hollow.halvesDone(), 0);
    // Shows that the replacement plan can be worked through: without the full width it starts by
    // growing, so this trigger completes half 0.
    EXPECT_EQ(hollow.confirm(LessonTrigger::command("growWidth")), TourEvent::halfDone(0));
}

}  // namespace kestrune::onboarding_machine_tests
