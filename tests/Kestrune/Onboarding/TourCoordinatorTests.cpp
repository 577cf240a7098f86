/*
 * Runs the onboarding coordinator on a simulated desktop and checks what it leaves in the coach
 * model, the status menu, the user defaults and the log. Each test builds its own TourProgram and
 * reaches the coordinator through `now`, which queues a lambda on the main queue and runs the work
 * already due. Tests of resuming seed `onboardingTourState` or `onboardingCompleted` before
 * `start`, since the outcome of a start depends on them. Effects that need time, such as the
 * backdrop going away, are checked after `advance` has moved the virtual clock.
 */
#include "tests/Kestrune/Onboarding/TourFixture.hpp"

#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Onboarding/OnboardingScript.hpp"

#include <gtest/gtest.h>

// The tour as the coordinator runs it: starting and resuming, showing a
// step and saving it, Back, Skip Step, Exit Tour and finishing, the
// status-menu entries and the keycaps that follow the key bindings.

namespace kestrune {
namespace {

// Follows the keys one object at a time. After a missing key the result stays null through the
// rest of the path, so callers test one pointer instead of each level. The result points into
// `json`, which must outlive it; that is why callers keep the saved JSON in a local before asking
// for a member.
const JSONValue* tourMember(const JSONValue& json, std::initializer_list<const char*> path) {
    const JSONValue* at = &json;
    for (const char* key : path) {
        at = at ? at->find(key) : nullptr;
    }
    return at;
}

// No saved tour, or one without the list, reads as an empty vector. An entry that isn't a string
// becomes "?" instead of being dropped, so a malformed list can't compare equal to a shorter,
// correct one.
std::vector<std::string> tourShownIDs(const JSONValue& json) {
    std::vector<std::string> out;
    const JSONValue* shown = tourMember(json, {"snapshot", "shownLessonIDs"});
    if (shown && shown->asArray())
        for (const JSONValue& id : *shown->asArray()) out.push_back(id.asString() ? *id.asString() : "?");
    return out;
}

// Wraps a state in the form the defaults store, so a test can plant a tour that an earlier run
// would have left. The state must be encodable, as the result is dereferenced unchecked.
PlistValue tourSaved(const SavedState& saved) { return PlistValue(*saved.encoded()); }

TEST(TourCoordinator, AStartShowsTheFirstLessonOverTheBackdropSavesItAndRefusesASecondStart) {
    TourProgram tour;
    EXPECT_TRUE(tour.start());
    tour.now([&](OnboardingCoordinator& c) {
        EXPECT_TRUE(c.active);
        EXPECT_FALSE(c.inWarmup);
        EXPECT_TRUE(c.panel);
        EXPECT_TRUE(c.pollTimer);
        EXPECT_TRUE(tour.manager->collaborators.onCommandPerformed);
        EXPECT_TRUE(tour.switcher->onDidCommit);
        EXPECT_EQ(tour.backdrop->layer(), OnboardingBackdrop::Layer::behind);
        const CoachModel& m = c.model();
        EXPECT_EQ(m.mode(), CoachModel::Mode::lesson);
        EXPECT_EQ(m.title(), "Move along the Strip");
        EXPECT_EQ(m.halfChords().size(), 2u);
        // EXPECT doesn't stop the test, so the size is tested again here to keep the indexing
        // within bounds when the line above has failed.
        EXPECT_TRUE(m.halfChords().size() == 2 && m.halfChords()[0] && m.halfChords()[1]);
        EXPECT_EQ(m.position(), 1);
        EXPECT_GT(m.total(), 1);
        EXPECT_FALSE(m.canGoBack());
        EXPECT_TRUE(c.practice);
        // Leaves the lambda alone: the dereferences below are skipped, while the checks after
        // `now` still run.
        if (!c.practice) return;
        EXPECT_EQ(c.practice->display, tourDisplayUUID);
        EXPECT_EQ(c.practice->space, 1u);
    });
    EXPECT_EQ(tour.defaults().object("onboardingResumeStep"), PlistValue("tour"));
    const JSONValue saved = tour.savedJSON();
    EXPECT_EQ(tourShownIDs(saved), std::vector<std::string>{"moveAlong"});
    ASSERT_TRUE(tourMember(saved, {"practice", "display"}));
    EXPECT_EQ(*tourMember(saved, {"practice", "display"})->asString(), tourDisplayUUID);
    EXPECT_TRUE(tourMember(saved, {"snapshot", "plan"}));
    // The count covers Desktop 1, with windows 11 and 12; the four windows on Desktops 2 and 3
    // aren't in it.
    EXPECT_TRUE(tour.logged("INFO  onboarding: started (windows=2)"));
    EXPECT_FALSE(tour.logged("unknown command id"));

    // A second start changes nothing.
    const std::int64_t generation = tour.now([](OnboardingCoordinator& c) { return c.generation; });
    EXPECT_FALSE(tour.start());
    EXPECT_EQ(tour.now([](OnboardingCoordinator& c) { return c.generation; }), generation);
}

TEST(TourCoordinator, ACompletedTourWithoutSavedStateDoesNotStartUnlessAskedFresh) {
    TourProgram tour;
    tour.now([&](OnboardingCoordinator&) { return (tour.defaults().setBool("onboardingCompleted", true), true); });
    EXPECT_FALSE(tour.start(false));
    EXPECT_FALSE(tour.defaults().object("onboardingResumeStep"));
    EXPECT_FALSE(tour.now([](OnboardingCoordinator& c) { return c.active || c.panel != nullptr; }));
    // The completed flag is still set here, so it is the `fresh` argument alone that lets this
    // start through.
    EXPECT_TRUE(tour.start(true));
}

TEST(TourCoordinator, AResumeKeepsTheSavedHalvesOnlyOnTheSamePracticeStrip) {
    for (const bool same : {true, false}) {
        // A new program for each pass, because a tour still running from the first would refuse
        // the second start.
        TourProgram tour;
        // The live identity, as a start would save it.
        const PracticeIdentity live = tour.now([](OnboardingCoordinator& c) { return c.practiceSnapshot().identity; });
        const auto plan = tour.now([](OnboardingCoordinator& c) {
            return OnboardingScript::lesson("moveAlong")->plan(c.practiceSnapshot().context);
        });
        ASSERT_TRUE(plan);
        PracticeIdentity saved = live;
        // One differing field is enough to make it another strip; the rest of the identity stays
        // as it is live.
        if (!same) saved.strips = 2;
        tour.now([&](OnboardingCoordinator&) {
            tour.defaults().setBool("onboardingCompleted", true);
            tour.defaults().setObject("onboardingTourState",
                                      tourSaved({OnboardingMachine::Snapshot{{"moveAlong"}, 1, plan}, saved}));
            return true;
        });
        // A saved tour resumes even though the tour was completed once: a replay in progress.
        EXPECT_TRUE(tour.start(false)) << same;
        EXPECT_TRUE(tour.logged("INFO  onboarding: resumed at moveAlong"));
        EXPECT_TRUE(tour.logged("INFO  onboarding: started (windows=2)"));
        // The snapshot was saved with one half done. On the same strip that count survives as 1;
        // on the other the lesson is the same but begins again at 0.
        EXPECT_EQ(tour.now([](OnboardingCoordinator& c) { return c.model().halvesDone(); }), same ? 1 : 0) << same;
        EXPECT_EQ(tour.lessonID(), "moveAlong");
    }
}

TEST(TourCoordinator, AFreshStartIgnoresTheSavedTourWhichStaysUntilAStepIsSaved) {
    TourProgram tour(tourScenarioWithOneWindow());
    // Two lessons, where a new tour would have one at most, so an overwritten state would show in
    // the final check.
    const SavedState saved{OnboardingMachine::Snapshot{{"moveAlong", "resize"}, 0, std::nullopt}, std::nullopt};
    tour.now([&](OnboardingCoordinator&) { return (tour.defaults().setObject("onboardingTourState", tourSaved(saved)), true); });
    EXPECT_TRUE(tour.start(true));
    // With a single window the tour opens in the warm-up instead of a lesson. No step has been
    // saved yet, which is why the old list can still be read back below.
    EXPECT_TRUE(tour.now([](OnboardingCoordinator& c) { return c.inWarmup; }));
    EXPECT_FALSE(tour.logged("onboarding: resumed"));
    EXPECT_TRUE(tour.logged("INFO  onboarding: started (windows=1)"));
    EXPECT_EQ(tourShownIDs(tour.savedJSON()), (std::vector<std::string>{"moveAlong", "resize"}));
}

TEST(TourCoordinator, SkipAndBackMoveBetweenLessonsAndTheMenuFollows) {
    TourProgram tour;
    EXPECT_TRUE(tour.menuTitles().empty());
    tour.start();
    const std::string right = CommandIdentity::fromID("scrollRight")->displayTitle();
    const std::string left = CommandIdentity::fromID("scrollLeft")->displayTitle();
    const std::vector<std::string> first = tour.menuTitles();
    // Three fixed entries plus one for each of the two scroll commands; the iterator arithmetic
    // below relies on at least three.
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + 3),
              (std::vector<std::string>{"Back (off)", "Skip Step", "Exit Tour"}));
    // One entry per command, in the order of its first half.
    const std::vector<std::string> changes(first.begin() + 3, first.end());
    // Either scroll direction may come first in the plan, so both orders pass.
    EXPECT_TRUE(changes == (std::vector<std::string>{"Change Shortcut for " + right + "…", "Change Shortcut for " + left + "…"}) ||
                changes == (std::vector<std::string>{"Change Shortcut for " + left + "…", "Change Shortcut for " + right + "…"}));

    // "Skip Step" from the menu.
    tour.now([](OnboardingCoordinator& c) { return (c.menuEntries()[1].action(), true); });
    EXPECT_EQ(tour.lessonID(), "resize");
    EXPECT_EQ(tour.now([](OnboardingCoordinator& c) { return c.model().canGoBack(); }), true);
    EXPECT_EQ(tour.menuTitles().front(), "Back");
    EXPECT_EQ(tourShownIDs(tour.savedJSON()), (std::vector<std::string>{"moveAlong", "resize"}));
    tour.now([](OnboardingCoordinator& c) { return (c.back(), true); });
    EXPECT_EQ(tour.lessonID(), "moveAlong");
}

TEST(TourCoordinator, AChangeEntryRecordsTheFirstHalfNamingItsCommandPastAnUnknownId) {
    TourProgram tour;
    tour.start();
    tour.now([](OnboardingCoordinator& c) {
        // The current lesson with its first half's command unknown.
        StepPlan plan = *c.machine.plan();
        plan.halves = {LessonHalf::command("noSuchCommand"), LessonHalf::command("scrollLeft")};
        c.machine.resume(OnboardingMachine::Snapshot{{"moveAlong"}, 0, plan}, c.practiceSnapshot().context, true);
        return true;
    });
    const std::vector<std::string> titles = tour.menuTitles();
    // Three fixed entries and one for `scrollLeft`: the unknown id adds none. With a single
    // command to change, the title no longer names it.
    ASSERT_EQ(titles.size(), 4u);
    EXPECT_EQ(titles.back(), "Change Shortcut…");
    tour.now([](OnboardingCoordinator& c) { return (c.menuEntries().back().action(), true); });
    EXPECT_EQ(tour.now([](OnboardingCoordinator& c) { return c.recordingCommand; }), CommandIdentity::fromID("scrollLeft"));
    // The keycaps: none for the unknown id.
    tour.now([](OnboardingCoordinator& c) {
        // The list keeps a slot for the unknown command, so chord 1 still belongs to half 1.
        const auto chords = c.halfChords(*c.machine.plan());
        EXPECT_FALSE(chords[0]);
        EXPECT_TRUE(chords[1]);
        return true;
    });
}

TEST(TourCoordinator, TheKeycapsFollowAChangeOfTheBindings) {
    TourProgram tour;
    tour.start();
    // Read from the plan instead of written out, as the first half may scroll either way.
    const std::string first = tour.now([](OnboardingCoordinator& c) { return c.machine.plan()->halves[0].commandID; });
    tour.now([&](OnboardingCoordinator& c) {
        // An empty list leaves this command without a chord; the other half keeps its own, which
        // shows that the refresh works half by half.
        c.keybindings->setChords({}, *CommandIdentity::fromID(first));
        c.refreshHalfChords();
        EXPECT_FALSE(c.model().halfChords()[0]);
        EXPECT_TRUE(c.model().halfChords()[1]);
        return true;
    });
}

// The panel's own Exit button: the click that stops the tour is still
// being handled by the panel, which must outlive it.
TEST(TourCoordinator, TheExitButtonClickedInThePanelStopsTheTourItIsPartOf) {
    TourProgram tour;
    tour.start();
    tour.now([&](OnboardingCoordinator& c) {
        ViewWindowHost& window = c.panel->host();
        const PlacedNode* exit = window.view().find("coach.exit");
        // ASSERT macros return void and can't be used in a lambda that returns bool, hence the
        // explicit failure and return.
        if (!exit) {
            ADD_FAILURE() << "no Exit button";
            return false;
        }
        const double height = tour.context->host().panels().frame(window.panel()).height();
        PanelEvent press;
        press.kind = PanelEvent::Kind::leftDown;
        // The view measures y down from the top and the event up from the bottom. In a panel 200
        // high, a button centred at 180 is clicked at y = 20.
        press.location = Point{exit->frame.midX(), height - exit->frame.midY()};
        press.clickCount = 1;
        PanelEvent release = press;
        release.kind = PanelEvent::Kind::leftUp;
        window.handle(press);
        // The release runs the exit while `window` is still on the call stack, so a panel
        // destroyed at once would be used after its end.
        window.handle(release);
        return true;
    });
    tour.advance(0.5);
    tour.now([&](OnboardingCoordinator& c) {
        EXPECT_FALSE(c.active);
        EXPECT_FALSE(c.panel);
        return true;
    });
    EXPECT_TRUE(tour.logged("INFO  onboarding: exited"));
}

TEST(TourCoordinator, ExitStopsEverythingAndMarksTheTourCompleted) {
    TourProgram tour;
    tour.start();
    // Calls the callback the model holds for its exit action, with no panel event involved.
    tour.now([](OnboardingCoordinator& c) { return (c.model().onExit(), true); });
    tour.now([&](OnboardingCoordinator& c) {
        EXPECT_FALSE(c.active);
        EXPECT_FALSE(c.panel);
        EXPECT_FALSE(c.practice);
        EXPECT_FALSE(c.pollTimer);
        EXPECT_FALSE(c.machine.plan());
        // The hooks that the start installed on the manager and the switcher must go too, or they
        // would keep reporting to a tour that has ended.
        EXPECT_FALSE(tour.manager->collaborators.onCommandPerformed);
        EXPECT_FALSE(tour.switcher->onDidCommit);
        EXPECT_FALSE(c.monitor->started());
        EXPECT_TRUE(c.menuEntries().empty());
        return true;
    });
    EXPECT_FALSE(tour.defaults().object("onboardingResumeStep"));
    EXPECT_FALSE(tour.defaults().object("onboardingTourState"));
    EXPECT_EQ(tour.defaults().object("onboardingCompleted"), PlistValue(true));
    EXPECT_TRUE(tour.logged("INFO  onboarding: exited"));
    // The backdrop is checked after half a second of virtual time, not straight after the exit.
    tour.advance(0.5);
    EXPECT_FALSE(tour.backdrop->layer());
    // Every entry point does nothing now.
    tour.now([](OnboardingCoordinator& c) {
        c.skip();
        c.back();
        c.poll();
        c.beginRecording(std::nullopt);
        EXPECT_FALSE(c.active || c.machine.plan() || c.recordingCommand);
        return true;
    });
}

TEST(TourCoordinator, SkippingEveryLessonEndsOnTheFinishCard) {
    TourProgram tour;
    tour.start();
    // The bound of six ends the loop even if skipping never finishes the tour; the check for
    // `active` stops it as soon as the tour is over.
    for (int i = 0; i < 6 && tour.now([](OnboardingCoordinator& c) { return c.active; }); ++i)
        tour.now([](OnboardingCoordinator& c) { return (c.skip(), true); });
    tour.now([](OnboardingCoordinator& c) {
        EXPECT_FALSE(c.active);
        EXPECT_TRUE(c.finishCard().window);
        return true;
    });
    EXPECT_EQ(tour.logLines("INFO  onboarding: finished (").size(), 1u);
    EXPECT_EQ(tour.defaults().object("onboardingCompleted"), PlistValue(true));
    EXPECT_FALSE(tour.defaults().object("onboardingTourState"));
}

TEST(TourCoordinator, ATourThatFinishesWithoutALessonShowsNoCard) {
    // An empty string for the first desktop leaves windows on Desktops 2 and 3 alone.
    TourProgram tour(tourScenario(27, ""));
    // Saved lessons the script no longer knows, on a Desktop without windows: nothing to practise.
    const SavedState saved{OnboardingMachine::Snapshot{{"retired"}, 0, std::nullopt}, std::nullopt};
    tour.now([&](OnboardingCoordinator&) { return (tour.defaults().setObject("onboardingTourState", tourSaved(saved)), true); });
    // The start still reports true, although the tour is already over by the time the next lambda
    // looks.
    EXPECT_TRUE(tour.start(false));
    tour.now([](OnboardingCoordinator& c) {
        EXPECT_FALSE(c.active);
        EXPECT_FALSE(c.finishCard().window);
        return true;
    });
    EXPECT_FALSE(tour.logged("onboarding: finished"));
    EXPECT_TRUE(tour.logged("INFO  onboarding: resumed at retired"));
    // Ending without a card still counts as completing the tour.
    EXPECT_EQ(tour.defaults().object("onboardingCompleted"), PlistValue(true));
    tour.advance(0.5);
    EXPECT_FALSE(tour.backdrop->layer());
}

}  // namespace
}  // namespace kestrune
