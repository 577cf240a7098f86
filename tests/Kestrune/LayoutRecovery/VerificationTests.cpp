/*
 * Runs WindowManager's layout verification on a simulated set of displays and checks which
 * recorded Desktops it releases, which windows it seats or sends back, and which it leaves
 * waiting. A program object records live canvases into the session checkpoint and gets them
 * frozen; a test then changes the world, the live strips or the checkpoint, and runs verification
 * over the three. Outcomes are read from the checkpoint's frozen and pendingWindows sets, the log,
 * the live canvases and the simulated windows. Order matters: canvases are recorded before the
 * freeze or the Desktop's removal, and a Desktop added or removed in the world is observed again
 * before verification runs.
 */
#include "tests/Kestrune/LayoutRecovery/LayoutRecoveryFixture.hpp"

#include "Kestrune/LayoutRecovery/RecoveryText.hpp"
#include "KestruneRules/AppRules/AppRule.hpp"

#include <algorithm>
#include <functional>

namespace kestrune {
namespace {

// Windows 11 and 12 recorded on Desktop 1 of display A, 21 on Desktop 2 of
// display B, with references; then the session slept and woke.
struct SleptProgram : RecoveryProgram {
    // Live canvases of the two recorded Desktops, held so that a test can empty a strip or move
    // its focus directly and see afterwards what verification put there.
    std::shared_ptr<Canvas> one;
    std::shared_ptr<Canvas> two;
    explicit SleptProgram(const std::map<std::string, std::string>& environment = {},
                          const std::string& scenario = recoveryScenario)
        : RecoveryProgram(environment, scenario) {
        observe();
        one = canvas(recoveryA, 1);
        two = canvas(recoveryB, 2);
        // 11 goes in before 12, so index 1 of the recorded canvas, and of the live strip, is
        // window 12. Several tests below rely on that index.
        add(11, 1, recoveryA, 1);
        add(12, 2, recoveryA, 1);
        add(21, 3, recoveryB, 2);
        // Recording follows the adds and precedes the freeze, so that the frozen checkpoint holds
        // the windows verification is to look for.
        record(one);
        record(two);
        run([](WindowManager& wm) {
            wm.startup.started = true;
            wm.freezeRecoverySession("sleep");
            // The wake is played by clearing the flag alone. Left true, it would stop verification
            // before it looked at anything, as the "asleep" case below shows.
            wm.recovery.recoverySleeping = false;
            return true;
        });
    }
    // Read from the checkpoint at each call, so a line built from it carries the generation in
    // force at that moment, not the one at construction.
    std::string generation() { return std::to_string(checkpoint().generation); }
    void verify() {
        run([](WindowManager& wm) {
            wm.verifyLayoutRecovery();
            return true;
        });
    }
    // Builds the whole release line, since it is compared with the log as text: a change to its
    // wording or field order in the manager must be made here too.
    std::string released(const std::string& key) {
        return "layout-recovery checkpoint-released generation=" + generation() + " scope=desktop:" + key +
               " reason=verified";
    }
};

// Each case takes a program that would otherwise release its Desktops, as the next test shows, and
// sets one blocking condition. Unchanged frozen entries and no completion line together show that
// verification returned early.
TEST(LayoutRecoveryVerify, GuardsStopThePassBeforeItLooks) {
    struct Case {
        const char* name;
        std::function<void(WindowManager&)> set;
    };
    const std::vector<Case> cases{
        {"another session", [](WindowManager& wm) { wm.sessionLayout().checkpoint.epoch = "other:session"; }},
        {"asleep", [](WindowManager& wm) { wm.recovery.recoverySleeping = true; }},
        {"applying", [](WindowManager& wm) { wm.recovery.applyingRecovery = true; }},
        {"overview held", [](WindowManager& wm) { wm.tileHosting.tileOverviewHeld = true; }},
        {"sending", [](WindowManager& wm) { wm.desktops.isSendingWindow = true; }},
    };
    for (const auto& c : cases) {
        SleptProgram program;
        program.run([&](WindowManager& wm) {
            c.set(wm);
            return true;
        });
        // A copy, taken after the condition is set and before verification, so that a change made
        // to the checkpoint's own set would show up in the comparison.
        const auto frozen = program.checkpoint().frozen;
        program.verify();
        EXPECT_EQ(program.checkpoint().frozen, frozen) << c.name;
        EXPECT_EQ(program.loggedCount("layout-recovery completed"), 0U) << c.name;
    }
}

TEST(LayoutRecoveryVerify, AfterWakeEveryShownDesktopIsVerifiedAndReleasedWithoutASendOrSwitch) {
    SleptProgram program;
    // Counted before verification because the setup may have logged switches of its own; only an
    // increase would count against it.
    const auto switches = program.loggedCount("switch");
    program.verify();
    const auto& saved = program.checkpoint();
    EXPECT_TRUE(program.logged(program.released(recoveryKeyA1)));
    EXPECT_TRUE(program.logged(program.released(recoveryKeyB2)));
    EXPECT_TRUE(program.logged("layout-recovery completed generation=" + program.generation() +
                               " scope=desktop:" + recoveryKeyA1 + " reason=membership-and-placement-verified"));
    // The expected text stops at "native-frame=", so the test requires that a frame is reported
    // without fixing its numbers.
    for (const char* window : {"11", "12", "21"})
        EXPECT_TRUE(program.logged("layout-recovery completed generation=" + program.generation() +
                                   " scope=window:" + window + " reason=membership-and-placement-verified native-frame="))
            << window;
    EXPECT_TRUE(saved.frozen.empty());
    EXPECT_TRUE(saved.pendingWindows.empty());
    EXPECT_EQ(program.loggedCount("layout-recovery failed"), 0U);
    EXPECT_EQ(program.loggedCount("switch"), switches) << "no display is switched";
    EXPECT_FALSE(program.manager->recovery.applyingRecovery);
    ASSERT_TRUE(program.stored());
    EXPECT_TRUE(program.stored()->frozen.empty()) << "the pass persists";
}

TEST(LayoutRecoveryVerify, AWindowWhoseApplicationQuitOrWhoseIdWasRecycledIsDiscardedAndThePassEnds) {
    {
        SleptProgram program;
        // Process 501 owns both 11 and 12. Only one of them is discarded by a single call, which
        // is why 12 is still pending below and its Desktop is not released.
        ASSERT_TRUE(program.world.quit(501));
        program.verify();
        const auto& saved = program.checkpoint();
        EXPECT_FALSE(saved.pendingWindows.contains(11));
        EXPECT_TRUE(saved.pendingWindows.contains(12)) << "the pass ended at the first discard";
        EXPECT_FALSE(program.logged("checkpoint-released"));
    }
    {
        // Another process's window now carries id 21 on display A's canvas.
        SleptProgram program;
        // Window 21 was recorded on display B. The newcomer has the same window number but a
        // different process and bundle identifier, so matching on the number alone would wrongly
        // accept it as the recorded window.
        program.run([&](WindowManager& wm) {
            RunningApp other;
            other.pid = 777;
            other.bundleIdentifier = "com.example.other";
            wm.model.canvases.at(SpaceKey{recoveryA, 1})
                ->windows.push_back(ManagedWindow::create(other, AXElement{777, 9, 0}, 21, "", 500));
            return true;
        });
        // With display B's live canvas gone, the newcomer is the only window managed under id 21.
        // The recorded entry must then be dropped from the checkpoint and not handed to the other
        // process.
        program.run([](WindowManager& wm) {
            wm.model.canvases.erase(SpaceKey{recoveryB, 2});
            return true;
        });
        program.verify();
        const auto& saved = program.checkpoint();
        EXPECT_FALSE(saved.pendingWindows.contains(21));
        EXPECT_TRUE(RecoveryProgram::ids(saved.canvases.at(recoveryKeyB2)).empty());
    }
}

TEST(LayoutRecoveryVerify, AWindowOffItsDesktopIsSentBackTwiceThenBacksOff) {
    // The sends go out but the window server drops them.
    SleptProgram program;
    // Both routes for a move are blocked, the asynchronous and the synchronous one. If either
    // still worked, 12 would return to its Desktop and the retry limit would never be reached.
    program.fault("bridge.performAsync", {{"class", "SLSBridgedMoveWindowsToManagedSpaceOperation"}}, "drop");
    program.fault("bridge.performSync", {{"class", "SLSBridgedMoveWindowsToManagedSpaceOperation"}},
                  "refuse:silent");
    ASSERT_TRUE(program.world.moveWindowToManagedSpace(12, 4));
    // One second of world time passes between calls. Four calls leave three lines, so at least one
    // call adds none: the backoff is reported once and not repeated.
    for (int pass = 0; pass < 4; ++pass) {
        program.verify();
        program.world.advance(1.0);
    }
    const std::string head = "layout-recovery failed generation=" + program.generation() + " scope=window:12 reason=";
    // The prefix "move-" also matches "move-backoff", so the count of 3 is two sends plus the one
    // backoff line, which is then counted by itself.
    EXPECT_EQ(program.loggedCount(head + "move-"), 3U) << "two sends, then one backoff report";
    EXPECT_EQ(program.loggedCount(head + "move-backoff"), 1U);
    // The stored count stays at the two sends made; reporting the backoff does not raise it.
    EXPECT_EQ(program.manager->recovery.recoveryMoves.at(12), 2);
    EXPECT_TRUE(program.checkpoint().frozen.contains(recoveryKeyA1)) << "12 is still pending";
    EXPECT_TRUE(program.checkpoint().pendingWindows.contains(12));
}

TEST(LayoutRecoveryVerify, MinimisedWindowsWaitWithoutAReportAndAStaleFlagKeepsTheCanvasFrozen) {
    SleptProgram program;
    ASSERT_TRUE(program.world.setMinimized(11, true));
    // Both windows of display A's Desktop are minimised, so nothing there can be verified and it
    // stays frozen. Display B's Desktop is still released in the same call, which shows that
    // Desktops are settled independently.
    ASSERT_TRUE(program.world.setMinimized(12, true));
    program.verify();
    EXPECT_TRUE(program.checkpoint().frozen.contains(recoveryKeyA1));
    EXPECT_EQ(program.loggedCount("scope=window:11"), 0U);
    EXPECT_TRUE(program.logged(program.released(recoveryKeyB2)));

    SleptProgram stale;
    stale.run([](WindowManager& wm) {
        // Only the manager's own record says minimised; the simulated window is not. This
        // disagreement is logged, unlike a true minimise, and the Desktop is held until the flag
        // and the window agree.
        wm.model.canvases.at(SpaceKey{recoveryA, 1})->windows.front()->minimized = true;
        return true;
    });
    stale.verify();
    EXPECT_TRUE(stale.logged("scope=window:11 reason=visibility-flags-pending"));
    EXPECT_TRUE(stale.checkpoint().frozen.contains(recoveryKeyA1));
}

TEST(LayoutRecoveryVerify, ANewWindowOfAFrozenDesktopIsLeftToVerificationUnlessItCannotVerifyIt) {
    // As after a relaunch: the windows recorded on display A's Desktop 1 are managed nowhere yet.
    const auto unmanage = [](SleptProgram& program) {
        program.run([&](WindowManager&) {
            program.one->windows.clear();
            return true;
        });
    };
    // Runs ordinary adoption on display A's Desktop and returns the ids now in the strip, sorted
    // because the order of seating is not what these cases test.
    const auto reconcile = [](SleptProgram& program) {
        return program.run([&](WindowManager& wm) {
            wm.reconcile(program.one, *displayInfoForUUID(wm.context().displayModel(), recoveryA), nullptr, nullptr,
                         nullptr, std::nullopt);
            std::vector<WindowNumber> out;
            for (const auto& window : program.one->windows) out.push_back(window->windowID);
            std::sort(out.begin(), out.end());
            return out;
        });
    };
    {
        SleptProgram program;
        unmanage(program);
        EXPECT_TRUE(reconcile(program).empty()) << "adoption leaves both to recovery";
        program.verify();
        // By now verification has released the Desktop, so adoption is no longer held back. The
        // check is on the final strip, whichever of the two steps seated a window.
        EXPECT_EQ(reconcile(program), (std::vector<WindowNumber>{11, 12}));
        EXPECT_TRUE(program.logged(program.released(recoveryKeyA1)));
    }
    {
        // 11's reference is gone: verification can never read its identity.
        SleptProgram program;
        unmanage(program);
        program.run([](WindowManager& wm) {
            // The loop variable must be a reference, since the aim is to edit the checkpoint
            // itself. Window 12 keeps its reference and can still be verified normally.
            for (auto& window : wm.sessionLayout().checkpoint.canvases.at(recoveryKeyA1).windows)
                if (window.id == 11) window.reference.clear();
            return true;
        });
        EXPECT_TRUE(reconcile(program).empty()) << "held until verification has looked";
        program.verify();
        EXPECT_TRUE(program.logged("scope=window:11 reason=identity-or-AX-unknown"));
        // Adoption was refused before verification and is allowed after it. Once verification has
        // logged that it cannot identify 11, holding the window back any longer would leave it
        // unmanaged for good, although its Desktop remains frozen.
        EXPECT_EQ(reconcile(program), (std::vector<WindowNumber>{11, 12})) << "11 is adopted, not left unmanaged";
        EXPECT_TRUE(program.checkpoint().frozen.contains(recoveryKeyA1));
    }
}

TEST(LayoutRecoveryVerify, ARecordedDesktopOnAnotherDisplayOrARemovedOneWaits) {
    SleptProgram program;
    // Desktop 4 goes away: nothing recorded for it, and D1 keeps its uuid.
    program.run([](WindowManager& wm) {
        auto& saved = wm.sessionLayout().checkpoint;
        // Copied before the erase below, which would otherwise destroy the record being moved to
        // its new key.
        auto moved = saved.canvases.at(recoveryKeyB2);
        moved.desktop.display = recoveryA;
        saved.canvases.erase(recoveryKeyB2);
        saved.canvases.emplace("AAAA:D2", moved);
        // Frozen entries are held by key, so the renamed record needs its own. Without it the
        // final check that "AAAA:D2" is still frozen could not succeed.
        saved.freeze("AAAA:D2");
        return true;
    });
    program.verify();
    EXPECT_TRUE(program.checkpoint().frozen.contains("AAAA:D2"))
        << "a recorded Desktop that is now another display's is left alone";
    EXPECT_EQ(program.loggedCount("scope=window:21"), 0U);
}

// Window 12 recorded on display A's second Desktop, which is then removed.
struct RemovedDesktopProgram : RecoveryProgram {
    // Maps position to Desktop for display A. Positions count from 0, so at(1) is the second
    // Desktop. It reads the latest observation, so call observe() after a change to the world or
    // the answer is out of date.
    std::map<std::int64_t, LayoutRecovery::Desktop> desktopsOnA() {
        std::map<std::int64_t, LayoutRecovery::Desktop> desktops;
        for (const auto& desktop : manager->recovery.recoveryObservation->desktops)
            if (desktop.display == recoveryA) desktops[desktop.index] = desktop;
        return desktops;
    }
    // Records window 12 on the second Desktop, drops its live canvas, removes the Desktop and
    // observes the result. The freeze is not asked for here: the Desktop is expected to be frozen
    // once the removal has been seen. Returns the removed Desktop's description for later
    // comparison.
    LayoutRecovery::Desktop recordAndRemoveSecond() {
        // Held by value because desktopsOnA() returns a temporary map, and because the description
        // must outlast the Desktop itself.
        const LayoutRecovery::Desktop second = desktopsOnA().at(1);
        auto live = canvas(recoveryA, second.id);
        add(12, 2, recoveryA, second.id);
        record(live);
        run([&](WindowManager& wm) {
            wm.startup.started = true;
            wm.model.canvases.erase(SpaceKey{recoveryA, second.id});
            return true;
        });
        EXPECT_TRUE(world.removeDesktop(second.id));
        observe();
        EXPECT_TRUE(checkpoint().frozen.contains(second.key()));
        return second;
    }
    /// After a verification pass: window 12 was not sent to `space`, and its Desktop waits.
    void expectWindowWaits(const LayoutRecovery::Desktop& second, SpaceId space) {
        run([](WindowManager& wm) {
            wm.verifyLayoutRecovery();
            return true;
        });
        EXPECT_FALSE(logged("scope=window:12 reason=move-"));
        EXPECT_TRUE(checkpoint().frozen.contains(second.key()));
        EXPECT_FALSE(run([&](WindowManager& wm) { return wm.recoveryPlacesWindow(recoveryA, space, 12); }));
    }
};

// Desktops 1, 2 and 3 on one display; the recorded Desktop 2 is removed and
// Desktop 3, never recorded, takes its place.
TEST(LayoutRecoveryVerify, ARemovedDesktopIsNotMatchedToTheDesktopThatTookItsPlace) {
    RemovedDesktopProgram program;
    // addDesktop gives 0 when it fails; the test needs a real third Desktop to slide into the gap.
    ASSERT_NE(program.world.addDesktop(0), 0U);
    program.observe();
    ASSERT_EQ(program.desktopsOnA().size(), 3U);
    // Found at position 2 before the removal. When the Desktop at position 1 goes, this one moves
    // down to 1, the recorded position, and so looks like a match.
    const LayoutRecovery::Desktop third = program.desktopsOnA().at(2);
    const LayoutRecovery::Desktop second = program.recordAndRemoveSecond();
    const auto matched = program.run([](WindowManager& wm) {
        std::vector<LayoutRecovery::Desktop> saved;
        for (const auto& [key, canvas] : wm.sessionLayout().checkpoint.canvases) saved.push_back(canvas.desktop);
        return LayoutRecovery::matches(saved, wm.recovery.recoveryObservation->desktops);
    });
    // Shows that the trap is real: the matching function by itself does pair the removed Desktop
    // with the third. The last line then shows that verification does not act on that pairing.
    ASSERT_TRUE(matched.contains(second.key())) << "the bare rule pairs them by position";
    EXPECT_EQ(matched.at(second.key()).id, third.id);
    program.expectWindowWaits(second, third.id);
}

TEST(LayoutRecoveryVerify, AFloatingWindowRecordedOffTheDisplayComesBackCentred) {
    SleptProgram program;
    program.run([](WindowManager& wm) {
        auto& window = wm.sessionLayout().checkpoint.canvases.at(recoveryKeyA1).windows.at(1);
        window.floating = true;
        // The saved place lies far outside the 1600-wide display and the saved size is too large
        // for the allowed area. Width 1500 is cut to 1600 * 0.8 = 1280, height 1000 to 975 * 0.72
        // = 702, and the centre lands at x = 800.
        window.floatFrame = Rect(Point{5000, 5000}, Size{1500, 1000});
        return true;
    });
    // Taken before verification so that the deadline checked below can be measured against it:
    // echoes of the manager's own resize must stay suppressed until more than 0.3 past this time.
    const double before = program.run([](WindowManager& wm) { return wm.context().host().processInfo().uptime(); });
    program.verify();
    const auto* state = program.world.anyWindow(12);
    ASSERT_TRUE(state);
    const Rect frame = state->frame;
    // Inside the visible frame less 10 % a side across and 14 % down.
    EXPECT_NEAR(frame.width(), 1600 * 0.8, 1);
    EXPECT_NEAR(frame.height(), 975 * 0.72, 1);
    EXPECT_NEAR(frame.midX(), 800, 1) << recoveryRectText(frame);
    program.run([&](WindowManager& wm) {
        const auto& window = wm.model.canvases.at(SpaceKey{recoveryA, 1})->windows.at(1);
        EXPECT_TRUE(window->isFloating());
        EXPECT_GT(window->echoSuppressUntil, before + 0.3);
        return true;
    });
}

// A window that refuses the size it is given, at the place it is given, is
// placed: a fixed-size window, and an application whose windows take sizes on
// a grid less a few points (a tile, and a float written back at 500 x 400).
TEST(LayoutRecoveryVerify, AWindowThatKeepsItsOwnSizeIsPlacedAndItsDesktopReleased) {
    // Replaces the first occurrence of a piece of the scenario text. If the piece is missing, find
    // gives npos and replace throws std::out_of_range, so a scenario that has changed stops the
    // test and does not run unedited.
    const auto edited = [](std::string from, const std::string& what, const std::string& with) {
        from.replace(from.find(what), what.size(), with);
        return from;
    };
    struct Case {
        const char* what;
        std::string scenario;
        std::optional<Rect> floatFrame;
        Size kept;
    };
    const std::vector<Case> cases{
        {"fixed size", edited(recoveryScenario, R"("frame": [40, 60, 700, 600] })",
                              R"("frame": [40, 60, 700, 600], "min": [700, 600], "max": [700, 600] })"),
         std::nullopt, Size{700, 600}},
        {"size grid", edited(recoveryScenario, R"("name": "Editor",)",
                             R"("name": "Editor", "behaviour": { "sizeQuantum": [7, 14], "shortfall": 6 },)"),
         Rect{300, 200, 500, 400}, Size{491, 386}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SleptProgram program({}, c.scenario);
        // The fixed-size case watches the tiled window 11, the grid case the floating window 12,
        // so both kinds of placement are covered.
        const WindowNumber watched = c.floatFrame ? 12 : 11;
        if (c.floatFrame)
            program.run([&](WindowManager& wm) {
                auto& window = wm.sessionLayout().checkpoint.canvases.at(recoveryKeyA1).windows.at(1);
                window.floating = true;
                window.floatFrame = c.floatFrame;
                return true;
            });
        program.verify();
        const auto* state = program.world.anyWindow(watched);
        ASSERT_TRUE(state);
        EXPECT_EQ(state->frame.size, c.kept) << "the window kept a size of its own";
        // The size differs from the one asked for, yet no failure may be logged: insisting on an
        // exact size would keep such a Desktop frozen for ever.
        EXPECT_EQ(program.loggedCount("layout-recovery failed"), 0U);
        EXPECT_TRUE(program.logged(program.released(recoveryKeyA1)));
        EXPECT_TRUE(program.logged("layout-recovery completed generation=" + program.generation() + " scope=window:" +
                                   std::to_string(watched) + " reason=membership-and-placement-verified"));
        EXPECT_FALSE(program.checkpoint().frozen.contains(recoveryKeyA1));
        EXPECT_TRUE(program.checkpoint().pendingWindows.empty());
    }
}

// The checkpoint's strip selection follows edits alone: a window the user
// focused since (a new window, a click) keeps the strip's focus through a
// restore, as it keeps the keyboard's.
TEST(LayoutRecoveryVerify, TheRestoredStripKeepsTheWindowTheUserTypesInto) {
    SleptProgram program;
    program.run([&](WindowManager& wm) {
        EXPECT_EQ(program.one->focusedWindow()->windowID, 11U) << "recorded with 11 focused";
        auto& saved = program.checkpoint().canvases.at(recoveryKeyA1);
        saved.activeLane = "default";
        // The checkpoint selects 11 while the live strip and the last observed system focus both
        // point at 12. Applying the recorded selection blindly would move the focus back to 11.
        saved.laneSelected = {{"default", 11}};
        program.one->focusedIndex = 1;
        wm.focus.lastObservedSystemFocus = FocusWindowIdentity{12, 501};
        return true;
    });
    program.verify();
    EXPECT_TRUE(program.logged(program.released(recoveryKeyA1)));
    ASSERT_TRUE(program.one->focusedWindow());
    EXPECT_EQ(program.one->focusedWindow()->windowID, 12U);
}

// A window that comes back to its shown strip on a later pass while it holds
// the keyboard (raised while it was in no strip, so its focus report found
// none) becomes the strip's focus.
TEST(LayoutRecoveryVerify, AWindowSeatedLaterThatHoldsTheKeyboardTakesTheStripsFocus) {
    SleptProgram program;
    program.run([&](WindowManager&) {
        // With the strip emptied and 12 minimised, the first verification can seat only 11, which
        // therefore becomes the strip's focus.
        program.one->windows.clear();
        return true;
    });
    ASSERT_TRUE(program.world.setMinimized(12, true));
    program.verify();
    ASSERT_TRUE(program.one->focusedWindow());
    ASSERT_EQ(program.one->focusedWindow()->windowID, 11U) << "12 waits while minimised";

    ASSERT_TRUE(program.world.setMinimized(12, false));
    ASSERT_TRUE(program.world.activate(501));
    // 12 gets the keyboard while it is still in no strip. The second verification has to notice
    // this when it seats the window, or the strip would keep 11 focused while the user types into
    // 12.
    ASSERT_TRUE(program.world.setFocusedWindow(501, 12));
    program.verify();
    program.world.advance(1);
    EXPECT_TRUE(program.logged("scope=window:12 reason=membership-and-placement-verified"));
    ASSERT_TRUE(program.one->focusedWindow());
    EXPECT_EQ(program.one->focusedWindow()->windowID, 12U);
    EXPECT_EQ(program.world.keyWindow(), std::optional<WindowNumber>(12));
}

// A window the rules let go of while its Desktop waits for verification is
// not seated again by it: nothing manages it any more.
TEST(LayoutRecoveryVerify, AWindowTheRulesReleasedIsNotSeatedAgain) {
    SleptProgram program;
    program.run([](WindowManager& wm) {
        AppRule rule;
        rule.bundleID = "com.example.editor";
        rule.titleRegex = "^todo";
        rule.isIgnored = true;
        wm.rules->setRules({rule});
        // The new rule is applied at once, after the freeze and before verification, so 12 is
        // still recorded in the checkpoint when the manager lets it go. The log check below
        // confirms that the release did happen, without which the rest would prove nothing.
        wm.applyManagementPolicy();
        return true;
    });
    ASSERT_TRUE(program.logged("release unmanaged wid=12"));
    program.verify();
    std::vector<WindowNumber> managed;
    for (const auto& window : program.one->windows) managed.push_back(window->windowID);
    EXPECT_EQ(managed, std::vector<WindowNumber>{11});
    EXPECT_EQ(program.loggedCount("scope=window:12"), 0U);
    // A window that the rules let go of must not hold its Desktop back either: with 11 verified,
    // the Desktop is released.
    EXPECT_TRUE(program.logged(program.released(recoveryKeyA1)));
}

// A Desktop removed, then another made in its place: not the recorded one under
// a new uuid, so its window is not sent there; nor when the removal came before
// this process began (after a crash), so that it never saw the removed one.
TEST(LayoutRecoveryVerify, ADesktopMadeAfterARemovalIsNotTheRemovedOne) {
    for (const bool unseen : {false, true}) {
        SCOPED_TRACE(unseen ? "removed before this process saw it" : "removed while this process watched");
        RecoveryProgram program;
        program.observe();
        // Display A's Desktops by position, from the latest observation. It is called again after
        // the replacement is made, so it must read the observation afresh and not keep an earlier
        // one.
        const auto onA = [&] {
            std::map<std::int64_t, LayoutRecovery::Desktop> desktops;
            for (const auto& desktop : program.manager->recovery.recoveryObservation->desktops)
                if (desktop.display == recoveryA) desktops[desktop.index] = desktop;
            return desktops;
        };
        const LayoutRecovery::Desktop second = onA().at(1);
        auto canvas = program.canvas(recoveryA, second.id);
        program.add(12, 2, recoveryA, second.id);
        program.record(canvas);
        program.run([&](WindowManager& wm) {
            wm.startup.started = true;
            wm.model.canvases.erase(SpaceKey{recoveryA, second.id});
            return true;
        });
        ASSERT_TRUE(program.world.removeDesktop(second.id));
        program.observe();
        ASSERT_TRUE(program.checkpoint().frozen.contains(second.key()));
        // Forgets that this process ever saw the removed Desktop, as after a restart. It is done
        // after the removal is observed and before the new Desktop is made, so that no sighting is
        // left to tell the two apart.
        if (unseen)
            program.run([&](WindowManager& wm) { return wm.recovery.recoverySightings.erase(second.key()) == 1; });
        const SpaceId made = program.world.addDesktop(0);
        ASSERT_NE(made, 0U);
        program.observe();
        // The new Desktop must stand at position 1 like the recorded one; at another position the
        // test would not exercise the mistaken match it guards against.
        ASSERT_EQ(onA().at(1).id, made) << "the new Desktop stands where the removed one stood";
        program.run([](WindowManager& wm) {
            wm.verifyLayoutRecovery();
            return true;
        });
        EXPECT_FALSE(program.logged("scope=window:12 reason=move-"));
        EXPECT_TRUE(program.checkpoint().frozen.contains(second.key()));
        EXPECT_FALSE(program.run([&](WindowManager& wm) { return wm.recoveryPlacesWindow(recoveryA, made, 12); }));
    }
}


// Display A's Desktop 1 has no uuid: its record is kept under "AAAA:uuidless",
// the key every uuid-less Desktop of A would share. 12 is moved to Desktop 4
// while the session sleeps; a record of Desktop 1 brings it back, one of a
// uuid-less Desktop that stood at the same place under another id does not.
TEST(LayoutRecoveryVerify, AUuidlessRecordBringsWindowsBackOnlyToTheDesktopWithItsPlaceAndId) {
    std::string scenario = recoveryScenario;
    const std::string named = R"("id": 1, "uuid": "D1")";
    scenario.replace(scenario.find(named), named.size(), R"("id": 1, "uuid": "")");
    for (const bool sameID : {true, false}) {
        SCOPED_TRACE(sameID ? "recorded with Desktop 1's id" : "recorded under another id");
        SleptProgram program({}, scenario);
        const std::string key = "AAAA:uuidless";
        ASSERT_TRUE(program.checkpoint().frozen.contains(key));
        // Only the recorded id is changed, to 7, while the place stays the same. This separates
        // the two conditions: place alone must not be enough to bring a window back.
        if (!sameID)
            program.run([&](WindowManager& wm) {
                wm.sessionLayout().checkpoint.canvases.at(key).desktop.id = 7;
                return true;
            });
        ASSERT_TRUE(program.world.moveWindowToManagedSpace(12, 4));
        // Several calls with time between them, because sending 12 back and confirming that it
        // arrived need not happen in the same call.
        for (int pass = 0; pass < 3; ++pass) {
            program.verify();
            program.world.advance(1.0);
        }
        // With the matching id, 12 returns to space 1 and the record is released. With the other
        // id it stays on space 4 and the record stays frozen.
        EXPECT_EQ(program.world.window(12).window->spaces, std::vector<SpaceId>{sameID ? 1u : 4u});
        EXPECT_EQ(program.checkpoint().frozen.contains(key), !sameID);
    }
}

}  // namespace
}  // namespace kestrune
