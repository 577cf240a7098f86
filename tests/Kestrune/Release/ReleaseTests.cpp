/*
 * Checks how windows leave the manager's care and come back, from a changed rule or setting down
 * to the release itself. The rules tests start a whole program and step its simulated clock,
 * because a change is acted on only after a quiet delay and a refresh follows later still. The
 * release tests skip that path: they fill one canvas by hand, call the release directly and look
 * at focus, window position and log.
 */
#include "tests/Kestrune/Startup/StartupFixture.hpp"
#include "tests/Kestrune/WindowManager/WindowManagerFixture.hpp"

#include "KestruneRules/AppRules/AppRule.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

// The rule carries both a bundle and a title pattern, so a test can ignore one of the editor's
// windows and leave the other managed.
AppRule ignoring(std::string bundle, std::string title) {
    AppRule rule;
    rule.bundleID = std::move(bundle);
    rule.titleRegex = std::move(title);
    rule.isIgnored = true;
    return rule;
}

// A started manager: the editor's 11 "notes.md" and 12 "todo.md" and the
// palette's (an accessory application) 31 "Colours" on Desktop 1.
class StartedProgram : public StartupProgram {
public:
    // Runs the world until idle, so the windows present at start are already managed when a test
    // begins.
    explicit StartedProgram(const std::string& config = "") : StartupProgram(true, config) {
        startNow();
        world.runUntilIdle();
    }
    bool managed(WindowNumber wid) {
        return run([&](WindowManager& wm) {
            for (const auto& window : wm.allManagedWindows())
                if (window->windowID == wid) return true;
            return false;
        });
    }
    // Goes through the rule store, so the manager learns of the change as it would of a real one.
    void setRules(std::vector<AppRule> rules) {
        now([rules](WindowManager& wm) { wm.rules->setRules(rules); });
    }
    /// The refreshes the rules-change work asks for: they follow the focus.
    std::vector<double> rulesRefreshes(std::size_t first) const {
        // Pass the number of steps taken so far as the start, which leaves out the refreshes of
        // the launch.
        return stepTimes("refresh tilesNew=false syncsFocus=true", first);
    }
};

// The delay counts from the last change. Changes come at 0, 0.05, 0.10, 0.15 and 0.20 s; a delay
// counted from the first would end at 0.25, only 0.05 s after the last, and window 11 would be
// gone before the check at 0.249.
TEST(RulesChange, ABurstOfRuleChangesRunsTheWorkOnceAQuarterSecondAfterTheLast) {
    StartedProgram program;
    ASSERT_TRUE(program.managed(11));
    ASSERT_TRUE(program.managed(12));
    const std::size_t first = program.steps.size();
    // The title changes where only a fresh read sees it.
    program.world.window(11).window->title = "draft 2";
    for (int i = 0; i < 5; ++i) {
        program.setRules({ignoring("com.example.editor", "^draft")});
        program.world.advance(0.05);
    }
    // The loop also advances the clock after its final change, so that change happened 0.05 s
    // before now.
    const double last = program.world.now() - 0.05;
    program.world.advance(last + 0.249 - program.world.now());
    EXPECT_TRUE(program.managed(11));
    // Moves from 0.249 to 0.251 s after the last change, just across the quarter second.
    program.world.advance(0.002);
    EXPECT_FALSE(program.managed(11));
    EXPECT_TRUE(program.managed(12));
    // One line for five changes shows that the work ran once. The title in it is the new one, so
    // it was read afresh and not taken from what the manager knew.
    EXPECT_EQ(program.loggedCount("release unmanaged wid=11 parked=false 'draft 2' bundle=com.example.editor"), 1u);
    // Its title is followed from now on, and the verdict stored.
    const auto record = program.run([](WindowManager& wm) { return wm.model.contentPolicyTitles.at(11); });
    EXPECT_EQ(record.title, "draft 2");
    EXPECT_EQ(record.ignored, true);

    program.world.advance(1.0);
    const auto refreshes = program.rulesRefreshes(first);
    // The first refresh is the work's own (the moves of the new layout ask for more).
    ASSERT_FALSE(refreshes.empty());
    // The work runs 0.25 s after the last change and its refresh 0.15 s after that, 0.40 s in all.
    EXPECT_NEAR(refreshes[0], last + 0.25 + 0.15, 1e-6);
    // The refresh does not take the ignored window back.
    EXPECT_FALSE(program.managed(11));
    // Still one line after the refresh, so the window was not adopted and released a second time
    // in between.
    EXPECT_EQ(program.loggedCount("release unmanaged"), 1u);
}

TEST(RulesChange, AWindowLetInWhileItHoldsTheKeyboardBecomesTheStripsFocus) {
    StartedProgram program;
    program.setRules({ignoring("com.example.editor", "^todo")});
    program.world.advance(1.0);
    ASSERT_FALSE(program.managed(12));
    // The user works in the ignored window.
    program.onLane([&] {
        program.world.setFocusedWindow(editorPid, 12);
        return program.world.activate(editorPid);
    });
    program.world.advance(1.0);
    // Makes sure that the ignored window really has the keyboard; without that, the focus check at
    // the end would prove nothing.
    ASSERT_EQ(program.onLane([&] { return program.world.keyWindow(); }), std::optional<WindowNumber>(12));

    // With no rules left nothing ignores 12, and the same delayed work lets it in again.
    program.setRules({});
    program.world.advance(1.0);
    ASSERT_TRUE(program.managed(12));
    // Looks through the canvases on show for one focused on 12. Being managed is not enough, as
    // the strip could have kept its focus on another window.
    const auto focused = program.run([](WindowManager& wm) -> std::optional<WindowNumber> {
        for (const auto& [canvas, display] : wm.currentCanvases())
            if (const auto window = canvas->focusedWindow(); window && window->windowID == 12) return 12;
        return std::nullopt;
    });
    EXPECT_EQ(focused, std::optional<WindowNumber>(12));
}

TEST(RulesChange, NothingIsScheduledBeforeStart) {
    StartupProgram program;
    program.run([](WindowManager& wm) {
        // This program was never started, so the call must leave no work pending that would run
        // later.
        wm.rulesDidChange();
        return true;
    });
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.refreshing.rulesChangeWork.has_value(); }));
}

TEST(RulesChange, AccessoryWindowsGoWhenTheSettingTurnsExplicitlyFalseAndComeBackWhenItTurnsOn) {
    StartedProgram program;
    ASSERT_TRUE(program.managed(31));
    const auto set = [&](const char* key, JSONValue value) {
        program.now([key, value](WindowManager& wm) { wm.context().configStore().set(key, value); });
    };
    // Another setting schedules nothing.
    set("scrolling.wrap-at-ends", JSONValue(false));
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.refreshing.rulesChangeWork.has_value(); }));

    set("layout.manage-accessory-windows", JSONValue(false));
    // Longer than the quarter-second delay but shorter than the 0.40 s to the refresh, so the
    // release is seen before any refresh of that work.
    program.world.advance(0.3);
    EXPECT_FALSE(program.managed(31));
    EXPECT_TRUE(program.managed(11));
    EXPECT_TRUE(program.logged("release unmanaged wid=31 parked=false 'Colours' bundle=com.example.palette"));
    // Runs past the refresh as well, which must not adopt the accessory window again.
    program.world.advance(1.0);
    EXPECT_FALSE(program.managed(31));

    set("layout.manage-accessory-windows", JSONValue(true));
    program.world.advance(1.0);
    EXPECT_TRUE(program.managed(31));
}

// Releasing straight from a canvas of the editor's windows on display A.
class CanvasProgram : public ManagerProgram {
public:
    /// Windows 11, 12 and 13 on display A's canvas, focus on `focused`.
    void fill(std::int64_t focused) {
        // Elements are numbered 1, 2 and 3 for windows 11, 12 and 13, which sit at places 0, 1 and
        // 2. The titles are set because the release log prints them.
        for (WindowNumber wid : {11u, 12u, 13u}) place(wid, wid - 10, displayA)->lastKnownTitle = "w" + std::to_string(wid);
        run([&](WindowManager& wm) {
            canvas(wm).focusedIndex = focused;
            return true;
        });
    }
    Canvas& canvas(WindowManager& wm) {
        return *wm.currentCanvas(*displayInfoForUUID(context->displayModel(), displayA))->first;
    }
    // Gives back both place and window, since the place alone says little: place 1 holds 12 before
    // a release of 11 or 12 and 13 after it.
    std::pair<std::int64_t, std::optional<WindowNumber>> release(std::set<WindowNumber> ids) {
        return run([&](WindowManager& wm) {
            wm.releaseManagedWindows(ids, "unmanaged");
            const auto window = canvas(wm).focusedWindow();
            return std::pair(canvas(wm).focusedIndex,
                             window ? std::optional(window->windowID) : std::optional<WindowNumber>());
        });
    }
};

TEST(Release, FocusStaysOnItsWindowOrTakesTheNearestPlace) {
    // Each case starts from 11, 12, 13 at places 0 to 2. Releasing 13 from focus 2 leaves no place
    // 2, so focus falls back to 1, on 12. Releasing 11 from focus 2 shifts the row, so the place
    // drops to 1 to stay on 13. With every window gone the place is 0 and no window is focused.
    struct Case {
        const char* name;
        std::int64_t focused;
        std::set<WindowNumber> released;
        std::int64_t index;
        std::optional<WindowNumber> window;
    } cases[] = {
        {"the focused last window", 2, {13}, 1, 12},
        {"the focused middle window", 1, {12}, 1, 13},
        {"one before the focused window", 2, {11}, 1, 13},
        {"one after the focused window", 0, {12}, 0, 11},
        {"every window", 1, {11, 12, 13}, 0, std::nullopt},
        {"a window no canvas holds", 1, {99}, 1, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new program for each case, as a release empties places that the next case needs.
        CanvasProgram program;
        program.fill(c.focused);
        EXPECT_EQ(program.release(c.released), std::pair(c.index, c.window));
    }
}

TEST(Release, AParkedWindowIsCentredOnItsDisplayUnlessFullScreenHoldsIt) {
    for (bool suspended : {false, true}) {
        SCOPED_TRACE(suspended ? "suspended" : "parked");
        CanvasProgram program;
        program.fill(0);
        if (suspended) {
            // Noted before the window goes full screen, so that the display can be switched back
            // to the Desktop it showed.
            const SpaceId shown = program.onLane([&] { return program.world.state().displays[0].current; });
            program.onLane([&] {
                program.world.setFullScreen(11, true);
                return program.world.switchDesktop(shown);
            });
        }
        program.run([&](WindowManager& wm) {
            auto& window = *program.canvas(wm).windows.front();
            window.parked = true;
            window.nativeFullscreenSuspended = suspended;
            // The line break must come out as a space in the log, which keeps each entry on one
            // line.
            window.lastKnownTitle = "notes\nmd";
            return true;
        });
        program.release({11});
        const Rect frame = program.world.window(11).window->frame;
        const Rect visible = program.run(
            [](WindowManager& wm) { return displayInfoForUUID(wm.context().displayModel(), displayA)->nativeVisibleFrame; });
        // The centre must match on both axes when the window was only parked, and must not when
        // full screen holds it.
        EXPECT_EQ(frame.midX() == visible.midX() && frame.midY() == visible.midY(), !suspended);
        EXPECT_EQ(program.logged("float-center wid=11 'notes md' \u2192 700\u00d7600 @"), !suspended);
        EXPECT_TRUE(program.logged("release unmanaged wid=11 parked=true 'notes md' bundle=com.example.editor"));
    }
}

TEST(Release, AWindowOfAnApplicationWithoutABundleIsLoggedWithAQuestionMark) {
    CanvasProgram program;
    program.run([&](WindowManager& wm) {
        // A copy of the application, so dropping the bundle identifier here leaves the workspace's
        // own entry as it was.
        auto app = *wm.context().host().workspace().application(501);
        app.bundleIdentifier.reset();
        auto window = ManagedWindow::create(app, AXElement{501, 1, 0}, 11, "w11", 700);
        window->lastKnownTitle = "w11";
        program.canvas(wm).windows.push_back(window);
        return true;
    });
    program.release({11});
    EXPECT_TRUE(program.logged("release unmanaged wid=11 parked=false 'w11' bundle=?"));
}

}  // namespace
}  // namespace kestrune
