/*
 * Drives the window manager over a simulated world and checks two answers about hosted windows:
 * whether their occlusion notifications are muted, and whether a container with an empty clip may
 * be pinned. The mute tests take a host from the registry, carry it across the clip edge and
 * compare the local record, the registry copy and the world's own mute state. Calls are counted
 * from a journal position taken just before the step under test. The pin tests begin with an
 * eligible host and change the host or the manager, since a refusal means something only next to a
 * case that is accepted.
 */
#include "tests/Kestrune/TileHosting/HostedStripFixture.hpp"
#include "tests/Kestrune/Motion/TransitionHold.hpp"

#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"

#include <gtest/gtest.h>

#include <functional>

// Computer-use compatibility on a hosted strip of macOS 27: occlusion
// notifications muted while a hosted window is outside its clip and restored
// when it comes back, the setting switched off, and the empty-clip pin with
// its ten conditions.

namespace kestrune {
namespace {

// The same text is searched for in the journal and given to axFault as the call to refuse, so the
// checks for zero calls hold meaning only while it matches what the world records.
constexpr const char* occlusionCall = "ws.packagesEnableWindowOcclusionNotifications";

/// The hosted strip with the compatibility setting as `config` sets it.
struct CaptureProgram : HostedStripProgram {
    // Refreshing here lets a test ask for its hosts straight away; shownHost and the pin tests
    // dereference the answer without checking it.
    explicit CaptureProgram(std::string_view scenario = hostedStripScenario) : HostedStripProgram(scenario) {
        refresh();
    }
    /// The host of `window` with its presented frame inside the clip.
    TileHost shownHost(WindowNumber window) {
        // The window must already have a host. The `this->` is needed because the new local hides
        // the method of the same name within its own initializer.
        TileHost host = *this->host(window);
        // Presented equal to native means a translation of zero. The mute flag is reset in the
        // record alone, with no call to the world, so use this on a window whose notifications are
        // on, or record and world disagree.
        host.presented = host.native;
        host.occlusionMuted = false;
        run([&](WindowManager& wm) {
            wm.model.tileHosts.store(host);
            return true;
        });
        return host;
    }
    /// The host's frame moved wholly past the clip's right edge, `by` more.
    static Rect outside(const TileHost& host, double by = 0) {
        // Only x changes. With a clip at x 0 and 1000 wide, the frame starts at 1100, and `by` 600
        // makes that 1700. The gap is measured from the frame's left edge, so the host's own width
        // cannot make it meet the clip.
        Rect frame = host.native;
        frame.origin.x = host.clip.origin.x + host.clip.size.width + 100 + by;
        return frame;
    }
    /// Calls to the occlusion switch since journal entry `first`.
    std::size_t occlusionCalls(std::size_t first) {
        // The qualified name reaches the base's process object, which the fixture's host(window)
        // method hides. `first` is an index into this process's entries and must be taken before
        // the action being counted.
        const auto entries = world.journal().entries(ProgramOnWorld::host->pid());
        std::size_t count = 0;
        for (std::size_t i = first; i < entries.size(); ++i)
            if (entries[i].text().find(occlusionCall) != std::string::npos) ++count;
        return count;
    }
    /// Moves the host as the hosting pass does: the mute follows, then the presented frame.
    void move(TileHost& host, const Rect& next) {
        // The update sees the old frame in host.presented and the new one in `next`, so presented
        // may change only after it. The store comes last because the update may change
        // host.occlusionMuted, and the registry has to receive flag and frame together.
        run([&](WindowManager& wm) {
            wm.updateOcclusionMute(host, next);
            host.presented = next;
            wm.model.tileHosts.store(host);
            return true;
        });
    }
    void setCompatibility(const char* value) {
        // Null removes the key, which differs from false because an unset key counts as on. Any
        // string but "true" gives false. The edit is made on a copy and reaches the store through
        // commit; tests that want already muted hosts to react call applyComputerUseCompatibility
        // afterwards.
        run([&](WindowManager& wm) {
            ConfigStore& store = wm.context().configStore();
            KestruneConfig config = store.config;
            if (value) (void)ConfigKeyPath::set(config, "system.computer-use-compatibility", JSONValue(std::string(value) == "true"));
            else (void)ConfigKeyPath::unset(config, "system.computer-use-compatibility");
            (void)store.commit(config, "system.computer-use-compatibility");
            return true;
        });
    }
};

TEST(OcclusionMutes, AWindowLeavingTheClipIsMutedOnceAndRestoredWhenItComesBack) {
    CaptureProgram program;
    TileHost host = program.shownHost(11);
    std::size_t first = program.journalSize();
    program.move(host, CaptureProgram::outside(host));
    EXPECT_TRUE(host.occlusionMuted);
    EXPECT_TRUE(program.world.occlusionNotificationsMuted(11));
    EXPECT_EQ(program.occlusionCalls(first), 1u);
    EXPECT_TRUE(program.logged("INFO  tileHost: occlusion notifications muted wid=11"));

    // This position also serves the return into view below. The move further out adds no call, so
    // the single call counted after the return is the restore.
    first = program.journalSize();
    program.move(host, CaptureProgram::outside(host, 600));
    EXPECT_EQ(program.occlusionCalls(first), 0u) << "moving further outside calls nothing";
    EXPECT_TRUE(program.host(11)->occlusionMuted);

    program.move(host, host.native);
    EXPECT_FALSE(host.occlusionMuted);
    EXPECT_FALSE(program.world.occlusionNotificationsMuted(11));
    EXPECT_EQ(program.occlusionCalls(first), 1u);
    EXPECT_TRUE(program.logged("INFO  tileHost: occlusion notifications restored wid=11 (showing)"));

    first = program.journalSize();
    program.move(host, host.native);
    EXPECT_EQ(program.occlusionCalls(first), 0u) << "a host that stays inside its clip makes no call";
}

TEST(OcclusionMutes, StackedHiddenOrSwitchedOffWindowsAreNeverMuted) {
    CaptureProgram program;
    // A muted window that joins a stack is restored with "stacked".
    TileHost host = program.shownHost(11);
    // The window is muted before it is stacked, so that there is a mute to restore. The next move
    // keeps it outside the clip, which leaves the stack as the reason for the restore.
    program.move(host, CaptureProgram::outside(host));
    ASSERT_TRUE(host.occlusionMuted);
    program.canvas()->stackOf[11] = StackID("s");
    program.move(host, CaptureProgram::outside(host, 300));
    EXPECT_FALSE(program.host(11)->occlusionMuted);
    EXPECT_TRUE(program.logged("tileHost: occlusion notifications restored wid=11 (stacked)"));
    // Back inside and out again repeats the crossing that muted this window at first, now with the
    // stack entry in place.
    program.move(host, host.native);
    program.move(host, CaptureProgram::outside(host));
    EXPECT_FALSE(program.world.occlusionNotificationsMuted(11)) << "stacked: never muted";
    program.canvas()->stackOf.erase(11);

    for (const auto& [what, change] : std::vector<std::pair<const char*, std::function<void(TileHost&)>>>{
             {"hidden", [](TileHost& h) { h.hidden = true; }}, {"stack-hidden", [](TileHost& h) { h.stackHidden = true; }}}) {
        TileHost other = program.shownHost(12);
        change(other);
        program.move(other, CaptureProgram::outside(other));
        EXPECT_FALSE(program.world.occlusionNotificationsMuted(12)) << what;
    }
    // The admission's mute answers the same way.
    program.setCompatibility("false");
    TileHost off = program.shownHost(12);
    program.move(off, CaptureProgram::outside(off));
    program.run([&](WindowManager& wm) {
        wm.muteOcclusionNotifications(off, "admission", CaptureProgram::outside(off));
        return true;
    });
    EXPECT_FALSE(program.world.occlusionNotificationsMuted(12)) << "setting off";
}

// The switch-off has to reach mutes made in different ways: window 11 left its clip, window 12 was
// muted directly with the reason "admission", and 13 is an entry in the scratchpad's own set.
TEST(OcclusionMutes, SwitchingTheSettingOffRestoresEveryMutedHostAndOnAgainMutesNothing) {
    CaptureProgram program;
    // Unset counts as on.
    TileHost a = program.shownHost(11);
    TileHost b = program.shownHost(12);
    program.move(a, CaptureProgram::outside(a));
    program.run([&](WindowManager& wm) {
        wm.muteOcclusionNotifications(b, "admission", CaptureProgram::outside(b));
        // Entered by hand with no call to the world. The scratchpad keeps its mutes apart from the
        // host flags, so the later check for an empty set covers that second record.
        wm.scratchpad().occlusionMuted.insert(13);
        return true;
    });
    ASSERT_TRUE(program.world.occlusionNotificationsMuted(11));
    ASSERT_TRUE(program.world.occlusionNotificationsMuted(12));
    EXPECT_TRUE(program.logged("tileHost: occlusion notifications muted wid=12 (admission)"));

    // Going from unset to true is no change in effect, because both count as on; applying the
    // setting must leave the mutes alone.
    program.setCompatibility("true");
    program.run([](WindowManager& wm) {
        wm.applyComputerUseCompatibility();
        return true;
    });
    EXPECT_TRUE(program.world.occlusionNotificationsMuted(11)) << "on: nothing changes";

    program.setCompatibility("false");
    program.run([](WindowManager& wm) {
        wm.applyComputerUseCompatibility();
        return true;
    });
    // applyComputerUseCompatibility is not given the locals `a` and `b`, so the registry and the
    // world are asked instead.
    for (WindowNumber window : {11, 12}) {
        EXPECT_FALSE(program.world.occlusionNotificationsMuted(window)) << window;
        EXPECT_FALSE(program.host(window)->occlusionMuted) << window;
        EXPECT_TRUE(program.logged("tileHost: occlusion notifications restored wid=" + std::to_string(window) +
                                   " (compatibility off)"));
    }
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.scratchpad().occlusionMuted.empty(); }));

    program.setCompatibility("true");
    program.run([](WindowManager& wm) {
        wm.applyComputerUseCompatibility();
        return true;
    });
    EXPECT_FALSE(program.world.occlusionNotificationsMuted(11)) << "on again mutes nothing by itself";
    // The old `a` still carries the flag from its first mute. A new copy is taken so that move
    // starts from an unmuted host and does not store a stale flag.
    a = program.shownHost(11);
    program.move(a, CaptureProgram::outside(a));
    EXPECT_TRUE(program.world.occlusionNotificationsMuted(11)) << "until the window next leaves the view";
}

// A container's translation brings a muted host back into view: the host as
// its placement passes it is in the registry afterwards, whether the restore
// took (and wrote it back itself) or was refused (and left the registry alone).
TEST(OcclusionMutes, ATransformWriteBackIntoViewLeavesTheRegistryHoldingItsHost) {
    for (const bool refused : {false, true}) {
        CaptureProgram program;
        TileHost host = program.shownHost(11);
        program.move(host, CaptureProgram::outside(host));
        ASSERT_TRUE(host.occlusionMuted);
        // The fault is added after the mute. It matches the occlusion call for window 11 in either
        // direction, so added earlier it would refuse the mute as well.
        if (refused) program.addFault(axFault(occlusionCall, {{"window", "11"}}, "error:1000"));
        // The new name exists only in this local copy. Finding it in the registry later proves
        // that the host passed in was stored, and not merely that an older record was left there.
        host.name = "org.kestrune.Kestrune.tile-host.renamed";
        const DisplayInfo display = program.display();
        // The translation in force now. For a native x of 200 and a presented x of 1100 it is 900,
        // with y at 0 because outside() leaves y alone. The target of {0, 0} brings the window
        // back to its native frame.
        const Point current{host.presented.origin.x - host.native.origin.x, host.presented.origin.y - host.native.origin.y};
        const bool written = program.run(
            [&](WindowManager& wm) { return wm.writeHostTransform(11, host, false, display, {0, 0}, current); });
        EXPECT_TRUE(written) << refused;
        const auto stored = program.host(11);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->name, host.name) << refused;
        // Both checks compare with `refused` itself: a restore that took clears the flag and the
        // world's mute, a refused one leaves both set, so record and world agree either way.
        EXPECT_EQ(stored->occlusionMuted, refused);
        EXPECT_EQ(program.world.occlusionNotificationsMuted(11), refused);
    }
}

TEST(OcclusionMutes, ARefusedRestoreKeepsTheHostMutedAndAMissingFunctionMutesNothing) {
    {
        CaptureProgram program;
        TileHost host = program.shownHost(11);
        program.move(host, CaptureProgram::outside(host));
        program.addFault(axFault(occlusionCall, {{"window", "11"}}, "error:1000"));
        // Starts as true so that the false expected below can come only from the call.
        bool restored = true;
        program.run([&](WindowManager& wm) {
            restored = wm.restoreOcclusionNotifications(host, "release");
            return true;
        });
        EXPECT_FALSE(restored);
        EXPECT_TRUE(program.host(11)->occlusionMuted) << "the next restore tries again";
        EXPECT_TRUE(program.logged("WARN  tileHost: occlusion notifications NOT restored wid=11 (release)"));
    }
    {
        std::string scenario = hostedStripScenario;
        // The new key goes in front of "trust", and its trailing comma keeps the JSON valid. If
        // the scenario lost that key, find would give npos and insert would throw instead of
        // running the test on an unchanged scenario.
        const std::string trust = R"("trust":)";
        scenario.insert(scenario.find(trust),
                        R"("symbols": {"missing": ["SLSPackagesEnableWindowOcclusionNotifications"]}, )");
        CaptureProgram program(scenario);
        TileHost host = program.shownHost(11);
        const std::size_t first = program.journalSize();
        program.move(host, CaptureProgram::outside(host));
        // With the function missing no call is attempted, so the flag must stay false; a flag set
        // here would claim a mute the world does not have.
        EXPECT_FALSE(host.occlusionMuted);
        EXPECT_EQ(program.occlusionCalls(first), 0u);
        EXPECT_FALSE(program.world.occlusionNotificationsMuted(11));
    }
}

TEST(EmptyClipPinDecision, EachOfTheTenConditionsRefusesThePin) {
    CaptureProgram program;
    // Window 12 is tiled, not focused and not stacked; its host is parked outside the clip.
    const auto eligibleHost = [&] {
        // The record is changed locally and handed to the check, not stored, so the registry still
        // holds the host as the refresh left it.
        TileHost host = *program.host(12);
        host.presented = CaptureProgram::outside(host);
        host.admitted = true;
        return host;
    };
    const DisplayInfo display = program.display();
    const auto eligible = [&](const TileHost& host) {
        return program.run([&](WindowManager& wm) { return wm.emptyClipPinEligible(host, display, host.presented); });
    };
    // An assertion, because if the base case were refused every refusal below would pass without
    // showing anything.
    ASSERT_TRUE(eligible(eligibleHost())) << "the base case";
    {
        // host.presented is still outside the clip here and only the frame argument lies inside,
        // so the answer has to follow the frame passed in.
        TileHost inside = eligibleHost();
        EXPECT_FALSE(program.run([&](WindowManager& wm) { return wm.emptyClipPinEligible(inside, display, inside.native); }))
            << "a frame meeting the clip";
    }
    using Setup = std::function<void(WindowManager&, TileHost&)>;
    // The leading number in each label is the condition it belongs to; one condition can have
    // several cases. A setup may change the manager, the host record or both, so it receives each
    // by reference.
    const std::vector<std::pair<const char*, Setup>> cases{
        {"1 hosting off", [](WindowManager& wm, TileHost&) { wm.tileHosting.tileHostFailed = true; }},
        {"2 overview held", [](WindowManager& wm, TileHost&) { wm.tileHosting.tileOverviewHeld = true; }},
        {"2 sending", [](WindowManager& wm, TileHost&) { wm.desktops.isSendingWindow = true; }},
        {"3 size check", [](WindowManager& wm, TileHost&) { wm.tileHosting.tileSizeChecks.insert(12); }},
        {"4 transition", [](WindowManager& wm, TileHost&) { holdTransition(wm, hostDisplay); }},
        {"5 not admitted", [](WindowManager&, TileHost& h) { h.admitted = false; }},
        {"5 desktop copy", [](WindowManager&, TileHost& h) { h.desktopCopy = true; }},
        {"5 shape", [](WindowManager&, TileHost& h) { h.shape = h.clip; }},
        {"6 clip not the display", [](WindowManager&, TileHost& h) { h.clip.size.width -= 10; }},
        {"7 focused", [](WindowManager& wm, TileHost&) {
             // focusedIndex counts positions among the tiled windows, which can differ from
             // positions in canvas->windows, so the index is looked up in tiledWindows().
             auto canvas = wm.model.canvases.at(SpaceKey{hostDisplay, 1});
             const auto tiled = canvas->tiledWindows();
             for (std::size_t i = 0; i < tiled.size(); ++i)
                 if (tiled[i]->windowID == 12) canvas->focusedIndex = static_cast<std::int64_t>(i);
         }},
        {"7 system focus", [](WindowManager& wm, TileHost&) { wm.focus.lastObservedSystemFocus = FocusWindowIdentity{12, 501}; }},
        {"7 stacked", [](WindowManager& wm, TileHost&) { wm.model.canvases.at(SpaceKey{hostDisplay, 1})->stackOf[12] = StackID("s"); }},
        {"8 not tiled", [](WindowManager& wm, TileHost&) {
             for (auto& w : wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows)
                 if (w->windowID == 12) w->setFloating(true);
         }},
        {"9 title drag", [](WindowManager& wm, TileHost&) { wm.drag.userTitleDrag = DragState::TitleDrag{12, 0}; }},
        {"9 drag settle", [](WindowManager& wm, TileHost&) { wm.drag.dragSettleTarget = 12; }},
    };
    for (const auto& [what, setup] : cases) {
        // The setups are not undone, so each case gets its own program; a shared one would let the
        // first change refuse all later cases.
        CaptureProgram fresh;
        TileHost host = *fresh.host(12);
        host.presented = CaptureProgram::outside(host);
        host.admitted = true;
        const bool answer = fresh.run([&](WindowManager& wm) {
            // Runs after the host was made eligible, since "5 not admitted" clears the flag set
            // just above, and in the same run as the question it affects.
            setup(wm, host);
            return wm.emptyClipPinEligible(host, display, host.presented);
        });
        EXPECT_FALSE(answer) << what;
    }
}

// The system focus leaves a hosted window parked outside the clip for a
// floating one: its container, which kept no pin while it had the focus, is
// pinned again.
TEST(EmptyClipPinDecision, FocusLeavingAParkedWindowPinsItsContainerAgain) {
    // Window 15 is added by finding the last window's text and putting the same text back with the
    // new entry behind it. If that text changes in the scenario, replace throws on npos.
    std::string scenario = hostedStripScenario;
    const std::string last = R"("frame": [160, 120, 700, 600], "spaces": [1] })";
    const std::string palette =
        R"(, { "id": 15, "element": 5, "title": "palette", "frame": [300, 300, 400, 300], "spaces": [1] })";
    scenario.replace(scenario.find(last), last.size(), last + palette);
    CaptureProgram program(scenario);
    const TileHost parked = *program.host(14);
    ASSERT_FALSE(parked.presented.intersects(parked.clip)) << "14 is out of view";
    program.run([&](WindowManager& wm) {
        for (auto& w : wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows)
            if (w->windowID == 15) w->setFloating(true);
        // Its pin was let go while it had the system focus.
        SpaceMover& mover = wm.context().spaceMover();
        // A true result shows there was a pin to let go, which makes the pin logged later a new
        // one.
        EXPECT_TRUE(mover.withRegistry(
            [&](TileTransforms& registry) { return mover.unpinEmptyClip(parked.space, registry, true); }));
        wm.focus.lastObservedSystemFocus = FocusWindowIdentity{14, 501};
        wm.desktops.lastArrivalSpace[hostDisplay] = 1;
        return true;
    });
    const std::string pinned = "tileHost: empty clip pinned space=" + std::to_string(parked.space);
    // Taken after the unpin. Earlier steps may have logged the same line, so the check is for one
    // more and not for exactly one.
    const std::size_t before = program.loggedCount(pinned);
    // The handler is given no window, so the world must already name 15 when it runs, while the
    // manager's last observed focus is still 14.
    program.world.setFocusedWindow(501, 15);
    program.run([](WindowManager& wm) {
        (void)wm.handleFocusChanged(false);
        return true;
    });
    EXPECT_EQ(program.loggedCount(pinned), before + 1);
}

// A hosted pass asks about drags once, at its first pin check, and lets the
// answer go when it ends: the next pass sees a drag begun since.
TEST(EmptyClipPinDecision, APassKeepsWhatItFoundOfDragsUntilItEnds) {
    CaptureProgram program;
    TileHost host = *program.host(12);
    host.presented = CaptureProgram::outside(host);
    host.admitted = true;
    const DisplayInfo display = program.display();
    const auto inPass = [&](const std::function<void(WindowManager&)>& before) {
        return program.run([&](WindowManager& wm) {
            const Canvas& canvas = *wm.model.canvases.at(SpaceKey{hostDisplay, 1});
            // The scope lasts until the lambda returns, so both questions fall in one pass and the
            // next inPass call opens a new one. `before` runs inside the scope but ahead of the
            // first question, early enough for its drag to be found.
            const PassStripFactsScope pass(wm.tileHosting.passStrip, canvas);
            before(wm);
            const bool first = wm.emptyClipPinEligible(host, display, host.presented, &canvas);
            EXPECT_EQ(wm.emptyClipPinEligible(host, display, host.presented, &canvas), first) << "asked again";
            return first;
        });
    };
    // The four passes share one program and its drag state carries over: no drag, 12, 13, then a
    // settle on 12, giving true, false, true, false. An answer kept from the pass before would be
    // wrong each time.
    EXPECT_TRUE(inPass([](WindowManager&) {})) << "no drag";
    EXPECT_FALSE(inPass([](WindowManager& wm) { wm.drag.userTitleDrag = DragState::TitleDrag{12, 0}; }))
        << "the host's own drag, begun after the last pass";
    EXPECT_TRUE(inPass([](WindowManager& wm) { wm.drag.userTitleDrag = DragState::TitleDrag{13, 0}; }))
        << "another window's drag";
    EXPECT_FALSE(inPass([](WindowManager& wm) {
        // The title drag on 13 is cleared so that the settle claim alone accounts for the refusal.
        wm.drag.userTitleDrag.reset();
        wm.drag.dragSettleClaim = 12;
    })) << "a settle claiming the host";
}

}  // namespace
}  // namespace kestrune
