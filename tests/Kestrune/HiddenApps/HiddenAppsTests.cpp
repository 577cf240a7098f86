/*
 * Drives hide, unhide and minimise through the simulated world and checks what the manager makes
 * of them. The model does not follow a change to the world until a refresh or a direct call, so
 * the tests place those steps by hand. A pass that finds an application hidden saves a view in
 * appHideViews under the space key and the pid; the pass that finds it shown again uses that view
 * and clears it. The later tests call refreshMinimizedWindow and handleApplicationVisibility
 * directly, some with tile hosts seeded into the model, and read the effects from flags, log lines
 * and recorded steps.
 */
#include "tests/Kestrune/HiddenApps/HiddenAppsFixture.hpp"
#include "tests/Kestrune/Motion/TransitionHold.hpp"

#include <algorithm>

namespace kestrune {
namespace {

using Ids = std::vector<WindowNumber>;

bool contains(const Ids& ids, WindowNumber id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

TEST(HiddenApps, HidingTakesTheWindowsOutAndUnhidingBringsBackTheFocusedColumnAndOffset) {
    HiddenAppsProgram program;
    program.refresh();
    // These are 101, 102, 201 and 301; the viewer's 202 is on display B.
    ASSERT_EQ(program.tiled().size(), 4u);
    program.focus(201);
    const auto before = program.view();
    ASSERT_EQ(before.focused, 201u);

    program.world.hide(hiddenViewerPid);
    program.refresh();
    EXPECT_FALSE(contains(program.tiled(), 201));
    EXPECT_TRUE(program.managed(201)->hiddenByApp) << "kept, not forgotten";
    EXPECT_NE(program.view().focused, 201u);

    program.world.unhide(hiddenViewerPid);
    program.refresh();
    EXPECT_TRUE(contains(program.tiled(), 201));
    // View equality covers focus, offset and place on screen, compared exactly, so a restore that
    // is off by a fraction of a point fails.
    EXPECT_EQ(program.view(), before);
    // The viewer's window had the focus, so it gets it back.
    EXPECT_EQ(program.world.keyWindow(), 201u);
    program.run([](WindowManager& wm) {
        const auto& intent = wm.focus.focusRaiseIntent;
        EXPECT_TRUE(intent && intent->windowID == 201u && intent->pid == 502) << "the intent names the window";
        // Both the saved view and the pending restore must be gone, or a later pass could apply
        // them again.
        EXPECT_TRUE(wm.refreshing.appHideViews.empty());
        EXPECT_TRUE(wm.refreshing.appHideRestores.empty());
        return true;
    });
}

// The hide brings the editor forward, and its focused window is observed
// before the pass that saves the view, whose strip focus is still the
// viewer's. The unhide, without activating the viewer, leaves the keyboard on
// the editor's window: the strip's focus comes back there, not to the viewer.
TEST(HiddenApps, AnUnhideThatRaisesNothingLeavesTheStripFocusOnTheWindowHoldingTheKeyboard) {
    HiddenAppsProgram program;
    program.refresh();
    // This sets the editor's own focused window, which stays 101 while focus(201) makes the viewer
    // frontmost. When the hide brings the editor forward, that window takes the keyboard.
    program.world.setFocusedWindow(hiddenEditorPid, 101);
    program.focus(201);
    ASSERT_EQ(program.view().focused, 201u);

    program.world.hide(hiddenViewerPid);
    ASSERT_EQ(program.world.keyWindow(), 101u);
    program.run([](WindowManager& wm) {
        // Replaces the viewer's element that focus(201) recorded, so the capture finds the
        // editor's window as the one with system focus and the unhide has nothing to raise.
        wm.focus.lastObservedHideFocus = AXElement{hiddenEditorPid, 1, 0};
        return true;
    });
    program.refresh();
    program.world.unhide(hiddenViewerPid);
    // The refresh an unhide asks for does not follow the focus.
    program.run([](WindowManager& wm) {
        wm.refresh(true, false, std::nullopt);
        return true;
    });
    EXPECT_EQ(program.world.keyWindow(), 101u);
    EXPECT_EQ(program.view().focused, 101u);
}

// An application hidden while another had the focus comes back activated:
// its window holds the keyboard, and its focus report came while it was
// still hidden. The refresh that tiles it again gives it the strip's focus,
// though that refresh does not follow the focus otherwise.
TEST(HiddenApps, AnApplicationActivatedOutOfHidingTakesTheStripFocusWithItsWindow) {
    HiddenAppsProgram program;
    program.refresh();
    // The viewer has 201 as its own focused window before mail takes the front, so activating it
    // later puts the keyboard on 201.
    program.world.setFocusedWindow(hiddenViewerPid, 201);
    program.focus(301);
    program.world.hide(hiddenViewerPid);
    program.refresh();
    ASSERT_FALSE(contains(program.tiled(), 201));
    ASSERT_EQ(program.view().focused, 301u);

    program.world.activate(hiddenViewerPid);
    ASSERT_EQ(program.world.keyWindow(), 201u);
    program.run([](WindowManager& wm) {
        wm.refresh(true, false, std::nullopt);
        return true;
    });
    EXPECT_TRUE(contains(program.tiled(), 201));
    EXPECT_EQ(program.view().focused, 201u);
}

TEST(HiddenApps, TwoApplicationsHiddenInOnePassShareOneViewAndEitherUnhideRestoresIt) {
    HiddenAppsProgram program;
    program.refresh();
    program.focus(102);
    const auto before = program.view();

    program.world.hide(hiddenViewerPid);
    program.world.hide(mailPid);
    program.refresh();
    EXPECT_EQ(program.tiled(), (Ids{101, 102}));
    const SpaceKey key{hiddenDisplayA, 1};
    program.run([&](WindowManager& wm) {
        const auto& views = wm.refreshing.appHideViews.at(key);
        EXPECT_EQ(views.size(), 2u);
        // Each application has an entry of its own with equal contents, so one can restore the
        // view and clear its entry without taking the other's away.
        EXPECT_EQ(views.at(hiddenViewerPid), views.at(mailPid));
        return true;
    });
    // The user scrolls the closed-up strip away meanwhile.
    program.withCanvas([](WindowManager&, Canvas& canvas, const DisplayInfo&) {
        canvas.focusedIndex = 0;
        canvas.setScrollOffset(0);
        return true;
    });

    program.world.unhide(mailPid);
    program.refresh();
    EXPECT_EQ(program.view().focused, before.focused);
    // The offset is not compared while 201 is still out, since the strip is a column short. Place
    // on screen is position less offset: 900 less 300 and 700 less 100 both give 600.
    EXPECT_DOUBLE_EQ(program.view().onScreen, before.onScreen);
    program.run([&](WindowManager& wm) {
        const auto& views = wm.refreshing.appHideViews.at(key);
        EXPECT_EQ(views.size(), 1u);
        EXPECT_TRUE(views.count(hiddenViewerPid));
        return true;
    });

    program.world.unhide(hiddenViewerPid);
    program.refresh();
    EXPECT_EQ(program.tiled().size(), 4u);
    EXPECT_EQ(program.view(), before);
    program.run([](WindowManager& wm) {
        EXPECT_TRUE(wm.refreshing.appHideViews.empty());
        return true;
    });
}

TEST(HiddenApps, WhenBothComeBackInOnePassTheLaterCaptureWins) {
    HiddenAppsProgram program;
    program.refresh();
    program.focus(201);
    program.world.hide(hiddenViewerPid);
    program.refresh();

    // Puts time between the two captures, so that the second is plainly the later one.
    program.world.advance(1.0);
    program.focus(301);
    const auto later = program.view();
    program.world.hide(mailPid);
    program.refresh();

    program.world.unhide(hiddenViewerPid);
    program.world.unhide(mailPid);
    program.refresh();
    EXPECT_EQ(program.tiled().size(), 4u);
    EXPECT_EQ(program.view().focused, 301u);
    // The later view was taken without 201, which sits to the left of 301. Once 201 is back, 301
    // is further right in the strip, so the offset has to grow with it to keep the same place on
    // screen.
    EXPECT_DOUBLE_EQ(program.view().onScreen, later.onScreen);
}

TEST(HiddenApps, AnApplicationLeftOutOfAPartialPassIsNotTouched) {
    HiddenAppsProgram program;
    program.refresh();
    program.world.hide(hiddenViewerPid);
    program.withCanvas([](WindowManager& wm, Canvas& canvas, const DisplayInfo& display) {
        // withCanvas hands out a reference, while reconcile is given the entry held by the model,
        // so the loop looks that entry up. The last argument limits the pass to the editor's pid,
        // which leaves the viewer's hide unnoticed.
        for (const auto& [key, c] : wm.model.canvases)
            if (c.get() == &canvas) wm.reconcile(c, display, nullptr, nullptr, nullptr, std::set<Pid>{hiddenEditorPid});
        return true;
    });
    EXPECT_FALSE(program.managed(201)->hiddenByApp);
    EXPECT_TRUE(contains(program.tiled(), 201));
    program.run([](WindowManager& wm) {
        EXPECT_TRUE(wm.refreshing.appHideViews.empty());
        return true;
    });
}

TEST(HiddenApps, LateOrRepeatedNotificationsLeaveTheModelConsistent) {
    HiddenAppsProgram program;
    program.refresh();
    program.focus(201);
    const auto before = program.view();
    const auto violations = [&] { return program.run([](WindowManager& wm) { return wm.layoutViolations().size(); }); };
    // The viewer is active again with its window focused, as after the user brings it back.
    const auto viewerFocused = [&] {
        // An unhide alone leaves another application in front, and the focus report of the next
        // refresh could then draw the strip's focus away from 201.
        program.world.state().frontmost = hiddenViewerPid;
        program.world.app(hiddenViewerPid)->focusedWindow = 201;
    };

    // Hidden and shown between two passes: nothing seen, nothing kept.
    program.world.hide(hiddenViewerPid);
    program.world.unhide(hiddenViewerPid);
    viewerFocused();
    program.refresh();
    EXPECT_EQ(program.view(), before);
    program.run([](WindowManager& wm) {
        EXPECT_TRUE(wm.refreshing.appHideViews.empty());
        EXPECT_TRUE(wm.refreshing.appHideRestores.empty());
        return true;
    });

    // A second pass while hidden keeps the first capture.
    program.world.hide(hiddenViewerPid);
    program.refresh();
    const SpaceKey key{hiddenDisplayA, 1};
    const double capturedAt =
        program.run([&](WindowManager& wm) { return wm.refreshing.appHideViews.at(key).at(hiddenViewerPid).capturedAt; });
    // A new capture after this would carry a later time, so equal times show that the first one
    // was kept.
    program.world.advance(1.0);
    program.refresh();
    EXPECT_EQ(program.run([&](WindowManager& wm) { return wm.refreshing.appHideViews.at(key).at(hiddenViewerPid).capturedAt; }),
              capturedAt);
    EXPECT_EQ(violations(), 0u);

    program.world.unhide(hiddenViewerPid);
    viewerFocused();
    program.refresh();
    // The first refresh uses up the saved view; the second must find nothing left to apply and
    // leave the strip as it is.
    program.refresh();
    EXPECT_EQ(program.view(), before);
    EXPECT_EQ(program.tiled().size(), 4u);
    EXPECT_EQ(violations(), 0u);
}

// A reading of minimised is believed at once, while a reading of restored clears the flag only for
// a sighted window. With the flag set and the world restored, sighted false leaves it true and
// sighted true makes it false.
TEST(MinimizedWindows, TheFlagFollowsTheReadingUnlessAnUnseenWindowReadsRestored) {
    struct Row {
        const char* what;
        bool worldMinimized;
        bool sighted;
        bool readFails;
        bool flagBefore;
        bool flagAfter;
    } rows[] = {
        {"minimised and seen", true, true, false, false, true},
        {"minimised and unseen: believed", true, false, false, false, true},
        {"restored and seen", false, true, false, true, false},
        {"reads restored but unseen: keeps its flag", false, false, false, true, true},
        {"unreadable: nothing changes", false, true, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HiddenAppsProgram program;
        program.refresh();
        program.world.window(102).window->minimized = row.worldMinimized;
        // In this row the world says restored and the window is sighted, so a successful read
        // would clear the flag. The failing read is what keeps it true.
        if (row.readFails) program.fault("ax.copyAttribute", {{"attribute", "AXMinimized"}}, "error:-25204");
        const auto window = program.managed(102);
        program.run([&](WindowManager& wm) {
            window->minimized = row.flagBefore;
            wm.refreshMinimizedWindow(*window, row.sighted, false, DisplayInfo::all(wm.context().displayModel()));
            return true;
        });
        EXPECT_EQ(window->minimized, row.flagAfter);
    }
}

// The flag ends up set in every row; what varies is the admitted host. Any one of the three holds
// keeps it, and the transition counts even though it is on display B and the window on A.
TEST(MinimizedWindows, AMinimizedWindowLeavesTheStripAndDropsItsAdmittedHostOnlyWhenNothingHoldsHosts) {
    struct Row {
        const char* what;
        std::function<void(WindowManager&)> hold;
        bool dropped;
    } rows[] = {
        {"free", [](WindowManager&) {}, true},
        {"desktop transition on B", [](WindowManager& wm) { holdTransition(wm, hiddenDisplayB); },
         false},
        {"tile overview", [](WindowManager& wm) { wm.tileHosting.tileOverviewHeld = true; }, false},
        {"sending a window", [](WindowManager& wm) { wm.desktops.isSendingWindow = true; }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HiddenAppsProgram program;
        program.refresh();
        const auto window = program.managed(102);
        program.run([&](WindowManager& wm) {
            TileHost host;
            host.key = SpaceKey{hiddenDisplayA, 1};
            host.admitted = true;
            host.pid = hiddenEditorPid;
            host.element = window->element;
            wm.model.tileHosts[102] = host;
            row.hold(wm);
            return true;
        });
        // The world changes after the host and the hold are in place, so the direct call is what
        // finds the window minimised.
        program.world.window(102).window->minimized = true;
        program.run([&](WindowManager& wm) {
            wm.refreshMinimizedWindow(*window, true, false, DisplayInfo::all(wm.context().displayModel()));
            return true;
        });
        EXPECT_TRUE(window->minimized);
        EXPECT_EQ(program.loggedCount("tileHost: forget wid=102 via refreshMinimizedWindow(_:sighted:staleContext:displays:)"),
                  row.dropped ? 1u : 0u);
    }

    // The same through a full refresh: 102 leaves the strip but stays managed with its flag set.
    HiddenAppsProgram program;
    program.refresh();
    program.world.window(102).window->minimized = true;
    program.refresh();
    EXPECT_TRUE(program.managed(102)->minimized);
    EXPECT_EQ(program.tiled(), (Ids{101, 201, 301}));
}

TEST(ApplicationVisibility, HidingEndsEachDisplaysTransitionOnceAndHidesTheHostsContainers) {
    HiddenAppsProgram program;
    program.refresh();
    program.run([&](WindowManager& wm) {
        SpaceMover& mover = wm.context().spaceMover();
        const auto host = [&](const char* display, SpaceId home, Pid pid, const char* name) {
            TileHost made;
            made.key = SpaceKey{display, home};
            // A space id of 0 marks a failed creation, which the expectation below reports.
            made.space = mover.createTileHostSpace(name, {0, 0, 700, 600}).value_or(0);
            made.admitted = true;
            made.pid = pid;
            EXPECT_NE(made.space, 0u);
            return made;
        };
        wm.model.tileHosts[201] = host(hiddenDisplayA, 1, hiddenViewerPid, "host.201");
        wm.model.tileHosts[202] = host(hiddenDisplayB, 2, hiddenViewerPid, "host.202");
        // The scenario has no window 203. This is a second viewer host on display B, so a
        // transition ended once per host would be counted twice there.
        wm.model.tileHosts[203] = host(hiddenDisplayB, 2, hiddenViewerPid, "host.203");
        wm.model.tileHosts[101] = host(hiddenDisplayA, 1, hiddenEditorPid, "host.101");
        holdTransition(wm, hiddenDisplayA);
        holdTransition(wm, hiddenDisplayB);
        return true;
    });
    program.world.hide(hiddenViewerPid);
    // Taken after the setup and the hide, so steps recorded earlier do not enter the counts.
    const std::size_t first = program.steps.size();
    const double at = program.world.now();
    std::optional<double> deadline;
    // The clock stays where it is during this call, so the deadline can be measured from `at`:
    // 0.15 seconds, with the refresh itself still to come.
    program.now([&](WindowManager& wm) {
        wm.handleApplicationVisibility(hiddenViewerPid);
        deadline = wm.refreshing.refreshDeadline;
    });
    ASSERT_TRUE(deadline);
    EXPECT_NEAR(*deadline - at, 0.15, 1e-9);
    EXPECT_EQ(program.stepCount("endDesktopTransition " + std::string(hiddenDisplayA), first), 1u);
    EXPECT_EQ(program.stepCount("endDesktopTransition " + std::string(hiddenDisplayB), first), 1u);
    EXPECT_EQ(program.stepCount("persistOwnedTileHostNames", first), 0u);
    program.run([](WindowManager& wm) {
        for (WindowNumber window : {201u, 202u, 203u}) EXPECT_TRUE(wm.model.tileHosts.at(window).hidden) << window;
        EXPECT_FALSE(wm.model.tileHosts.at(101).hidden);
        EXPECT_TRUE(wm.desktopTransition().drivers.empty());
        return true;
    });
}

TEST(ApplicationVisibility, WithoutHostsOnlyTheRefreshAndTwoUnhidesWithinItsDelayGiveOne) {
    HiddenAppsProgram program;
    program.world.hide(hiddenViewerPid);
    std::size_t first = program.steps.size();
    program.now([](WindowManager& wm) { wm.handleApplicationVisibility(hiddenViewerPid); });
    EXPECT_EQ(program.steps.size(), first) << "nothing but the refresh, which is not due yet";
    program.world.advance(0.2);
    EXPECT_EQ(program.stepCount("refresh ", first), 1u);

    program.world.unhide(hiddenViewerPid);
    first = program.steps.size();
    program.now([](WindowManager& wm) { wm.handleApplicationVisibility(hiddenViewerPid); });
    // The second unhide comes at 0.1, inside the 0.15 delay of the first. After 0.3 more the clock
    // is at 0.4, past both 0.15 and 0.25, so a refresh for each call would show as two. Saving the
    // host names is not merged and happens on both calls.
    program.world.advance(0.1);
    program.now([](WindowManager& wm) { wm.handleApplicationVisibility(hiddenViewerPid); });
    program.world.advance(0.3);
    EXPECT_EQ(program.stepCount("persistOwnedTileHostNames", first), 2u);
    EXPECT_EQ(program.stepCount("refresh ", first), 1u);
}

}  // namespace
}  // namespace kestrune
