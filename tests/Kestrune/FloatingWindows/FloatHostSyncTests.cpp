/*
 * Calls syncFloatHost tick by tick on a simulated Mac and compares the window manager's record of
 * hosted floats with the Spaces the windows are really on. A sync works out which floats belong in
 * the host, adds or removes the difference and confirms the result by reading the membership back;
 * what cannot be hosted may go to the fallback set. All of this lives in the manager's FloatState,
 * so separate ticks and dumps see the same progress. Releases outside a sync use the same
 * confirmation but differ in what they do when it does not come. Faults are mostly added after a
 * first sync, because they would otherwise keep the float from being hosted at all.
 */
#include "tests/Kestrune/FloatingWindows/FloatHostFixture.hpp"
#include "tests/Kestrune/Snooze/PlantedSnooze.hpp"

#include "Kestrune/FloatingWindows/FloatHostSync.hpp"
#include "Kestrune/SpaceMover/BridgedSignatures.hpp"

#include <gtest/gtest.h>

// Hosting the visible floats of the current desktops tick by tick, the holds,
// the membership verdicts, releases and the dump.

namespace kestrune {
namespace {

using FloatIds = std::set<WindowNumber>;

/// Display H's Desktop 1 holds the editor's tiles 11 and 12 and the
/// viewer's window 21, a float unless a test says otherwise; the editor is
/// frontmost with 12 focused.
struct SyncProgram : FloatHostProgram {
    // The focus goes to tile 12 on purpose: a focused float is not a target, so 21 could not be
    // hosted if it had the focus. Passing false leaves 21 a tile, for tests that need nothing to
    // host.
    explicit SyncProgram(bool floating = true) {
        world.activate(501);
        world.setFocusedWindow(501, 12);
        canvas = canvasWith({11, 12, 21});
        run([&](WindowManager&) {
            canvas->windows[2]->setFloating(floating);
            return true;
        });
    }
    ManagedWindow& viewer() { return *canvas->windows[2]; }
    // Builds a new tick for each sync, so that a change made by the test is read afresh rather
    // than taken from an earlier tick.
    void sync() {
        run([](WindowManager& wm) {
            FloatPollTick tick(wm);
            wm.syncFloatHost(tick);
            return true;
        });
    }
    // The dump comes from a FloatHostSync made just for it. It can still show earlier holds and
    // failures because they are kept in the window manager.
    std::string dump() {
        return run([](WindowManager& wm) { return FloatHostSync(wm).dumpLine(); });
    }
    // Returns a reference into the World's own state, so it shows the Spaces as the window server
    // has them, whatever FloatState claims. Throws on an unknown number, which ends the test
    // instead of handing back a null.
    sim::WindowState& simWindow(WindowNumber id) {
        for (auto& app : world.state().apps)
            for (auto& window : app.windows)
                if (window.id == id) return window;
        throw std::runtime_error("no window");
    }
    std::size_t adds(std::size_t first = 0) const { return bridged(bridgedClass::addWindowsAndRemove, first); }
    std::size_t removes(std::size_t first = 0) const { return bridged(bridgedClass::removeWindows, first); }
    // Needs a host to exist; call it after a sync that has hosted something.
    SpaceId host() { return *floats().floatHostSpace; }
    std::shared_ptr<Canvas> canvas;
};

TEST(FloatHostSync, AnIdleTickMakesNothingAndAVisibleFloatIsHostedAndConfirmedOnce) {
    // With 21 as a tile there is no float on the desktop, hence no reason to make a Space.
    SyncProgram idle(false);
    const std::size_t start = idle.journalSize();
    idle.sync();
    EXPECT_FALSE(idle.floats().floatHostSpace) << "no desktop for nothing";
    EXPECT_EQ(idle.calls("bridge.performSync", start).size(), 0u);
    EXPECT_TRUE(idle.floats().floatHostFallback.empty());

    SyncProgram program;
    program.sync();
    ASSERT_TRUE(program.floats().floatHostSpace);
    EXPECT_EQ(program.floats().floatHostState.confirmed, (FloatIds{21}));
    EXPECT_TRUE(program.floats().floatHostFallback.empty());
    const std::vector<SpaceId> spaces = program.simWindow(21).spaces;
    // Hosting adds a membership and keeps the old one: the window is listed both in the host and
    // on Desktop 1.
    EXPECT_NE(std::find(spaces.begin(), spaces.end(), program.host()), spaces.end());
    EXPECT_NE(std::find(spaces.begin(), spaces.end(), SpaceId{1}), spaces.end()) << "still on its Desktop";
    program.sync();
    EXPECT_EQ(program.lines("INFO  floatHost sync: hosted=[21] pending=[]").size(), 1u)
        << "logged only when the confirmed set changes";
    // Counted over the whole journal, so the second sync sent no add for a float that is already
    // confirmed.
    EXPECT_EQ(program.adds(), 1u);
}

// The float host is a Space beside the float's own desktop: the reconcile
// pass must not take the hosted float for a window on two desktops, which
// it would let go of as untileable a second later.
TEST(FloatHostSync, AHostedFloatStaysLiveOnItsOwnDesktop) {
    SyncProgram program;
    program.sync();
    ASSERT_EQ(program.floats().floatHostState.confirmed, (FloatIds{21}));
    const LiveScan scan =
        program.run([](WindowManager& wm) { return wm.scanLiveWindows(1, {11, 12, 21}, nullptr, nullptr); });
    // A window on more than one desktop is a candidate for being sticky. The host's Space must not
    // count as a second desktop, or each hosted float would be one.
    EXPECT_FALSE(scan.stickyCandidateIDs.contains(21));
    EXPECT_TRUE(std::any_of(scan.live.begin(), scan.live.end(), [](const auto& e) { return e.wid == 21; }));
}

// A hold stops the sync before it sends anything, and its reason stays readable in the dump. The
// fallback set differs: with the list unreadable or a send in flight 21 still needs the plain
// re-raise, while under Mission Control it is empty.
TEST(FloatHostSync, HoldsSendNothingAndShowInTheDump) {
    struct Case {
        const char* hold;
        std::function<void(SyncProgram&)> arrange;
        FloatIds fallback;
        /// Hosted first: an unreadable desktop desires nothing, so only a
        /// tracked float keeps the sync going as far as the holds.
        bool hostedFirst = false;
    };
    const std::vector<Case> cases{
        {"spacesUnresolved",
         [](SyncProgram& p) { p.addFault(axFault("ws.managedDisplayGetCurrentSpace", {}, "value:0")); }, {}, true},
        {"windowListFailed", [](SyncProgram& p) { p.addFault(axFault("graphics.windowList", {}, "null")); }, {21}},
        {"missionControlOpen",
         [](SyncProgram& p) {
             p.world.exposeAwake();
             p.world.advance(1.0);
         },
         {}},
        {"sendInFlight", [](SyncProgram& p) { p.manager->desktops.isSendingWindow = true; }, {21}},
    };
    for (const Case& c : cases) {
        SyncProgram program;
        if (c.hostedFirst) program.sync();
        // The tick knows the current canvases before anything goes wrong.
        FloatPollTick tick(*program.manager);
        // Asking for the contexts makes the tick keep them, so the fault added next hits the sync
        // itself and not the search for the current canvases.
        program.run([&](WindowManager&) { return tick.contexts().size(); });
        c.arrange(program);
        // Taken after the arrangement, so the bridged calls of a first sync are not counted.
        const std::size_t first = program.journalSize();
        program.run([&](WindowManager& wm) {
            wm.syncFloatHost(tick);
            return true;
        });
        EXPECT_EQ(program.calls("bridge.performSync", first).size(), 0u) << c.hold;
        if (c.hostedFirst) {
            EXPECT_EQ(program.floats().floatHostState.confirmed, (FloatIds{21})) << c.hold << ": stays hosted";
        } else {
            // Not even the Space is made under a hold, so the next sync without one starts from
            // nothing.
            EXPECT_FALSE(program.floats().floatHostSpace) << c.hold;
        }
        EXPECT_EQ(program.floats().floatHostFallback, c.fallback) << c.hold;
        // The space after the name makes sure that the whole word matches and not just the start
        // of a longer one.
        EXPECT_NE(program.dump().find(std::string(" hold=") + c.hold + " "), std::string::npos) << c.hold;
    }
}

TEST(FloatHostSync, AnUnconfirmedAddIsRetriedFourTimesThenOnlyOnEveryTwentiethSync) {
    SyncProgram program;
    // The add lands in the host but takes the float off its Desktop: unconfirmed.
    program.addFault(axFault("bridge.performSync", {{"class", std::string(bridgedClass::addWindowsAndRemove)}},
                             "refuse:silent"));
    // Collects the tick count of each sync that sent an add. The count is 1 at the first sync, so
    // the numbers are those of the syncs themselves.
    std::vector<std::size_t> addsAt;
    // Runs one sync beyond the twentieth, to show that 20 brings a single attempt and 21 is quiet
    // again.
    for (int sync = 1; sync <= 21; ++sync) {
        const std::size_t before = program.adds();
        program.sync();
        if (program.adds() > before) addsAt.push_back(program.floats().floatHostTickCount);
    }
    // Syncs 1 to 4 use up the quick retries, 5 to 19 send nothing, and 20 is the first multiple of
    // twenty.
    EXPECT_EQ(addsAt, (std::vector<std::size_t>{1, 2, 3, 4, 20}));
    EXPECT_TRUE(program.floats().floatHostState.confirmed.empty());
    // Unconfirmed is treated as not hosted, so the float keeps the plain re-raise in the meantime.
    EXPECT_EQ(program.floats().floatHostFallback, (FloatIds{21}));
}

TEST(FloatHostSync, AFailedFocusReadStandsInTheAnchorAndIsCounted) {
    SyncProgram program;
    program.run([](WindowManager& wm) {
        // Makes the float itself the anchor: if the anchor stands in for the focus, 21 has to be
        // passed over.
        wm.setFlowAnchorID(21);
        return true;
    });
    // With no frontmost program the focus cannot be read, which is different from reading that
    // nothing is focused.
    program.world.state().frontmost.reset();
    program.sync();
    program.sync();
    // One for each of the two syncs, since both met the failed read.
    EXPECT_EQ(program.floats().floatHostFocusFallbackTicks, 2);
    EXPECT_TRUE(program.floats().floatHostState.confirmed.empty()) << "the anchor counts as focused: never hosted";
    EXPECT_EQ(program.floats().floatHostFallback, (FloatIds{21}));
}

// Hosts 21, takes away one of the conditions for hosting and expects the next sync to remove it,
// both from the record and from the Space. The quiet list in the dump sets the snoozed float apart
// from those that left for another reason.
TEST(FloatHostSync, AHostedFloatLeavesWhenItIsNoLongerATarget) {
    struct Case {
        const char* what;
        std::function<void(SyncProgram&)> arrange;
        const char* quiet;
    };
    const std::vector<Case> cases{
        {"the scratchpad shows on its display",
         [](SyncProgram& p) {
             p.manager->scratchpad().displayUUID = hostDisplay;
             p.manager->scratchpad().setVisible(true);
         },
         "quiet=[]"},
        {"snoozed until selected",
         [](SyncProgram& p) {
             const AXElement viewer = p.viewer().element;
             p.within(0, [&](WindowManager& wm) {
                 plantSnooze(wm, viewer, true);
                 return true;
             });
         },
         "quiet=[21]"},
        {"it has the focus",
         [](SyncProgram& p) {
             // Both calls are needed: the focused window counts only while its program is
             // frontmost, and the editor was made frontmost at the start.
             p.world.activate(502);
             p.world.setFocusedWindow(502, 21);
         },
         "quiet=[]"},
        {"its scrim could not be hosted", [](SyncProgram& p) { p.floats().floatHostScrimBlocked = {21}; }, "quiet=[]"},
    };
    for (const Case& c : cases) {
        SyncProgram program;
        program.sync();
        ASSERT_EQ(program.floats().floatHostState.confirmed, (FloatIds{21})) << c.what;
        c.arrange(program);
        const std::size_t first = program.journalSize();
        program.sync();
        // Exactly one removal: it is confirmed at the first read, so no retry follows.
        EXPECT_EQ(program.removes(first), 1u) << c.what;
        EXPECT_TRUE(program.floats().floatHostState.confirmed.empty()) << c.what;
        const std::vector<SpaceId> spaces = program.simWindow(21).spaces;
        // Checked in the World too, because an empty record alone does not prove that the window
        // has left the host.
        EXPECT_EQ(std::find(spaces.begin(), spaces.end(), program.host()), spaces.end()) << c.what;
        EXPECT_NE(program.dump().find(c.quiet), std::string::npos) << c.what;
    }
}

// Desktop 3 is a full-screen one on the same display. The verdicts below need it, since a window
// there is judged differently when its home is missing.
inline constexpr const char* fullScreenScenario = R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "HHHHHHHH-7777", "frame": [0, 0, 1600, 1000], "menuBar": 25,
      "desktops": [1, 2, { "id": 3, "type": "fullScreen" }], "current": 1 } ],
  "apps": [
    { "pid": 502, "bundle": "com.example.viewer", "name": "Viewer",
      "windows": [ { "id": 21, "element": 1, "title": "photo", "frame": [100, 100, 600, 500], "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

// One read of a window's Spaces gives two verdicts, both on whether it is in the host: the first
// as seen after an add, the second after a removal. True means in the host, false means out of it,
// and empty means that the read does not settle it. After an add, being in the host counts only if
// the home is listed too; {host} with home 1 is therefore undecided. After a removal, being out
// counts only if the window has somewhere to be; {2} with home 1 is undecided.
TEST(FloatHostSync, MembershipVerdictsAfterAnAddAndAfterARemoval) {
    using Verdict = std::optional<bool>;
    FloatHostProgram program({}, fullScreenScenario);
    const SpaceId host = *program.ensure();
    struct Case {
        const char* what;
        std::vector<SpaceId> spaces;
        // The Desktop the window should still be on besides the host; empty when it is not known,
        // in which case an add can be refuted but not confirmed.
        std::optional<SpaceId> home;
        Verdict afterAdd;
        Verdict afterRemoval;
    };
    const std::vector<Case> cases{
        {"no home, in the host", {1, host}, std::nullopt, std::nullopt, true},
        {"no home, out of it", {1}, std::nullopt, false, false},
        {"home listed, in the host", {1, host}, 1, true, true},
        {"home listed, out of it", {1}, 1, false, false},
        {"home missing, in the host", {host}, 1, std::nullopt, true},
        {"home missing, out of it", {2}, 1, false, std::nullopt},
        {"home missing, in the host on full screen", {3, host}, 1, true, true},
        {"home missing, out of it on full screen", {3}, 1, false, false},
        {"no Space at all", {}, 1, false, std::nullopt},
    };
    for (const Case& c : cases) {
        // Sets the memberships directly in the World, so combinations that no add or removal would
        // leave behind can be tried as well.
        for (auto& app : program.world.state().apps)
            for (auto& window : app.windows)
                if (window.id == 21) window.spaces = c.spaces;
        const auto verdict = program.run([&](WindowManager& wm) { return wm.floatHostMembership(21, host, c.home); });
        EXPECT_EQ(verdict.first, c.afterAdd) << c.what;
        EXPECT_EQ(verdict.second, c.afterRemoval) << c.what;
    }
    // Added after the table, since it makes every later read fail. A failed read settles neither
    // question, so both verdicts are empty.
    program.addFault(axFault("bridge.performSync", {{"class", std::string(bridgedClass::copySpacesForWindows)}}, "null"));
    const auto failed = program.run([&](WindowManager& wm) { return wm.floatHostMembership(21, host, 1); });
    EXPECT_EQ(failed, (std::pair<Verdict, Verdict>{std::nullopt, std::nullopt})) << "no answer";
}

TEST(FloatHostSync, AWindowThatWillNotLeaveTearsTheHostDown) {
    SyncProgram program;
    program.sync();
    const SpaceId host = program.host();
    program.addFault(axFault("bridge.performSync", {{"class", std::string(bridgedClass::removeWindows)}},
                             "refuse:silent"));
    const std::size_t first = program.journalSize();
    // The release retries and then tears the Space down, and half a second of World time lets both
    // finish.
    program.within(0.5, [](WindowManager& wm) {
        wm.releaseFromFloatHost(21);
        return true;
    });
    // Only a lower bound, so removals sent on the way to the teardown do not fail the test.
    EXPECT_GE(program.removes(first), 3u);
    EXPECT_EQ(program.lines("WARN  floatHost: 21 would not confirm leaving the elevated Space — tearing the Space down")
                  .size(),
              1u);
    // With the Space destroyed the window cannot be in it any more, which ends the hosting that
    // the removals could not.
    EXPECT_EQ(program.world.container(host), nullptr);
    EXPECT_FALSE(program.floats().floatHostState.isTracked(21));
}

// True lets the send go ahead, false cancels it. An untracked window passes without a call. A
// refused or unconfirmed release cancels the send and leaves the window tracked, so the host is
// not torn down for it as it is in the release above.
TEST(FloatHostSync, AReleaseForASendAnswersWhetherTheSendMayGoOn) {
    const SpaceKey from{hostDisplay, 1};
    {
        SyncProgram program(false);
        const std::size_t first = program.journalSize();
        EXPECT_TRUE(program.run([&](WindowManager& wm) { return wm.releaseFromFloatHostForSend(21, from); }));
        EXPECT_EQ(program.calls("bridge.performSync", first).size(), 0u) << "untracked: nothing sent";
    }
    {
        SyncProgram program;
        program.sync();
        // The hook forces the refusal without a fault in the bridge, so the cancelled send can be
        // tested by itself.
        program.floats().floatHostDebugRefuseRelease = true;
        EXPECT_FALSE(program.run([&](WindowManager& wm) { return wm.releaseFromFloatHostForSend(21, from); }));
        EXPECT_EQ(program.lines("WARN  floatHost: release of 21 refused by the debug hook — send cancelled").size(), 1u);
        EXPECT_TRUE(program.floats().floatHostState.isTracked(21));
    }
    {
        SyncProgram program;
        program.sync();
        program.addFault(axFault("bridge.performSync", {{"class", std::string(bridgedClass::removeWindows)}},
                                 "refuse:silent"));
        EXPECT_FALSE(program.run([&](WindowManager& wm) { return wm.releaseFromFloatHostForSend(21, from); }));
        // Three attempts and no more, counted from the start of the program, as the first sync
        // sends no removal.
        EXPECT_EQ(program.removes(), 3u);
        EXPECT_EQ(program.lines("WARN  floatHost: release of 21 for send never confirmed — send cancelled").size(), 1u);
        EXPECT_TRUE(program.floats().floatHostState.isTracked(21)) << "the window stays tracked";
    }
    {
        SyncProgram program;
        program.sync();
        EXPECT_TRUE(program.run([&](WindowManager& wm) { return wm.releaseFromFloatHostForSend(21, from); }));
        EXPECT_EQ(program.lines("INFO  floatHost: released 21 for send from HHHHHHHH/1").size(), 1u);
        // Remembers the Desktop the window is leaving. Until it is gone from there a sync would
        // otherwise find a visible float and host it again in the middle of the send.
        EXPECT_EQ(program.floats().floatHostSentAway, (std::map<WindowNumber, SpaceKey>{{21, from}}));
        // Still in the canvas it is sent from: not hosted again.
        program.sync();
        EXPECT_FALSE(program.floats().floatHostState.isTracked(21));
        EXPECT_NE(program.dump().find("sentAway=[21]"), std::string::npos);
        // Gone from that canvas: the record goes.
        program.run([&](WindowManager& wm) {
            // 21 is the last window of the canvas, so this stands for the send having taken it
            // away. Pruning compares the record with the canvas of the Desktop it names.
            program.canvas->windows.pop_back();
            wm.pruneFloatHostSentAway();
            return true;
        });
        EXPECT_TRUE(program.floats().floatHostSentAway.empty());
    }
}

TEST(FloatHostSync, TheDumpIsOneLine) {
    SyncProgram program;
    program.sync();
    const std::string host = std::to_string(program.host());
    // The host's number is known only at run time, so the line is put together around it. A hosted
    // float is listed with the Spaces it is on, here Desktop 1 and the host.
    const std::string expected = "floatHost dump: active=true enabled=true space=" + host + " level=1 hosted=[\"21:[1," +
                                 host + "]\"] pending=[] fallback=[] hold=none blocked=[] sentAway=[] panels=[] " +
                                 "panelsPending=[] scrims=[] focusFallbackTicks=0 quiet=[]";
    EXPECT_EQ(program.dump(), expected);
    program.addFault(axFault("bridge.performSync", {{"class", std::string(bridgedClass::copySpacesForWindows)}}, "null"));
    // The dump reads the memberships anew each time. When that fails it says so for the window and
    // still lists it, because the record has it as hosted.
    EXPECT_NE(program.dump().find("hosted=[\"21:READ-FAILED\"]"), std::string::npos);
}

}  // namespace
}  // namespace kestrune
