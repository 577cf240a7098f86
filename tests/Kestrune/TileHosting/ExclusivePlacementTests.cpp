/*
 * Places window 11 through `placeExclusiveTile` in a simulated world and checks the stored host,
 * the window's frame in that world, the log and the journal of calls. `ExclusiveProgram` makes the
 * window, canvas and display once, and `place` runs one placement and cancels the follow-up work
 * it scheduled. Hosts, learned minimums and accepted sizes stay between calls, so the second
 * placement in a test shows what was remembered from the first. The last test works on the
 * hand-made hosts of another fixture and calls `gateBackedOffColumn` directly.
 */
#include "tests/Kestrune/TileHosting/ManualHostsFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/TileHosting/ExclusivePlacement.hpp"

#include <gtest/gtest.h>

// Exclusive placement of a hosted window (zero translation, the window moved
// itself), and the gate of a column backed off after planning.

namespace kestrune {
namespace {

/// The fixture's scenario with window 11's line given extra fields.
std::string exclusiveScenario(const std::string& extra) {
    std::string scenario = tileHostingScenario;
    // Must match the fixture's text to the letter, as the insertion point is counted from where it
    // is found.
    const std::string line = R"("frame": [40, 60, 800, 600], "spaces": [1] })";
    // Stepping back 2 lands before the closing " }", so the extra fields go inside the object:
    // `"spaces": [1], "min": [700, 100] }`.
    if (!extra.empty()) scenario.insert(scenario.find(line) + line.size() - 2, ", " + extra);
    return scenario;
}

/// Window 11, outside any canvas so that the refreshes a back-off asks for
/// leave it alone, placed exclusively on display H.
struct ExclusiveProgram : TileHostingProgram {
    explicit ExclusiveProgram(const std::string& extra = "")
        : TileHostingProgram({{"KESTRUNE_DEV_LOG", "1"}}, exclusiveScenario(extra)) {
        canvas = canvasWith({});
        window = onLane([&] {
            auto app = ProgramOnWorld::host->workspace().application(501);
            return ManagedWindow::create(*app, AXElement{501, 1, 0}, 11, "", 800);
        });
        display = onLane([&] { return *displayInfoForUUID(context->displayModel(), hostDisplay); });
    }
    bool place(const Rect& logical, bool hidden = false) {
        return run([&](WindowManager& wm) {
            const bool handled = wm.placeExclusiveTile(*window, logical, *canvas, display, hidden);
            // A back-off schedules a refresh and a wake. Both are cancelled within the same run,
            // so that no later pass moves the window or adds calls to the journal between two
            // placements. The cooldown itself is not touched, and the wake entries stay in the
            // map.
            if (wm.refreshing.refreshWork) wm.refreshing.refreshWork->cancel();
            wm.refreshing.refreshWork.reset();
            wm.refreshing.refreshDeadline.reset();
            for (auto& [id, wake] : wm.tileHosting.tileBackoffWake) wake.cancel();
            return handled;
        });
    }
    // Answers a copy, so it must be asked again after a placement. It also hides the base's member
    // of the same name, which is why the process host is written `ProgramOnWorld::host`.
    std::optional<TileHost> host() {
        return run([&](WindowManager& wm) { return wm.model.tileHosts.host(11); });
    }
    std::size_t linesWith(std::string_view text) const { return loggedCount(text); }
    /// The calls from `first` on whose method starts with `prefix`.
    std::size_t callsStarting(std::string_view prefix, std::size_t first) const {
        std::size_t n = 0;
        const auto entries = world.journal().entries(ProgramOnWorld::host->pid());
        // Searching backwards from position 0 can match only at the start, which makes this a test
        // for the prefix.
        for (std::size_t i = first; i < entries.size(); ++i) n += entries[i].method.rfind(prefix, 0) == 0;
        return n;
    }
    // The frame the window really has in the world, as opposed to what the manager has recorded
    // for it.
    Rect worldFrame() { return onLane([&] { return world.window(11).window->frame; }); }

    std::shared_ptr<Canvas> canvas;
    std::shared_ptr<ManagedWindow> window;
    DisplayInfo display;
};

// Past the display's right edge: shown exclusively.
constexpr Rect pastRight{1300, 25, 500, 975};

TEST(ExclusivePlacement, APlacedWindowStandsAtItsLogicalFrameInAShownHostAtZeroTranslation) {
    ExclusiveProgram program;
    // From 1300 the 800 wide window ends at 2100, 500 points past the display's edge at 1600. It
    // still keeps its full size; only the host's clip bounds what is shown.
    ASSERT_TRUE(program.place({1300, 25, 800, 975}));
    const auto host = program.host();
    ASSERT_TRUE(host);
    EXPECT_TRUE(host->exclusive);
    EXPECT_TRUE(host->admitted);
    EXPECT_FALSE(host->hidden);
    EXPECT_EQ(host->clip, program.display.frameFull);
    EXPECT_EQ(host->native, (Rect{1300, 25, 800, 975}));
    EXPECT_EQ(host->presented, host->native);
    EXPECT_EQ(program.worldFrame(), (Rect{1300, 25, 800, 975}));
    EXPECT_EQ(program.window->lastManagedRect, host->native);
    // Developer logging tells where the window stands and in which host, once.
    EXPECT_EQ(program.linesWith("tileHost: placed wid=11 frame=(1300.0, 25.0, 800.0, 975.0) host=" +
                                std::to_string(host->space)),
              1u);
    // Hidden at the same size: the Space is hidden; asked again, nothing is sent.
    ASSERT_TRUE(program.place({2000, 25, 800, 975}, true));
    EXPECT_TRUE(program.host()->hidden);
    EXPECT_EQ(program.linesWith("tileHost: fully hidden wid=11"), 1u);
    // Taken after the Space was hidden, so that only the repeated request is measured.
    const std::size_t first = program.journalSize();
    ASSERT_TRUE(program.place({2100, 25, 800, 975}, true));
    EXPECT_EQ(program.callsStarting("bridge.", first), 0u);
    EXPECT_EQ(program.callsStarting("ax.", first), 0u);
    // The record alone follows, from x = 2000 to 2100; the hidden Space needs no call for it.
    EXPECT_EQ(program.host()->presented, (Rect{2100, 25, 800, 975}));
    EXPECT_EQ(program.linesWith("tileHost: placed wid=11"), 1u) << "a hidden placement is not a placed line";
}

TEST(ExclusivePlacement, AMinimumIsLearnedOnceUnlessTheAnswerGrowsPastIt) {
    ExclusiveProgram program(R"("min": [700, 100])");
    ASSERT_TRUE(program.place(pastRight));
    // 500 is asked and the window answers 700. The larger answer becomes the minimum along the
    // main axis, and the placement counts as handled although the host is not admitted yet.
    EXPECT_EQ(program.linesWith("tileHost: app minimum learned wid=11 main=700 (asked 500, exclusive)"), 1u);
    EXPECT_EQ(program.window->minMain, 700);
    EXPECT_FALSE(program.host()->admitted) << "not hosted this pass";

    // 700 again: nothing more is learned; the refused size backs off.
    ASSERT_TRUE(program.place(pastRight));
    // The count covers the log from the start, so 1 means that the second placement added no line.
    EXPECT_EQ(program.linesWith("learned wid=11"), 1u);
    EXPECT_EQ(program.backOffsLogged(), std::vector<std::string>{"backOffUnconfirmedPlacement 11 exclusive safe verify"});

    program.onLane([&] {
        // 702 is above the learned 700, so it counts as a new minimum, whereas the same answer as
        // before led to a back-off.
        program.world.window(11).window->min = Size{702, 100};
        return true;
    });
    ASSERT_TRUE(program.place(pastRight));
    EXPECT_EQ(program.linesWith("tileHost: app minimum learned wid=11 main=702 (asked 500, exclusive)"), 1u);
}

TEST(ExclusivePlacement, ThirtyPointsShortIsAcceptedAndLaterPlacementsSkipTheResize) {
    ExclusiveProgram program(R"("max": [470, 2000])");
    ASSERT_TRUE(program.place(pastRight));
    EXPECT_EQ(program.linesWith("learned"), 0u);
    EXPECT_TRUE(program.backOffsLogged().empty());
    // The entry holds the size that was asked for, 500, not the 470 the window took. A later
    // request is compared with it, while the host's native frame keeps the real 470.
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.tileHosting.tileSizeAccepted; }),
              (std::map<WindowNumber, Size>{{11, Size{500, 975}}}));
    ASSERT_TRUE(program.host()->admitted);
    EXPECT_EQ(program.host()->native, (Rect{1300, 25, 470, 975}));

    const std::size_t first = program.journalSize();
    // Same size, new origin: only the position has to be written, and the window stays 470 wide.
    ASSERT_TRUE(program.place({1200, 25, 500, 975}));
    for (const auto& call : program.calls("ax.setAttribute", first))
        EXPECT_EQ(call.find("AXSize"), std::string::npos) << call;
    EXPECT_EQ(program.worldFrame(), (Rect{1200, 25, 470, 975}));
}

TEST(ExclusivePlacement, AHostOfAnotherDisplayOrCanvasIsReplacedUnderANewName) {
    for (const bool otherCanvas : {false, true}) {
        SCOPED_TRACE(otherCanvas);
        ExclusiveProgram program;
        ASSERT_TRUE(program.place({1300, 25, 800, 975}));
        const TileHost first = *program.host();
        program.run([&](WindowManager& wm) {
            // Only the stored record is altered, to another canvas or to a clip from 1600 to 3200.
            // Its name and Space stay, so reusing the host would show in the comparisons below.
            TileHost changed = first;
            if (otherCanvas)
                changed.key = SpaceKey{hostDisplay, 2};
            else
                changed.clip = Rect{1600, 0, 1600, 1000};
            wm.model.tileHosts.store(changed);
            return true;
        });
        // The frame is the same as before, so the differing key or clip is the one reason left to
        // make a new host.
        ASSERT_TRUE(program.place({1300, 25, 800, 975}));
        const auto second = program.host();
        ASSERT_TRUE(second);
        EXPECT_NE(second->name, first.name);
        EXPECT_NE(second->space, first.space);
        EXPECT_EQ(second->key, (SpaceKey{hostDisplay, 1}));
        EXPECT_EQ(second->clip, program.display.frameFull);
        EXPECT_TRUE(second->admitted);
    }
}

TEST(ExclusivePlacement, AMembershipOfTwoSpacesBacksOffNamingBoth) {
    ExclusiveProgram program;
    ASSERT_TRUE(program.place({1300, 25, 800, 975}));
    const std::string space = std::to_string(program.host()->space);
    // Added after the first placement, because the faked answer needs the number of the Space made
    // there. It reports the window in that Space and in Space 1 at once, which is not the single
    // membership wanted.
    program.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedCopySpacesForWindowsOperation"}},
                             ("value:[" + space + ", 1]").c_str(), 1));
    // Backing off still counts as handled, so the result is true.
    ASSERT_TRUE(program.place({1250, 25, 800, 975}));
    EXPECT_EQ(program.backOffsLogged(),
              std::vector<std::string>{"backOffUnconfirmedPlacement 11 exclusive membership read=[" + space +
                                       ", 1] want=[" + space + "]"});
    EXPECT_EQ(ExclusivePlacement::spacesText(std::nullopt), "nil");
}

TEST(ExclusivePlacement, ABackedOffColumnIsReleasedWhenPlannedNativeAndHeldOnceWhenHosted) {
    ManualHostsProgram program;
    const auto strip = program.strip;
    program.run([&](WindowManager& wm) {
        strip->lanesEnabled = true;
        // 11 and 12 share a column, and only 12 gets a cooldown, ending 5 after the present
        // uptime. The gate is asked about 11 and must find the cooldown through its neighbour.
        strip->stackOf = {{11, StackID("s")}, {12, StackID("s")}};
        wm.tileHosting.tileWindowCooldown[12] = {wm.context().host().processInfo().uptime() + 5, 2};
        // Clears what the setup may have counted, so that the 1 expected below comes from the
        // gate.
        wm.tileHosting.tileHostPathCounts.clear();
        return true;
    });
    // The gate has three answers: true holds the window for a new plan, false releases it to be
    // placed natively, and no value means its column is not backed off. The set passed in names
    // the windows planned native.
    program.now([&](WindowManager& wm) {
        // Planned hosted: held, logged once.
        EXPECT_EQ(wm.gateBackedOffColumn(11, *strip, {}), true);
        EXPECT_EQ(wm.gateBackedOffColumn(11, *strip, {}), true);
        EXPECT_TRUE(wm.tileHosting.tilePlacementHolds.contains(11));
        EXPECT_TRUE(wm.refreshing.refreshWork);
        // Not in the column: the placement goes on.
        EXPECT_EQ(wm.gateBackedOffColumn(13, *strip, {}), std::nullopt);
        // Planned native: released and counted.
        EXPECT_EQ(wm.gateBackedOffColumn(11, *strip, {11, 12}), false);
        EXPECT_FALSE(wm.model.tileHosts.host(11)->admitted);
        EXPECT_EQ(wm.tileHosting.tileHostPathCounts["backoff-native"], 1);
        return true;
    });
    EXPECT_EQ(program.logLines("tileHost: hold wid=11 — its column backed off after planning; re-planning native")
                  .size(),
              1u);
}

}  // namespace
}  // namespace kestrune
