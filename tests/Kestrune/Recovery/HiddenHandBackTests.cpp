/*
 * Runs the hand-back of application 501 in a simulated world and checks where its windows end up,
 * which hidden states were written to it and what was logged. The usual course is to host windows
 * in containers, hide the application, arrange a disturbance if the case has one, then call
 * handBack, which returns the windows that were kept instead of handed back. Every case builds its
 * own program, so no window, fault or log line carries over from one to the next. The later tests
 * leave handBack out and put single questions to the window manager through run, reading its model
 * afterwards.
 */
#include "tests/Kestrune/Recovery/HiddenHandBackFixture.hpp"

#include <gtest/gtest.h>

#include <functional>

// Hidden applications' hosted windows at hand-back: the plan, the staging,
// the two confirmed orderings, the move home, the re-host; and what tile
// hosting and focus handling ask of a hidden application.

namespace kestrune {
namespace {

// Where each window ends, and what the application was asked, for hand-backs
// that go through or stop before anything is unhidden.
TEST(HiddenHandBack, EachHiddenWindowEndsOnItsOwnDesktopOrStaysHidden) {
    struct Case {
        const char* name;
        std::string scenario;
        std::vector<std::pair<WindowNumber, SpaceId>> hosted;  // window (element = id - 10), its Desktop
        std::vector<std::pair<WindowNumber, SpaceId>> managed;  // tiled, not hosted
        // Passed straight to handBack. With false the hand-back stops before it writes anything,
        // and window 11 stays in its container.
        bool floatsReleased;
        // The set handBack must return. A window named here was not handed back, so its entry in
        // ends is 0, its container.
        std::set<WindowNumber> kept;
        // Values written to the application's hidden state, in order: "false" then "true" is one
        // full unhide and hide, and an empty list means the hand-back stopped before the unhide.
        std::vector<std::string> writes;
        /// Where windows end: 0 stands for the window's own container.
        std::map<WindowNumber, SpaceId> ends;
    };
    // In the third case window 13 belongs to Desktop 2 and its tiled sibling 11 to Desktop 1. The
    // unhide would show both, so both have an expected end: 13 on 2 and 11 back on 1, although
    // only 13 was hosted. When a sibling's home cannot be resolved, as with window 12 on Desktops
    // 1 and 2, the whole application is left hidden and 11 stays in its container.
    const Case cases[] = {
        {"float host not torn down", hiddenHandBackScenario(), {{11, 1}}, {}, false, {11}, {}, {{11, 0}}},
        {"own Desktop showing: staged on the other, moved home", hiddenHandBackScenario(), {{11, 1}}, {}, true, {},
         {"false", "true"}, {{11, 1}}},
        {"own Desktop not showing: staged there", hiddenHandBackScenario(), {{13, 2}}, {{11, 1}}, true, {},
         {"false", "true"}, {{13, 2}, {11, 1}}},
        {"one Desktop: staged on the showing one", hiddenHandBackScenario("[1]"), {{11, 1}}, {}, true, {},
         {"false", "true"}, {{11, 1}}},
        {"a sibling on the showing Desktop is staged and sent home too",
         hiddenHandBackScenario("[1, 2]", "{}",
                                R"(, { "id": 12, "element": 2, "frame": [80, 80, 600, 500], "spaces": [1] })"),
         {{11, 1}}, {{12, 1}}, true, {}, {"false", "true"}, {{11, 1}, {12, 1}}},
        {"a sibling on two Desktops: unresolved",
         hiddenHandBackScenario("[1, 2]", "{}",
                                R"(, { "id": 12, "element": 2, "frame": [80, 80, 600, 500], "spaces": [1, 2] })"),
         {{11, 1}}, {{12, 1}}, true, {11}, {}, {{11, 0}}},
        {"a minimised sibling is left alone",
         hiddenHandBackScenario("[1, 2]", "{}",
                                R"(, { "id": 14, "element": 4, "frame": [80, 80, 600, 500], "spaces": [1],
                                       "minimized": true })"),
         {{11, 1}}, {{14, 1}}, true, {}, {"false", "true"}, {{11, 1}, {14, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HiddenHandBackProgram program(c.scenario);
        std::map<WindowNumber, SpaceId> containers;
        // hostWindow returns the container made for the window. It is remembered because its id is
        // known only at run time, and a 0 in ends is looked up here.
        for (const auto& [window, desktop] : c.hosted) containers[window] = program.hostWindow(window, window - 10, desktop);
        for (const auto& [window, desktop] : c.managed) program.manage(window, window - 10, desktop);
        // Hiding comes after hosting and managing, so the hand-back meets an application that was
        // hidden with its windows already in place.
        program.world.hide(501);
        EXPECT_EQ(program.handBack(c.floatsReleased), c.kept);
        EXPECT_EQ(program.hiddenWrites(), c.writes);
        for (const auto& [window, space] : c.ends)
            EXPECT_EQ(program.spacesOf(window), std::vector<SpaceId>{space ? space : containers.at(window)})
                << window;
        EXPECT_TRUE(program.hidden()) << "hidden again";
        // Holds for the cases that keep window 11 as well: a plan that stops before the unhide is
        // not logged as a warning.
        EXPECT_TRUE(program.logLines("WARN").empty());
    }
}

// A step the window server does not confirm: the application's hosted
// windows are kept hidden, with the line that says which step.
TEST(HiddenHandBack, AStepNotConfirmedKeepsTheWindowsHiddenAndSaysWhich) {
    struct Case {
        const char* name;
        std::string behaviour;
        // Runs after the application is hidden and before the hand-back, so what it breaks cannot
        // disturb the hosting of the window.
        std::function<void(HiddenHandBackProgram&)> arrange;
        std::string warning;
        std::set<WindowNumber> kept;
    };
    // Builds an arrange step that makes the window server refuse window moves once the given delay
    // has passed. With 0 the staging move is already refused; with 0.4 staging gets through and
    // the move home is the first to fail, which is why the two cases expect different warnings.
    const auto refuseMoves = [](double after) {
        return [after](HiddenHandBackProgram& p) {
            auto fault = axFault("bridge.performSync", {{"class", "SLSBridgedMoveWindowsToManagedSpaceOperation"}},
                                 "refuse:reported");
            fault.after = after;
            p.addFault(fault);
        };
    };
    const Case cases[] = {
        {"the unhide is listed too late", R"({ "unhideLag": 0.5 })", {},
         "WARN  exit: hidden app ordering unconfirmed pid=501", {11}},
        {"the hide lands too late", R"({ "minimizeDelay": 0.5 })", {},
         "WARN  exit: hidden app ordering unconfirmed pid=501", {11}},
        {"the staging move is refused", "{}", refuseMoves(0), "WARN  exit: hidden app staging unconfirmed pid=501",
         {11}},
        {"the move home is refused", "{}", refuseMoves(0.4), "WARN  exit: hidden window home unconfirmed wid=11 home=1",
         {11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HiddenHandBackProgram program(hiddenHandBackScenario("[1, 2]", c.behaviour));
        program.hostWindow(11, 1, 1);
        program.world.hide(501);
        // The two timing cases have no arrange step, and calling an empty std::function would
        // throw.
        if (c.arrange) c.arrange(program);
        // Taken after the set-up, so that only the hand-back counts against the time limit below.
        const double start = program.uptime();
        EXPECT_EQ(program.handBack(), c.kept);
        // Exactly one line: a step that is retried or reported twice fails here too.
        EXPECT_EQ(program.logLines(c.warning).size(), 1u);
        // The limit follows orderingTimeout if that constant changes; only the 0.25 allowed for
        // the moves is fixed.
        EXPECT_LT(program.uptime() - start, 2 * HiddenAppHandBack::orderingTimeout + 0.25)
            << "two bounded waits and the staging moves";
        EXPECT_TRUE(program.spacesOf(11) == std::vector<SpaceId>{2} || program.spacesOf(11).size() == 1)
            << "never on a Desktop the plan did not give it";
    }
}

// Two moments at which the user can step in, before the program's own unhide and after it. Both
// keep window 11, but they differ in what was written to the application by then.
TEST(HiddenHandBack, TheUserTakesTheApplicationBack) {
    {
        // Unhidden while its windows are staged: nothing is cycled.
        HiddenHandBackProgram program(hiddenHandBackScenario("[1, 2]", "{}"));
        program.hostWindow(11, 1, 1);
        program.world.hide(501);
        // The application's latency of 0.02 is longer than the 0.01 after which the user unhides
        // it, so the unhide lands while staging is still under way. Shortening the latency or
        // posting later could move it past the point this case is about.
        program.world.app(501)->latency = 0.02;
        program.world.scheduler().post(program.world.worldLane(), 0.01, [&] { program.world.unhide(501); });
        EXPECT_EQ(program.handBack(), std::set<WindowNumber>{11});
        // The user's own unhide is not among the writes, so an empty list shows that the program
        // wrote neither value.
        EXPECT_TRUE(program.hiddenWrites().empty());
    }
    {
        // Tiling off and the user clicks the application while it is shown:
        // it stays shown.
        HiddenHandBackProgram program;
        program.hostWindow(11, 1, 1);
        program.world.hide(501);
        program.run([](WindowManager& wm) { return wm.tileHosting.tilingPaused = true; });
        // Timed to fall between the two writes: the unhide has gone out by 0.1, the hide has not.
        // The single "false" expected below depends on that.
        program.world.scheduler().post(program.world.worldLane(), 0.1, [&] { program.world.activate(501); });
        EXPECT_EQ(program.handBack(), std::set<WindowNumber>{11});
        EXPECT_EQ(program.hiddenWrites(), std::vector<std::string>{"false"});
        EXPECT_FALSE(program.hidden());
    }
}

// The user switches Desktops while the windows are staged: nothing is
// cycled, and a window staged out of sight goes back into its container, so
// that it is kept where the containers are reported kept, not left on a
// Desktop that is not its own.
TEST(HiddenHandBack, ADesktopSwitchDuringStagingPutsTheStagedWindowsBack) {
    HiddenHandBackProgram program(hiddenHandBackScenario("[1, 2, 3]", "{}"));
    const SpaceId container = program.hostWindow(11, 1, 1);
    program.world.hide(501);
    program.world.app(501)->latency = 0.02;
    // As with the unhide by the user above, 0.01 lies inside the application's latency of 0.02,
    // which puts the switch in the middle of staging.
    program.world.scheduler().post(program.world.worldLane(), 0.01, [&] { program.world.switchDesktop(3); });
    EXPECT_EQ(program.handBack(), std::set<WindowNumber>{11});
    EXPECT_TRUE(program.hiddenWrites().empty());
    EXPECT_EQ(program.spacesOf(11), std::vector<SpaceId>{container});
    // Reading with at also proves that the host's record survived, since it throws if window 11 is
    // no longer in the model.
    const auto host = program.run([](WindowManager& wm) { return wm.model.tileHosts.at(11); });
    EXPECT_TRUE(host.hidden && host.admitted);
    EXPECT_TRUE(program.hidden());
}

TEST(HiddenHandBack, ARehostPutsAReleasedWindowBackOnlyFromItsStagingDesktop) {
    // The window really sits on Desktop 2 in both rounds; only the staging Desktop named to the
    // re-host changes. Naming 2 matches and the window goes back, naming 1 does not and the window
    // must not be touched.
    for (const SpaceId staging : {SpaceId{2}, SpaceId{1}}) {
        HiddenHandBackProgram program;
        const SpaceId container = program.hostWindow(11, 1, 1);
        program.world.hide(501);
        program.run([](WindowManager& wm) { return wm.releaseTileHost(11, std::nullopt, false, 2, false, {}); });
        // Fatal on purpose: if the release did not put the window on Desktop 2, neither branch
        // below would mean anything.
        ASSERT_EQ(program.spacesOf(11), std::vector<SpaceId>{2});
        program.run([&](WindowManager& wm) {
            HiddenAppHandBack(wm).rehostHiddenWindows({{11, 11}}, {{11, staging}});
            return true;
        });
        const auto host = program.run([](WindowManager& wm) { return wm.model.tileHosts.at(11); });
        if (staging == 2) {
            EXPECT_EQ(program.spacesOf(11), std::vector<SpaceId>{container});
            EXPECT_TRUE(host.hidden && host.admitted);
            EXPECT_TRUE(program.logLines("rehost unconfirmed").empty());
        } else {
            // The window is on a Desktop that is neither its host nor its staging Desktop.
            EXPECT_EQ(program.spacesOf(11), std::vector<SpaceId>{2});
            EXPECT_FALSE(host.admitted);
            EXPECT_EQ(program.logLines("WARN  hand-back: hidden window rehost unconfirmed wid=11").size(), 1u);
        }
    }
}

TEST(HiddenHandBack, TileHostingKeepsAHiddenApplicationsHostHidden) {
    struct Case {
        const char* name;
        bool hide;
        std::function<void(HiddenHandBackProgram&, SpaceId)> arrange;
        // What holdHiddenAppHost should answer: true if the host may be released, false if it has
        // to stay.
        bool releasable;
    };
    const Case cases[] = {
        {"not hidden", false, {}, true},
        {"hidden, none of its windows can show", true, {}, true},
        {"hidden, another member still shows", true,
         [](HiddenHandBackProgram& p, SpaceId container) {
             // Window 21 joins the container beside 11. It still shows while 501 is hidden, so
             // releasing the host is ruled out.
             p.run([&](WindowManager& wm) { return wm.context().spaceMover().addWindowsToSpace(21, container); });
         },
         false},
        {"hidden, the container cannot be read", true,
         [](HiddenHandBackProgram& p, SpaceId) {
             // With the window list unreadable, nobody can tell whether another member shows, and
             // the answer falls on the side of keeping the host.
             p.addFault(axFault("ws.copyWindowsWithOptionsAndTags", {}, "null"));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HiddenHandBackProgram program;
        const SpaceId container = program.hostWindow(11, 1, 1);
        if (c.hide) program.world.hide(501);
        if (c.arrange) c.arrange(program, container);
        const auto [releasable, hidden] = program.run([](WindowManager& wm) {
            TileHost host = wm.model.tileHosts.at(11);
            const bool answer = wm.holdHiddenAppHost(11, host, {11, 21});
            // Read from the model again, because the local host is a copy and would not show a
            // change made to the stored one.
            return std::pair{answer, wm.model.tileHosts.at(11).hidden};
        });
        EXPECT_EQ(releasable, c.releasable);
        // The two results are opposites in every case: a host that may not be released is marked
        // hidden, and one that may be is left unmarked.
        EXPECT_EQ(hidden, !c.releasable);
    }

    // Kept hosted in place of a release, with the retry scheduled while tiling
    // is off (read at once: running the lane to idleness would play it).
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "tiling off" : "tiling on");
        HiddenHandBackProgram program;
        program.hostWindow(11, 1, 1);
        struct Kept {
            bool answer = false;
            bool hidden = false;
            bool retry = false;
        };
        // Asks once, on the main queue, and copies the results out. The block writes to a local by
        // reference, which is sound only because advance(0) runs it before the lambda returns.
        const auto keep = [&](bool handedOff) {
            Kept kept;
            program.host->mainQueue().async([&] {
                WindowManager& wm = *program.manager;
                wm.tileHosting.tilingPaused = paused;
                TileHost host = wm.model.tileHosts.at(11);
                // Set on the copy only, so the handed-off question leaves the stored host as it
                // was for the question after it.
                host.nativeHandoff = handedOff;
                kept.answer = wm.hideHiddenAppHost(11, host);
                kept.hidden = wm.model.tileHosts.at(11).hidden;
                kept.retry = wm.tileHosting.pausedReleaseRetry.has_value();
            });
            program.world.advance(0);
            return kept;
        };
        EXPECT_FALSE(keep(false).answer) << "not hidden";
        // The three questions share one program, so their order matters: the first needs the
        // application still shown, the other two need it hidden.
        program.world.hide(501);
        EXPECT_FALSE(keep(true).answer) << "handed to native full screen";
        const Kept kept = keep(false);
        EXPECT_TRUE(kept.answer);
        EXPECT_TRUE(kept.hidden);
        EXPECT_EQ(kept.retry, paused);
    }
}

TEST(HiddenHandBack, AHiddenApplicationsFocusedElementOutlivesAReportWithoutOne) {
    using Outcome = AXClient::FocusedWindow::Outcome;
    struct Case {
        const char* name;
        bool hide;
        bool quit;
        AXClient::FocusedWindow report;
        // Whether the remembered element survives the report. A report of no element clears it
        // unless the application is hidden and still running, while an unreadable report clears
        // nothing, even with the application shown.
        bool kept;
    };
    const AXElement other{502, 1, 0};
    const Case cases[] = {
        {"a focused element replaces it", true, false, {Outcome::window, other}, false},
        {"no element, the application hidden", true, false, {Outcome::none, std::nullopt}, true},
        {"no element, the application shown", false, false, {Outcome::none, std::nullopt}, false},
        {"no element, the hidden application quit", true, true, {Outcome::none, std::nullopt}, false},
        {"no report", false, false, {Outcome::unreadable, std::nullopt}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HiddenHandBackProgram program;
        if (c.hide) program.world.hide(501);
        // Follows the hide, so the quit case is about an application that was hidden when it went
        // away.
        if (c.quit) program.world.quit(501);
        const auto kept = program.run([&](WindowManager& wm) {
            const AXElement editor{501, 1, 0};
            // Planted directly, so each case starts from the same remembered element and only the
            // report and the application's state decide.
            wm.focus.lastObservedHideFocus = editor;
            wm.rememberHideFocus(c.report);
            return wm.focus.lastObservedHideFocus == std::optional(editor);
        });
        EXPECT_EQ(kept, c.kept);
    }
}

}  // namespace
}  // namespace kestrune
