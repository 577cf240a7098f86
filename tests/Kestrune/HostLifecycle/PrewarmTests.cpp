/*
 * Drives prewarming in a simulated world: a refresh schedules a pass, the pass picks windows of
 * Desktops not shown, judges each one, and places those that are ready in hidden host Spaces, at
 * most three at a time, coming back until none is left. PrewarmProgram supplies the scenario and a
 * run() that does only the work already due, so pending passes stay visible to the tests. Some
 * tests let whole passes run by advancing the clock; others call the candidate, verdict, placement
 * or waiting step directly. The steps share wm.prewarm, which holds the pending work, the time
 * until which each window is skipped, and the point where each application's element search
 * stopped.
 */
#include "tests/Kestrune/TileHosting/HostedStripFixture.hpp"

#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/TileHosting/OverviewFrames.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <functional>
#include <stdexcept>
#include <limits>
#include <memory>

// Prewarming: the windows of Desktops not shown get hidden, admitted hosts a
// few at a time after each refresh, on the virtual clock.

namespace kestrune {
namespace {

// Display H shows Desktop 5 of 3, 5 and 7; five windows wait on Desktop 7.
constexpr const char* prewarmScenario = R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "HHHHHHHH-7777", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [3, 5, 7],
      "current": 5 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "shown.md", "frame": [40, 60, 700, 600], "spaces": [5] },
        { "id": 71, "element": 2, "title": "a.md", "frame": [40, 60, 700, 600], "spaces": [7] },
        { "id": 72, "element": 3, "title": "b.md", "frame": [80, 80, 600, 500], "spaces": [7] },
        { "id": 73, "element": 4, "title": "c.md", "frame": [120, 100, 500, 400], "spaces": [7] } ] },
    { "pid": 502, "bundle": "com.example.viewer", "name": "Viewer",
      "windows": [
        { "id": 74, "element": 1, "title": "photo", "frame": [100, 100, 600, 500], "spaces": [7] },
        { "id": 75, "element": 2, "title": "album", "frame": [200, 120, 640, 480], "spaces": [7] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

// Kept in ascending order, since hosted() and the candidate lists are compared with it element by
// element.
const std::vector<WindowNumber> desktopSeven{71, 72, 73, 74, 75};

// The helpers read state through this struct's run(), because a reading that ran the world until
// idle would also run the very pass a test is waiting for.
struct PrewarmProgram : HostedStripProgram {
    explicit PrewarmProgram(std::string_view scenario = prewarmScenario) : HostedStripProgram(scenario) {}

    /// Runs `f` on the lane with only the work due now: the virtual clock stays,
    /// unless `f` itself waits on it (an application answering slowly), when it
    /// moves on until `f` has returned and no further.
    template <class F>
    auto run(F f) {
        // Shared with the lane's work, so that a call still running when this
        // one gives up never writes into a frame that is gone.
        auto result = std::make_shared<std::optional<decltype(f(*manager))>>();
        // The result is an optional of what f returns, so f must return a value; callers with
        // nothing to report return true. The work holds its own copies of f and of the result
        // pointer.
        ProgramOnWorld::host->mainQueue().async([this, result, f]() mutable { *result = f(*manager); });
        world.advance(0);
        // advance(0) is enough for most calls. Only when f is itself waiting on the clock does
        // time move on, and then within a limit of 5, after which the call throws instead of
        // hanging.
        if (!*result) world.advanceUntil([&result] { return result->has_value(); }, 5);
        if (!*result) throw std::runtime_error("the lane did not run");
        return std::move(**result);
    }
    /// The uptime, read without running the work that is due later (the
    /// fixture's own reading runs the World until it is idle, pending passes
    /// included).
    double uptime() {
        return run([](WindowManager& wm) { return wm.context().host().processInfo().uptime(); });
    }
    void refresh() {
        run([](WindowManager& wm) {
            // Goes through run(), so the refresh is finished but the pass it scheduled is still
            // pending when this returns.
            wm.refresh(true, true, std::nullopt);
            return true;
        });
    }
    std::shared_ptr<Canvas> canvas(SpaceId space) {
        // at() throws when the Desktop has no canvas, so this may be called only once a pass or
        // the test has made one. The pointer is shared: later changes to the canvas show through
        // it.
        return run([&](WindowManager& wm) { return wm.model.canvases.at(SpaceKey{hostDisplay, space}); });
    }
    DisplayInfo display() {
        return run([&](WindowManager&) { return *displayInfoForUUID(context->displayModel(), hostDisplay); });
    }
    std::optional<TileHost> host(WindowNumber window) {
        return run([&](WindowManager& wm) { return wm.model.tileHosts.host(window); });
    }

    std::vector<WindowNumber> hosted() {
        return run([&](WindowManager& wm) {
            std::vector<WindowNumber> out;
            // Counts a host only once its window is admitted, and only on Desktop 7. The host of
            // window 11 on the shown Desktop never appears here.
            for (const auto& [wid, host] : wm.model.tileHosts.all())
                if (host.admitted && host.key == SpaceKey{hostDisplay, 7}) out.push_back(wid);
            return out;
        });
    }
    // Takes `first` from an earlier journalSize(), which counts the same process's entries, to
    // look only at what came later. An entry that contains the text twice still counts once.
    std::size_t journalled(std::string_view part, std::size_t first = 0) const {
        std::size_t n = 0;
        const auto entries = world.journal().entries(ProgramOnWorld::host->pid());
        for (std::size_t i = first; i < entries.size(); ++i) n += entries[i].text().find(part) != std::string::npos;
        return n;
    }
    /// Accessibility writes of `attribute` to any window of Desktop 7.
    std::size_t writesToSeven(std::string_view attribute) const {
        std::size_t n = 0;
        for (const auto& entry : world.journal().entries(ProgramOnWorld::host->pid())) {
            if (entry.method != "ax.setAttribute") continue;
            const std::string text = entry.text();
            if (text.find(attribute) == std::string::npos) continue;
            // The element numbers are those prewarmScenario gives Desktop 7's windows. Element 1
            // of process 501 is left out because it is window 11 on the shown Desktop, which may
            // be moved. Changing the scenario means changing these two lists.
            for (std::uint64_t element : {2, 3, 4}) n += text.find("501, " + std::to_string(element)) != std::string::npos;
            for (std::uint64_t element : {1, 2}) n += text.find("502, " + std::to_string(element)) != std::string::npos;
        }
        return n;
    }
    /// Plants Desktop 7's motion marker, as an earlier pass would have.
    void plantMarker() {
        // Called twice on purpose: the first call starts the placement, and only the second, 0.3 s
        // later, can report the marker as placed. Without a placed marker a pass hosts nothing and
        // comes back later.
        const auto ensure = [&] {
            return run([&](WindowManager& wm) {
                const auto display = *displayInfoForUUID(wm.context().displayModel(), hostDisplay);
                return wm.desktopTransition().ensureMarker(display, 7);
            });
        };
        ensure();
        world.advance(0.3);
        ASSERT_EQ(ensure(), MarkerPlacement::placed);
    }
    std::size_t journalSize() const { return world.journal().entries(ProgramOnWorld::host->pid()).size(); }
    /// One rule for the editor's windows whose title matches `title`.
    void rule(const char* title, bool floating, bool ignored) {
        // setRules installs a list with this one rule, so a second call replaces the first. Only a
        // flag that is true is written; the other keeps its default.
        run([&](WindowManager& wm) {
            AppRule rule;
            rule.id = UUID::random();
            rule.bundleID = "com.example.editor";
            rule.titleRegex = title;
            if (floating) rule.isFloating = true;
            if (ignored) rule.isIgnored = true;
            wm.rules->setRules({rule});
            return true;
        });
    }
    // Gives -1 for a window without an entry, which cannot be mistaken for a real entry: those are
    // uptimes, or infinity for a window that is never to be tried again.
    double skipOf(WindowNumber wid) {
        return run([&](WindowManager& wm) {
            const auto found = wm.prewarm.prewarmSkip.find(wid);
            return found == wm.prewarm.prewarmSkip.end() ? -1.0 : found->second;
        });
    }
};

// With the marker already placed, the first pass comes 0.5 s after the refresh and hosts 71, 72
// and 73; the second, 0.25 s later, hosts 74 and 75.
TEST(Prewarm, AfterARefreshThreeWindowsThenTheOtherTwoGetHiddenAdmittedHosts) {
    PrewarmProgram program;
    program.plantMarker();
    program.refresh();
    const double refreshedAt = program.uptime();
    EXPECT_TRUE(program.run([](WindowManager& wm) { return static_cast<bool>(wm.prewarm.prewarmWork); }));
    // Stops just short of the 0.5 s to show that nothing is hosted early; the next 0.01 s reaches
    // the deadline exactly.
    program.world.advance(0.49);
    EXPECT_TRUE(program.hosted().empty());
    program.world.advance(0.01);
    EXPECT_EQ(program.hosted().size(), 3u);
    program.world.advance(0.25);
    EXPECT_EQ(program.hosted(), desktopSeven);
    (void)refreshedAt;

    for (WindowNumber wid : desktopSeven) {
        SCOPED_TRACE(wid);
        const auto host = program.host(wid);
        ASSERT_TRUE(host);
        EXPECT_TRUE(host->retainedForSpaceSwitch);
        EXPECT_EQ(host->overviewGeneration, std::optional<std::int64_t>(0));
        const auto spaces = program.run([&](WindowManager& wm) {
            return wm.context().spaceMover().bridgedSpacesForWindow(wid);
        });
        // The window must be in its host's Space and in no other. Still being listed on Desktop 7
        // as well would mean that it is not hidden.
        EXPECT_EQ(spaces, std::optional(std::vector<SpaceId>{host->space}));
        EXPECT_EQ(program.logLines("tileHost: prewarm wid=" + std::to_string(wid) + " space=7 host=" +
                                   std::to_string(host->space) + " native=(")
                      .size(),
                  1u);
    }
    // Nothing of theirs was moved or resized through Accessibility.
    EXPECT_EQ(program.writesToSeven("AXPosition"), 0u);
    EXPECT_EQ(program.writesToSeven("AXSize"), 0u);
    // Nothing left: the next pass waits for a refresh.
    EXPECT_FALSE(program.run([](WindowManager& wm) { return static_cast<bool>(wm.prewarm.prewarmWork); }));
    // The canvas already holds all five windows but has no reconcile time: prewarming fills the
    // strip without passing for the Desktop's first reconcile.
    const auto canvas = program.canvas(7);
    EXPECT_EQ(canvas->windows.size(), 5u);
    EXPECT_FALSE(canvas->firstReconciledAt);
}

// Nothing is planted here, so the first pass has to start the marker itself. It hosts no window
// and books another pass 0.25 s later, by which time the marker is in place.
TEST(Prewarm, ADesktopWhoseMarkerIsOnItsWayMakesThePassComeBack) {
    PrewarmProgram program;
    program.refresh();
    program.world.advance(0.5);
    EXPECT_TRUE(program.hosted().empty());
    // The deadline is an absolute uptime, so the current uptime is subtracted to get the remaining
    // delay.
    const double next = program.run([](WindowManager& wm) { return wm.prewarm.prewarmWork->deadline(); });
    EXPECT_NEAR(next - program.uptime(), 0.25, 1e-6);
    program.world.advance(0.25);
    EXPECT_EQ(program.hosted().size(), 3u);
}

TEST(Prewarm, NothingPassesTheGateOnMacOS26) {
    std::string scenario = prewarmScenario;
    // The replaced text is 11 characters long, as is its replacement. It must match the scenario's
    // spelling exactly: if find fails, replace throws.
    scenario.replace(scenario.find("\"major\": 27"), 11, "\"major\": 26");
    PrewarmProgram program(scenario);
    program.refresh();
    program.world.advance(2);
    EXPECT_TRUE(program.hosted().empty());
    // The gate closes before any trace is left: neither a canvas for Desktop 7 nor a pending pass
    // exists, so nothing keeps coming back either.
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.model.canvases.contains(SpaceKey{hostDisplay, 7}); }));
    EXPECT_FALSE(program.run([](WindowManager& wm) { return static_cast<bool>(wm.prewarm.prewarmWork); }));
}

// The press reaches the refresh's focus report on a hosted window, which
// starts a drag settle; the settle waits for the release and then ends, or
// its entry would hold every later pass.
TEST(Prewarm, AHeldMouseButtonMakesThePassWaitOneSecondAtATime) {
    PrewarmProgram program;
    program.plantMarker();
    program.world.mouseDown(0);
    program.refresh();
    program.world.advance(0.5);
    EXPECT_TRUE(program.hosted().empty());
    const auto settling = [&] {
        return program.run([](WindowManager& wm) { return wm.drag.dragSettleWork.size(); });
    };
    // The waiting passes fall at 0.5, 1.5, 2.5 and 3.5 s. Each finds the button down, hosts
    // nothing and books the next one a full second ahead.
    for (int i = 0; i < 3; ++i) {
        const double next = program.run([](WindowManager& wm) { return wm.prewarm.prewarmWork->deadline(); });
        EXPECT_NEAR(next - program.uptime(), 1.0, 1e-6);
        program.world.advance(1);
        EXPECT_TRUE(program.hosted().empty());
    }
    EXPECT_EQ(settling(), 1u) << "the settle waits while the button is held";
    program.world.mouseUp(0);
    // The settle needs a moment after the release and must be over before the pass at 4.5 s. 0.1
    // and 0.9 add up to the second that pass was already waiting, so the release does not bring it
    // forward.
    program.world.advance(0.1);
    EXPECT_EQ(settling(), 0u);
    program.world.advance(0.9);
    EXPECT_EQ(program.hosted().size(), 3u);
}

// A request never moves a pending pass, not even to an earlier time. Without one pending, the
// requested time is still pushed back to the end of the rest.
TEST(Prewarm, SchedulingKeepsThePendingPassAndTheFiveSecondRest) {
    PrewarmProgram program;
    program.plantMarker();
    program.run([](WindowManager& wm) {
        wm.schedulePrewarm(0.5);
        const double first = wm.prewarm.prewarmWork->deadline();
        wm.schedulePrewarm(0.1);  // a second schedule keeps the pending one
        return first == wm.prewarm.prewarmWork->deadline();
    });
    EXPECT_TRUE(program.run([](WindowManager& wm) {
        // Asks again from a separate call, with the 0.5 s pass still pending: the 0.1 s request
        // would come sooner, and the deadline must stay as it is.
        const double first = wm.prewarm.prewarmWork->deadline();
        wm.schedulePrewarm(0.1);
        return first == wm.prewarm.prewarmWork->deadline();
    }));
    program.world.advance(1);  // the pass: nothing on the way, a Desktop to host
    program.world.advance(1);
    ASSERT_EQ(program.hosted(), desktopSeven);
    // A pass that found nothing left: the next one not before 5 s after it.
    const double restUntil = program.run([](WindowManager& wm) { return wm.prewarm.prewarmNextAllowed; });
    program.run([](WindowManager& wm) {
        wm.schedulePrewarm(0.5);
        return true;
    });
    const double next = program.run([](WindowManager& wm) { return wm.prewarm.prewarmWork->deadline(); });
    // The request was for 0.5 s, but the deadline is the end of the rest. The last pass ran less
    // than 2 s ago, so more than 3 of its 5 seconds are still ahead.
    EXPECT_NEAR(next, restUntil, 1e-6);
    EXPECT_GT(next - program.uptime(), 0.5);
}

// Shows what prewarming is for: the switch finds each window's host ready. Equal Space ids before
// and after prove that the hosts were reused and not made anew under the same windows.
TEST(Prewarm, SwitchingToAPrewarmedDesktopShowsItsHostsWithoutMakingAny) {
    PrewarmProgram program;
    program.plantMarker();
    program.refresh();
    program.world.advance(1);
    ASSERT_EQ(program.hosted(), desktopSeven);
    std::map<WindowNumber, SpaceId> before;
    for (WindowNumber wid : desktopSeven) before[wid] = program.host(wid)->space;
    // Taken after prewarming and before the switch, so the Spaces and admissions of the prewarm
    // itself are not counted below.
    const std::size_t mark = program.journalSize();
    ASSERT_TRUE(program.world.switchDesktop(7));
    program.world.advance(2);
    program.refresh();
    for (WindowNumber wid : desktopSeven) {
        SCOPED_TRACE(wid);
        const auto host = program.host(wid);
        ASSERT_TRUE(host);
        EXPECT_EQ(host->space, before[wid]);
        EXPECT_TRUE(host->admitted);
    }
    EXPECT_EQ(program.journalled("tile-host.", mark), 0u) << "no host Space was made";
    EXPECT_EQ(program.journalled("addWindows", mark), 0u) << "no window was admitted again";
}

/// The verdict of window `wid` (element `element` of the editor) on Desktop 7.
WindowManager::PrewarmVerdict verdictOf(PrewarmProgram& program, WindowNumber wid, std::uint64_t element, Pid pid = 501) {
    // Asks for the verdict alone. The candidate and its element are built by hand, so neither the
    // skip times nor the search for the window's element plays a part, and the caller must pass
    // the element the scenario gives that window.
    return program.run([&](WindowManager& wm) {
        const auto display = *displayInfoForUUID(wm.context().displayModel(), hostDisplay);
        const auto app = wm.context().host().workspace().application(pid);
        return wm.prewarmVerdict(WindowManager::PrewarmCandidate{wid, SpaceKey{hostDisplay, 7}, display}, *app,
                                 AXElement{pid, element, 0});
    });
}

// Returns a reference into the simulated world, so a test can change a window's frame, role or
// Spaces and the next read sees it. An unknown id throws instead of giving a dummy window.
sim::WindowState& windowState(PrewarmProgram& program, WindowNumber wid) {
    for (auto& app : program.world.state().apps)
        for (auto& window : app.windows)
            if (window.id == wid) return window;
    throw std::out_of_range("no window");
}

TEST(PrewarmVerdicts, WidthsFollowTheRememberedRecordOrTheWindowsOwnSpan) {
    PrewarmProgram program;
    const auto configuration = program.run([](WindowManager& wm) { return currentLayoutConfiguration(wm.settings()); });
    // The widest a window may be: the display's 1600 points less the outer gap on both sides.
    const double room = 1600 - 2 * configuration.outerGapHorizontal;
    // The strip's height: 1000 points less the menu bar's 25 gives 975, less the outer gap above
    // and below.
    const double crossUsable = 975 - 2 * configuration.outerGapVertical;
    const auto remember = [&](double width) {
        program.run([&](WindowManager& wm) {
            WindowStateRecord record;
            record.width = width;
            record.bundleID = "com.example.editor";
            // The record is stamped with the current wall clock, in seconds, so that it counts as
            // fresh and its age cannot decide the result.
            record.updatedAt = wm.context().host().processInfo().wallClock().time_since_epoch().count() / 1e9;
            wm.stateMemory().entries[72] = record;
            return true;
        });
    };
    const auto widthOf = [&](const WindowManager::PrewarmVerdict& verdict) {
        const auto* ready = std::get_if<WindowManager::PrewarmVerdict::Ready>(&verdict.value);
        // A refused window gives -1, which no expected width equals, so a wrong verdict fails the
        // width check instead of going unnoticed.
        return ready ? ready->window->requestedWidth : -1.0;
    };
    // A remembered width is used only within limits: 100 is raised to 240, and 5000 is cut down to
    // the room there is.
    remember(100);
    EXPECT_EQ(widthOf(verdictOf(program, 72, 3)), 240);
    remember(5000);
    EXPECT_EQ(widthOf(verdictOf(program, 72, 3)), room);
    // The record would take precedence over the window's own frame, so it has to go before the
    // cases without one.
    program.run([](WindowManager& wm) {
        wm.stateMemory().entries.clear();
        return true;
    });
    // No record, no rule: a window spanning the strip's height keeps its width.
    windowState(program, 72).frame = Rect(80, 25 + configuration.outerGapVertical, 600, crossUsable - 1.5);
    EXPECT_EQ(widthOf(verdictOf(program, 72, 3)), 600);
    // 1.5 points short of the full height still counted as spanning; 3 points short does not, so
    // the tolerance lies between the two. The width of 600 is then given up for the initial width
    // chosen for the application and title.
    windowState(program, 72).frame = Rect(80, 25 + configuration.outerGapVertical, 600, crossUsable - 3);
    const double initial = program.run([](WindowManager& wm) {
        const auto display = *displayInfoForUUID(wm.context().displayModel(), hostDisplay);
        return wm.initialWidth(*wm.context().host().workspace().application(501), "b.md", display);
    });
    EXPECT_EQ(widthOf(verdictOf(program, 72, 3)), initial);
}

TEST(PrewarmVerdicts, FailedReadsRetryAndDisqualifiedWindowsNeverDo) {
    struct Case {
        const char* what;
        std::function<void(PrewarmProgram&)> arrange;
        const char* expected;  // "retry <reason>" or "never <reason>"
    };
    // Each row spoils one thing about window 72, which is otherwise ready. A failed read, or a
    // frame that may yet change, gives a retry; a lasting property or a rule gives never. The
    // frame row reaches from 1500 to 2100 on a display 1600 wide.
    const Case cases[] = {
        {"title unreadable",
         [](PrewarmProgram& p) { p.fault("ax.copyAttribute", {{"window", "72"}, {"attribute", "AXTitle"}}, "error:-25204"); },
         "retry title unreadable"},
        {"frame unreadable",
         [](PrewarmProgram& p) { p.fault("ax.copyAttribute", {{"window", "72"}, {"attribute", "AXPosition"}}, "error:-25204"); },
         "retry frame unreadable"},
        {"frame outside the display",
         [](PrewarmProgram& p) { windowState(p, 72).frame = Rect(1500, 80, 600, 500); },
         "retry frame outside display (1500.0, 80.0, 600.0, 500.0)"},
        {"role unreadable",
         [](PrewarmProgram& p) { p.fault("ax.copyMultipleAttributes", {}, "error:-25204"); },
         "retry role unreadable"},
        {"a dialog", [](PrewarmProgram& p) { windowState(p, 72).subrole = "AXDialog"; }, "never not a standard window"},
        {"size fixed", [](PrewarmProgram& p) { windowState(p, 72).settable["AXSize"] = false; }, "never float-only"},
        {"position fixed", [](PrewarmProgram& p) { windowState(p, 72).settable["AXPosition"] = false; },
         "never not tileable"},
        {"on two Desktops", [](PrewarmProgram& p) { windowState(p, 72).spaces = {5, 7}; }, "never not tileable"},
        {"settable unreadable",
         [](PrewarmProgram& p) { p.fault("ax.isAttributeSettable", {{"attribute", "AXPosition"}}, "error:-25204"); },
         "retry tileability unknown"},
        {"ignore rule", [](PrewarmProgram& p) { p.rule("^b\\.md$", false, true); }, "never ignore rule"},
        {"float rule", [](PrewarmProgram& p) { p.rule("^b\\.md$", true, false); }, "never float rule"},
        {"remembered floating",
         [](PrewarmProgram& p) {
             p.run([](WindowManager& wm) {
                 WindowStateRecord record;
                 record.width = 500;
                 // The width alone would make a usable record; the floating flag is what rules the
                 // window out, with no rule involved.
                 record.isFloating = true;
                 record.bundleID = "com.example.editor";
                 record.updatedAt = wm.context().host().processInfo().wallClock().time_since_epoch().count() / 1e9;
                 wm.stateMemory().entries[72] = record;
                 return true;
             });
         },
         "never floating"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrewarmProgram program;
        c.arrange(program);
        const auto verdict = verdictOf(program, 72, 3);
        // Stays "ready" unless one of the two refusals is found, so a window let through by
        // mistake shows up by that word in the failure.
        std::string got = "ready";
        if (const auto* retry = std::get_if<WindowManager::PrewarmVerdict::Retry>(&verdict.value))
            got = "retry " + retry->reason;
        if (const auto* never = std::get_if<WindowManager::PrewarmVerdict::Never>(&verdict.value))
            got = "never " + never->reason;
        EXPECT_EQ(got, c.expected);
    }
}

TEST(PrewarmVerdicts, AnOwnWindowIsNeverEligibleAndSkipsWaitOutTheirTime) {
    PrewarmProgram program;
    program.plantMarker();
    program.run([&](WindowManager& wm) {
        const auto display = *displayInfoForUUID(wm.context().displayModel(), hostDisplay);
        const double now = wm.context().host().processInfo().uptime();
        // An owner list that cannot be read: a silent 5 s.
        wm.prewarmVerdicts({WindowManager::PrewarmCandidate{9999, SpaceKey{hostDisplay, 7}, display}}, now);
        EXPECT_NEAR(wm.prewarm.prewarmSkip.at(9999), now + 5, 0.5);
        return true;
    });
    EXPECT_TRUE(program.logLines("prewarm not eligible wid=9999").empty());
    // A skip 10 s ahead keeps the window out; at that instant it is a candidate again.
    const auto candidates = [&](double at) {
        // The time is passed in, so both sides of the skip's end can be tested without moving the
        // clock and setting off other work.
        return program.run([&](WindowManager& wm) {
            std::vector<WindowNumber> out;
            // The Desktop's motion marker is a window of the program's own: left out here.
            for (const auto& candidate : wm.prewarmCandidates(at).candidates)
                if (std::find(desktopSeven.begin(), desktopSeven.end(), candidate.wid) != desktopSeven.end())
                    out.push_back(candidate.wid);
            return out;
        });
    };
    const double now = program.uptime();
    program.run([&](WindowManager& wm) {
        wm.prewarm.prewarmSkip[71] = now + 10;
        return true;
    });
    EXPECT_EQ(candidates(now), (std::vector<WindowNumber>{72, 73, 74, 75}));
    // The end of a skip is inclusive: at exactly now + 10 window 71 is back, in its usual place at
    // the front.
    EXPECT_EQ(candidates(now + 10), desktopSeven);
}

// placePrewarmedWindow answers nullopt on success and a reason otherwise. The tolerance is tried
// on either side: 0.6 points too wide or too high is refused, 0.4 is accepted.
TEST(PrewarmPlacement, OversizeOnlyBeyondHalfAPointAndAHostWithinOnePointIsLeftAlone) {
    PrewarmProgram program;
    const auto place = [&](WindowNumber wid, const Rect& planned) {
        return program.run([&](WindowManager& wm) {
            const auto display = *displayInfoForUUID(wm.context().displayModel(), hostDisplay);
            // operator[] inserts an empty pointer for a Desktop without a canvas, so one is made
            // on the first call and shared by those that follow.
            auto& canvas = wm.model.canvases[SpaceKey{hostDisplay, 7}];
            if (!canvas) canvas = std::make_shared<Canvas>(SpaceKey{hostDisplay, 7});
            const auto app = wm.context().host().workspace().application(501);
            // The element follows from the scenario's numbering of the editor's windows: 72 - 70 +
            // 1 = 3. Ids outside 71 to 73 would give a wrong element.
            auto window = ManagedWindow::create(*app, AXElement{501, wid - 70 + 1, 0}, wid, "", 700);
            // The native frame is handed in and differs from the scenario's frame for window 72,
            // so the size seen in the results can be traced to this map.
            std::map<WindowNumber, Rect> natives{{wid, Rect(40, 60, 700, 600)}};
            return wm.placePrewarmedWindow(*window, planned, *canvas, display, natives);
        });
    };
    const auto display = program.display();
    const Rect visible = display.visibleFrame;
    EXPECT_EQ(place(72, Rect(visible.minX(), visible.minY(), visible.width() + 0.6, 500)),
              std::optional<std::string>("oversize"));
    EXPECT_EQ(place(72, Rect(visible.minX(), visible.minY(), visible.width(), visible.height() + 0.6)),
              std::optional<std::string>("oversize"));
    EXPECT_EQ(place(72, Rect(visible.minX(), visible.minY(), visible.width() + 0.4, 500)), std::nullopt);
    const auto host = program.host(72);
    ASSERT_TRUE(host);
    EXPECT_TRUE(host->admitted);
    // The position comes from the plan, the size from the native frame: 700 by 600, although the
    // plan asked for a height of 500. Prewarming moves the picture of a window and does not resize
    // it.
    EXPECT_EQ(host->presented, Rect(visible.minX(), visible.minY(), 700, 600));
    // The message already contains the opening bracket, so substr(1) drops the one at the start of
    // the rectangle's text.
    EXPECT_EQ(program.logLines("INFO  tileHost: prewarm wid=72 space=7 host=" + std::to_string(host->space) +
                               " native=(40.0, 60.0, 700.0, 600.0) presented=(" +
                               overviewRectText(host->presented).substr(1))
                  .size(),
              1u);
    // Within a point of where it is presented: nothing to do.
    EXPECT_EQ(place(72, Rect(visible.minX() + 0.8, visible.minY() + 0.8, 600, 500)), std::nullopt);
    EXPECT_EQ(program.host(72)->presented, host->presented);
    // Further: one translation, presented follows.
    EXPECT_EQ(place(72, Rect(visible.minX() + 100, visible.minY(), 600, 500)), std::nullopt);
    EXPECT_EQ(program.host(72)->presented.minX(), visible.minX() + 100);
    // Without a native frame there is nothing to place.
    EXPECT_EQ(program.run([&](WindowManager& wm) {
        const auto app = wm.context().host().workspace().application(501);
        auto window = ManagedWindow::create(*app, AXElement{501, 4, 0}, 73, "", 700);
        auto& canvas = wm.model.canvases[SpaceKey{hostDisplay, 7}];
        // The map of native frames is empty. The call must refuse with a reason instead of making
        // up a frame from the plan.
        return wm.placePrewarmedWindow(*window, Rect(0, 25, 500, 400), *canvas, display, {});
    }),
              std::optional<std::string>("no native frame"));
}

TEST(PrewarmPlacement, UnconfirmedAdmissionForgetsTheHostSkipsAMinuteAndDropsTheCreatedCanvas) {
    PrewarmProgram program;
    program.plantMarker();
    // The server's answer names Desktops 7 and 5 and never the host's Space, so the admission can
    // be requested but not confirmed.
    program.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedCopySpacesForWindowsOperation"}},
                             "value:[7, 5]", std::nullopt));
    program.refresh();
    program.world.advance(0.5);
    // The three windows of the first pass. Each must lose its host again: one kept in the model
    // would claim that the window is hidden when nothing has confirmed it.
    for (WindowNumber wid : {71, 72, 73}) {
        SCOPED_TRACE(wid);
        EXPECT_FALSE(program.host(wid));
        EXPECT_EQ(program.logLines("WARN  tileHost: prewarm failed wid=" + std::to_string(wid) +
                                   " space=7 reason=admission unconfirmed")
                      .size(),
                  1u);
    }
    const double now = program.uptime();
    EXPECT_TRUE(program.run([&](WindowManager& wm) {
        // A failed admission keeps the window out for 60 s. The half second of tolerance allows
        // for time that passed inside the pass.
        return std::abs(wm.prewarm.prewarmSkip.at(71) - (now + 60)) < 0.5 &&
               std::abs(wm.prewarm.prewarmSkip.at(73) - (now + 60)) < 0.5;
    }));
    // Two attempts: the second had nothing left to place.
    EXPECT_EQ(program.logLines("prewarm failed wid=71").size(), 1u);
    program.world.advance(0.25);
    // By now the second pass has run too. A canvas that prewarming made and then could not fill is
    // removed, so the Desktop is not left with an empty strip.
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.model.canvases.contains(SpaceKey{hostDisplay, 7}); }));
}

// Desktop 7 also holds windows of owners that do not qualify or answer badly.
constexpr const char* ownersScenario = R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "HHHHHHHH-7777", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [3, 5, 7],
      "current": 5 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 71, "element": 2, "title": "a.md", "frame": [40, 60, 700, 600], "spaces": [7] },
        { "id": 72, "element": 3, "title": "b.md", "frame": [80, 80, 600, 500], "spaces": [7] },
        { "id": 73, "element": 4, "title": "c.md", "frame": [120, 100, 500, 400], "spaces": [7] },
        { "id": 76, "element": 5, "title": "panel", "frame": [40, 60, 300, 200], "spaces": [7], "layer": 25 } ] },
    { "pid": 502, "bundle": "com.example.viewer", "name": "Viewer",
      "windows": [
        { "id": 74, "element": 1, "title": "photo", "frame": [100, 100, 600, 500], "spaces": [7] },
        { "id": 75, "element": 2, "title": "album", "frame": [200, 120, 640, 480], "spaces": [7] } ] },
    { "pid": 503, "bundle": "com.example.helper", "name": "Helper", "policy": "accessory",
      "windows": [ { "id": 81, "element": 1, "title": "helper", "frame": [40, 60, 300, 200], "spaces": [7] } ] },
    { "pid": 504, "bundle": "com.example.slow", "name": "Slow", "behaviour": { "tokenLatency": 0.2 },
      "windows": [ { "id": 91, "element": 1, "title": "slow", "frame": [40, 60, 600, 500], "spaces": [7] } ] },
    { "pid": 505, "bundle": "com.example.deep", "name": "Deep",
      "windows": [ { "id": 95, "element": 5000, "title": "deep", "frame": [40, 60, 600, 500], "spaces": [7] } ] },
    { "pid": 506, "bundle": "com.example.paced", "name": "Paced", "behaviour": { "tokenLatency": 0.005 },
      "windows": [ { "id": 96, "element": 10, "title": "paced", "frame": [40, 60, 600, 500], "spaces": [7] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

// What one call of prewarmVerdicts led to, in plain values: the time it was given, the windows
// ready on all Desktops together, the number put off, and where the chosen application's search
// stopped, if it did.
struct VerdictRun {
    double now = 0;
    std::size_t ready = 0;
    int deferred = 0;
    std::optional<std::uint64_t> cursor;
};

VerdictRun verdictsOf(PrewarmProgram& program, const std::vector<WindowNumber>& ids, Pid cursorOf = 0) {
    return program.run([&program, ids, cursorOf](WindowManager& wm) {
        (void)program;
        // Builds the candidates by hand and asks for their verdicts without placing anything, so
        // several calls in one test can judge the same windows again.
        const auto display = *displayInfoForUUID(wm.context().displayModel(), hostDisplay);
        std::vector<WindowManager::PrewarmCandidate> candidates;
        for (WindowNumber wid : ids) candidates.push_back({wid, SpaceKey{hostDisplay, 7}, display});
        VerdictRun run;
        // Kept in the result because skip times are reckoned from the time passed in, and an
        // element search may move the clock before this call returns.
        run.now = wm.context().host().processInfo().uptime();
        const auto out = wm.prewarmVerdicts(candidates, run.now);
        // Ready windows come grouped by Desktop, so the groups are added up.
        for (const auto& [key, desktop] : out.ready) run.ready += desktop.windows.size();
        run.deferred = out.deferred;
        // Looked up without inserting. With the default of 0, which is no application's process
        // here, the cursor stays empty.
        if (const auto found = wm.prewarm.prewarmCursor.find(cursorOf); found != wm.prewarm.prewarmCursor.end())
            run.cursor = found->second;
        return run;
    });
}

// The calls build on one program, so earlier skip times remain. That does no harm, since
// verdictsOf passes its candidates in directly; window 73, ready at first, is judged again at the
// end.
TEST(PrewarmVerdicts, OwnersAndElementSearchesGiveTheirLinesAndSkipTimes) {
    PrewarmProgram program(ownersScenario);
    // Five eligible windows: three are searched, two wait for a later pass.
    const VerdictRun five = verdictsOf(program, {71, 72, 73, 74, 75});
    EXPECT_EQ(five.ready, 3u);
    EXPECT_EQ(five.deferred, 2);

    // A layer out of range and an accessory application: never, with the owner line.
    const VerdictRun owners = verdictsOf(program, {76, 81});
    EXPECT_EQ(owners.ready, 0u);
    for (WindowNumber wid : {76, 81}) {
        SCOPED_TRACE(wid);
        // Infinity means never again: no uptime reaches it. Window 76 is out for its layer, 25,
        // and window 81 because its application is an accessory.
        EXPECT_EQ(program.skipOf(wid), std::numeric_limits<double>::infinity());
        EXPECT_EQ(program.logLines("INFO  tileHost: prewarm not eligible wid=" + std::to_string(wid) +
                                   " reason=owner layer/policy")
                      .size(),
                  1u);
    }

    // An application too slow to answer: 60 s; the whole id range searched in vain: 30 s.
    const VerdictRun slow = verdictsOf(program, {91, 95});
    EXPECT_EQ(slow.deferred, 0);
    // The tolerance is tiny because the skip is counted from the time passed in, not from the end
    // of the search, which came later.
    EXPECT_NEAR(program.skipOf(91), slow.now + 60, 1e-9);
    EXPECT_NEAR(program.skipOf(95), slow.now + 30, 1e-9);
    EXPECT_EQ(program.logLines("WARN  tileHost: prewarm no token wid=91 pid=504 reason=slow app").size(), 1u);
    EXPECT_EQ(program.logLines("WARN  tileHost: prewarm no token wid=95 pid=505 reason=id search exhausted").size(),
              1u);
    // Neither search leaves a place to resume from: after its skip, each application is searched
    // from the beginning.
    EXPECT_TRUE(program.run([](WindowManager& wm) {
        return !wm.prewarm.prewarmCursor.contains(504) && !wm.prewarm.prewarmCursor.contains(505);
    }));

    // A read that fails: retried after 30 s, with the skip line.
    program.fault("ax.copyAttribute", {{"window", "73"}, {"attribute", "AXTitle"}}, "error:-25204");
    const VerdictRun title = verdictsOf(program, {73});
    EXPECT_NEAR(program.skipOf(73), title.now + 30, 1e-9);
    EXPECT_EQ(program.logLines("WARN  tileHost: prewarm skipped wid=73 reason=title unreadable").size(), 1u);
}

// At 5 ms an element, 30 ms cover about six elements, and the window is element 10. The first pass
// must therefore stop short and a later one go on from there; a search that began again from 0
// each time would never arrive.
TEST(PrewarmVerdicts, AnElementSearchResumesWhereTheLastPassStopped) {
    PrewarmProgram program(ownersScenario);
    // Each element costs the application 5 ms, the search gets 30 ms a pass.
    std::uint64_t last = 0;
    int passes = 0;
    // Counts the passes that did not find the window. Six is only a bound, so that a search that
    // makes no progress ends the test instead of looping.
    for (; passes < 6; ++passes) {
        const VerdictRun run = verdictsOf(program, {96}, 506);
        if (run.ready == 1) {
            EXPECT_FALSE(run.cursor) << "a search that found its windows starts again from 0";
            break;
        }
        EXPECT_EQ(run.deferred, 1);
        ASSERT_TRUE(run.cursor);
        // The cursor has to grow with every pass; standing still would mean that the same elements
        // are asked again.
        EXPECT_GT(*run.cursor, last);
        last = *run.cursor;
    }
    // At least one unfinished pass is required. Otherwise the window would have been found at once
    // and the resuming would not have been tested.
    EXPECT_GE(passes, 1) << "found in one pass: the search did not resume";
    EXPECT_LT(passes, 6);
}

TEST(PrewarmPass, WaitsWhileTheUserOrTheSystemIsBusy) {
    struct Case {
        const char* what;
        std::function<void(PrewarmProgram&, WindowManager&)> arrange;
    };
    const Case cases[] = {
        {"tiling paused (no active session)", [](PrewarmProgram&, WindowManager& wm) { wm.tileHosting.tilingPaused = true; }},
        {"tiles held for Mission Control", [](PrewarmProgram&, WindowManager& wm) { wm.tileHosting.tileOverviewHeld = true; }},
        {"an overview episode", [](PrewarmProgram&, WindowManager& wm) { wm.missionControl.reactiveOverviewGeneration = 2; }},
        {"a window being sent", [](PrewarmProgram&, WindowManager& wm) { wm.desktops.isSendingWindow = true; }},
        {"a Desktop being created", [](PrewarmProgram&, WindowManager& wm) { wm.desktops.creatingDesktop = true; }},
        {"recent navigation",
         [](PrewarmProgram&, WindowManager& wm) {
             wm.context().deadlines().pollQuietUntil = wm.context().host().processInfo().uptime() + 2;
         }},
        {"a mouse button held", [](PrewarmProgram& p, WindowManager&) { p.world.state().mouseButtons = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrewarmProgram program;
        // Checked first without the condition, so that the true result after arranging it can come
        // from nothing else.
        EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.prewarmShouldWait(); }));
        EXPECT_TRUE(program.run([&](WindowManager& wm) {
            // Arranged and asked within one piece of work, so no other work can clear the
            // condition in between.
            c.arrange(program, wm);
            return wm.prewarmShouldWait();
        }));
    }
    // Mission Control's shield on screen.
    PrewarmProgram program;
    // This case stands apart because it needs the clock: the shield must be on screen before the
    // question means anything, which the assertion makes sure of.
    program.world.exposeAwake();
    program.world.advance(0.5);
    ASSERT_TRUE(program.world.shieldShown());
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.prewarmShouldWait(); }));
}

TEST(Prewarm, ALaterPassLandsAfterTheFocusedWindowKeepsFollowedArrivalsAndOneStretchedWindowALane) {
    PrewarmProgram program;
    program.plantMarker();
    program.refresh();
    program.world.advance(0.5);
    ASSERT_EQ(program.hosted().size(), 3u);
    const auto ids = [&] {
        std::vector<WindowNumber> out;
        for (const auto& window : program.canvas(7)->windows) out.push_back(window->windowID);
        return out;
    };
    // The first pass keeps the candidates' order. The second one must insert its windows into this
    // strip rather than append them.
    ASSERT_EQ(ids(), (std::vector<WindowNumber>{71, 72, 73}));
    program.run([&](WindowManager& wm) {
        const double now = wm.context().host().processInfo().uptime();
        // Both windows are noted as just moved, but only 74 with Desktop 7 as the place to follow
        // it to. Its entry must outlast the pass, while the one for 75, without a destination, is
        // used up.
        wm.model.moveArrivals[74] = {now, SpaceKey{hostDisplay, 7}};
        wm.model.moveArrivals[75] = {now, std::nullopt};
        // Window 71 holds the lane's stretched place, and the record below marks 74 as stretched
        // too. Only one may remain, and the window that arrives last takes over.
        wm.model.canvases.at(SpaceKey{hostDisplay, 7})->soloStretched = {71};
        WindowStateRecord record;
        record.width = 600;
        record.autoStretched = true;
        record.bundleID = "com.example.viewer";
        record.updatedAt = wm.context().host().processInfo().wallClock().time_since_epoch().count() / 1e9;
        wm.stateMemory().entries[74] = record;
        return true;
    });
    program.world.advance(0.25);
    ASSERT_EQ(program.hosted(), desktopSeven);
    // After the focused window, in candidate order: sibling offsets 0, then 1.
    EXPECT_EQ(ids(), (std::vector<WindowNumber>{71, 74, 75, 72, 73}));
    EXPECT_TRUE(program.run([](WindowManager& wm) {
        return wm.model.moveArrivals.contains(74) && !wm.model.moveArrivals.contains(75);
    }));
    EXPECT_EQ(program.canvas(7)->soloStretched, (std::set<WindowNumber>{74}));
}

TEST(Prewarm, AClosedWindowLeavesItsPrewarmCanvas) {
    PrewarmProgram program;
    program.plantMarker();
    program.refresh();
    program.world.advance(0.75);
    ASSERT_EQ(program.hosted(), desktopSeven);
    ASSERT_TRUE(program.world.closeWindow(73));
    program.refresh();
    // The last pass may have begun a rest of five seconds, so six are needed before the next one
    // can notice the closed window.
    program.world.advance(6);
    EXPECT_EQ(program.logLines("INFO  tileHost: prewarm forget closed wid=73").size(), 1u);
    for (const auto& window : program.canvas(7)->windows) EXPECT_NE(window->windowID, 73u);
    // Four left and none of them 73: the closed window is gone and the others have kept their
    // places.
    EXPECT_EQ(program.canvas(7)->windows.size(), 4u);
}


// A window the canvas still records minimised, restored while its Desktop
// was not shown, is left to the Desktop's first visit: not given a second
// place in the strip.
TEST(Prewarm, AWindowTheCanvasRecordsMinimisedIsNotAddedTwice) {
    PrewarmProgram program;
    program.plantMarker();
    program.run([](WindowManager& wm) {
        const SpaceKey key{hostDisplay, 7};
        // A reference into the map, so the assignment puts the new canvas in place before the
        // refresh finds the Desktop without one.
        auto& canvas = wm.model.canvases[key];
        canvas = std::make_shared<Canvas>(key);
        auto window = ManagedWindow::create(*wm.context().host().workspace().application(501), AXElement{501, 3, 0},
                                            72, "b.md", 600);
        // Only the canvas says minimised; the simulated window is an ordinary one on Desktop 7.
        // This is the disagreement that must not lead to a second entry.
        window->minimized = true;
        canvas->windows.push_back(window);
        return true;
    });
    program.refresh();
    program.world.advance(0.75);
    std::vector<WindowNumber> ids;
    for (const auto& window : program.canvas(7)->windows) ids.push_back(window->windowID);
    std::sort(ids.begin(), ids.end());
    // Sorted first, since the order in the strip is not the point here. A duplicate of 72 would
    // make six entries and fail, as would a window left out.
    EXPECT_EQ(ids, desktopSeven);
}
}  // namespace
}  // namespace kestrune
