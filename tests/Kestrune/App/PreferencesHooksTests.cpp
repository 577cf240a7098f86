/*
 * Calls the hooks carried by the preferences view and checks what each call leaves in the config
 * store, the delegate's controllers, the recorded steps and the simulated windows. The usual path
 * is to build a program, copy the hook set out of the view in one main-queue turn, call hooks in
 * later turns, and read the results back by key or by the steps added since a saved count. Two
 * tests bring their own scenario, because they need several displays or a launched program. State
 * is shared through the delegate and its context, so reads of either mostly go through a turn as
 * well.
 */
#include "tests/Kestrune/App/AppDelegateFixture.hpp"
#include "Kestrune/Diagnostics/FrameMeterHUD.hpp"
#include "Kestrune/Preferences/PreferencesModel.hpp"
#include "Kestrune/Preferences/PreferencesRootView.hpp"
#include "Kestrune/Views/ViewProbe.hpp"
#include "Kestrune/Views/ViewWindowHost.hpp"
#include "tests/Kestrune/Diagnostics/ZipReading.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

// The lazily made members, the preferences window and the hooks its view is
// handed. Every test works on a delegate that was made but not launched and
// calls the hooks directly, each call as one main-queue turn at the current
// virtual time: none lets the clock run (quick jump's poll would tick).

namespace kestrune {
namespace {

// Fixture whose constructor already creates the delegate, so a test can take hooks from its first
// line. Work goes through with() when an answer is wanted and through run() when none is.
class PreferencesProgram : public DelegateProgram {
public:
    // The environment and the config text are fixed here, before the delegate exists. A test that
    // needs another environment has to build another program.
    explicit PreferencesProgram(const std::map<std::string, std::string>& environment = {},
                                const std::string& config = "")
        : DelegateProgram({"kestrune"}, config, tileHostingScenario, environment) {
        create();
    }
    /// Runs `fn` with the delegate in one main-queue turn, the clock held,
    /// and gives back what it answers.
    template <class F>
    auto with(F fn) {
        // The answer crosses from the turn to the test through this optional. `fn` must therefore
        // return a value, which is why lambdas that only check things end in `return true`. If the
        // turn never ran `fn`, value() throws instead of handing back a made-up answer.
        std::optional<decltype(fn(*delegate))> answer;
        now([&](AppDelegate& d) { answer = fn(d); });
        return std::move(answer).value();
    }
    /// Runs `fn` in one main-queue turn, the clock held.
    template <class F>
    void run(F fn) {
        now([&](AppDelegate&) { fn(); });
    }
    // The lambda returns by value, so the test holds its own copy of the hooks. The copy stays
    // usable across turns, and even after the delegate and its view are gone.
    PreferenceHooks hooks() {
        return with([](AppDelegate& d) { return d.preferences().rootView().hooks; });
    }
    // Gives the value with its explicit flag, which tells a key that was set from one resting at
    // its default. A key the store does not answer for gives a default JSONValue and false, so
    // compare the whole pair where that difference matters.
    std::pair<JSONValue, bool> setting(const std::string& key) {
        return with([&](AppDelegate&) {
            auto reply = context->sharedConfigStore()->value(key);
            return reply ? std::pair{reply->value, reply->explicit_} : std::pair{JSONValue(), false};
        });
    }
    // Take this count before an action and pass it to stepsFrom() afterwards, so that steps
    // recorded earlier do not blur the result.
    std::size_t stepCount() const { return stepTexts().size(); }
    std::vector<std::string> stepsFrom(std::size_t first) const {
        const auto texts = stepTexts();
        // The start is capped at the end of the list, which keeps the iterator in range: with 3
        // texts and `first` at 5 the range is begin + 3 to end, an empty list.
        return {texts.begin() + static_cast<std::ptrdiff_t>(std::min(first, texts.size())), texts.end()};
    }
};

// Compares addresses, since an accessor that built a new object on each call would still return
// something usable, but state set through one call would be lost to the next.
TEST(PreferencesHooks, ALazyMemberReadTwiceIsOneObject) {
    PreferencesProgram program;
    program.with([](AppDelegate& d) {
        EXPECT_EQ(&d.controlServer(), &d.controlServer());
        EXPECT_EQ(&d.physicalOverviewTap(), &d.physicalOverviewTap());
        EXPECT_EQ(&d.edgeWarp(), &d.edgeWarp());
        EXPECT_EQ(&d.edgeScroll(), &d.edgeScroll());
        EXPECT_EQ(&d.menuBar(), &d.menuBar());
        EXPECT_EQ(&d.onboarding(), &d.onboarding());
        EXPECT_EQ(&d.welcome(), &d.welcome());
        EXPECT_EQ(&d.setupGate(), &d.setupGate());
        EXPECT_EQ(&d.preferences(), &d.preferences());
        EXPECT_EQ(&d.updater(), &d.updater());
        return true;
    });
}

TEST(PreferencesHooks, TheWindowIsAFloatingPanelOnEverySpaceHiddenNotReleasedOnClose) {
    PreferencesProgram program;
    program.with([&](AppDelegate& d) {
        PreferencesWindowController& controller = d.preferences();
        Panels& panels = program.host->panels();
        const PanelId panel = controller.window();
        EXPECT_FALSE(panels.isVisible(panel)) << "made hidden";
        // Shown on the mouse tab here so that the later show without a tab can prove the choice is
        // remembered across a close.
        controller.show(PreferencesWindowController::Tab::mouse, std::nullopt);
        EXPECT_TRUE(panels.isVisible(panel));
        EXPECT_TRUE(panels.isKey(panel));
        EXPECT_EQ(panels.frame(panel).size, (Size{920, 720}));
        EXPECT_EQ(PreferencesWindowController::minimumContentSize, (Size{840, 600}));
        // The lookup gives a pointer that may be null. EXPECT does not stop the test, so each
        // check below tests `state` before it reads through it.
        const sim::PanelState* state = program.world.panel(panels.windowNumber(panel));
        EXPECT_TRUE(state && state->window.title == "Kestrune Settings");
        EXPECT_TRUE(state && state->window.layer == 3);
        EXPECT_TRUE(state && state->joinsAllSpaces);
        EXPECT_TRUE(state && state->collection == PreferencesWindowController::collectionBehavior);
        controller.close();
        EXPECT_FALSE(panels.isVisible(panel));
        // No tab is named: the controller has to reuse both its window and the tab chosen before
        // the close.
        controller.show(std::nullopt, std::nullopt);
        EXPECT_EQ(controller.window(), panel) << "the same window shows again";
        EXPECT_EQ(controller.model().tab(), PreferencesWindowController::Tab::mouse);
        return true;
    });
}

// Each value must arrive twice, clamped the same way: in the config store and in the edge warp
// engine's snapshot. Checking only the store would miss a running engine that kept its old delay.
TEST(PreferencesHooks, TheEdgeWarpDelayIsClampedIntoZeroToTwoSeconds) {
    const struct {
        double given;
        // Below the range gives 0 and above it gives 2, so -1 becomes 0 and 3.5 becomes 2, while
        // 0.35 passes unchanged. Infinity clamps to 2 like any large number. NaN compares false
        // with everything, so an ordinary clamp may let it through; here it has to become 0.
        double written;
    } cases[] = {{-1, 0}, {3.5, 2}, {0.35, 0.35}, {std::numeric_limits<double>::quiet_NaN(), 0},
                 {std::numeric_limits<double>::infinity(), 2}};
    PreferencesProgram program;
    const PreferenceHooks hooks = program.hooks();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const std::size_t first = program.stepCount();
        program.run([&] {
            hooks.edgeWarpDelay(c.given);
        });
        // The flag must be true even for a clamped value: the hook writes the key instead of
        // ignoring input that is out of range.
        EXPECT_EQ(program.setting("mouse.edge-warp.delay"), std::pair(JSONValue(c.written), true));
        // Starts outside the allowed range, so a turn that never assigned it cannot pass for a
        // delay of 0.
        double pushed = -1;
        program.run([&] { pushed = program.delegate->edgeWarp().engine->snapshot.get().warpDelay; });
        EXPECT_EQ(pushed, c.written) << "pushed to the engine";
        EXPECT_TRUE(program.stepsFrom(first).empty());
    }
}

TEST(PreferencesHooks, ChordScrollHooksWriteTheirTextsAndTheZoomModifierReregistersQuickJump) {
    PreferencesProgram program;
    const PreferenceHooks hooks = program.hooks();
    // The modifiers are read before the change because the check below only asks that they differ,
    // without relying on what the default is.
    const auto modifiersBefore = program.with([](AppDelegate& d) { return d.windowManager->quickJump().jumpModifiers().rawValue; });
    const std::size_t first = program.stepCount();
    program.run([&] {
        hooks.chordScrollZoomModifierSet(ChordScroll::ZoomModifier::control);
    });
    EXPECT_EQ(program.setting("mouse.chord-scroll.zoom-modifier"), std::pair(JSONValue("control"), true));
    // The list must match exactly: one label refresh for the zoom modifier and no other step.
    EXPECT_EQ(program.stepsFrom(first),
              std::vector<std::string>{"refreshQuickJumpLabels"});
    EXPECT_NE(program.with([](AppDelegate& d) { return d.windowManager->quickJump().jumpModifiers().rawValue; }),
              modifiersBefore)
        << "quick jump took the new modifier";

    // Both hooks run in the same turn, so the second write must not displace the first; each key
    // is read back on its own.
    program.run([&] {
        hooks.chordScrollActionSet(ChordScrollAction::pan);
        hooks.chordScrollNavStepSet(80);
    });
    EXPECT_EQ(program.setting("mouse.chord-scroll.action"), std::pair(JSONValue("pan"), true));
    EXPECT_EQ(program.setting("mouse.chord-scroll.nav-step"), std::pair(JSONValue(80.0), true));
}

TEST(PreferencesHooks, TheFrameMeterNeedsTheBridgeSwitch) {
    for (const bool bridge : {false, true}) {
        SCOPED_TRACE(bridge);
        // The switch is an environment variable, given when the program is constructed, so each
        // pass of the loop needs a program of its own.
        PreferencesProgram program(bridge ? std::map<std::string, std::string>{{"KESTRUNE_BRIDGE", "1"}}
                                          : std::map<std::string, std::string>{});
        const PreferenceHooks hooks = program.hooks();
        const std::size_t first = program.stepCount();
        program.run([&] {
            hooks.frameMeterToggle(true);
        });
        // Looks for the presence of the default, not its value. A stored false would also count as
        // a write, and without the bridge there must be none.
        const bool stored = program.with([&](AppDelegate&) { return program.standardDefaults().find("diagnosticsFrameMeterHUD") != nullptr; });
        EXPECT_EQ(stored, bridge) << "without the bridge not even the user default changes";
        EXPECT_EQ(program.with([&](AppDelegate&) { return program.context->frameMeterHUD().shown(); }), bridge);
        EXPECT_EQ(program.stepsFrom(first), std::vector<std::string>{});
    }
}

TEST(PreferencesHooks, TheExportAddsTheManagersStateAndTheLaunchRequirements) {
    PreferencesProgram program;
    // The save panels then take no virtual time, so both exports can finish inside the single turn
    // below, where the clock is held.
    program.world.knobs().modalSeconds = 0;
    const std::string first = program.root + "/first.zip", second = program.root + "/second.zip";
    // The answers are used in the order they are scripted: the export from the preferences view
    // goes to first.zip and the one from the menu bar to second.zip.
    program.world.scriptSavePanelAnswer(first);
    program.world.scriptSavePanelAnswer(second);
    program.with([](AppDelegate& d) {
        d.launchRequirements->summary = "accessibility granted";
        d.preferences().rootView().hooks.exportDiagnostics();
        // Set by hand between the two exports, without a launch, so the same line reads "no" in
        // the first report and "yes" in the second.
        d.windowManager->startup.started = true;
        d.installStatusMenu();
        d.menuBar().onExportDiagnostics();
        // Put back before the turn ends, since the manager was only marked as started and never
        // went through a launch.
        d.windowManager->startup.started = false;
        return true;
    });
    // The two lines follow the screen lines of each archive's report.
    const auto reportOf = [](const std::string& path) {
        // The report is the first entry of the archive. A missing or empty archive gives no lines,
        // which makes the check below fail instead of reading an absent entry.
        const auto entries = zip_reading::zipEntries(zip_reading::fileBytes(path));
        return entries && !entries->empty() ? zip_reading::textLines(entries->front().second) : std::vector<std::string>{};
    };
    // True when the two extra lines stand together directly after a screen line, which starts with
    // "  - ".
    const auto followsTheScreens = [](const std::vector<std::string>& lines, const std::vector<std::string>& extra) {
        auto at = std::find_if(lines.begin(), lines.end(), [](const std::string& line) { return line.starts_with("Window manager"); });
        // The order of the tests matters. `at` must not be the first line before `at - 1` is read,
        // and two lines must remain before `at + 2` is formed. If no line matches, `at` is the
        // end, the distance is 0 and the answer is false.
        return at != lines.begin() && lines.end() - at >= 2 && (at - 1)->starts_with("  - ") &&
               std::vector<std::string>(at, at + 2) == extra;
    };
    EXPECT_TRUE(followsTheScreens(reportOf(first), {"Window manager started: no", "Launch requirements: accessibility granted"}));
    EXPECT_TRUE(followsTheScreens(reportOf(second), {"Window manager started: yes", "Launch requirements: accessibility granted"}));
}

TEST(PreferencesHooks, RecordingAShortcutReleasesTheHotKeysAndRestoresThem) {
    PreferencesProgram program;
    const PreferenceHooks hooks = program.hooks();
    program.with([](AppDelegate& d) {
        // The delegate was not launched, so the test registers the keys itself, through both
        // owners: the hot key manager and quick jump. The command handler is empty because no
        // chord is pressed.
        d.hotkeys->start(d.keybindings, [](const CommandIdentity&) {});
        d.windowManager->quickJump().applySettings();
        return true;
    });
    // Counts the live registrations of both owners, so one comparison covers the release and the
    // return of each.
    const auto registered = [&] {
        return program.with([](AppDelegate& d) {
            return std::pair{d.hotkeys->refs().size(), d.windowManager->quickJump().registrations().size()};
        });
    };
    const auto before = registered();
    // Both counts must start above zero; otherwise the later 0 and 0 would hold even if recording
    // released nothing.
    ASSERT_GT(before.first, 0u);
    ASSERT_GT(before.second, 0u);
    program.run([&] {
        hooks.setRecordingShortcut(true);
    });
    EXPECT_EQ(registered(), (std::pair<std::size_t, std::size_t>{0, 0}));
    // No change, no action.
    const std::size_t first = program.stepCount();
    program.run([&] {
        hooks.setRecordingShortcut(true);
    });
    EXPECT_TRUE(program.stepsFrom(first).empty());
    program.run([&] {
        hooks.setRecordingShortcut(false);
    });
    // Compares counts, not the registrations themselves, which may be new objects after the keys
    // are taken again.
    EXPECT_EQ(registered(), before);
}

TEST(PreferencesHooks, ARefusedRegistrationMatchesCommandKeyCodeAndModifiers) {
    PreferencesProgram program;
    const PreferenceHooks hooks = program.hooks();
    const auto failures = program.with([](AppDelegate& d) { return d.hotkeys->failures(); });
    // A chord no one registered is never refused.
    EXPECT_FALSE(program.with([&](AppDelegate&) { return hooks.registrationRefused(CommandIdentity::Kind::retile, KeyChord{99, 0}); }));
    for (const HotkeyManager::Failure& failure : failures) {
        EXPECT_TRUE(program.with([&](AppDelegate&) { return hooks.registrationRefused(failure.command, failure.chord); }));
        // Flipping the lowest modifier bit always gives a different chord, whatever the modifiers
        // were: 0 becomes 1 and 1 becomes 0. Command and key code stay the same, so only the
        // modifiers can make the answer false.
        EXPECT_FALSE(program.with(
            [&](AppDelegate&) { return hooks.registrationRefused(failure.command, KeyChord{failure.chord.keyCode, failure.chord.modifiers ^ 1u}); }));
    }
}

TEST(PreferencesHooks, ThePreferencesEntryFollowsTheWindowAndRaisesOnlyThatWindow) {
    PreferencesProgram program;
    program.with([&](AppDelegate& d) {
        PreferencesWindowController& controller = d.preferences();
        Panels& panels = program.host->panels();
        // The controller and its window already exist here. Being made is not enough for an entry;
        // the window has to be shown.
        EXPECT_TRUE(d.utilityWindows.windows().empty());
        controller.show(std::nullopt, std::nullopt);
        const auto listed = d.utilityWindows.windows();
        EXPECT_EQ(listed.size(), 1u);
        const WindowNumber number = panels.windowNumber(controller.window());
        // The size expectation above does not stop the test, so emptiness is checked again before
        // the first entry is read.
        EXPECT_TRUE(!listed.empty() && listed[0].id == number && listed[0].title == "Kestrune Settings");
        EXPECT_TRUE(!listed.empty() && listed[0].frame.size == (Size{920, 720}));
        // Another number is not the window described.
        EXPECT_FALSE(controller.raise(number + 1));
        // Raised through the shared list with only the window number, which has to find its way to
        // the preferences controller.
        EXPECT_TRUE(d.utilityWindows.raise(number));
        EXPECT_TRUE(panels.isVisible(controller.window()));
        controller.close();
        EXPECT_EQ(d.utilityWindows.windows().size(), 1u) << "until the next turn";
        return true;
    });
    // A second turn is needed because closing does not drop the entry at once; the list catches up
    // only after the turn that closed the window.
    program.with([&](AppDelegate& d) {
        EXPECT_TRUE(d.utilityWindows.windows().empty()) << "the entry goes with the window";
        return true;
    });
}

// Walks one switcher through three states: visible during a drag, visible without a drag, and
// hidden. The pending flag and the number of snapshots together tell a delayed refresh from one
// carried out or dropped.
TEST(PreferencesHooks, AWindowChangeRefreshesTheSwitcherOfAStartedManager) {
    PreferencesProgram program;
    // Declared after the program, so this reference is released before the delegate whose manager
    // context the switcher was made with.
    std::shared_ptr<SwitcherController> switcher;
    program.with([&](AppDelegate& d) {
        switcher = SwitcherController::make(&d.windowManager->context());
        // Each snapshot leaves one matching log line, so counting those lines counts the
        // refreshes. Only differences from `before` are used, as the log may already hold some.
        const auto captures = [&] {
            const auto lines = d.windowManager->context().logger().tailSnapshot();
            return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                return line.find("switcher snapshot: monitors=") != std::string::npos;
            });
        };
        const auto before = captures();
        d.windowManager->collaborators.switcher = switcher;
        d.windowManager->startup.started = true;
        switcher->visible = true;
        // With a window being dragged, the change must not take a snapshot; it is only remembered
        // in `refreshPending`.
        switcher->model.setDraggingWindow(4);
        d.preferencesWindowChanged();
        EXPECT_TRUE(switcher->refreshPending) << "waits for the drag";
        EXPECT_EQ(captures() - before, 0);
        // Ending the drag does not by itself have to refresh anything here. The next change takes
        // one snapshot, not two, and clears the flag.
        switcher->model.setDraggingWindow(std::nullopt);
        d.preferencesWindowChanged();
        EXPECT_FALSE(switcher->refreshPending);
        EXPECT_EQ(captures() - before, 1);
        // A hidden switcher has nothing to bring up to date, so a pending refresh is cleared by
        // the next change instead of being kept.
        switcher->visible = false;
        switcher->refreshPending = true;
        d.preferencesWindowChanged();
        EXPECT_FALSE(switcher->refreshPending);
        d.windowManager->startup.started = false;
        return true;
    });
}

TEST(PreferencesHooks, TheSwitchHooksWriteTheirKeys) {
    PreferencesProgram program;
    const PreferenceHooks hooks = program.hooks();
    program.run([&] {
        // False is written as an explicit value and not as a removal, so turning a switch off
        // remains distinct from never having touched it.
        hooks.appNapToggle(false);
        hooks.computerUseCompatibilityToggle(true);
        hooks.quickJumpToggle(false);
    });
    EXPECT_EQ(program.setting("system.prevent-app-nap"), std::pair(JSONValue(false), true));
    EXPECT_FALSE(program.delegate->appNap.activity) << "the activity ends with the switch";
    EXPECT_EQ(program.setting("system.computer-use-compatibility"), std::pair(JSONValue(true), true));
    EXPECT_EQ(program.setting("general.quick-jump-enabled"), std::pair(JSONValue(false), true));
    // Switching back on has to begin an activity again, since the one before ended with the first
    // call.
    program.run([&] {
        hooks.appNapToggle(true);
    });
    EXPECT_TRUE(program.delegate->appNap.activity);
}


// Three displays side by side. The first two show ordinary desktops, 1 and 3, although the second
// also owns full-screen Space 7. The third currently shows full-screen Space 8. Only what is
// current counts, so two minimaps are due, not three.
constexpr const char* appIconsScenario = R"({ "format": 1, "os": { "major": 15 },
  "displays": [
    { "id": 1, "uuid": "AAAAAAAA-1111", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1, 2], "current": 1 },
    { "id": 2, "uuid": "BBBBBBBB-2222", "frame": [1600, 0, 1600, 1000], "menuBar": 25,
      "desktops": [3, { "id": 7, "type": "fullScreen" }], "current": 3 },
    { "id": 3, "uuid": "CCCCCCCC-3333", "frame": [3200, 0, 1600, 1000], "menuBar": 25,
      "desktops": [4, { "id": 8, "type": "fullScreen" }], "current": 8 } ],
  "apps": [] })";

TEST(PreferencesHooks, AppIconChangesRepublishTheMenuBarThenEachOrdinaryDesktopsMinimap) {
    DelegateProgram three({"kestrune"}, "", appIconsScenario);
    three.create();
    std::vector<std::string> calls;
    // Kept outside the turns because the hooks are copied out in one turn and called in the next.
    PreferenceHooks hooks;
    three.now([&](AppDelegate& d) {
        WindowManager& manager = *d.windowManager;
        // Both callbacks append to the same list, which preserves their order relative to each
        // other and not just how often each ran.
        manager.collaborators.onMenuBarState = [&](const auto&) { calls.push_back("menu bar"); };
        manager.collaborators.onGroupsChanged = [&] { calls.push_back("minimap"); };
        // The second display has no canvas yet. Without this check, finding one later would not
        // show that publishing made it.
        EXPECT_FALSE(manager.model.canvases.contains(SpaceKey{"BBBBBBBB-2222", 3}));
        hooks = d.preferences().rootView().hooks;
    });
    three.now([&](AppDelegate& d) {
        hooks.onAppIconsChanged();
        EXPECT_TRUE(d.windowManager->model.canvases.contains(SpaceKey{"BBBBBBBB-2222", 3})) << "made for the publish";
    });
    EXPECT_EQ(calls, (std::vector<std::string>{"menu bar", "minimap", "minimap"}))
        << "the display on a full-screen Space gets none";
}

TEST(PreferencesHooks, FollowingTheShortcutStyleRemovesOnlyAnExplicitChordScrollBase) {
    // A file whose shortcut style is written down: no base is pinned when it is rewritten.
    PreferencesProgram program({}, "config-version = 2\n[keybindings]\npreset-base = \"option\"\n"
                                   "preset-layout = \"home-row\"\n");
    const PreferenceHooks hooks = program.hooks();
    int notes = 0;
    program.run([&] {
        // Counts change notifications from here on, after the delegate's creation, so anything
        // announced while it was being made is left out.
        program.host->notificationCenter().addObserver(std::string(userDefaultsDidChangeNotification), [&] { ++notes; });
    });
    const std::size_t first = program.stepCount();
    // An empty base means following the shortcut style. The key is not set yet, so there is
    // nothing to remove or announce.
    program.run([&] { hooks.chordScrollBaseSet(std::nullopt); });
    program.world.advance(0.3);
    EXPECT_EQ(program.setting("mouse.chord-scroll.base").second, false);
    EXPECT_EQ(notes, 0) << "an unset key is left alone";
    EXPECT_EQ(program.stepsFrom(first), std::vector<std::string>{"refreshQuickJumpLabels"})
        << "the controllers still hear it";
    const struct {
        ChordModifierBase base;
        const char* text;
    } bases[] = {{ChordModifierBase::option, "option"},
                 {ChordModifierBase::commandOption, "command-option"},
                 {ChordModifierBase::hyper, "hyper"}};
    // Leaves the key explicit at "hyper", so the removal further down has something to remove.
    for (const auto& b : bases) {
        program.run([&] { hooks.chordScrollBaseSet(b.base); });
        EXPECT_EQ(program.setting("mouse.chord-scroll.base"), std::pair(JSONValue(b.text), true));
    }
    // Lets whatever the writes left waiting run first, so the later count holds only what the
    // removal adds.
    program.world.advance(0.3);
    const int before = notes;
    const bool explicitAfter = program.with([&](AppDelegate&) {
        hooks.chordScrollBaseSet(std::nullopt);
        // Read in the same turn as the removal, so the key must lose its explicit flag at once and
        // not after a delayed write. The store still answers for the key, now with its default.
        return program.context->sharedConfigStore()->value("mouse.chord-scroll.base")->explicit_;
    });
    EXPECT_FALSE(explicitAfter) << "an explicit key is removed";
    program.world.advance(0.3);
    EXPECT_EQ(notes, before + 1);
    // The rewritten file holds every key; this one at its default again.
    EXPECT_EQ(program.setting("mouse.chord-scroll.base").first, JSONValue("follow"));
}

TEST(PreferencesHooks, WithTheDelegateGoneTheQueriesAnswerFalseAndAnAlertStillShows) {
    PreferencesProgram program;
    const PreferenceHooks hooks = program.hooks();
    // Scripts the button at index 1, counted from 0, which is "Cancel" here. The response is
    // therefore alertFirstButtonReturn + 1.
    program.world.scriptAlertAnswer(sim::World::AlertScript{std::size_t{1}, std::nullopt});
    AlertDescription alert;
    alert.message = "Remove the rule?";
    alert.buttons = {"Remove", "Cancel"};
    // Tells whether the turn came at all; if it had not, the expectations inside it could not have
    // failed.
    bool ran = false;
    int response = 0;
    program.run([&] {
        ran = true;
        // The delegate goes; the process stays.
        program.delegate.reset();
        EXPECT_FALSE(hooks.setLabsScratchpad(true));
        EXPECT_FALSE(hooks.registrationRefused(CommandIdentity::Kind::retile, KeyChord{99, 0}));
        response = hooks.runModal(alert);
    });
    // The modal run takes its time on the World's clock.
    program.world.advance(1.0);
    EXPECT_TRUE(ran);
    EXPECT_EQ(response, alertFirstButtonReturn + 1) << "the alert's own answer";
    std::size_t shown = 0;
    for (const auto& entry : program.world.journal().entries(program.host->pid()))
        if (entry.method == "panel.runAlert") ++shown;
    // Exactly one alert in the journal shows that the answer came from a panel that really ran and
    // was not repeated.
    EXPECT_EQ(shown, 1u);
}

// The typical change: one click on the inner gap's stepper in the Settings
// window of a started program writes the key, re-lays out every canvas (the
// windows move by the gap's one point) and the notification after it writes
// nothing more.
TEST(PreferencesHooks, OneInnerGapClickReLaysOutTheStripByOnePoint) {
    // The windows themselves on the strip: macOS 15, no tile hosts.
    std::string scenario = tileHostingScenario;
    const std::string newest = "\"major\": 27";
    scenario.replace(scenario.find(newest), newest.size(), "\"major\": 15");
    DelegateProgram program({"kestrune"}, "", scenario);
    program.create();
    program.world.scheduler().setRealWaitLimit(0.05);
    program.finishLaunching();
    // Launching goes on over virtual time, so wait for the manager to start, at most 5 seconds,
    // and then let the first layout settle before measuring.
    program.world.advanceUntil([&] { return program.delegate->windowManager->startup.started; }, 5);
    program.world.advance(2.0);
    const WindowNumber windows[] = {11, 12, 21};
    // Frames come back in the order of `windows`, so the same index in `before` and `after` means
    // the same window.
    const auto frames = [&] {
        std::vector<Rect> out;
        for (const WindowNumber number : windows) out.push_back(program.world.window(number).window->frame);
        return out;
    };
    program.now([](AppDelegate& d) { d.preferences().show(PreferencesWindowController::Tab::layout, std::nullopt); });
    program.world.advance(0.5);
    const std::vector<Rect> before = frames();
    program.now([](AppDelegate& d) {
        // Works the control by its identifier in the hosted view, so the whole path from the
        // stepper to the hook is tested, not just the hook.
        ViewProbe probe(d.preferences().hosting().view());
        EXPECT_TRUE(probe.step("settings.layout.gap.inner.stepper", +1));
    });
    program.now([&](AppDelegate&) {
        // One step up from a gap of 8 gives 9, which has to be in the store before the layout has
        // had time to follow.
        EXPECT_EQ(program.context->sharedConfigStore()->value("layout.inner-gap")->value, JSONValue(9.0));
    });
    program.world.advance(1.0);
    const std::vector<Rect> after = frames();
    bool moved = false;
    for (std::size_t i = 0; i < std::size(windows); ++i) {
        SCOPED_TRACE(windows[i]);
        // Position and size are checked separately. A width going from 500 to 499 is a delta of -1
        // and passes; a change of 2 points on any side means the gap was applied more than once.
        // The tiny margin absorbs floating-point rounding.
        const double deltas[] = {after[i].minX() - before[i].minX(), after[i].minY() - before[i].minY(),
                                 after[i].width() - before[i].width(), after[i].height() - before[i].height()};
        for (const double delta : deltas) {
            EXPECT_LE(std::fabs(delta), 1.0 + 1e-9);
            moved = moved || delta != 0;
        }
    }
    // Built only for the failure message: the left edge and width of each window before and after.
    std::string shown;
    for (std::size_t i = 0; i < std::size(windows); ++i)
        shown += " " + std::to_string(before[i].minX()) + "," + std::to_string(before[i].width()) + "->" +
                 std::to_string(after[i].minX()) + "," + std::to_string(after[i].width());
    EXPECT_TRUE(moved) << "the strip is laid out again with the new gap:" << shown;
    // Two readings one virtual second apart must be equal; a change that kept triggering itself
    // would go on raising the tick.
    std::uint64_t tick = 0, later = 0;
    program.now([&](AppDelegate& d) { tick = d.preferences().rootView().generalPane().refreshTick; });
    program.world.advance(1.0);
    program.now([&](AppDelegate& d) { later = d.preferences().rootView().generalPane().refreshTick; });
    EXPECT_EQ(later, tick) << "nothing more follows";
}

}  // namespace
}  // namespace kestrune
