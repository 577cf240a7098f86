/*
 * Runs the tour inside the whole program on the simulated World, checking how halves are credited
 * and how a taught shortcut is changed. LessonRun launches the program and opens the tour; its
 * helpers send keys through the World or run a callback that reaches the coordinator. RecordingRun
 * adds the coach model's callbacks, so a change is begun, captured and answered by the route the
 * coach itself takes. Tests move the World's clock between steps, because release checks, the beat
 * and the note all end on timers. Most then compare three things: the coordinator's state, the
 * program's log and what was saved.
 */
#include "tests/Kestrune/App/AppDelegateFixture.hpp"

#include "Kestrune/Onboarding/OnboardingCoordinator.hpp"
#include "Kestrune/Onboarding/SystemSymbolicHotKeys.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "KestruneRules/Chords/OptionKeyConflicts.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

// Lessons completed by doing them, on the whole program: hot keys pressed
// through the World credit a half once the keys are up, a completed step
// moves on after its beat with a spoken progress line, and the shortcut a
// lesson teaches is changed inside the tour with its questions and its save.

namespace kestrune {
namespace {

/// The program of a returning user, started, with a tour running on the
/// editor's two windows of Desktop 1.
struct LessonRun {
    // The config text is handed to the program before it is created, so a test's settings hold
    // from launch on. The tour starts half a second after launching ends, and only then can
    // lessonID() or half() find a plan.
    explicit LessonRun(const std::string& config = "") : program({"kestrune"}, config) {
        program.create();
        program.finishLaunching();
        program.world.state().pointer = Point{800, 500};
        program.world.advance(0.5);
        now([](AppDelegate& d) { d.onboarding().startOrResume(true); });
    }
    // For actions on the delegate: the callable is copied into the inner lambda and its result is
    // dropped. Use read() when a value has to come back.
    template <class F>
    void now(F fn) {
        program.now([fn](AppDelegate& delegate) { fn(delegate); });
    }
    // Because the return type is plain auto, a reference returned by fn comes back as a copy, so a
    // test can keep the result after the coordinator has moved on.
    template <class F>
    auto read(F fn) {
        return program.onLaneNow([&] { return fn(program.delegate->onboarding()); });
    }
    void advance(double seconds) { program.world.advance(seconds); }
    // Without a plan this gives "-", so a comparison fails with readable text instead of
    // dereferencing an empty plan.
    std::string lessonID() {
        return read([](OnboardingCoordinator& c) { return c.machine.plan() ? c.machine.plan()->lessonID : std::string("-"); });
    }
    int halvesDone() {
        return read([](OnboardingCoordinator& c) { return c.model().halvesDone(); });
    }
    /// The chord and the command of half `i` of the current plan.
    std::pair<KeyChord, CommandIdentity> half(std::size_t i) {
        // Needs a running plan, an i within its halves and a command that has at least one chord,
        // since nothing here checks for an empty result. The chord is looked up at each call, so
        // after a shortcut change the same half gives the new chord.
        return read([i](OnboardingCoordinator& c) {
            const CommandIdentity command = *CommandIdentity::fromID(c.machine.plan()->halves[i].commandID);
            return std::pair(c.currentChords(command).front(), command);
        });
    }
    /// Holds the chord's modifiers and its key.
    void hold(const KeyChord& chord) {
        // Modifiers go down before the key, so the key press already carries them when the World
        // matches it to a hot key.
        program.world.holdModifiers(chord.modifiers);
        program.world.keyDown(static_cast<std::uint16_t>(chord.keyCode));
    }
    void release(const KeyChord& chord) {
        // The reverse order of hold(): the key goes up while the modifiers are still down.
        program.world.keyUp(static_cast<std::uint16_t>(chord.keyCode));
        program.world.holdModifiers(0);
    }
    void press(const KeyChord& chord) { program.world.pressKey(static_cast<std::uint16_t>(chord.keyCode), chord.modifiers); }
    std::vector<std::string> announcements() const {
        // Lower priorities are left out, so back() on the result is the last high-priority line
        // and not some other announcement that came later.
        std::vector<std::string> out;
        for (const auto& a : program.world.announcements())
            if (a.priority == AnnouncementPriority::high) out.push_back(a.text);
        return out;
    }

    DelegateProgram program;
};

TEST(TourLessons, AHeldChordCountsOnlyOnceTheKeysAreUpThenTheStepMovesOnAfterItsBeat) {
    LessonRun run;
    ASSERT_EQ(run.lessonID(), "moveAlong");
    const auto [first, firstCommand] = run.half(0);
    run.hold(first);
    // The command has already run, yet the half only waits as pendingTrigger while the chord is
    // down.
    run.advance(0.3);
    EXPECT_EQ(run.halvesDone(), 0);
    EXPECT_TRUE(run.read([](OnboardingCoordinator& c) { return c.pendingTrigger.has_value(); }));
    // The key up, a modifier still down: still waiting.
    run.program.world.keyUp(static_cast<std::uint16_t>(first.keyCode));
    run.advance(0.2);
    EXPECT_EQ(run.halvesDone(), 0);
    run.program.world.holdModifiers(0);
    // A short margin on purpose: the half has to be credited within 0.06 seconds of the last
    // modifier going up.
    run.advance(0.06);
    EXPECT_EQ(run.halvesDone(), 1);
    EXPECT_TRUE(run.program.logged("INFO  onboarding: moveAlong command(\"" + firstCommand.id() + "\") → halfDone(0)"));
    // Progress is stored with each half, not at the end of the step: the saved snapshot says 1
    // while the lesson is still unfinished.
    const PlistValue* saved = run.program.standardDefaults().find("onboardingTourState");
    ASSERT_TRUE(saved && saved->asData());
    EXPECT_EQ(SavedState::decoded(*saved->asData())->snapshot.halvesDone, 1);

    const auto [second, secondCommand] = run.half(1);
    run.press(second);
    run.advance(0.1);
    // The second half completes the step, which flashes once and leaves the advance pending. The
    // lesson stays the same until the beat is over.
    EXPECT_EQ(run.read([](OnboardingCoordinator& c) { return c.model().flashTick(); }), 1);
    EXPECT_TRUE(run.read([](OnboardingCoordinator& c) { return c.advancePending; }));
    EXPECT_EQ(run.lessonID(), "moveAlong");
    // With the 0.1 above, 0.55 seconds have passed since the press, enough for the beat to end.
    // The single "next with" line below shows that it advanced once.
    run.advance(0.45);
    EXPECT_EQ(run.lessonID(), "resize");
    EXPECT_EQ(run.program.logLines("INFO  onboarding: next with windows=").size(), 1u);
    EXPECT_TRUE(run.program.logged(" → step(resize)"));
    // Read from the model, so the expected sentence holds whatever number of steps the tour plans.
    const int total = run.read([](OnboardingCoordinator& c) { return c.model().total(); });
    const std::vector<std::string> spoken = run.announcements();
    ASSERT_FALSE(spoken.empty());
    EXPECT_EQ(spoken.back(), "Done. Step 2 of " + std::to_string(total) + ": Change a window's width.");
}

TEST(TourLessons, OnlyTheUsersOwnCarriedOutCommandsOfTheCurrentHalfCount) {
    LessonRun run;
    const auto [first, firstCommand] = run.half(0);
    const auto [second, secondCommand] = run.half(1);
    // The init captures copy the two commands under their own names, because a C++17 lambda can't
    // capture structured bindings directly.
    run.now([&, firstCommand = firstCommand, secondCommand = secondCommand](AppDelegate& d) {
        OnboardingCoordinator& c = d.onboarding();
        // commandPerformed is called directly so that origin and outcome can be varied. These two
        // origins are carried out but not the user's own; the call after the loop is a hot key
        // whose command failed.
        for (const CommandOrigin origin : {CommandOrigin::cli, CommandOrigin::programmatic})
            c.commandPerformed(firstCommand, true, origin);
        c.commandPerformed(firstCommand, false, CommandOrigin::hotkey);
        // A later half's command is not remembered.
        c.commandPerformed(secondCommand, true, CommandOrigin::hotkey);
        // One check for all four calls so far: two foreign origins, one failure and one command of
        // the later half.
        EXPECT_FALSE(c.pendingTrigger);
        // Twice quickly: one pending trigger, its checks restarted.
        c.commandPerformed(firstCommand, true, CommandOrigin::menu);
        // A handle to the first release check, kept so that it can still be asked after the
        // coordinator has put a new one in its place.
        const WorkItem timer = c.releaseTimer;
        c.commandPerformed(firstCommand, true, CommandOrigin::bridge);
        EXPECT_TRUE(c.pendingTrigger);
        EXPECT_TRUE(timer.isCancelled());
        EXPECT_FALSE(c.releaseTimer.isCancelled());
        // The switcher's commit belongs to another lesson.
        c.switcherCommitted();
        EXPECT_EQ(c.pendingTrigger, LessonTrigger::command(firstCommand.id()));
    });
    run.advance(0.1);
    EXPECT_EQ(run.halvesDone(), 1);
    // Menu and bridge both counted as the user's own, but the two calls gave one credit, not two.
    EXPECT_EQ(run.program.logLines("→ halfDone(0)").size(), 1u);
}

TEST(TourLessons, OpeningAndClosingTheOverviewFasterThanTheReleaseCreditsBothHalvesInOrder) {
    LessonRun run;
    // Straight to the overview lesson.
    run.now([](AppDelegate& d) {
        // skip() is repeated until the overview comes up. The tests of active and plan stop the
        // loop if the tour runs out first, and the assertion below then reports it.
        OnboardingCoordinator& c = d.onboarding();
        while (c.active && c.machine.plan() && c.machine.plan()->lessonID != "overview") c.skip();
    });
    ASSERT_EQ(run.lessonID(), "overview");
    // Command stays down through both changes, so no release check can credit the opening before
    // the closing arrives.
    run.program.world.holdModifiers(KeyModifiers::commandBit);
    run.now([](AppDelegate& d) {
        // However it opens, through the delegate's handler of the overview's news.
        OnboardingCoordinator& c = d.onboarding();
        d.windowManager->collaborators.onZoomChanged(true);
        EXPECT_EQ(c.pendingTrigger, LessonTrigger::command("toggleZoomOverview"));
        // Closing while the opening still waits credits the opening at once, keys down or not:
        // halvesDone goes from 0 to 1 and the closing becomes the pending trigger. Were the
        // pending one just replaced, the first half would be lost.
        d.windowManager->collaborators.onZoomChanged(false);
        EXPECT_EQ(c.machine.halvesDone(), 1);
        EXPECT_EQ(c.pendingTrigger, LessonTrigger::overviewClosed());
    });
    run.program.world.holdModifiers(0);
    // With the modifiers up, the waiting second half is credited in the usual way and completes
    // the step.
    run.advance(0.1);
    EXPECT_TRUE(run.read([](OnboardingCoordinator& c) { return c.advancePending; }));
    EXPECT_TRUE(run.program.logged("INFO  onboarding: overview overviewClosed → stepDone"));
}

TEST(TourLessons, ALostKeyReleaseIsCreditedOnceTheModifiersStayUpForASecond) {
    LessonRun run;
    const auto [first, firstCommand] = run.half(0);
    // The fault drops one kind of hot key event, so the coordinator has to fall back on watching
    // the modifiers.
    ASSERT_TRUE(run.program.world.addFault(axFault("hk.event", {{"kind", "6"}}, "drop")));
    run.press(first);
    run.advance(0.5);
    EXPECT_EQ(run.halvesDone(), 0);
    EXPECT_TRUE(run.read([](OnboardingCoordinator& c) { return c.pendingTrigger.has_value(); }));
    // 0.5 and 0.6 make 1.1 seconds with the modifiers up, just past the second after which the
    // half is credited anyway.
    run.advance(0.6);
    EXPECT_EQ(run.halvesDone(), 1);
}

TEST(TourLessons, AStepShownOrAStopDuringTheBeatMakesItsEndDoNothing) {
    LessonRun run;
    run.now([](AppDelegate& d) {
        OnboardingCoordinator& c = d.onboarding();
        // Crediting both halves directly skips the key handling and starts the beat at once.
        c.creditTrigger(c.machine.plan()->halves[0].trigger);
        c.creditTrigger(c.machine.plan()->halves[1].trigger);
        EXPECT_TRUE(c.advancePending);
        c.back();  // nothing to go back to: the step stays, the beat with it
        c.skip();  // a step shown
    });
    // Noted after the skip. Had the old beat's end still acted, the lesson would move on once more
    // within the next half second and a "next with" line would be logged.
    const std::string after = run.lessonID();
    run.advance(0.5);
    EXPECT_EQ(run.lessonID(), after);
    EXPECT_FALSE(run.program.logged("onboarding: next with"));
}

/// The shortcut change of the current half, started from the coach.
struct RecordingRun : LessonRun {
    using LessonRun::LessonRun;
    // Goes through the model's callback, as the coach does, so the wiring between model and
    // coordinator is tested too.
    void begin() {
        now([](AppDelegate& d) { d.onboarding().model().onChange(); });
    }
    void capture(const KeyChord& chord, bool fn = false) {
        now([chord, fn](AppDelegate& d) { d.onboarding().model().onCapture(chord, fn); });
    }
    std::optional<CoachModel::Recording> recording() {
        return read([](OnboardingCoordinator& c) { return c.model().recording(); });
    }
    // Gives nothing both when no change is open and when an open one has no message. Use
    // recording() to tell the two apart.
    std::optional<std::string> message() {
        const auto r = recording();
        return r ? r->message : std::nullopt;
    }
};

constexpr std::uint32_t tourCommand = KeyModifiers::commandBit, tourOption = KeyModifiers::optionBit,
                        tourControl = KeyModifiers::controlBit, tourShift = KeyModifiers::shiftBit;

TEST(TourRecording, ABeginSuspendsTheHotKeysAndMakesThePanelKeyForTheRecorder) {
    RecordingRun run;
    const auto [first, command] = run.half(0);
    run.begin();
    run.read([&, command = command](OnboardingCoordinator& c) {
        EXPECT_EQ(c.recordingCommand, command);
        EXPECT_TRUE(c.panel->allowsKey());
        // A fresh recording has the command's title and nothing else: no message and no buttons
        // yet.
        EXPECT_EQ(c.model().recording(),
                  (CoachModel::Recording{command.displayTitle(), std::nullopt, std::nullopt, std::nullopt}));
        EXPECT_TRUE(c.appBeforeRecording);
        return true;
    });
    EXPECT_TRUE(run.program.delegate->hotkeys->isRecordingShortcut);
    EXPECT_TRUE(run.program.logged("INFO  onboarding: recording " + command.id()));
    // Its own shortcut again: nothing to change.
    run.capture(first);
    // Typing the current shortcut closes the change. The missing note sets this apart from a real
    // change, which says "Saved."
    EXPECT_FALSE(run.recording());
    EXPECT_FALSE(run.read([](OnboardingCoordinator& c) { return c.model().note(); }));
    // This early way out must lift the suspension as well, or the hot keys would stay off after
    // the change is closed.
    EXPECT_FALSE(run.program.delegate->hotkeys->isRecordingShortcut);
}

TEST(TourRecording, EachQuestionableChordIsToldOrAsked) {
    RecordingRun run;
    const auto [first, command] = run.half(0);
    const auto [second, other] = run.half(1);
    const KeyChord k{40, tourOption | tourCommand};  // ⌥⌘K
    run.begin();
    // The same chord without fn is not what is being refused here; the flag alone brings the
    // message.
    run.capture(k, true);
    EXPECT_EQ(run.message(), "Kestrune shortcuts can't use fn or Globe.");
    // No primary button means the user is told, not asked, and the recording stays open for the
    // next chord.
    EXPECT_FALSE(run.recording()->primary);
    // Shift by itself is not enough of a modifier.
    run.capture(KeyChord{40, tourShift});
    EXPECT_EQ(run.message(), "Add ⌘, ⌥ or ⌃ to the shortcut.");

    run.capture(second);
    EXPECT_EQ(run.message(), second.displayString() + " is used by " + other.displayTitle() + ". Use it here instead?");
    EXPECT_EQ(run.recording()->primary, "Use Here");
    EXPECT_EQ(run.recording()->secondary, "Try Again");
    // Try Again clears the question and its buttons but keeps recording for the same command.
    run.now([](AppDelegate& d) { d.onboarding().model().onRecordingSecondary(); });
    EXPECT_EQ(run.recording(), (CoachModel::Recording{command.displayTitle(), std::nullopt, std::nullopt, std::nullopt}));

    // The texts below are built from the list's first entry, so they don't depend on which
    // shortcut that is.
    const ReservedChord spotlight = ReservedChords::macOS().front();
    run.capture(spotlight.chord);
    const std::string kept = first.displayString();
    EXPECT_EQ(run.message(), "macOS uses " + spotlight.chord.displayString() + " for " + spotlight.feature +
                                 ", so Kestrune would take it over. Try another shortcut, or keep " + kept + ".");
    EXPECT_EQ(run.recording()->primary, "Keep " + kept);
    EXPECT_EQ(run.recording()->secondary, "Use " + spotlight.chord.displayString() + " Anyway");
    // A key repeat while asking asks nothing new; Keep ends the change as it was.
    run.capture(spotlight.chord);
    // What the primary button does depends on the question: it keeps the old shortcut here, but
    // takes the new one when the chord belongs to another command.
    run.now([](AppDelegate& d) { d.onboarding().model().onRecordingPrimary(); });
    EXPECT_FALSE(run.recording());
    EXPECT_EQ(run.half(0).first, first);
}

TEST(TourRecording, UseHereTakesTheChordFromItsOwnerAndSavesAtOnce) {
    RecordingRun run;
    const auto [first, command] = run.half(0);
    const auto [second, other] = run.half(1);
    run.begin();
    run.capture(second);
    run.now([](AppDelegate& d) { d.onboarding().model().onRecordingPrimary(); });
    // Checked before any time passes: the new chord, the former owner's loss of it, the note and
    // the coach's display are all in place when the callback returns.
    run.read([&, command = command, other = other, second = second](OnboardingCoordinator& c) {
        EXPECT_FALSE(c.recordingCommand);
        EXPECT_EQ(c.currentChords(command).front(), second);
        const auto owner = c.currentChords(other);
        // The owner may have several chords, so its whole list is searched for the one taken away.
        EXPECT_EQ(std::count(owner.begin(), owner.end(), second), 0);
        EXPECT_EQ(c.model().note(), "Saved.");
        EXPECT_EQ(c.model().halfChords()[0], second);
        // Triggers rest after a change, so the keys just typed for the recorder can't count as
        // doing the lesson.
        EXPECT_TRUE(c.triggersPaused);
        return true;
    });
    EXPECT_TRUE(run.program.logged("INFO  onboarding: " + command.id() + " → " + second.displayString() + " saved=true"));
    // Read from disk and not from the settings in memory, to show that the save reached the file.
    std::ifstream file(run.program.delegate->settings->config()->path());
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(command.id()), std::string::npos);
    // The note for two seconds.
    run.advance(2.1);
    EXPECT_FALSE(run.read([](OnboardingCoordinator& c) { return c.model().note(); }));
}

TEST(TourRecording, AChordThatTypesACharacterIsAskedAndARefusedRegistrationRollsBack) {
    RecordingRun run;
    const auto [first, command] = run.half(0);
    KeyChord typing{27, tourOption};  // ⌥-, an en dash
    // The conflict supplies the typed character for the expected message; without one there would
    // be no question to test.
    const auto conflict = OptionKeyConflicts::conflict(typing);
    ASSERT_TRUE(conflict);
    run.begin();
    run.capture(typing);
    EXPECT_EQ(run.message(), typing.displayString() + " also types " + conflict->produces + " in text fields. Use it anyway?");
    EXPECT_EQ(run.recording()->primary, "Use Anyway");

    // The system refuses the chord: rolled back, told, the change still open.
    run.now([](AppDelegate& d) {
        // Replaces the check for a refused registration with one that always says yes. It has to
        // be in place before the primary button, which tries to register the chord.
        d.onboarding().registrationRefused = [](const CommandIdentity&, const KeyChord&) { return true; };
    });
    run.now([](AppDelegate& d) { d.onboarding().model().onRecordingPrimary(); });
    EXPECT_EQ(run.message(), "macOS didn't let Kestrune use " + typing.displayString() + ". Try another shortcut.");
    EXPECT_EQ(run.half(0).first, first);
    // The hot keys stay suspended because the recorder is still waiting for another chord.
    EXPECT_TRUE(run.program.delegate->hotkeys->isRecordingShortcut);
    EXPECT_TRUE(run.program.logged("WARN  onboarding: registration refused for " + typing.displayString() + " on " +
                                   command.id()));
    // Neither saved=true nor saved=false is logged: a refused chord never gets as far as the save.
    EXPECT_FALSE(run.program.logged("saved="));
}

TEST(TourRecording, AChangeDuringTheBeatAdvancesWhenItEndsAndTriggersWaitForTheKeysAndAnotherApp) {
    RecordingRun run;
    run.now([](AppDelegate& d) {
        OnboardingCoordinator& c = d.onboarding();
        c.creditTrigger(c.machine.plan()->halves[0].trigger);
        c.creditTrigger(c.machine.plan()->halves[1].trigger);
        // A complete step records its last half's command.
        c.model().onChange();
        // With both halves done there is no current half, so the change falls back to the last
        // one, index 1.
        EXPECT_EQ(c.recordingCommand, CommandIdentity::fromID(c.machine.plan()->halves[1].commandID));
    });
    // Long enough for the beat to end by itself, but the open recording holds the lesson where it
    // is.
    run.advance(0.5);
    EXPECT_EQ(run.lessonID(), "moveAlong");
    // Option goes down before the cancel, so the triggers find a key held when they would
    // otherwise resume.
    run.program.world.holdModifiers(tourOption);
    run.now([](AppDelegate& d) { d.onboarding().model().onCancelRecording(); });
    EXPECT_TRUE(run.program.logged("INFO  onboarding: recording ended during the success beat → advancing"));
    // The advance that was held back comes after the recording ends, within 0.45 seconds.
    run.advance(0.45);
    EXPECT_EQ(run.lessonID(), "resize");
    // Option still down: a performed command of the lesson counts for nothing.
    run.advance(0.2);
    EXPECT_TRUE(run.read([](OnboardingCoordinator& c) { return c.triggersPaused; }));
    run.program.world.holdModifiers(0);
    // Releasing Option is enough: the triggers resume by themselves within 0.2 seconds.
    run.advance(0.2);
    EXPECT_FALSE(run.read([](OnboardingCoordinator& c) { return c.triggersPaused; }));
}

TEST(TourRecording, TheSystemShortcutsAreReadAfreshAndAnyShapeReadsAsSomeListOrNone) {
    LessonRun run;
    // Each call reads the preferences again, so every write below shows up without a restart.
    const auto shortcuts = [&] {
        return run.program.onLaneNow([&] { return systemSymbolicHotKeys(run.program.host->defaults()); });
    };
    EXPECT_TRUE(shortcuts().empty());
    const auto write = [&](PlistValue value) {
        run.program.world.state().preferences["com.apple.symbolichotkeys"].insert_or_assign("AppleSymbolicHotKeys",
                                                                                         std::move(value));
    };
    write(PlistValue("not a dictionary"));
    EXPECT_TRUE(shortcuts().empty());
    PlistDictionary deep;
    // Each pass wraps the previous dictionary in a new one, giving 100 levels. The right side is
    // built in full before the assignment, so moving from deep inside it is fine.
    for (int i = 0; i < 100; ++i) deep = PlistDictionary{{"x", PlistValue(std::move(deep))}};
    write(PlistValue(deep));
    EXPECT_TRUE(shortcuts().empty());
    // The second parameter becomes the key code and the third the modifiers, so 49 and 1048576 are
    // expected as key 49 with Command.
    const PlistDictionary entry{
        {"enabled", PlistValue(true)},
        {"value", PlistValue(PlistDictionary{{"parameters", PlistValue(PlistArray{PlistValue(65535), PlistValue(49),
                                                                                   PlistValue(1048576)})},
                                             {"type", PlistValue("standard")}})}};
    // Entry 65 holds data where a dictionary belongs. It is passed over and entry 64 is still
    // read, so one odd entry doesn't cost the whole list.
    write(PlistValue(PlistDictionary{{"64", PlistValue(entry)}, {"65", PlistValue(PlistData{1, 2})}}));
    const auto read = shortcuts();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read.front().chord, (KeyChord{49, tourCommand}));
}

}  // namespace
}  // namespace kestrune
