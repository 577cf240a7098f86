// Random operations on a tour over random practice situations, with a saved
// snapshot taken through its JSON and resumed now and then; what must hold is
// checked after every step. KESTRUNE_SEED replays one seed.
#include "KestruneRules/Onboarding/OnboardingCoding.hpp"
#include "KestruneRules/Onboarding/OnboardingMachine.hpp"
#include "KestruneRules/Onboarding/OnboardingScript.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

namespace kestrune::onboarding_machine_random_tests {

// All draws come from one generator in the order they are asked for, so a seed repeats a run in
// the same build. Adding, removing or reordering a draw changes everything that follows it for
// that seed.
struct TourDraw {
    std::mt19937 random;

    // Gives 0 to n - 1, both included; n must be at least 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    bool coin() { return below(2) == 1; }

    PracticeContext context() {
        std::optional<PracticeContext::StripMove> move;
        // No move and StartBelow come up one time in four each, ToOther in the other half with
        // either direction.
        switch (below(4)) {
            case 0: break;
            case 1: move = PracticeContext::StartBelow{}; break;
            default: move = PracticeContext::ToOther{coin()}; break;
        }
        return PracticeContext(below(4), below(4), coin(), coin(), coin(), coin(), coin(), move);
    }

    LessonTrigger trigger() {
        // The bound 9 in the draw below has to match this list: an id added without raising it is
        // never drawn, and a bound above the length reads past the end.
        static const char* const ids[] = {"scrollLeft",         "scrollRight",      "shrinkWidth",
                                          "growWidth",          "toggleZoomOverview", "moveWindowLaneDown",
                                          "moveWindowLaneUp",   "toggleSwitcher",   "retile"};
        switch (below(4)) {
            case 0: return LessonTrigger::overviewClosed();
            case 1: return LessonTrigger::switcherCommit();
            default: return LessonTrigger::command(ids[below(9)]);
        }
    }
};

// What must hold between any two operations.
void expectSound(const OnboardingMachine& machine, const std::string& where) {
    const auto lessons = static_cast<std::int64_t>(OnboardingScript::lessons().size());
    for (const auto position : machine.shown()) ASSERT_TRUE(position >= 0 && position < lessons) << where;
    if (machine.plan()) {
        // While a step is up, the last position shown is the current lesson; going back and saving
        // both build on that.
        ASSERT_FALSE(machine.shown().empty()) << where;
        ASSERT_EQ(machine.shown().back(), machine.index()) << where;
        ASSERT_GE(machine.halvesDone(), 0) << where;
        // Equality is allowed: a completed step stays up with all halves done until the tour moves
        // on.
        ASSERT_LE(machine.halvesDone(), static_cast<std::int64_t>(machine.plan()->halves.size())) << where;
    } else {
        ASSERT_EQ(machine.halvesDone(), 0) << where;
    }
    if (machine.finished()) {
        ASSERT_EQ(machine.plan(), std::nullopt) << where;
        ASSERT_EQ(machine.snapshot(), std::nullopt) << where;
    }
}

void play(unsigned seed, int steps) {
    TourDraw draw{std::mt19937(seed)};
    OnboardingMachine machine;
    for (int step = 0; step < steps; ++step) {
        const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step);
        // Kept to prove that an ignored operation changed nothing at all.
        const OnboardingMachine before = machine;
        const auto context = draw.context();
        TourEvent event = TourEvent::ignored();
        switch (draw.below(7)) {
            case 0: event = machine.start(context); break;
            case 1:
            case 2: event = machine.confirm(draw.trigger()); break;
            case 3: event = machine.next(context); break;
            case 4: event = machine.back(context); break;
            case 5: event = machine.reevaluate(context); break;
            default: {
                // Saves, goes through text and resumes. Before a start and after the finish there
                // is no snapshot; then the event stays ignored and the machine must be unchanged.
                const auto saved = machine.snapshot();
                if (!saved) break;
                auto text = encodeRecord(*saved);
                ASSERT_TRUE(text) << where;
                auto decoded = decodeRecord<OnboardingMachine::Snapshot>(*text);
                ASSERT_TRUE(decoded) << where << ": " << decoded.error().message();
                ASSERT_EQ(*decoded, *saved) << where;
                // Resumes into a fresh machine, so nothing that the snapshot fails to carry can
                // survive. The last argument, whether the situation is the same, is drawn
                // independently of the context, so contradictory pairs are tried as well.
                OnboardingMachine resumed;
                event = resumed.resume(*decoded, draw.coin() ? context : draw.context(), draw.coin());
                machine = resumed;
                break;
            }
        }
        if (event == TourEvent::ignored()) {
            ASSERT_EQ(machine, before) << where << ": ignored but changed";
        }
        // An assertion in expectSound leaves only that function, so its failure has to be passed
        // on here to end the run.
        ASSERT_NO_FATAL_FAILURE(expectSound(machine, where));
    }
}

TEST(OnboardingMachineRandom, EveryStepKeepsTheTourSound) {
    // A replay takes 5000 steps, and its first 500 are those the ordinary run makes with that
    // seed, so a failure seen there comes up again.
    if (const char* replay = std::getenv("KESTRUNE_SEED")) return play(static_cast<unsigned>(std::atoi(replay)), 5000);
    for (unsigned seed = 1; seed <= 20; ++seed) {
        play(seed, 500);
        // Without this the remaining seeds would still run after a failure, because an assertion
        // in play returns only from play.
        if (HasFatalFailure()) return;
    }
}

}  // namespace kestrune::onboarding_machine_random_tests
