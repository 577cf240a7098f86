/*
 * Checks when and how the limelight dims what is not in focus, in a simulated world with two
 * displays. One fixture starts a program, gives the controller its hooks for candidates and
 * reports, and focuses window 4. Tests then change the configuration, ask for a refresh, and look
 * at window brightness, dimming panels or the journal. Controller calls go through the main lane
 * without moving the clock, so a test must advance time itself to reach a timer. A second fixture
 * adds callbacks for the gestures and keys that the event tap relays.
 */
#include "tests/Kestrune/Overlays/LimelightFixture.hpp"

#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/Diagnostics/MainThreadOperationLabels.hpp"
#include "Kestrune/Shell/DockSwipeGesture.hpp"
#include "KestruneRules/JSON/JSONValue.hpp"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// The limelight's refresh on two displays: display A (Desktops 1 and 2) holds
// the editor's windows 4 and 7, display B (Desktop 3) the viewer's 21 and 22.
// The candidates are those four on the displays' current Desktops.

namespace kestrune {
namespace {

// The displays stand side by side and meet at x = 1600, so a frame across that line lies on both.
// Desktop 2 has no windows, and switching to it leaves display A with a context but no candidates.
// Windows 4 and 7 overlap, as do 21 and 22.
constexpr const char* twoDisplays = R"({ "format": 1,
  "displays": [
    { "id": 1, "uuid": "AAAAAAAA-1111", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1, 2], "current": 1 },
    { "id": 2, "uuid": "BBBBBBBB-2222", "frame": [1600, 0, 1600, 1000], "menuBar": 25, "desktops": [3], "current": 3 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 4, "element": 1, "title": "a", "frame": [100, 100, 400, 300], "spaces": [1] },
        { "id": 7, "element": 2, "title": "b", "frame": [300, 150, 400, 300], "spaces": [1] } ] },
    { "pid": 502, "bundle": "com.example.viewer", "name": "Viewer",
      "windows": [
        { "id": 21, "element": 1, "title": "g", "frame": [1700, 100, 400, 300], "spaces": [3] },
        { "id": 22, "element": 2, "title": "h", "frame": [1900, 150, 400, 300], "spaces": [3] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"], "inputMonitoring": ["org.kestrune.Kestrune"] } })";

using Hint = LimelightController::FocusHint;

struct LimelightProgram {
    explicit LimelightProgram(std::string_view scenario = twoDisplays,
                              const std::map<std::string, std::string>& environment = {})
        : mac(scenario), program(mac.start(environment)), limelight(*program.limelight) {
        // The hooks are set on the main lane, where the controller also calls them. Their lambdas
        // hold this, so the fixture has to stay in place while the program runs.
        program.onLane([&] {
            limelight.focusCandidates = [this] { return candidates(); };
            limelight.onAppearanceChanged = [this] { ++appearances; };
            limelight.canRefreshAfterAnchorLoss = [] { return true; };
            return true;
        });
        // Unless a test moves the focus, window 4 is the lit one, and 7, 21 and 22 are what a dim
        // should reach.
        focus(501, 4);
    }
    // The declaration order matters: program is started from mac, and limelight refers into
    // program, so each must be initialised after the one before it.
    LimelightWorld mac;
    LimelightWorld::Instance& program;
    LimelightController& limelight;
    std::size_t appearances = 0;
    // Counts how often the controller asks for candidates, so a test can show that a call did not
    // ask at all.
    std::size_t candidateQueries = 0;
    /// The windows on each display's current Desktop; a display left out has no context.
    std::set<std::string> withoutContext;

    /// Runs `fn` on the instance's main lane without letting the clock move
    /// (onLane would run the World idle, timers included).
    template <class F>
    auto run(LimelightWorld::Instance& instance, F fn) {
        // The optional shows whether fn has run. The queued lambda refers to locals of this call,
        // so the call waits for the result before it returns, and it throws if the lane stays
        // silent for 5 s.
        std::optional<decltype(fn())> result;
        instance.host->mainQueue().async([&] { result = fn(); });
        mac.world.advanceUntil([&] { return result.has_value(); }, 5);
        if (!result) throw std::runtime_error("the main lane did not run");
        return std::move(*result);
    }
    template <class F>
    auto lane(F fn) {
        return run(program, std::move(fn));
    }
    LimelightController::Candidates candidates() {
        ++candidateQueries;
        LimelightController::Candidates answer;
        const std::map<WindowNumber, std::pair<Pid, std::string>> owners{
            {4, {501, displayA}}, {7, {501, displayA}}, {21, {502, displayB}}, {22, {502, displayB}}};
        for (const auto& display : mac.world.state().displays) {
            // Skipping the display drops its context as well as its windows. That differs from an
            // empty Desktop, which still has a context and so still gets a panel.
            if (withoutContext.contains(display.uuid)) continue;
            const LimelightFocus::Context context{display.uuid, display.current};
            answer.first.insert(context);
            for (const auto& [window, owner] : owners) {
                // A window counts when it belongs to this display and is on the Desktop now shown
                // there. With display A on Desktop 2, neither 4 nor 7 passes.
                const auto spaces = mac.world.spacesOfWindow(mac.world.window(window));
                if (owner.second == display.uuid &&
                    std::find(spaces.begin(), spaces.end(), display.current) != spaces.end())
                    answer.second.push_back({window, owner.first, context});
            }
        }
        return answer;
    }
    // Passing no window leaves the application active with nothing focused, the state that the
    // tests on lost focus start from.
    void focus(Pid pid, std::optional<WindowNumber> window) {
        mac.world.activate(pid);
        mac.world.setFocusedWindow(pid, window);
    }
    void set(const std::string& key, JSONValue value) {
        lane([&] {
            program.context->configStore().set(key, value);
            return true;
        });
    }
    /// The intensity as the record holds it, past the registry's range.
    void setIntensityInRecord(std::optional<double> intensity) {
        lane([&] {
            auto& config = program.context->configStore().config;
            // The limelight section is optional in the record, so it is created before its field
            // can be set.
            if (!config.limelight) config.limelight.emplace();
            config.limelight->intensity = intensity;
            return true;
        });
    }
    // An empty hint lets the controller find the focus itself, while no hint at all tells it that
    // nothing is focused, even if the world has a focused window.
    void refresh(std::optional<Hint> hint = Hint{}, bool clearIfUnfocused = false) {
        lane([&] {
            limelight.refresh(hint, clearIfUnfocused);
            return true;
        });
    }
    template <class F>
    auto now(F fn) {
        return lane([&] { return fn(limelight); });
    }
    std::optional<WindowNumber> panel(const std::string& display) {
        return now([&](LimelightController& l) { return l.dimPanelWindowNumber(display); });
    }
    /// The windows on screen, front to back.
    std::vector<WindowNumber> order() {
        std::vector<WindowNumber> out;
        for (const auto& ref : mac.world.windowsFrontToBack())
            if (ref.window && mac.world.isOnScreen(ref)) out.push_back(ref.window->id);
        return out;
    }
    std::ptrdiff_t place(WindowNumber window) {
        const auto shown = order();
        // 0 is the frontmost place. A window that is not on screen gets the length of the list,
        // one past the last real place.
        return std::find(shown.begin(), shown.end(), window) - shown.begin();
    }
    std::vector<WindowNumber> dark() {
        std::vector<WindowNumber> out;
        // A restored window may keep an entry with level 0, so entries are judged by level and not
        // by their presence.
        for (const auto& [window, level] : mac.world.state().brightness)
            if (level != 0) out.push_back(window);
        return out;
    }
    AXElement element(Pid pid, WindowNumber window) {
        // The result is dereferenced without a check, so the window must exist and belong to pid.
        return *lane([&] { return program.context->axClient().windowElement(pid, window); });
    }
};

TEST(LimelightController, IntensityGatesTheDimAndCapsAtOne) {
    // The dim level is the intensity times 0.92, capped at an intensity of 1. A negative intensity
    // keeps its sign in the level, -0.3 giving -0.276, but dims nothing.
    struct Case {
        const char* what;
        std::optional<double> intensity;
        double dimLevel;
    };
    const Case cases[] = {
        {"unset", std::nullopt, 0},
        {"zero", 0.0, 0},
        {"negative", -0.3, -0.3 * 0.92},
    };
    for (const Case& c : cases) {
        LimelightProgram p;
        // Each case first dims at 0.5, so that the refresh after the change has something to undo;
        // without it, an empty dark() would prove nothing.
        p.set("limelight.intensity", JSONValue(0.5));
        p.refresh();
        ASSERT_EQ(p.dark(), (std::vector<WindowNumber>{7, 21, 22})) << c.what;
        p.setIntensityInRecord(c.intensity);
        p.refresh();
        EXPECT_TRUE(p.dark().empty()) << c.what << ": the windows dimmed earlier are back at 0";
        EXPECT_FALSE(p.panel(displayA) || p.panel(displayB)) << c.what;
        EXPECT_DOUBLE_EQ(p.now([](LimelightController& l) { return l.configuredDimLevel(); }), c.dimLevel) << c.what;
    }

    LimelightProgram p;
    // Written into the record because the value is past the registry's range. The cap makes 2
    // count as 1, which gives 0.92 for window brightness and for the panel's alpha alike.
    p.setIntensityInRecord(2);
    p.refresh();
    EXPECT_FLOAT_EQ(p.mac.brightness(7), -0.92f) << "2 dims like 1";
    EXPECT_DOUBLE_EQ(p.now([](LimelightController& l) { return l.configuredDimLevel(); }), 0.92);
    p.set("limelight.method", JSONValue("backdrop"));
    p.refresh();
    EXPECT_TRUE(p.dark().empty());
    EXPECT_DOUBLE_EQ(p.now([](LimelightController& l) { return l.panelAppliedAlpha.at(displayA); }), 0.92);
}

TEST(LimelightController, WindowsMethodDimsTheCandidatesButTheLitAndNeverAnExcludedDisplay) {
    LimelightProgram p;
    p.set("limelight.intensity", JSONValue(0.5));
    p.refresh();
    EXPECT_EQ(p.dark(), (std::vector<WindowNumber>{7, 21, 22}));
    // An intensity of 0.5 times 0.92 is 0.46, written as a negative brightness.
    EXPECT_FLOAT_EQ(p.mac.brightness(7), -0.46f);
    EXPECT_FALSE(p.panel(displayA)) << "no panel with the windows method";

    p.set(std::string("displays.") + displayB + ".limelight-enabled", JSONValue(false));
    p.refresh();
    EXPECT_EQ(p.dark(), (std::vector<WindowNumber>{7})) << "B stays out although A holds the focus";

    // Window 7 belongs to the same application as the focused 4, so it turns lit too. With display
    // B excluded, nothing is left to dim.
    p.set("limelight.highlight", JSONValue("app"));
    p.refresh();
    EXPECT_TRUE(p.dark().empty()) << "the whole focused application stays lit";

    // The backdrop: no brightness; A's panel directly behind the focus.
    p.set("limelight.method", JSONValue("backdrop"));
    p.refresh();
    EXPECT_TRUE(p.dark().empty());
    const auto sheet = p.panel(displayA);
    ASSERT_TRUE(sheet);
    // Directly behind the focused window, the panel covers 7 and leaves 4 uncovered.
    EXPECT_EQ(p.place(*sheet), p.place(4) + 1);
    EXPECT_FALSE(p.panel(displayB)) << "excluded";
    p.set(std::string("displays.") + displayB + ".limelight-enabled", JSONValue(true));
    p.refresh();
    const auto other = p.panel(displayB);
    ASSERT_TRUE(other);
    EXPECT_LT(p.place(*other), std::min(p.place(21), p.place(22))) << "no spotlight: in front of all";
    EXPECT_EQ(p.place(*sheet), p.place(4) + 1);
}

TEST(LimelightController, ARefusedWriteDimsWithPanelsInTheSameRefreshAndForGood) {
    LimelightProgram p;
    p.set("limelight.intensity", JSONValue(0.5));
    p.mac.addFault(axFault("ws.setWindowListBrightness", {{"window", "7"}}, "error:1001"));
    p.refresh();
    // The refusal of window 7 alone is enough to give up the windows method for both displays.
    EXPECT_TRUE(p.now([](LimelightController& l) { return l.brightnessFailed; }));
    const auto sheet = p.panel(displayA);
    ASSERT_TRUE(sheet) << "the same refresh dims with panels";
    EXPECT_EQ(p.place(*sheet), p.place(4) + 1);
    EXPECT_TRUE(p.panel(displayB));
    const std::size_t mark = p.mac.world.journal().entries(p.program.pid()).size();
    // A new focus gives the controller a reason to dim again, so a second try at the windows
    // method would show up in the journal.
    p.focus(501, 7);
    p.refresh();
    std::size_t dims = 0;
    // Calls with -0.46 alone are counted, since writing 0 to undo an earlier dim would be no new
    // try.
    for (const auto& [method, text] : p.mac.journal(p.program.pid(), mark))
        dims += method == "ws.setWindowListBrightness" && text.find("-0.46") != std::string::npos;
    EXPECT_EQ(dims, 0u) << "the windows method is never tried again";
    // The panel keeps its window number and has moved from behind 4 to behind 7.
    EXPECT_EQ(p.place(*sheet), p.place(7) + 1);
}

TEST(LimelightController, TheFocusCountsForTheDisplayItLiesOn) {
    // The first frame shows just 5 of its 20 points of height on display A, 100 × 5 = 500 square
    // points. The second puts 100 × 300 on each display, and A wins the tie. The third has 300 ×
    // 300 on A and 100 × 300 on B, yet goes to B because candidate 21 is listed there.
    struct Case {
        const char* what;
        WindowNumber window;
        Rect frame;
        std::optional<std::string> spotlightOn;
    };
    const Case cases[] = {
        {"under 1000 square points on its display", 4, Rect{0, 995, 100, 20}, std::nullopt},
        {"equally on two, named by no candidate", 99, Rect{1500, 100, 200, 300}, displayA},
        {"a candidate's own display wins over a larger overlap", 21, Rect{1300, 100, 400, 300}, displayB},
    };
    for (const Case& c : cases) {
        LimelightProgram p;
        p.set("limelight.intensity", JSONValue(0.5));
        // With this scope a display can keep its last focused window lit while the focus is
        // elsewhere. The refresh that follows anchors window 4 on display A.
        p.set("limelight.focus-scope", JSONValue("per-monitor"));
        p.refresh();
        ASSERT_EQ(p.now([](LimelightController& l) { return l.focusHistory.anchors.size(); }), 1u);
        // The hint decides here: it names the window and the frame, while the element is that of
        // window 4 in each case.
        p.refresh(Hint{c.window, p.element(501, 4), c.frame});
        const auto selection = p.now([](LimelightController& l) { return l.effectiveSelection(); });
        std::map<std::string, WindowNumber> expected;
        if (c.spotlightOn) expected[*c.spotlightOn] = c.window;
        // When the focus counts for B, display A still has its anchor, so two spotlights are
        // expected.
        if (c.spotlightOn && *c.spotlightOn != displayA) expected[displayA] = 4;  // A's anchor
        EXPECT_EQ(selection.spotlights, expected) << c.what;
        if (!c.spotlightOn) {
            EXPECT_TRUE(p.now([](LimelightController& l) { return l.focusHistory.anchors.empty(); }))
                << c.what << ": it leaves the history";
        }
    }
}

TEST(LimelightController, FocusLostClearsAfterTheCheckOnlyWhenStillNothingIsFocused) {
    for (const bool stillNone : {true, false}) {
        LimelightProgram p;
        p.set("limelight.intensity", JSONValue(0.5));
        p.refresh();
        p.focus(501, std::nullopt);
        // Taken after the focus is gone, so the difference further down comes from the one refresh
        // that finds nothing focused.
        const std::size_t reported = p.appearances;
        p.refresh();
        EXPECT_FALSE(p.dark().empty()) << "the dim stays meanwhile";
        EXPECT_EQ(p.appearances, reported + 1) << "the refresh that waits for the check still reports";
        // The new focus arrives before the check is due, and the check then finds it and keeps the
        // dim.
        if (!stillNone) p.focus(501, 7);
        // The check comes 0.4 s after the refresh: 0.39 s is just before it and 0.02 s more is
        // just after it.
        p.mac.world.advance(0.39);
        EXPECT_FALSE(p.dark().empty());
        p.mac.world.advance(0.02);
        EXPECT_EQ(p.dark().empty(), stillNone);
    }
    LimelightProgram p;
    p.set("limelight.intensity", JSONValue(0.5));
    p.refresh();
    // Window 4 still has the focus in the world; the missing hint alone makes the refresh treat
    // nothing as focused.
    p.refresh(std::nullopt, true);
    EXPECT_TRUE(p.dark().empty()) << "clearIfUnfocused clears at once";
}

TEST(LimelightController, DeferredRefreshesRunOnceAfterTheLastRequest) {
    LimelightProgram p;
    p.set("limelight.intensity", JSONValue(0.5));
    for (const bool transition : {false, true}) {
        // A running transition stretches the wait from 0.4 s to 2.5 s.
        const double delay = transition ? 2.5 : 0.4;
        const std::size_t before = p.appearances;
        p.now([&](LimelightController& l) {
            l.transitionInFlight = transition;
            l.suppressedUntilQuiet = true;
            l.scheduleRefresh();
            l.refresh(Hint{}, false);  // deferred: nothing changes on screen, and it reports
            return true;
        });
        EXPECT_EQ(p.appearances, before + 1) << delay;
        p.mac.world.advance(0.1);
        p.now([](LimelightController& l) {
            l.scheduleRefresh();
            return true;
        });
        // The request made at 0.1 s starts the wait anew. Without a transition the refresh is
        // therefore due at 0.5 s, not at 0.4 s, and the two steps stop at 0.49 s and 0.51 s.
        p.mac.world.advance(delay - 0.01);
        EXPECT_EQ(p.appearances, before + 1) << delay;
        p.mac.world.advance(0.02);
        EXPECT_EQ(p.appearances, before + 2) << delay;
        // The long wait would bring out a second refresh if the first request had kept its own
        // timer.
        p.mac.world.advance(3);
        EXPECT_EQ(p.appearances, before + 2) << delay;
    }

    // A quiet wait ends once a focused window exists; Mission Control's close refreshes.
    p.now([](LimelightController& l) {
        l.suppressedUntilQuiet = true;
        l.resumeAfterQuiet();
        return l.suppressedUntilQuiet;
    });
    EXPECT_FALSE(p.now([](LimelightController& l) { return l.suppressedUntilQuiet; }));
    // Opening clears at once, and closing brings the dim back without a refresh call from the
    // test.
    p.now([](LimelightController& l) {
        l.setMissionControlOpen(true);
        return true;
    });
    EXPECT_TRUE(p.dark().empty()) << "open Mission Control clears";
    p.now([](LimelightController& l) {
        l.setMissionControlOpen(false);
        return true;
    });
    EXPECT_FALSE(p.dark().empty());
}

TEST(LimelightController, TheRememberedIntensityIsWrittenOnlyIfStillOn) {
    // Reads the value from the defaults as an optional, so that nothing stored yet can be told
    // from a stored number.
    const auto remembered = [](LimelightProgram& p) {
        return p.lane([&] {
            return p.program.host->defaults().userDefaults().standard()->object(
                LimelightController::rememberedIntensityKey);
        });
    };
    for (const bool turnedOff : {false, true}) {
        LimelightProgram p;
        p.set("limelight.intensity", JSONValue(0.4));
        p.now([](LimelightController& l) {
            l.applyConfiguration(true);
            return true;
        });
        // The write is due between 0.2 s and 0.31 s after the configuration is applied. Turning
        // the limelight off at 0.2 s thus falls inside the wait.
        p.mac.world.advance(0.2);
        if (turnedOff) p.set("limelight.intensity", JSONValue(0.0));
        EXPECT_FALSE(remembered(p));
        p.mac.world.advance(0.11);
        const auto stored = remembered(p);
        // The intensity is looked at again when the write is due, so a limelight switched off
        // meanwhile does not have 0.4 remembered for it.
        EXPECT_EQ(stored.has_value(), !turnedOff);
        if (stored) {
            EXPECT_EQ(*stored, PlistValue(0.4));
        }
    }
}

TEST(LimelightController, ForgottenAndRekeyedWindowsLeaveNoStaleAnchorOrSpotlight) {
    LimelightProgram p;
    p.set("limelight.intensity", JSONValue(0.5));
    p.set("limelight.focus-scope", JSONValue("per-monitor"));
    p.set("limelight.method", JSONValue("backdrop"));
    p.refresh();
    // Nothing focused now, so the anchor refresh cannot anchor 4 again.
    p.focus(501, std::nullopt);
    const std::size_t refreshes = p.appearances;
    // Forgetting the window twice before the lane is free again must still lead to a single anchor
    // refresh, which the count below checks.
    p.now([](LimelightController& l) {
        l.forgetWindow(4);
        l.forgetWindow(4);
        return true;
    });
    auto state = p.now([](LimelightController& l) { return std::pair{l.focusHistory, l.effectiveSelection()}; });
    EXPECT_TRUE(state.first.anchors.empty());
    EXPECT_FALSE(state.second.spotlights.contains(displayA));
    EXPECT_FALSE(state.second.highlighted.contains(4));
    // The record of which window the panel was placed behind has to go too, or a later pass could
    // take the forgotten number for the current one.
    EXPECT_FALSE(p.now([](LimelightController& l) { return l.lastSandwichedWindowID.contains(displayA); }));
    p.mac.world.advance(0.01);
    EXPECT_EQ(p.appearances, refreshes + 1) << "one anchor refresh";

    // Suspended: the anchor loss queues nothing.
    p.focus(501, 4);
    p.refresh();
    // suspended is true just while the window is forgotten. A refresh queued then would still run
    // in the 0.01 s that follow, so the count would show it.
    p.now([](LimelightController& l) {
        l.suspended = true;
        l.forgetWindow(4);
        l.suspended = false;
        return true;
    });
    const std::size_t quiet = p.appearances;
    p.mac.world.advance(0.01);
    EXPECT_EQ(p.appearances, quiet);

    p.refresh();
    // Window 4 is known by the number 40 from here on. The spotlight, the highlighted set and the
    // anchor must change together, or one of them would still point to 4.
    p.now([](LimelightController& l) {
        l.rekeyWindow(4, 40);
        return true;
    });
    state = p.now([](LimelightController& l) { return std::pair{l.focusHistory, l.effectiveSelection()}; });
    EXPECT_EQ(state.second.spotlights.at(displayA), 40u);
    EXPECT_TRUE(state.second.highlighted.contains(40));
    EXPECT_EQ(state.first.anchors.begin()->second.id, 40u);

    // Without anchors nothing is asked.
    LimelightProgram fresh;
    fresh.set("limelight.intensity", JSONValue(0.5));
    const std::size_t asked = fresh.candidateQueries;
    // This program has had no refresh from the test and so holds no anchors; pruning an empty
    // history must not ask for candidates.
    fresh.now([](LimelightController& l) {
        l.pruneAnchors();
        return true;
    });
    EXPECT_EQ(fresh.candidateQueries, asked);
}

TEST(LimelightController, ARefreshHoldsItsWatchdogLabelAndLeavesNoneBehindOnAnyWayOut) {
    LimelightProgram p;
    std::vector<std::string> inside;
    const auto labels = [&] { return p.lane([&] { return p.program.context->operationLabels().snapshot(); }); };
    p.lane([&] {
        p.program.context->benchSwitches().set(BenchSwitch::benchlog, true);
        // The candidates are asked for in the middle of a refresh, which makes this hook a place
        // to see the label while it is held.
        p.limelight.focusCandidates = [&] {
            inside = p.program.context->operationLabels().snapshot();
            return p.candidates();
        };
        return true;
    });
    p.set("limelight.intensity", JSONValue(0.5));
    p.refresh();
    EXPECT_EQ(inside, std::vector<std::string>{"limelight refresh"});

    struct Way {
        const char* what;
        std::function<void()> before;
        // Used by the ways that name no hint of their own; the one for nothing focused passes
        // nullopt.
        std::optional<Hint> hint = Hint{};
    };
    const Way ways[] = {
        {"the windows method", [] {}},
        {"the backdrop", [&] { p.set("limelight.method", JSONValue("backdrop")); }},
        {"nothing focused", [] {}, std::nullopt},
        {"the intensity off", [&] { p.setIntensityInRecord(0.0); }},
        {"waiting for quiet", [&] { p.now([](LimelightController& l) { return l.suppressedUntilQuiet = true; }); }},
        {"suspended", [&] { p.now([](LimelightController& l) { return l.suspended = true; }); }},
    };
    // The ways share one program and their settings add up: the backdrop stays chosen for the
    // later ones, and the intensity is still 0 when the wait for quiet and the suspension are
    // tried.
    for (const Way& way : ways) {
        way.before();
        p.refresh(way.hint);
        EXPECT_TRUE(labels().empty()) << way.what;
    }
}

TEST(LimelightController, PanelsFollowDesktopsDisplaysAndTheIntensity) {
    LimelightProgram p;
    p.set("limelight.intensity", JSONValue(0.5));
    p.set("limelight.method", JSONValue("backdrop"));
    p.refresh();
    const auto a = p.panel(displayA), b = p.panel(displayB);
    ASSERT_TRUE(a && b);

    // Only the intensity: each panel repainted once; only B's, without a
    // spotlight, is ordered (to the front, as on every pass).
    const std::size_t mark = p.mac.world.journal().entries(p.program.pid()).size();
    p.set("limelight.intensity", JSONValue(0.7));
    p.refresh();
    p.mac.world.advance(0.05);
    EXPECT_EQ(p.mac.calls(p.program.pid(), "panel.order", mark), 1u);
    EXPECT_EQ(p.mac.calls(p.program.pid(), "panel.setContent", mark), 2u);

    // Nothing changed: B's front ordering alone, no content handed, no brightness written.
    const std::size_t still = p.mac.world.journal().entries(p.program.pid()).size();
    p.refresh();
    p.mac.world.advance(0.05);
    EXPECT_EQ(p.mac.calls(p.program.pid(), "panel.order", still), 1u);
    for (const char* call : {"panel.setContent", "panel.setFrame", "panel.setAlpha", "ws.setWindowListBrightness"})
        EXPECT_EQ(p.mac.calls(p.program.pid(), call, still), 0u) << call;

    // A Desktop switch on A: a new panel there, B's untouched.
    p.mac.world.switchDesktop(2);
    p.refresh();
    EXPECT_NE(p.panel(displayA), a);
    EXPECT_EQ(p.panel(displayB), b);

    // A display without a context loses its panel.
    p.withoutContext.insert(displayB);
    p.refresh();
    EXPECT_FALSE(p.panel(displayB));
    // The number is looked up in the world itself, which tells a closed panel from one that is
    // merely hidden.
    EXPECT_FALSE(p.mac.world.panel(*b)) << "closed";

    // Hidden, then shown again: it fades in and goes behind the spotlight.
    p.mac.world.switchDesktop(1);
    p.withoutContext.clear();
    p.refresh();
    p.now([](LimelightController& l) {
        l.clearAll();
        return true;
    });
    EXPECT_FALSE(p.panel(displayA));
    p.refresh();
    const auto shown = p.panel(displayA);
    ASSERT_TRUE(shown);
    EXPECT_EQ(p.place(*shown), p.place(4) + 1);
    // The panel's id, needed to read its alpha, is not its window number. It is fetched once, so
    // the later readings follow the same panel.
    const auto presented = [&] {
        return p.now([](LimelightController& l) { return l.panels.at(displayA)->id(); });
    }();
    const auto alpha = [&] { return p.lane([&] { return p.program.host->panels().alpha(presented); }); };
    // The three readings follow the fade: near 0 at the start, between 0.2 and 0.8 after 0.05 s,
    // and exactly 1 after 0.11 s.
    EXPECT_LT(alpha(), 0.01) << "fades in from 0";
    p.mac.world.advance(0.05);
    EXPECT_GT(alpha(), 0.2);
    EXPECT_LT(alpha(), 0.8);
    p.mac.world.advance(0.06);
    EXPECT_DOUBLE_EQ(alpha(), 1.0);
    // Clicks go through.
    EXPECT_EQ(p.mac.world.windowAt(Point{600, 400}), std::optional<WindowNumber>(7));
}

TEST(LimelightController, ThePanelIsAClickThroughNormalLevelWindowOutOfThePicker) {
    LimelightProgram p;
    p.set("limelight.intensity", JSONValue(0.5));
    p.set("limelight.method", JSONValue("backdrop"));
    p.refresh();
    const auto number = p.panel(displayA);
    ASSERT_TRUE(number);
    const sim::PanelState& panel = *p.mac.world.panel(*number);
    // Layer 0 is the level of ordinary windows. The panel has to share it, because it is ordered
    // between them, behind the lit window and in front of the others.
    EXPECT_EQ(panel.window.layer, 0);
    EXPECT_TRUE(panel.ignoresMouse);
    EXPECT_TRUE(panel.nonActivating);
    // A panel that could become key might take the focus from the very window it is meant to set
    // off.
    EXPECT_FALSE(panel.canBecomeKey);
    EXPECT_EQ(panel.collection, 72u);
    const auto& properties = p.mac.world.state().windowProperties;
    ASSERT_TRUE(properties.contains(*number));
    EXPECT_EQ(properties.at(*number).at("IgnoreForScreencaptureWindowSelection"), PlistValue(true));
}

// ---- The dock-swipe tap.

struct TapProgram : LimelightProgram {
    using LimelightProgram::LimelightProgram;
    std::vector<std::pair<std::int64_t, std::int64_t>> gestures;
    std::vector<std::int64_t> overviewPhases;
    std::vector<std::uint16_t> keys;
    void wire(bool on = true) {
        // Called with false, the limelight stays off while the callbacks are still installed, as
        // when the shell alone wants the gestures.
        if (on) set("limelight.intensity", JSONValue(0.5));
        now([&](LimelightController& l) {
            l.onDesktopGesture = [this](std::int64_t motion, std::int64_t phase) { gestures.emplace_back(motion, phase); };
            l.onOverviewSwipePhase = [this](std::int64_t phase) { overviewPhases.push_back(phase); };
            l.onDesktopKey = [this](std::uint16_t key, std::uint64_t) { keys.push_back(key); };
            // Last, because it decides on the tap from the intensity set above.
            l.updateNavTap();
            return true;
        });
    }
    /// A dock-control gesture this process posts with its own marker.
    void postOwnGesture(std::int64_t phase) {
        lane([&] {
            Event event;
            event.integerFields[eventField::gestureEventType] = 30;
            event.integerFields[eventField::gestureHIDType] = 23;
            event.integerFields[eventField::gestureSwipeMotion] = 1;
            event.integerFields[eventField::gesturePhase] = phase;
            // The marker is how the tap tells the program's own gesture from one the user makes;
            // without it the event would be relayed.
            event.integerFields[eventField::sourceUserData] = syntheticEventMarker;
            program.host->graphics().post(EventTapLocation::session, event);
            return true;
        });
        // Advancing by 0 delivers what is waiting and leaves the clock where it is, so the delays
        // measured afterwards start from the gesture.
        mac.world.advance(0);
    }
};

TEST(LimelightGestureTap, ADesktopSwipeIsRelayedAndDefersTheRefreshUntilTheTransitionEnds) {
    TapProgram p;
    p.wire();
    p.refresh();
    // The gestures below mean nothing unless the tap is running, so the test stops here if it is
    // not.
    ASSERT_TRUE(p.now([](LimelightController& l) { return l.navTapRunning() && l.navTapKeys; }));
    const std::size_t before = p.appearances;
    ASSERT_TRUE(p.mac.world.userSwipe(sim::World::SwipeDirection::left, std::string(displayA)));
    p.mac.world.advance(0);
    // One swipe arrives as three events with the same motion and the phases 1, 2 and 4.
    EXPECT_EQ(p.gestures, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 1}, {1, 2}, {1, 4}}));
    EXPECT_TRUE(p.now([](LimelightController& l) { return l.transitionInFlight && l.suppressedUntilQuiet; }));
    // The refresh is due 2.5 s after the swipe: 2.45 s is still too early and 0.1 s more is past
    // it.
    p.mac.world.advance(2.45);
    EXPECT_EQ(p.appearances, before) << "nothing until the transition is over";
    p.mac.world.advance(0.1);
    EXPECT_EQ(p.appearances, before + 1);

    // The program's own switch gesture: not relayed, one line, the same deferral.
    p.gestures.clear();
    p.postOwnGesture(1);
    p.postOwnGesture(4);
    EXPECT_TRUE(p.gestures.empty());
    // Two events of the gesture were posted, phases 1 and 4, but the line is logged once for the
    // two.
    EXPECT_EQ(p.program.loggedCount("nav tap: ignored Kestrune's own switch gesture"), 1u);
    EXPECT_TRUE(p.now([](LimelightController& l) { return l.transitionInFlight; }));
}

TEST(LimelightGestureTap, AMissionControlSwipeDropsTheDimAtOnceAndRefreshesAfterIt) {
    for (const bool opened : {false, true}) {
        TapProgram p;
        p.wire();
        p.refresh();
        ASSERT_FALSE(p.dark().empty());
        ASSERT_TRUE(p.mac.world.userSwipe(sim::World::SwipeDirection::up));
        p.mac.world.advance(0);
        EXPECT_TRUE(p.dark().empty()) << "dropped while the gesture moves";
        EXPECT_EQ(p.overviewPhases, (std::vector<std::int64_t>{1, 2, 4}));
        // Set directly on the controller, so the clearing that setMissionControlOpen brings with
        // it does not mix into the result.
        if (opened) p.now([](LimelightController& l) { return l.missionControlOpen = true; });
        // By this time the refresh after the swipe has run. It brings the dim back if Mission
        // Control did not open and leaves the windows clear if it did.
        p.mac.world.advance(0.61);
        EXPECT_EQ(p.dark().empty(), opened);
    }
}

TEST(LimelightGestureTap, KeysOfOtherProcessesAreRelayedAndTheProbeLogsInput) {
    TapProgram p(twoDisplays, {{"KESTRUNE_JQX246_MC_PROBE", "1"}});
    p.wire();
    const auto postKey = [&](LimelightWorld::Instance& from, std::uint16_t key) {
        // The event is made and posted on the lane of the given instance, so it carries that
        // process as its source. The tap relies on this to tell the two programs apart.
        p.run(from, [&] {
            auto event = from.host->graphics().createKeyboardEvent(EventSourceState::hidSystemState, key, true);
            if (event) from.host->graphics().post(EventTapLocation::session, *event);
            return true;
        });
        p.mac.world.advance(0);
    };
    // A second program in the same world, so that a key comes from another process than the one
    // with the tap.
    LimelightWorld::Instance& other = p.mac.start();
    postKey(other, 124);
    EXPECT_EQ(p.keys, (std::vector<std::uint16_t>{124}));
    postKey(p.program, 125);
    EXPECT_EQ(p.keys, (std::vector<std::uint16_t>{124})) << "this process's own key is not relayed";
    EXPECT_TRUE(p.program.logged("JQX246-MC probe input uptimeMs="));
    EXPECT_TRUE(p.program.logged(" type=keyDown"));
    // The probe logs gestures as well as keys; this swipe provides one.
    p.mac.world.userSwipe(sim::World::SwipeDirection::left);
    p.mac.world.advance(0);
    EXPECT_TRUE(p.program.logged(" type=30 motion=1"));
}

TEST(LimelightGestureTap, TheTapRunsForTheShellAloneAndWithoutKeysWhenInputIsNotMonitored) {
    // The scenario is copied and the input monitoring entry cut out, which leaves accessibility as
    // the one trust the program has.
    std::string unmonitored(twoDisplays);
    unmonitored.replace(unmonitored.find(R"(, "inputMonitoring": ["org.kestrune.Kestrune"])"),
                        std::string_view(R"(, "inputMonitoring": ["org.kestrune.Kestrune"])").size(), "");
    TapProgram p(unmonitored);
    p.wire(false);
    EXPECT_TRUE(p.now([](LimelightController& l) { return l.navTapRunning() && !l.navTapKeys; }));
    p.mac.world.userSwipe(sim::World::SwipeDirection::left);
    p.mac.world.advance(0);
    // Swipes still arrive in their three phases, so losing the keys does not cost the gestures.
    EXPECT_EQ(p.gestures.size(), 3u);
    EXPECT_FALSE(p.now([](LimelightController& l) { return l.transitionInFlight || l.suppressedUntilQuiet; }))
        << "limelight off: its state is untouched";

    // Disabled by the system: enabled again on the notice.
    p.now([&](LimelightController& l) {
        // The tap is switched off by hand and the notice is passed straight to the handler, which
        // stands in for the system doing both.
        p.program.host->graphics().enableTap(*l.navTap, false);
        l.handleNavTapEvent(cgEventType::tapDisabledByTimeout, Event{});
        return true;
    });
    EXPECT_TRUE(p.now([&](LimelightController& l) { return p.program.host->graphics().isTapEnabled(*l.navTap); }));
}

TEST(LimelightGestureTap, ARefusedTapIsReported) {
    TapProgram p;
    // The fault has to be in place before wire(), because that is where the tap is created.
    p.mac.addFault(axFault("graphics.createTap", {}, "null"));
    p.wire();
    EXPECT_FALSE(p.now([](LimelightController& l) { return l.navTapRunning(); }));
    EXPECT_TRUE(p.program.logged("WARN  Limelight: dock-swipe tap failed to create — dim won't pre-drop on swipe"));
}

}  // namespace
}  // namespace kestrune
