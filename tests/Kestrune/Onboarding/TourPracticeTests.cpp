/*
 * Checks how the coordinator judges the windows the user practises on and what it does when they
 * are too few or change. The practice snapshot gives a context, which decides which lesson fits,
 * and an identity, which the poll compares with the stored one to notice a change. Too few windows
 * lead to the warm-up, whose jump targets come from the window list. Tests with TourProgram follow
 * this path through the running tour or call single steps of it directly, while LanesTour builds a
 * coordinator on a desktop with lanes to read the snapshot alone.
 */
#include "tests/Kestrune/Onboarding/TourFixture.hpp"
#include "tests/Kestrune/Lanes/LanesFixture.hpp"

#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <gtest/gtest.h>

// The practice Strip: the tour's display, the situation and identity read
// from the canvas, the poll that notices a change, the warm-up with its
// jumps to busier Desktops, and the window-list readings behind them.

namespace kestrune {
namespace {

/// Display "T" with Desktops 1 to 6 holding 1, 5, 2, 1, 2 and 3 windows of the editor.
std::string tourSixDesktops(const std::string& extraApps = "") {
    // Indexed by Desktop number less one, so counts[1] is the 5 of Desktop 2.
    const int counts[] = {1, 5, 2, 1, 2, 3};
    std::string windows;
    // Window numbers run on across the Desktops: 14 windows, 100 to 113, with 101 to 105 on
    // Desktop 2.
    int id = 100;
    for (int desktop = 1; desktop <= 6; ++desktop)
        for (int i = 0; i < counts[desktop - 1]; ++i, ++id)
            windows += std::string(windows.empty() ? "" : ",") + R"({ "id": )" + std::to_string(id) +
                       R"(, "element": )" + std::to_string(id) + R"(, "title": "w)" + std::to_string(id) +
                       R"(", "frame": [40, 60, 700, 600], "spaces": [)" + std::to_string(desktop) + "] }";
    // extraApps is placed straight after the editor's entry, so text that isn't empty has to begin
    // with its own comma.
    return R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "TTTTTTTT-7777", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1, 2, 3, 4, 5, 6],
      "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor", "windows": [)" + windows + "] }" + extraApps + R"( ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";
}

TEST(TourPractice, AStripDroppingToOneWindowHoldsTheLessonInTheWarmUpUntilTheUserContinues) {
    TourProgram tour;
    tour.start();
    ASSERT_EQ(tour.lessonID(), "moveAlong");
    // The focused window goes, so the identity changes with the count.
    const WindowNumber focused = tour.now([](OnboardingCoordinator& c) { return *c.practice->window; });
    tour.dropFromStrip(focused);
    // No poll is called here; the time passing lets the regular one find the change.
    tour.advance(1.1);
    EXPECT_TRUE(tour.logged("INFO  onboarding: practice Strip has 1 window(s) — warm-up, holding moveAlong"));
    tour.now([](OnboardingCoordinator& c) {
        EXPECT_TRUE(c.inWarmup);
        EXPECT_EQ(c.model().mode(), CoachModel::Mode::warmup);
        EXPECT_EQ(c.model().title(), "Open two windows to try the Strip");
        // Desktop 2 has three windows; Desktop 3 one.
        EXPECT_EQ(c.model().jumpTargets(), (std::vector<CoachModel::JumpTarget>{{0, "Desktop 2"}}));
        // The last number is the window count, 3 for Desktop 2. Desktop 3 is left out because its
        // single window would only lead to another warm-up. The 0 in the model's target is the
        // index into this list, and it is what jump() takes.
        EXPECT_EQ(c.warmupTargets, (std::vector<OnboardingCoordinator::WarmupTarget>{{2, 2, 3}}));
        // Back is off in the warm-up, and no shortcut can be changed.
        EXPECT_EQ(c.menuEntries().size(), 3u);
        EXPECT_FALSE(c.menuEntries()[0].enabled);
        return true;
    });
    // Skip Step in the warm-up is "Continue with Current Windows": a lesson one window allows.
    tour.now([](OnboardingCoordinator& c) { return (c.skip(), true); });
    EXPECT_FALSE(tour.now([](OnboardingCoordinator& c) { return c.inWarmup; }));
    EXPECT_NE(tour.lessonID(), "moveAlong");
    // The same situation now only re-evaluates: the identity changes when the focus does.
    tour.now([](OnboardingCoordinator& c) { return (c.practice->window = 999, true); });
    // 999 is not the focused window, so the stored identity no longer matches and the poll
    // evaluates again.
    tour.advance(1.1);
    // Still the one line from before: having chosen to continue with one window, the user is not
    // sent back to the warm-up.
    EXPECT_EQ(tour.logLines("warm-up, holding").size(), 1u);
    EXPECT_TRUE(tour.logged("INFO  onboarding: practice context changed — re-evaluating "));
}

TEST(TourPractice, ThePollWaitsWhileATriggerIsPendingAChangeRunsTheOverviewIsOpenOrTheSwitcherShows) {
    TourProgram tour;
    tour.start();
    // A strip count the canvas doesn't have. The next poll that isn't held back is bound to see a
    // change.
    const auto stale = [&](OnboardingCoordinator& c) { c.practice->strips = 7; };
    // Each entry can switch its condition on and off again, so that every reason to wait is tested
    // alone.
    const std::vector<std::pair<const char*, std::function<void(OnboardingCoordinator&, bool)>>> holds = {
        {"trigger", [](OnboardingCoordinator& c, bool on) {
             if (on) c.pendingTrigger = LessonTrigger::command("scrollRight");
             else c.pendingTrigger.reset();
         }},
        {"recording", [](OnboardingCoordinator& c, bool on) {
             if (on) c.recordingCommand = CommandIdentity::fromID("scrollRight");
             else c.recordingCommand.reset();
         }},
        {"zoom", [&](OnboardingCoordinator&, bool on) {
             if (on) tour.manager->zoom = openOverview(SpaceKey{tourDisplayUUID, 1});
             else tour.manager->zoom.reset();
         }},
        {"switcher", [&](OnboardingCoordinator&, bool on) { tour.switcher->visible = on; }},
    };
    for (const auto& [name, hold] : holds) {
        // Setting the stale identity, holding, polling and letting go happen in one call with no
        // time passing, so the timed poll can't run in between and blur the result.
        tour.now([&](OnboardingCoordinator& c) {
            stale(c);
            hold(c, true);
            c.poll();
            EXPECT_FALSE(tour.logged("re-evaluating")) << name;
            hold(c, false);
            return true;
        });
    }
    // The identity is still stale from the last round. With no hold left, this poll acts on it.
    tour.now([&](OnboardingCoordinator& c) { return (c.poll(), true); });
    EXPECT_TRUE(tour.logged("INFO  onboarding: practice context changed — re-evaluating moveAlong"));
    // The step shown records the new identity: the next poll is quiet.
    tour.now([&](OnboardingCoordinator& c) { return (c.poll(), true); });
    // Showing the step stored the real identity in place of the stale one, or every poll would
    // start the lesson again.
    EXPECT_EQ(tour.logLines("re-evaluating").size(), 1u);
}

TEST(TourPractice, AJumpSwitchesToTheBusierDesktopAndThePollStartsTheLessonThere) {
    TourProgram tour(tourScenarioWithOneWindow());
    tour.start();
    ASSERT_TRUE(tour.now([](OnboardingCoordinator& c) { return c.inWarmup; }));
    // Out of range: nothing.
    tour.now([](OnboardingCoordinator& c) { return (c.jump(1), c.jump(-1), true); });
    // There is one target, so 1 is the first index past the end; neither it nor -1 may switch
    // Desktops.
    EXPECT_EQ(tour.world.isCurrentSpace(1), true);
    tour.now([](OnboardingCoordinator& c) { return (c.model().onJump(0), true); });
    // Time for the switch and for a poll after it. The jump only changes the Desktop; leaving the
    // warm-up is the poll's work.
    tour.advance(2.5);
    EXPECT_EQ(tour.world.isCurrentSpace(2), true);
    tour.now([](OnboardingCoordinator& c) {
        EXPECT_FALSE(c.inWarmup);
        EXPECT_EQ(c.model().mode(), CoachModel::Mode::lesson);
        EXPECT_EQ(c.practice->space, 2u);
        return true;
    });
}

TEST(TourPractice, WithoutTheMoveClassTheJumpDoesNothingAndContinuingStillWorks) {
    TourProgram tour(tourScenarioWithOneWindow());
    // With this class missing the switch can't be made, though the target is still offered.
    tour.fault("bridge.classExists", {{"class", "SLSBridgedMoveWindowsToManagedSpaceOperation"}}, "missing");
    tour.start();
    tour.now([](OnboardingCoordinator& c) {
        EXPECT_EQ(c.model().jumpTargets().size(), 1u);
        c.jump(0);
        return true;
    });
    tour.advance(1.5);
    // The failed jump leaves both the Desktop and the warm-up as they were, so the user can still
    // choose to continue.
    EXPECT_EQ(tour.world.isCurrentSpace(1), true);
    EXPECT_TRUE(tour.now([](OnboardingCoordinator& c) { return c.inWarmup; }));
    tour.now([](OnboardingCoordinator& c) { return (c.model().onContinueWithCurrentWindows(), true); });
    EXPECT_FALSE(tour.now([](OnboardingCoordinator& c) { return c.inWarmup; }));
}

TEST(TourPractice, ContinuingWithNoWindowAtAllShowsTheNoWindowsCardWhoseDoneExits) {
    // The scenario is given no windows at all, so continuing finds no lesson that would fit.
    TourProgram tour(tourScenario(27, ""));
    tour.start();
    EXPECT_TRUE(tour.logged("INFO  onboarding: started (windows=0)"));
    tour.now([](OnboardingCoordinator& c) {
        c.continueWithCurrentWindows();
        // The warm-up flag stays set under the card; only the model's mode tells the two apart.
        EXPECT_TRUE(c.inWarmup);
        EXPECT_EQ(c.model().mode(), CoachModel::Mode::noWindows);
        EXPECT_EQ(c.model().title(), "");
        c.model().onExit();
        EXPECT_FALSE(c.active);
        return true;
    });
}

TEST(TourPractice, WarmUpTargetsAreTheBusiestOtherDesktopsInMissionControlOrderOnTies) {
    TourProgram tour(tourSixDesktops());
    tour.start();
    tour.now([](OnboardingCoordinator& c) {
        // Desktop 2 (5), 6 (3), then 3 and 5 (2 each) in their order; 4 has one; 1 is the current one.
        EXPECT_EQ(c.findWarmupTargets(), (std::vector<OnboardingCoordinator::WarmupTarget>{
                                             {2, 2, 5}, {6, 6, 3}, {3, 3, 2}, {5, 5, 2}}));
        // The coordinator finds four targets but the coach offers the first three, so Desktop 5
        // gets no button.
        EXPECT_EQ(c.model().jumpTargets(),
                  (std::vector<CoachModel::JumpTarget>{{0, "Desktop 2"}, {1, "Desktop 6"}, {2, "Desktop 3"}}));
        return true;
    });
}

TEST(TourPractice, WarmUpTargetsNeedTheWindowListAndAnotherDesktop) {
    {
        TourProgram tour(tourSixDesktops());
        // The counts come from the window list. When it can't be read the result is empty, not a
        // guess from the Desktops alone.
        tour.fault("graphics.windowList", {}, "null");
        EXPECT_TRUE(tour.now([](OnboardingCoordinator& c) { return c.findWarmupTargets().empty(); }));
    }
    {
        // An unreadable current Space counts every Desktop as another one.
        TourProgram tour(tourSixDesktops());
        tour.fault("ws.managedDisplayGetCurrentSpace", {}, "value:0");
        const auto targets = tour.now([](OnboardingCoordinator& c) { return c.findWarmupTargets(); });
        // Desktop 1 now counts as another Desktop too, but its one window is too few. That leaves
        // the same four: 2, 6, 3 and 5.
        EXPECT_EQ(targets.size(), 4u);
    }
}

TEST(TourPractice, AWindowListRowNeedsItsNumberOwnerLayerAndBoundsOfTheirKinds) {
    const auto row = [](PlistDictionary fields) { return OnboardingCoordinator::windowListRow(PlistValue(std::move(fields))); };
    // Whole and fractional numbers are mixed on purpose: 640.0 and 480 both have to be read as
    // sizes.
    const PlistDictionary bounds{{"X", PlistValue(0)}, {"Y", PlistValue(0)}, {"Width", PlistValue(640.0)},
                                 {"Height", PlistValue(480)}};
    const PlistDictionary full{{"kCGWindowNumber", PlistValue(42)}, {"kCGWindowOwnerPID", PlistValue(501)},
                               {"kCGWindowLayer", PlistValue(0)}, {"kCGWindowBounds", PlistValue(bounds)},
                               {"kCGWindowName", PlistValue("notes")}};
    const auto read = row(full);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (OnboardingJumpTargets::Row{42, 501, 0, Size{640, 480}, std::string("notes")}));

    for (const char* key : {"kCGWindowNumber", "kCGWindowOwnerPID", "kCGWindowLayer", "kCGWindowBounds"}) {
        // Both copies start from the full row, so each has exactly one thing wrong with it.
        PlistDictionary lacking = full;
        lacking.erase(lacking.find(key));
        EXPECT_FALSE(row(lacking)) << key;
        PlistDictionary wrong = full;
        // Text is the wrong kind for all four keys; even "7" is not turned into a number.
        wrong.insert_or_assign(key, PlistValue("7"));
        EXPECT_FALSE(row(wrong)) << key;
    }
    // The limits of that strictness: a title of the wrong kind is read as no title, and bounds
    // that are a dictionary but lack width and height give a size of 0 by 0. The row is kept in
    // both cases.
    PlistDictionary odd = full;
    odd.insert_or_assign("kCGWindowName", PlistValue(7));
    odd.insert_or_assign("kCGWindowBounds", PlistValue(PlistDictionary{{"X", PlistValue(0)}}));
    const auto sparse = row(odd);
    ASSERT_TRUE(sparse);
    EXPECT_FALSE(sparse->title);
    EXPECT_EQ(sparse->size, (Size{0, 0}));
    EXPECT_FALSE(OnboardingCoordinator::windowListRow(PlistValue(PlistArray{})));
}

TEST(TourPractice, AnUntrackedWindowCountsOnlyForARunningAppTheRulesAndTheAccessorySettingLetThrough) {
    const std::string helper = R"(,
    { "pid": 601, "bundle": "com.example.helper", "name": "Helper", "policy": "accessory", "windows": [] })";
    // Numbers 500 to 502 lie outside the scenario's 100 to 113, so the program tracks none of
    // these windows. No app in the scenario has process 999, which stands for an app that has
    // quit.
    const OnboardingJumpTargets::Row editorRow{500, 501, 0, Size{640, 480}, std::string("x")};
    const OnboardingJumpTargets::Row helperRow{501, 601, 0, Size{640, 480}, std::string("x")};
    const OnboardingJumpTargets::Row goneRow{502, 999, 0, Size{640, 480}, std::string("x")};
    {
        TourProgram tour(tourSixDesktops(helper));
        tour.now([&](OnboardingCoordinator& c) {
            EXPECT_TRUE(c.mayManageUntracked(editorRow, true));
            EXPECT_TRUE(c.mayManageUntracked(helperRow, true));
            // The second argument is the accessory setting. It decides for the helper, whose
            // policy is accessory, and changes nothing for the editor.
            EXPECT_FALSE(c.mayManageUntracked(helperRow, false));
            EXPECT_TRUE(c.mayManageUntracked(editorRow, false));
            EXPECT_FALSE(c.mayManageUntracked(goneRow, true));
            return true;
        });
    }
    {
        // The rule needs both the editor's bundle and a title beginning with "secret", so the
        // editor's other windows still pass.
        TourProgram tour(tourSixDesktops(helper), "config-version = 2\n[[rules]]\nbundle-id = \"com.example.editor\"\ntitle-regex = \"^secret\"\nignore = true\n");
        OnboardingJumpTargets::Row secret = editorRow;
        secret.title = "secret plan";
        OnboardingJumpTargets::Row untitled = editorRow;
        untitled.title.reset();
        tour.now([&](OnboardingCoordinator& c) {
            EXPECT_FALSE(c.mayManageUntracked(secret, true));
            EXPECT_TRUE(c.mayManageUntracked(editorRow, true));
            // A window without a title is turned down as well, although there is no text for the
            // pattern to match. Only a known title that doesn't match gets past the rule.
            EXPECT_FALSE(c.mayManageUntracked(untitled, true));
            return true;
        });
    }
}

TEST(TourPractice, AHostedWindowBelongsToItsDesktopWhileItsContainerHoldsIt) {
    TourProgram tour;
    tour.now([&](OnboardingCoordinator& c) {
        TileHostRegistry hosts;
        TileHost held;
        held.windowID = 11;
        held.space = 1;  // a container the window server lists 11 on
        // The key names Desktop 3 while the window itself is listed on Space 1; the result must
        // follow the key.
        held.key = SpaceKey{tourDisplayUUID, 3};
        held.admitted = true;
        // The other two hosts are copies of the first, each with one condition broken.
        TileHost lost = held;
        lost.windowID = 21;  // listed on Desktop 2, not on Space 1
        TileHost pending = held;
        pending.windowID = 12;
        pending.admitted = false;
        hosts.store(held);
        hosts.store(lost);
        hosts.store(pending);
        // Only window 11 is left, mapped to Desktop 3. Window 21 is not where its container is,
        // and window 12 has not been admitted.
        EXPECT_EQ(c.hostedWindows(hosts), (std::unordered_map<std::uint32_t, std::uint64_t>{{11, 3}}));
        return true;
    });
}

/// A coordinator on the lanes' desktop (four windows, Desktop 1 of display L).
struct LanesTour : LanesProgram {
    explicit LanesTour(std::string_view scenario = lanesScenario, const std::string& config = "")
        : LanesProgram(scenario, config) {
        // Built inside run(), where the lanes' program works on its manager, because the
        // coordinator is given that same manager.
        coordinator = run([&](WindowManager&) {
            return std::make_shared<OnboardingCoordinator>(manager, KeybindingStore::create(context->sharedConfigStore()),
                                                           SwitcherController::make(context.get()),
                                                           std::make_shared<OnboardingBackdrop>(*context));
        });
    }
    ~LanesTour() {
        // The coordinator is let go inside run() too, and in the destructor's body: the base
        // class, whose manager and context it was built from, is torn down only after that body
        // has ended.
        run([&](WindowManager&) { return (coordinator.reset(), true); });
    }
    OnboardingCoordinator::PracticeSnapshot snapshot() {
        return run([&](WindowManager&) { return coordinator->practiceSnapshot(); });
    }
    std::shared_ptr<OnboardingCoordinator> coordinator;
};

TEST(TourPractice, TheSnapshotCountsTheActiveLaneAndTheOccupiedLanesAndFocusOnlyThere) {
    LanesTour tour;
    tour.strips({{"top", {11, 12, 13}}, {"bottom", {14}}}, 12);
    auto now = tour.snapshot();
    // Three and not four: window 14 is in the bottom lane, which isn't the active one. It still
    // shows in the identity, whose last number counts the two occupied lanes.
    EXPECT_EQ(now.context.windows, 3);
    EXPECT_EQ(now.context.columns, 3);
    EXPECT_TRUE(now.context.hasFocusedWindow);
    EXPECT_EQ(now.identity, (PracticeIdentity{laneDisplay, 1, 12, 2}));
    EXPECT_TRUE(now.context.overviewAvailable);

    // The canvas's focus in another lane than the one it shows.
    tour.run([&](WindowManager& wm) {
        Canvas& c = *LanesProgram::canvasIn(wm);
        // Counted from 0, index 3 is the fourth window, 14, in the bottom lane. The index is set
        // directly, without the steps of a normal focus change.
        c.focusedIndex = 3;
        return true;
    });
    now = tour.snapshot();
    // The checks apply only while the canvas still shows another lane than the focused one; if the
    // active lane follows the focus, there is nothing to test.
    if (tour.canvas()->activeLane() != LaneID("bottom")) {
        EXPECT_FALSE(now.context.hasFocusedWindow);
        // Everything that is said about the focused window has to go with it, or a lesson could be
        // chosen for a window the user doesn't see.
        EXPECT_FALSE(now.context.focusedIsLast || now.context.focusedFullWidth || now.context.stripMove);
        EXPECT_FALSE(now.identity.window);
    }
}

TEST(TourPractice, AWindowWithinHalfAPointOfTheUsableWidthCountsAsFullWidth) {
    LanesTour tour;
    // The gap comes from the settings in force, so the usable width, 1600 less a gap on each side,
    // follows the defaults.
    const double gap = tour.run([](WindowManager& wm) { return currentLayoutConfiguration(wm.settings()).outerGapHorizontal; });
    const double usable = 1600 - 2 * gap;
    // Either side of the half point: 0.4 short still counts as full width, 0.6 short doesn't, and
    // an exact fit does.
    for (const auto& [shortBy, full] : std::vector<std::pair<double, bool>>{{0.4, true}, {0.6, false}, {0, true}}) {
        tour.run([&](WindowManager& wm) {
            // Every window gets the width, so the result doesn't depend on which one has the
            // focus.
            for (const auto& w : LanesProgram::canvasIn(wm)->windows) w->requestedWidth = usable - shortBy;
            return true;
        });
        const auto now = tour.snapshot();
        ASSERT_TRUE(now.context.hasFocusedWindow);
        EXPECT_EQ(now.context.focusedFullWidth, full) << shortBy;
        EXPECT_FALSE(now.context.verticalStrip);
    }
}

TEST(TourPractice, BeforeMacOS27TheOverviewLessonIsNotAvailable) {
    // The same desktop under system version 26; the default lanes scenario gives true for this
    // field in the snapshot test above.
    LanesTour tour(lanesScenarioOn(26));
    EXPECT_FALSE(tour.snapshot().context.overviewAvailable);
}

}  // namespace
}  // namespace kestrune
