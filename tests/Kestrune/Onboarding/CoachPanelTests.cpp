/*
 * Tests the tour's coach card at two levels that share one CoachModel. CoachTree lays the card out
 * without a window, so nodes, labels and key roles can be read for a chosen environment.
 * CoachScene runs the whole coordinator in a simulated world, where frames, clicks, the key window
 * and the number of view builds can be observed. Work on the model goes through run, and the world
 * is then advanced so that the scheduled build or layout has happened before results are read.
 * Callbacks are replaced by ones that append to a list, which shows exactly what a control
 * triggered.
 */
#include "Kestrune/Onboarding/CoachPanel.hpp"
#include "Kestrune/Onboarding/CoachView.hpp"
#include "Kestrune/Onboarding/OnboardingBackdrop.hpp"
#include "Kestrune/Keybindings/KeybindingStore.hpp"
#include "Kestrune/Onboarding/OnboardingCoordinator.hpp"
#include "Kestrune/Switcher/SwitcherController.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Kestrune/Views/UX.hpp"
#include "Kestrune/Views/ViewFocusChain.hpp"
#include "Kestrune/Views/ViewLayout.hpp"
#include "Kestrune/Views/ViewPhasePop.hpp"
#include "Kestrune/Views/ViewProbe.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "Sim/Screenshot/Screenshot.hpp"
#include "tests/Kestrune/DisplayModel/DisplayWorld.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

// The coach panel: its model, the card it draws in each mode and
// environment, each control's one callback, the panel's window and where
// it goes, and the panel and the finish card on the simulated screen.

namespace kestrune {
namespace {

// One display and one editor window, 101, which serves as the practice window. The menu bar takes
// 25 points, so a height of 900 leaves 875 visible and a height of 200 leaves 175.
std::string coachScenario(int width = 1440, int height = 900) {
    return R"({"format": 1, "os": {"major": 15, "minor": 0},
  "displays": [{"id": 1, "uuid": "A", "frame": [0, 0, )" +
           std::to_string(width) + ", " + std::to_string(height) + R"(], "menuBar": 25, "desktops": [1]}],
  "apps": [{"pid": 501, "bundle": "com.example.editor", "name": "Editor", "windows": [
    {"id": 101, "title": "a", "frame": [10, 40, 700, 500], "spaces": [1]}]}]})";
}

// These are KeyModifiers bits, the form a KeyChord stores. Key presses and monitor events in these
// tests use the separate modifierFlag bits instead.
constexpr std::uint32_t coachOptionCommand = KeyModifiers::optionBit | KeyModifiers::commandBit;
const KeyChord coachRightChord{124, coachOptionCommand};
const KeyChord coachLeftChord{123, coachOptionCommand};

// A simulated display world with the tour's objects on top. The members are declared in the order
// they depend on each other, and the tests reach the model and the panel through the coordinator.
struct CoachScene : testing::DisplayWorld {
    std::unique_ptr<Settings> settings;
    std::shared_ptr<WindowManager> manager;
    std::shared_ptr<OnboardingBackdrop> backdrop;
    std::shared_ptr<OnboardingCoordinator> coordinator;
    std::vector<std::string> calls;

    explicit CoachScene(const std::string& scenario = coachScenario()) : DisplayWorld(scenario) {
        // Everything is built inside one run, each object after those it is given: the manager
        // takes the settings, and the coordinator takes the manager and the backdrop.
        run([&] {
            settings = std::make_unique<Settings>(context->sharedConfigStore(),
                                                  host->defaults().userDefaults().standard());
            manager = WindowManager::create(*context, *settings);
            backdrop = std::make_shared<OnboardingBackdrop>(*context);
            coordinator = std::make_shared<OnboardingCoordinator>(
                manager, KeybindingStore::create(context->sharedConfigStore()), SwitcherController::make(context.get()),
                backdrop);
            return true;
        });
    }
    ~CoachScene() {
        // Releases the objects inside run, users before what they use. Left to the implicit member
        // destructors, they would go only after this body, outside run. The base world is still
        // alive here, because a derived destructor runs first.
        run([&] {
            coordinator.reset();
            backdrop.reset();
            manager.reset();
            settings.reset();
            return true;
        });
    }
    CoachModel& model() { return coordinator->model(); }
    /// Every callback set, each noting its name.
    void wire() {
        CoachModel& m = model();
        // The closure keeps the bare pointer, which is fine for the string literals passed below
        // but would dangle for a temporary string's characters.
        const auto noting = [this](const char* name) { return [this, name] { calls.push_back(name); }; };
        m.onBack = noting("back");
        m.onSkip = noting("skip");
        m.onExit = noting("exit");
        m.onChange = noting("change");
        m.onContinueWithCurrentWindows = noting("continue");
        m.onCancelRecording = noting("cancelRecording");
        m.onRecordingPrimary = noting("primary");
        m.onRecordingSecondary = noting("secondary");
        m.onJump = [this](std::int64_t id) { calls.push_back("jump " + std::to_string(id)); };
        // Writes the key code and the modifier bits as numbers, and adds " fn" only when the flag
        // is set, so an unwanted Fn would show up in the comparison.
        m.onCapture = [this](const KeyChord& chord, bool fn) {
            calls.push_back("capture " + std::to_string(chord.keyCode) + " " + std::to_string(chord.modifiers) +
                            (fn ? " fn" : ""));
        };
    }
    /// A two-half lesson with the first half done.
    void lesson() {
        // One of two halves done gives a card with a finished half and a current one. The values
        // are fixed, so a second call assigns equal values, which the build count test relies on.
        CoachModel& m = model();
        m.setTitle("Move along the Strip");
        m.setInstruction("Go to the next window, then come back.");
        m.setHalfChords({coachRightChord, coachLeftChord});
        m.setHalvesDone(1);
        m.setPosition(1);
        m.setTotal(5);
    }
    void show() {
        run([&] {
            coordinator->showCoachPanel();
            return true;
        });
    }
    // Dereferences the coordinator's panel, so show() must have run before this, frame() or
    // clickOnScreen().
    PanelId panel() { return coordinator->panel->id(); }
    Rect frame() {
        return run([&] { return host->panels().frame(panel()); });
    }
    ViewProbe probe() { return ViewProbe(coordinator->host()->view(), &coordinator->host()->focusChain()); }
    /// A click on the node as the user makes it on the screen (top-left points).
    void clickOnScreen(const std::string& id) {
        const Rect node = run([&] { return coordinator->host()->view().find(id)->frame; });
        const Rect window = frame();
        // The panel frame counts y upward from the bottom of the screen, the node frame downward
        // from the top of the card. With a panel maxY of 600 and a node midY of 20, the click
        // lands at 900 - 600 + 20 = 320 from the top. The 900 is the default scenario's height, so
        // this helper fits only that one.
        world.click({window.minX() + node.midX(), 900 - window.maxY() + node.midY()}, false, 0, 1);
        // Lets the click be delivered before the caller looks at calls or the key window.
        world.advance(0);
    }
};

/// The card as a tree without a window, in an environment of the test's choosing.
struct CoachTree {
    // The order of the members matters: the focus chain is constructed from the view, so the view
    // has to be declared before it.
    ViewEnvironment environment;
    CoachView coach;
    ViewHost view;
    ViewFocusChain focus;

    CoachTree(const CoachModel& model, const TextSystem& text, ViewEnvironment given = {})
        : environment(given), coach{model}, view(text, [] { return 0.0; }), focus(view) {
        // The root closure captures this and reads coach and environment whenever it runs, so a
        // tree has to stay where it was constructed and must not be copied or moved.
        view.setRoot([this] { return coach.body(environment); }, CoachView::width);
    }
    ViewProbe probe() { return ViewProbe(view, &focus); }
    // Gives null when the id is not in the laid out card, which lets a test assert that a control
    // is absent.
    const ViewNode* node(const std::string& id) const {
        const PlacedNode* placed = view.find(id);
        return placed ? placed->node : nullptr;
    }
    /// A keycap reads lit by its selection highlight, a ghost by its dimmed label.
    bool lit(std::size_t half, int cap) const {
        const ViewNode* found = node(CoachView::halfID(half) + "." + std::to_string(cap));
        // The highlight is recognised by the number of backgrounds, so a keycap that gains or
        // loses another background layer changes this count too. A cap that is not there reads as
        // not lit.
        return found && found->backgrounds.size() == 3;
    }
    bool ghost(std::size_t half) const {
        // Looks at the first cap only and takes it to speak for the whole half.
        const ViewNode* found = node(CoachView::halfID(half) + ".0.label");
        return found && found->foreground == UX::textTertiary;
    }
    bool pops(std::size_t half) const {
        const ViewNode* found = node(CoachView::halfID(half) + ".0");
        // True needs both a pop attached to the first cap and that pop being active; an attached
        // but inactive one does not count.
        return found && found->phasePop && found->phasePop->active;
    }
};

TEST(CoachModel, StartsEmptyAndAnEqualAssignmentBuildsNothing) {
    CoachScene scene;
    scene.run([&] {
        const CoachModel& m = scene.model();
        EXPECT_EQ(m.mode(), CoachModel::Mode::lesson);
        EXPECT_TRUE(m.title().empty() && m.instruction().empty() && m.halfChords().empty());
        EXPECT_EQ(m.halvesDone(), 0);
        EXPECT_EQ(m.position(), 1);
        EXPECT_EQ(m.total(), 1);
        EXPECT_FALSE(m.canGoBack());
        EXPECT_EQ(m.flashTick(), 0);
        EXPECT_TRUE(m.jumpTargets().empty());
        EXPECT_FALSE(m.recording() || m.note());
        // The card lights its keys from this monitor, so it has to be the very object the
        // coordinator feeds, not another one.
        EXPECT_EQ(m.monitor, scene.coordinator->monitor);
        // The tour's controls, each set by the coordinator.
        EXPECT_TRUE(m.onBack && m.onSkip && m.onExit && m.onChange && m.onContinueWithCurrentWindows && m.onJump &&
                    m.onCapture && m.onCancelRecording && m.onRecordingPrimary && m.onRecordingSecondary);
        return true;
    });
    scene.lesson();
    scene.show();
    scene.world.advance(0);
    // The baseline is read after the panel was shown and the world advanced, so the first build is
    // already counted and any later rise comes from the changes below.
    const std::uint64_t builds = scene.run([&] { return scene.coordinator->host()->view().builds(); });
    scene.run([&] {
        // Repeats every value the model already holds, including empty jump targets and no
        // recording. A setter that announced a change without comparing would raise the count.
        scene.lesson();
        scene.model().setMode(CoachModel::Mode::lesson);
        scene.model().setJumpTargets({});
        scene.model().setRecording(std::nullopt);
        return true;
    });
    scene.world.advance(0);
    EXPECT_EQ(scene.run([&] { return scene.coordinator->host()->view().builds(); }), builds);
    // Several changes in one turn build once.
    scene.run([&] {
        scene.model().setHalvesDone(2);
        scene.model().setFlashTick(1);
        scene.model().setTitle("Resize");
        return true;
    });
    scene.world.advance(0);
    EXPECT_EQ(scene.run([&] { return scene.coordinator->host()->view().builds(); }), builds + 1);
    // The keyboard at typing speed: one build a turn.
    scene.run([&] {
        // The flags alternate between none and Command and end on Command at i = 5, so the six
        // events leave a different keyboard state than before, yet cost a single build.
        for (int i = 0; i < 6; ++i) {
            MonitorEvent flags;
            flags.modifierFlags = i % 2 ? modifierFlag::command : 0;
            scene.coordinator->monitor->noteModifierFlags(flags);
        }
        return true;
    });
    scene.world.advance(0);
    EXPECT_EQ(scene.run([&] { return scene.coordinator->host()->view().builds(); }), builds + 2);
}

TEST(CoachView, EveryControlCallsItsOneCallbackOnlyWhenSet) {
    CoachScene scene;
    // Each row names a control, the model state in which the card offers it, and the entry its
    // click should leave in calls.
    const struct {
        const char* control;
        std::function<void(CoachModel&)> setUp;
        const char* call;
    } cases[] = {
        {"coach.exit", [](CoachModel&) {}, "exit"},
        {"coach.change", [](CoachModel&) {}, "change"},
        {"coach.back", [](CoachModel& m) { m.setCanGoBack(true); }, "back"},
        {"coach.skip", [](CoachModel&) {}, "skip"},
        {"coach.done", [](CoachModel& m) { m.setMode(CoachModel::Mode::noWindows); }, "exit"},
        {"coach.continue", [](CoachModel& m) { m.setMode(CoachModel::Mode::warmup); }, "continue"},
        {"coach.jump.7",
         [](CoachModel& m) {
             m.setMode(CoachModel::Mode::warmup);
             // The clicked target is the second in the list but has id 7, so "jump 7" shows that
             // the callback receives the id and not the position.
             m.setJumpTargets({{3, "Desktop 2"}, {7, "Desktop 4"}});
         },
         "jump 7"},
        {"coach.cancel", [](CoachModel& m) { m.setRecording(CoachModel::Recording{"Scroll Right", {}, {}, {}}); },
         "cancelRecording"},
        {"coach.primary", [](CoachModel& m) { m.setRecording(CoachModel::Recording{"Scroll Right", {}, "Use Here", "Try Again"}); },
         "primary"},
        {"coach.secondary",
         [](CoachModel& m) { m.setRecording(CoachModel::Recording{"Scroll Right", {}, "Use Here", "Try Again"}); },
         "secondary"},
    };
    for (const auto& c : cases) {
        scene.run([&] {
            CoachModel& m = scene.model();
            // All rows share one model, so the state an earlier row set is undone before this
            // row's own set-up is applied.
            m.setMode(CoachModel::Mode::lesson);
            m.setRecording(std::nullopt);
            m.setJumpTargets({});
            m.setCanGoBack(false);
            c.setUp(m);
            scene.calls.clear();
            {
                // Unset callbacks: the control does nothing.
                CoachTree tree(m, scene.context->textSystem());
                EXPECT_TRUE(tree.probe().click(c.control)) << c.control;
            }
            scene.wire();
            CoachTree tree(m, scene.context->textSystem());
            EXPECT_TRUE(tree.probe().click(c.control)) << c.control;
            // The whole list is compared, so a control that fires twice, or fires a second
            // callback as well, fails here.
            EXPECT_EQ(scene.calls, std::vector<std::string>{c.call}) << c.control;
            // Emptied again so that the next row begins with no callback set.
            scene.model().onBack = {};
            scene.model().onSkip = {};
            scene.model().onExit = {};
            scene.model().onChange = {};
            scene.model().onContinueWithCurrentWindows = {};
            scene.model().onCancelRecording = {};
            scene.model().onRecordingPrimary = {};
            scene.model().onRecordingSecondary = {};
            scene.model().onJump = {};
            scene.model().onCapture = {};
            return true;
        });
    }
    // Back is off without `canGoBack`, Skip Step never is; the recorder captures and Escape cancels.
    scene.run([&] {
        CoachModel& m = scene.model();
        m.setRecording(std::nullopt);
        m.setMode(CoachModel::Mode::lesson);
        CoachTree tree(m, scene.context->textSystem());
        // The loop left canGoBack false, since only the Back row turns it on and each row resets
        // it.
        EXPECT_FALSE(tree.probe().enabled("coach.back"));
        EXPECT_TRUE(tree.probe().enabled("coach.skip"));
        scene.wire();
        scene.calls.clear();
        m.setRecording(CoachModel::Recording{"Scroll Right", {}, {}, {}});
        CoachTree recording(m, scene.context->textSystem());
        // A key press goes to the focused node, so the recorder needs the focus before it can
        // capture anything.
        recording.focus.focus(std::string("coach.recorder"));
        // The press is given in modifierFlag bits, while the captured chord is expected in
        // KeyModifiers bits: Option and Command are carried over, Function is dropped.
        EXPECT_TRUE(recording.probe().press(124, modifierFlag::option | modifierFlag::command | modifierFlag::function));
        EXPECT_TRUE(recording.probe().pressEscape());
        // macOS flags an arrow with Function by itself: that is no Fn held.
        EXPECT_EQ(scene.calls, (std::vector<std::string>{"capture 124 " + std::to_string(coachOptionCommand),
                                                         "cancelRecording"}));
        return true;
    });
}

TEST(CoachView, TheHeaderTheInstructionAndWhatEachModeShows) {
    CoachScene scene;
    scene.run([&] {
        CoachModel& m = scene.model();
        const TextSystem& text = scene.context->textSystem();
        {
            // Read before lesson() fills the model, so this is the card in its starting state,
            // position 1 of a total of 1.
            CoachTree tree(m, text);
            EXPECT_EQ(tree.node("coach.title"), nullptr) << "an empty title shows nothing";
            const PlacedNode* exit = tree.view.find("coach.exit");
            // The ASSERT macros of GoogleTest return void and do not compile in a lambda that
            // returns bool. So the failure is recorded by hand and the lambda left before the null
            // pointer is used. The same pattern recurs below.
            if (!(exit)) {
                ADD_FAILURE();
                return false;
            }
            EXPECT_NEAR(exit->frame.maxX(), CoachView::width - CoachView::padding, 0.5) << "at the trailing end";
            EXPECT_EQ(exit->frame.size, (Size{28, 28}));
            EXPECT_EQ(exit->node->accessibility.label, "Exit Tour");
            EXPECT_EQ(exit->node->helpText, "Exit Tour");
            EXPECT_EQ(tree.probe().text("coach.step"), "Step 1 of 1");
            EXPECT_NE(tree.node("coach.change"), nullptr) << "no halves: only Change…";
            EXPECT_EQ(tree.node(CoachView::halfID(0)), nullptr);
        }
        scene.lesson();
        // The note and the recording stay set through all three modes. Only the lesson uses them:
        // the note takes the place of the instruction and the recorder appears, while the other
        // modes show their own fixed text.
        m.setNote(std::string("Saved."));
        m.setRecording(CoachModel::Recording{"Scroll Right", {}, {}, {}});
        const struct {
            CoachModel::Mode mode;
            std::string instruction;
            const char* shown;
            const char* absent;
        } modes[] = {
            {CoachModel::Mode::lesson, "Saved.", "coach.recorder", "coach.continue"},
            {CoachModel::Mode::warmup, CoachView::warmupText, "coach.continue", "coach.recorder"},
            {CoachModel::Mode::noWindows, CoachView::noWindowsText, "coach.done", "coach.recorder"},
        };
        for (const auto& c : modes) {
            m.setMode(c.mode);
            CoachTree tree(m, text);
            EXPECT_EQ(tree.probe().text("coach.instruction"), c.instruction);
            EXPECT_NE(tree.node(c.shown), nullptr) << c.shown;
            EXPECT_EQ(tree.node(c.absent), nullptr) << c.absent;
            const ViewNode* title = tree.node("coach.title");
            if (!(title)) {
                ADD_FAILURE();
                return false;
            }
            EXPECT_EQ(title->text->runs.front().size, 22);
            EXPECT_EQ(title->text->runs.front().weight, FontWeight::semibold);
            EXPECT_TRUE(title->accessibility.traits.count(AccessibilityTrait::header));
        }
        // The recording is still set here, and warm-up ignores it as it did in the loop.
        m.setMode(CoachModel::Mode::warmup);
        m.setJumpTargets({});
        CoachTree bare(m, text);
        EXPECT_EQ(bare.node("coach.jumps"), nullptr) << "no targets: only Continue";
        // With the note gone the lesson's own instruction returns, so the note covers that text
        // without overwriting it.
        m.setNote(std::nullopt);
        m.setRecording(std::nullopt);
        m.setMode(CoachModel::Mode::lesson);
        CoachTree plain(m, text);
        EXPECT_EQ(plain.probe().text("coach.instruction"), "Go to the next window, then come back.");
        EXPECT_EQ(plain.node("coach.change")->accessibility.hint, "Record a different shortcut for this step.");
        EXPECT_EQ(plain.probe().text("coach.step"), "Step 1 of 5");
        return true;
    });
}

TEST(CoachView, HalvesAreDoneCurrentOrLaterAndOnlyDoneHalvesPop) {
    CoachScene scene;
    scene.run([&] {
        CoachModel& m = scene.model();
        const TextSystem& text = scene.context->textSystem();
        // The middle half has no chord. It keeps its place in the row, with the text "No shortcut"
        // and a "then" in front of it.
        m.setHalfChords({coachRightChord, std::nullopt, coachLeftChord});
        // The monitor holds Option and flashes a key: the current half lights them live.
        MonitorEvent option;
        option.modifierFlags = modifierFlag::option;
        scene.coordinator->monitor->noteModifierFlags(option);
        scene.coordinator->monitor->flash(124);
        // The lit and ghost columns describe cap 0, which is Option in both outer halves. At 0
        // done, half 0 is lit because Option is held. At 1 it is lit because it is done, the
        // current half is the one without a shortcut, and half 2 is still a ghost. At 3 everything
        // is done, and 9 reads the same, so a count beyond the number of halves is tolerated.
        const struct {
            int done;
            bool firstLit, firstGhost, thirdLit, thirdGhost;
            const char* firstLabel;
            const char* thirdLabel;
        } cases[] = {
            // Half 0 current: Option (cap 0) held, the key flashing; half 2 later.
            {0, true, false, false, true, "Option Command Right Arrow", "Option Command Left Arrow"},
            {1, true, false, false, true, "Option Command Right Arrow, done", "Option Command Left Arrow"},
            {3, true, false, true, false, "Option Command Right Arrow, done", "Option Command Left Arrow, done"},
            {9, true, false, true, false, "Option Command Right Arrow, done", "Option Command Left Arrow, done"},
        };
        for (const auto& c : cases) {
            m.setHalvesDone(c.done);
            CoachTree tree(m, text);
            EXPECT_EQ(tree.lit(0, 0), c.firstLit) << c.done;
            EXPECT_EQ(tree.ghost(0), c.firstGhost) << c.done;
            EXPECT_EQ(tree.lit(2, 0), c.thirdLit) << c.done;
            EXPECT_EQ(tree.ghost(2), c.thirdGhost) << c.done;
            EXPECT_EQ(tree.node(CoachView::halfID(0))->accessibility.label, c.firstLabel);
            // The half is read out as one element under its own label, so its caps are not offered
            // separately.
            EXPECT_FALSE(tree.node(CoachView::halfID(0))->accessibility.childrenKept);
            EXPECT_EQ(tree.node(CoachView::halfID(2))->accessibility.label, c.thirdLabel);
            EXPECT_EQ(tree.probe().text(CoachView::halfID(1)), "No shortcut");
            EXPECT_EQ(tree.probe().text("coach.then.1"), "then") << "also before No shortcut";
            EXPECT_EQ(tree.probe().text("coach.then.2"), "then");
        }
        // Current half 0: Command (cap 1) is not held, the key cap (2) flashes.
        m.setHalvesDone(0);
        {
            CoachTree tree(m, text);
            EXPECT_FALSE(tree.lit(0, 1));
            EXPECT_TRUE(tree.lit(0, 2));
        }
        // Pops: done halves only, only with a flash tick and without Reduce Motion.
        m.setHalvesDone(1);
        {
            // A fresh tree is built after each change of the model, so each block looks at a card
            // laid out from the current values.
            CoachTree tree(m, text);
            EXPECT_FALSE(tree.pops(0)) << "flash tick 0";
        }
        m.setFlashTick(2);
        {
            CoachTree tree(m, text);
            EXPECT_TRUE(tree.pops(0));
            // Half 2 is not done, so it stays still although the same flash tick is set.
            EXPECT_FALSE(tree.pops(2));
            // The tick is handed on to the cap unchanged, so a new tick in the model reaches the
            // node as a new value.
            EXPECT_EQ(tree.node(CoachView::halfID(0) + ".0")->phasePop->tick, 2);
        }
        // Reduce Motion takes away only the movement: the half count and the flash tick are the
        // ones that popped a moment ago.
        ViewEnvironment still;
        still.reduceMotion = true;
        CoachTree tree(m, text, still);
        EXPECT_FALSE(tree.pops(0));
        EXPECT_TRUE(tree.lit(0, 0)) << "a done half stays lit";
        return true;
    });
}

TEST(CoachView, ManyHalvesTakeTheColumn) {
    CoachScene scene;
    scene.run([&] {
        CoachModel& m = scene.model();
        // The two layouts have separate ids and exactly one may be present, so each case checks
        // both. Two halves of three caps fit side by side.
        m.setHalfChords({coachRightChord, coachLeftChord});
        {
            CoachTree tree(m, scene.context->textSystem());
            EXPECT_NE(tree.node("coach.halves.row"), nullptr);
            EXPECT_EQ(tree.node("coach.halves.column"), nullptr);
        }
        // Six halves of four caps each, Control, Option, Command and the arrow, no longer fit the
        // card's width, so the row gives way to the column.
        m.setHalfChords(std::vector<std::optional<KeyChord>>(6, KeyChord{124, KeyModifiers::controlBit | coachOptionCommand}));
        CoachTree tree(m, scene.context->textSystem());
        EXPECT_EQ(tree.node("coach.halves.row"), nullptr);
        EXPECT_NE(tree.node("coach.halves.column"), nullptr);
        return true;
    });
}

TEST(CoachView, TheRecordingBlockAsksWithItsKeys) {
    CoachScene scene;
    scene.run([&] {
        CoachModel& m = scene.model();
        const TextSystem& text = scene.context->textSystem();
        // The fields are the shortcut's title, the warning, and the labels of the primary and
        // secondary buttons. An empty one leaves its part out of the card.
        m.setRecording(CoachModel::Recording{"Scroll Right", {}, {}, {}});
        {
            CoachTree tree(m, text);
            const ViewNode* recorder = tree.node("coach.recorder");
            if (!(recorder)) {
                ADD_FAILURE();
                return false;
            }
            EXPECT_EQ(recorder->accessibility.label, "Shortcut for Scroll Right");
            EXPECT_EQ(tree.probe().text("coach.recorder"), "Type a shortcut");
            EXPECT_EQ(tree.view.find("coach.recorder")->frame.height(), 32);
            EXPECT_EQ(tree.probe().keyRole("coach.cancel"), ViewKeyRole::none) << "the recorder takes Escape";
            EXPECT_EQ(tree.node("coach.change"), nullptr);
        }
        {
            // Turns the surrounding environment off, not the recorder itself, and expects the
            // recorder to follow it.
            CoachTree off(m, text, ViewEnvironment{}.disabled());
            EXPECT_FALSE(off.probe().enabled("coach.recorder"));
        }
        // With a primary label the block becomes a question: the recorder goes, Cancel takes over
        // the Escape key and the primary button becomes the default action.
        m.setRecording(CoachModel::Recording{"Scroll Right", "Already used by Scroll Left.", "Use Here", "Try Again"});
        {
            CoachTree tree(m, text);
            EXPECT_EQ(tree.node("coach.recorder"), nullptr);
            EXPECT_EQ(tree.probe().keyRole("coach.cancel"), ViewKeyRole::cancelAction);
            EXPECT_EQ(tree.probe().keyRole("coach.primary"), ViewKeyRole::defaultAction);
            const ViewNode* warning = tree.node("coach.warning");
            if (!(warning)) {
                ADD_FAILURE();
                return false;
            }
            EXPECT_EQ(warning->accessibility.label, "Already used by Scroll Left.");
            EXPECT_FALSE(warning->accessibility.childrenKept);
            // The mark is hidden from assistive technology because the warning's label already
            // carries the whole message.
            EXPECT_TRUE(tree.node("coach.warning.mark")->accessibility.hidden);
        }
        // A secondary label alone does not make it a question. The recorder stays and goes on
        // handling Escape, so it is the primary label that decides.
        m.setRecording(CoachModel::Recording{"Scroll Right", {}, {}, "Try Again"});
        CoachTree tree(m, text);
        EXPECT_NE(tree.node("coach.recorder"), nullptr);
        EXPECT_EQ(tree.probe().keyRole("coach.cancel"), ViewKeyRole::none);
        EXPECT_EQ(tree.node("coach.primary"), nullptr);
        EXPECT_NE(tree.node("coach.secondary"), nullptr);
        return true;
    });
}

TEST(CoachView, TheBackgroundAndBorderFollowTheEnvironment) {
    CoachScene scene;
    // Reduced transparency drops the material for a solid fill on either system version. Otherwise
    // 26 gets glass without a fill and 25 the thin material with a tint. The stronger border,
    // white24, comes with increased contrast and also on 25 without it.
    const struct {
        bool reduceTransparency, increasedContrast;
        int os;
        std::optional<ViewMaterial> material;
        std::optional<ViewColor> fill;
        ViewColor border;
    } cases[] = {
        {false, false, 26, ViewMaterial::glass, std::nullopt, UX::white16},
        {false, true, 26, ViewMaterial::glass, std::nullopt, UX::white24},
        {false, false, 25, ViewMaterial::ultraThin, UX::panelTint, UX::white24},
        {true, false, 26, std::nullopt, UX::panelBase, UX::white16},
        {true, true, 25, std::nullopt, UX::panelBase, UX::white24},
    };
    scene.run([&] {
        for (const auto& c : cases) {
            ViewEnvironment environment;
            environment.reduceTransparency = c.reduceTransparency;
            environment.increasedContrast = c.increasedContrast;
            environment.osMajor = c.os;
            CoachTree tree(scene.model(), scene.context->textSystem(), environment);
            const ViewNode* card = tree.node("coach");
            if (!(card)) {
                ADD_FAILURE();
                return false;
            }
            // Exactly one background is required before the first is read, which also rules out a
            // material and a fill drawn as two layers.
            if ((card->backgrounds.size()) != (1u)) {
                ADD_FAILURE();
                return false;
            }
            EXPECT_EQ(card->backgrounds[0].material, c.material) << c.os;
            EXPECT_EQ(card->backgrounds[0].fill, c.fill) << c.os;
            EXPECT_EQ(card->backgrounds[0].cornerRadius, 16);
            if ((card->overlays.size()) != (1u)) {
                ADD_FAILURE();
                return false;
            }
            EXPECT_EQ(card->overlays[0].stroke, c.border) << c.os << c.increasedContrast;
            EXPECT_EQ(card->overlays[0].strokeWidth, 0.75);
            EXPECT_TRUE(card->clipShape && card->clipShape->continuousCorners);
            EXPECT_EQ(tree.view.find("coach")->frame.width(), CoachView::width);
        }
        return true;
    });
}

TEST(CoachPanel, IsAFloatingNonActivatingPanelThatBecomesKeyOnlyWhenAllowed) {
    CoachScene scene;
    scene.lesson();
    scene.show();
    std::string created;
    // Goes through the app's whole journal and keeps the last panel creation. The parts are then
    // searched one by one, so their order in the entry does not matter.
    for (const auto& entry : scene.world.journal().entries(scene.host->pid()))
        if (entry.method == "panel.create") created = entry.text();
    for (const char* part : {"0,0 560x160, 3,", "nonActivating=true", "opaque=false", "shadow=true", "floating=true",
                             "keyOnlyIfNeeded=true", "hidesOnDeactivate=false", "collection=81",
                             "appearance=\"NSAppearanceNameDarkAqua\"", "styleMask=128"})
        EXPECT_NE(created.find(part), std::string::npos) << part << " in " << created;
    const WindowNumber number = scene.run([&] { return scene.host->panels().windowNumber(scene.panel()); });
    // The id is remembered so that the second show() can be seen to reuse the panel.
    const PanelId first = scene.panel();
    scene.show();
    EXPECT_EQ(scene.panel(), first) << "one panel a tour";
    const sim::PanelState& state = *scene.world.panel(number);
    EXPECT_TRUE(state.visible);
    EXPECT_EQ(state.styleMask, windowStyle::nonactivatingPanel);
    EXPECT_FALSE(state.canBecomeKey);
    EXPECT_FALSE(state.key) << "ordered front, not made key";
    EXPECT_EQ(state.appearance, "NSAppearanceNameDarkAqua");
    scene.run([&] {
        CoachPanel& panel = *scene.coordinator->panel;
        EXPECT_FALSE(panel.canBecomeMainWindow());
        // The same request is made before and after setAllowsKey(true). It is refused the first
        // time and granted the second, so the switch alone decides.
        scene.host->panels().makeKey(panel.id());
        EXPECT_FALSE(scene.host->panels().isKey(panel.id())) << "not while keys are not allowed";
        panel.setAllowsKey(true);
        scene.host->panels().makeKey(panel.id());
        EXPECT_TRUE(scene.host->panels().isKey(panel.id()));
        return true;
    });
}

TEST(CoachPanel, IsCentredInTheVisibleFrameAndKeptInsideIt) {
    {
        // Visible frame (0, 0, 1440, 875): centred.
        CoachScene scene;
        scene.lesson();
        scene.show();
        const Rect frame = scene.frame();
        EXPECT_EQ(frame.width(), 560);
        EXPECT_GE(frame.height(), 120);
        EXPECT_EQ(frame.height(), std::ceil(frame.height())) << "a whole point";
        // Centred across the screen: (1440 - 560) / 2 = 440.
        EXPECT_EQ(frame.minX(), 440);
        // The middle of the visible 875 points is 437.5. Half the card's height below it is the
        // bottom edge, since y counts upward.
        EXPECT_DOUBLE_EQ(frame.minY(), 437.5 - frame.height() / 2);
        // Growing between the two passes of a refresh: the second one sees it.
        scene.run([&] {
            // The note is set in the same turn, after the refresh was requested, so the height
            // known at the request is already out of date when the world advances.
            scene.coordinator->refreshCoachPanel();
            scene.model().setNote(std::string(600, 'w') + " a note long enough to wrap onto several lines");
            return true;
        });
        scene.world.advance(0);
        const Rect grown = scene.frame();
        EXPECT_GT(grown.height(), frame.height());
        EXPECT_DOUBLE_EQ(grown.minY(), 437.5 - grown.height() / 2);
    }
    {
        // A screen narrower than the panel: its left edge on the frame's; taller: its bottom on the frame's.
        CoachScene scene(coachScenario(500, 200));
        scene.run([&] {
            scene.lesson();
            // An unbroken run of 2000 letters makes the card higher than the visible frame, which
            // the plain lesson might not.
            scene.model().setNote(std::string(2000, 'w'));
            return true;
        });
        scene.show();
        const Rect frame = scene.frame();
        EXPECT_EQ(frame.minX(), 0);
        EXPECT_GT(frame.height(), 175);
        EXPECT_EQ(frame.minY(), 0);
    }
}

ViewEnvironment coachOnOS(int major) {
    ViewEnvironment environment;
    environment.osMajor = major;
    return environment;
}

/// The screenshot `kestrune-sim screenshot` would take, kept beside the test's output.
void saveCoachScreenshot(CoachScene& scene, const std::string& name) {
    // Rendering reads the world, so it happens inside run; the file is written afterwards from the
    // finished bytes.
    const sim::Screenshot shot = scene.run([&] { return sim::renderScreenshot(scene.world, {}); });
    // A failed assertion returns from this helper only. The test that called it goes on but is
    // marked as failed.
    ASSERT_TRUE(shot.error.empty()) << shot.error;
    const std::filesystem::path out = std::filesystem::path(testBinaryDir()) / "screenshots";
    std::filesystem::create_directories(out);
    std::ofstream(out / (name + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(shot.png.data()), static_cast<std::streamsize>(shot.png.size()));
}

TEST(CoachPanel, OnTheScreenOverTheDimmedDesktopItsClicksLeaveThePracticeWindowKey) {
    CoachScene scene;
    // The noting callbacks are in place before the panel is shown, so the first click already
    // meets them.
    scene.wire();
    scene.lesson();
    scene.run([&] {
        scene.backdrop->show(OnboardingBackdrop::Layer::behind, std::nullopt);
        return true;
    });
    scene.show();
    scene.world.advance(0.5);
    // Taken while the panel is on screen and asserted to be the editor's window 101, so the
    // comparisons after the clicks have a known starting point.
    const std::optional<WindowNumber> key = scene.world.keyWindow();
    const std::optional<Pid> front = scene.world.state().frontmost;
    ASSERT_EQ(key, std::optional<WindowNumber>(101));
    saveCoachScreenshot(scene, "coach-lesson");
    scene.clickOnScreen("coach.skip");
    EXPECT_EQ(scene.calls, std::vector<std::string>{"skip"});
    // The control has acted, yet neither the key window nor the frontmost app has changed: this is
    // what the non-activating panel is for.
    EXPECT_EQ(scene.world.keyWindow(), key);
    EXPECT_EQ(scene.world.state().frontmost, front);

    const struct {
        const char* name;
        std::function<void(CoachModel&)> setUp;
    } modes[] = {
        {"coach-warmup",
         [](CoachModel& m) {
             m.setMode(CoachModel::Mode::warmup);
             m.setJumpTargets({{0, "Desktop 2"}, {1, "Desktop 3"}});
         }},
        {"coach-no-windows", [](CoachModel& m) { m.setMode(CoachModel::Mode::noWindows); }},
        {"coach-recording",
         [](CoachModel& m) {
             m.setMode(CoachModel::Mode::lesson);
             m.setRecording(CoachModel::Recording{"Scroll Right", {}, {}, {}});
         }},
    };
    // Each state is refreshed and given time to settle before its picture is taken. The order
    // counts too: the recording comes last, so its Cancel button is there for the click after the
    // loop.
    for (const auto& c : modes) {
        scene.run([&] {
            c.setUp(scene.model());
            scene.coordinator->refreshCoachPanel();
            return true;
        });
        scene.world.advance(0.1);
        saveCoachScreenshot(scene, c.name);
    }
    scene.clickOnScreen("coach.cancel");
    EXPECT_EQ(scene.calls.back(), "cancelRecording");
    EXPECT_EQ(scene.world.keyWindow(), key);
}

TEST(CoachPanel, TheFinishCardOverTheFrontBackdropAndItsCloseButton) {
    CoachScene scene;
    scene.run([&] {
        // The card takes rows of an id, a title, a symbol name and the keys to show.
        scene.coordinator->finishCard().show({
            {"moveAlong", "Move along the Strip", "rectangle.split.3x1", "⌥⌘→ ⌥⌘←"},
            {"resize", "Resize the focused window", "arrow.left.and.right.square", "⌥⌘- ⌥⌘="},
            {"overview", "See the whole Desktop", "square.grid.2x2", ""},
            {"strips", "Use more than one Strip", "rectangle.split.1x2", "⌃⌥⌘↓"},
            {"switcher", "Find any window", "magnifyingglass", "⌥⇥"},
        });
        return true;
    });
    scene.world.advance(0.5);
    EXPECT_EQ(scene.backdrop->layer(), OnboardingBackdrop::Layer::front);
    saveCoachScreenshot(scene, "finish-card");
    FinishWindowController& card = scene.coordinator->finishCard();
    // The window is dereferenced, so its number has to be read while the card is open. The journey
    // through the simulated close button then needs only that number.
    const WindowNumber number = scene.run([&] { return scene.host->panels().windowNumber(*card.window); });
    EXPECT_TRUE(scene.world.pressCloseButton(number));
    scene.world.advance(0.5);
    // Closing by the button has to clear both the card's window and the backdrop's layer; a layer
    // left in front would keep covering the desktop.
    EXPECT_FALSE(card.window);
    EXPECT_FALSE(scene.backdrop->layer());
}

TEST(CoachView, ThePictures) {
    CoachScene scene;
    // The rows run in order on one model and build on each other: the first draws the lesson as it
    // is, and the last sets the lesson mode again after the no-windows row.
    const struct {
        const char* golden;
        ViewEnvironment environment;
        std::function<void(CoachModel&)> setUp;
    } pictures[] = {
        {"coach-lesson.png", coachOnOS(26), [](CoachModel&) {}},
        {"coach-warmup.png", {},
         [](CoachModel& m) {
             m.setMode(CoachModel::Mode::warmup);
             m.setJumpTargets({{0, "Desktop 2"}, {1, "Desktop 3"}});
         }},
        {"coach-no-windows.png", {}, [](CoachModel& m) { m.setMode(CoachModel::Mode::noWindows); }},
        {"coach-recording.png", {},
         [](CoachModel& m) {
             m.setMode(CoachModel::Mode::lesson);
             m.setRecording(CoachModel::Recording{"Scroll Right", "“⌥⌘→” already scrolls left. Use it here instead?",
                                                  "Use Here", "Try Again"});
         }},
    };
    scene.lesson();
    for (const auto& c : pictures) {
        scene.run([&] {
            c.setUp(scene.model());
            CoachTree tree(scene.model(), scene.context->textSystem(), c.environment);
            // The height of 10000 is only a generous limit, so the card takes the height it needs
            // at its fixed width.
            const Size size = ViewLayout::fittedSize(tree.coach.body(tree.environment), Size{CoachView::width, 10000},
                                                     scene.context->textSystem());
            // The surface needs whole points, so the height is rounded up; rounding down could cut
            // off the card's last line of pixels.
            ViewSurface surface(Size{CoachView::width, std::ceil(size.height)}, 1);
            tree.view.render(surface);
            // The reference pictures are read from the source tree, unlike the screenshots above,
            // which go to the build directory and are compared with nothing.
            expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/Onboarding/golden" / c.golden);
            return true;
        });
    }
}

}  // namespace
}  // namespace kestrune
