/*
 * Plays seeded random sequences against a running tour and stops at the first broken rule. Each
 * step picks one of nine kinds, runs it inside the program, and for the tour's own controls
 * compares where the windows are filed before and after. Then a second passes and the tour's state
 * is checked as a whole. Every choice comes from one generator, so a seed and a step count name a
 * sequence that can be played again.
 */
#include "tests/Kestrune/Onboarding/TourFixture.hpp"

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Onboarding/OnboardingScript.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>

// A running tour under random commands, windows leaving the strip, Desktop
// switches and the tour's own controls; after every step the poll runs. What
// must hold: the practice identity names a display and Desktop that exist
// (or is empty), the machine stays sound, and the tour's own steps never
// move, adopt or forget a window.

namespace kestrune {
namespace {

/// Every managed window with the Desktop it is filed under.
std::map<WindowNumber, SpaceKey> tourWindowPlaces(WindowManager& wm) {
    // Keyed by window number, so a window filed twice shows once, under the key visited last.
    std::map<WindowNumber, SpaceKey> out;
    for (const auto& [key, canvas] : wm.model.canvases)
        if (canvas)
            for (const auto& window : canvas->windows) out[window->windowID] = key;
    return out;
}

// Returns the first broken rule as text, or an empty string when all hold.
std::string tourSequenceProblem(TourProgram& tour) {
    return tour.now([&](OnboardingCoordinator& c) -> std::string {
        const OnboardingMachine& m = c.machine;
        const auto lessons = static_cast<std::int64_t>(OnboardingScript::lessons().size());
        for (const auto position : m.shown())
            if (position < 0 || position >= lessons) return "a shown lesson out of the script";
        // With a plan, the last shown lesson must be the current one. The empty test comes first
        // because back() needs an element. All halves may be done: a plan of two allows 0, 1 or 2.
        if (m.plan() && (m.shown().empty() || m.shown().back() != m.index() || m.halvesDone() < 0 ||
                         m.halvesDone() > static_cast<std::int64_t>(m.plan()->halves.size())))
            return "the machine's plan and its halves disagree";
        if (m.finished() && (m.plan() || m.snapshot())) return "a finished machine with a plan";
        // An inactive tour, or a practice identity with an empty display, has nothing to look up
        // and passes.
        if (c.active && c.practice && !c.practice->display.empty()) {
            const auto display = displayInfoForUUID(tour.context->displayModel(), c.practice->display);
            if (!display) return "the practice display is gone";
            // Only the practice display's own Desktops count, so one that now belongs to another
            // display is reported too.
            const auto spaces = SpacesService::spaceIDs(*tour.context, *display);
            if (std::find(spaces.begin(), spaces.end(), c.practice->space) == spaces.end())
                return "the practice Desktop is gone";
        }
        return "";
    });
}

void playTour(unsigned seed, int steps) {
    std::mt19937 random(seed);
    // The distribution includes both ends, hence n - 1: below(9) gives 0 to 8. n must be at least
    // 1.
    const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    TourProgram tour;
    tour.start();
    static const char* const commands[] = {"scrollRight", "scrollLeft", "growWidth", "shrinkWidth", "toggleSwitcher"};
    for (int step = 0; step < steps; ++step) {
        const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step);
        const int kind = below(9);
        const auto before = tour.now([](OnboardingCoordinator& c) { return tourWindowPlaces(*c.windowManager); });
        // Holds until a case that may move windows itself clears it.
        bool tourOnly = true;
        switch (kind) {
            case 0:
            case 1: {
                const char* id = commands[below(5)];
                tour.now([&](OnboardingCoordinator& c) {
                    // The looked-up identity is dereferenced directly, so each string in the table
                    // must be a known id.
                    c.windowManager->performCommand(*CommandIdentity::fromID(id), CommandOrigin::hotkey);
                });
                tourOnly = false;
                break;
            }
            case 2: tour.now([](OnboardingCoordinator& c) { c.skip(); }); break;
            case 3: tour.now([](OnboardingCoordinator& c) { c.back(); }); break;
            case 4: tour.now([](OnboardingCoordinator& c) { c.continueWithCurrentWindows(); }); break;
            case 5:
                tour.now([&](OnboardingCoordinator& c) { c.jump(below(2)); });
                tourOnly = false;
                break;
            case 6:
                tour.now([](OnboardingCoordinator& c) {
                    c.beginRecording(std::nullopt);
                    c.endRecording(std::nullopt);
                });
                break;
            case 7:
                // A draw of 1 drops window 12, a draw of 0 window 22.
                tour.dropFromStrip(static_cast<WindowNumber>(below(2) ? 12 : 22));
                tourOnly = false;
                break;
            default:
                // While the tour is active this step does nothing, yet it is still polled and
                // compared.
                if (!tour.now([](OnboardingCoordinator& c) { return c.active; })) tour.start();
                break;
        }
        if (tourOnly) {
            // The tour's own step and a poll after it leave every window where it was.
            tour.now([](OnboardingCoordinator& c) { c.poll(); });
            EXPECT_EQ(tour.now([](OnboardingCoordinator& c) { return tourWindowPlaces(*c.windowManager); }), before)
                << where;
        }
        // The clock runs after the comparison, so whatever a second of time moves is not held
        // against the tour's step.
        tour.advance(1.0);
        const std::string problem = tourSequenceProblem(tour);
        ASSERT_EQ(problem, "") << where;
    }
}

TEST(TourSequence, ARunningTourStaysSoundAndLeavesTheWindowsAlone) {
    // Replays one seed for 60 steps instead of 25. Text that is no number becomes seed 0, which is
    // played like any other.
    if (const char* replay = std::getenv("KESTRUNE_RANDOM_SEED"))
        return playTour(static_cast<unsigned>(std::atoi(replay)), 60);
    for (unsigned seed = 1; seed <= 3; ++seed) {
        playTour(seed, 25);
        // A failed ASSERT leaves only playTour, so the loop has to stop the later seeds itself.
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace kestrune
