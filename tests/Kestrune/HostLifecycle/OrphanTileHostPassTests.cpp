/*
 * Plants the tile-host Spaces and ledger entries an earlier run could have left in a simulated
 * WindowServer, runs the cleanup pass, and checks what became of them. Most tests follow one path:
 * leave hosts or arrange a fault, call pass(), then advance the virtual clock so that scheduled
 * retries run. Results are read from the log, the call journal, the ledger's names, the Spaces of
 * each window and the retry fields in hosting(). The last two tests instead drive a window manager
 * in use, to see which events ask for a pass and which Spaces a repeated pass must spare.
 */
#include "tests/Kestrune/HostLifecycle/HostCleanupFixture.hpp"
#include "tests/Kestrune/ZoomOverview/ZoomStripFixture.hpp"

#include "Kestrune/HostLifecycle/OrphanTileHostCleanup.hpp"
#include "Kestrune/Overlays/DragDestinationCue.hpp"
#include "Kestrune/ZoomOverview/ZoomInputPanel.hpp"
#include "Kestrune/ZoomOverview/ZoomOverlayPanel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

// The orphan tile-host pass: what it adopts, what it leaves alone, and its
// retry schedule, on the virtual clock.

namespace kestrune {
namespace {

// The failure flag and attempt count start out dirty, so the test passes only if the pass resets
// them; untouched defaults would prove nothing.
TEST(OrphanTileHostPass, WithNothingOwnedItSettlesQuietlyWithoutABridgedCall) {
    CleanupProgram program;
    program.run([](WindowManager& wm) {
        wm.tileHosting.tileHostFailed = true;
        wm.tileHosting.tileCleanupAttempts = 3;
        return true;
    });
    // Marks the journal's end before the pass, so that the counts below leave out calls made while
    // the program was set up.
    const std::size_t journal = program.journalSize();
    program.pass();
    EXPECT_FALSE(program.hosting().tileHostFailed);
    EXPECT_EQ(program.hosting().tileCleanupAttempts, 0);
    EXPECT_EQ(program.hosting().tilePendingCleanupAttempts, 0);
    EXPECT_FALSE(program.hosting().tileCleanupRetry);
    EXPECT_TRUE(program.lines("tileHost:").empty());
    // The bridged calls are the launch checks for a zoom overlay Space and a drag cue Space an
    // earlier run left, each by its name.
    const auto sent = program.calls("bridge.performSync", journal);
    // An upper bound, not an exact count: making neither check is fine too, but every call that is
    // made must name one of the two Spaces.
    EXPECT_LE(sent.size(), 2u);
    for (const std::string& call : sent)
        EXPECT_TRUE(call.find(".zoom-overview") != std::string::npos || call.find(".drag-cue") != std::string::npos)
            << call;
    EXPECT_EQ(program.calls("bridge.performAsync", journal).size(), 0u);
}

// Three Spaces differ in one respect each: the orphan has the program's prefix but no record, the
// foreign one lacks the prefix, and the live one has both a record and a host in the model. Only
// the first may be touched.
TEST(OrphanTileHostPass, AnUnrecordedHostIsAdoptedAndCleanedWhileLiveAndForeignSpacesAreLeftAlone) {
    CleanupProgram program;
    const SpaceId orphan = program.leaveHost(hostPrefix + "orphan", {12}, 501, false);
    const SpaceId foreign = program.leaveHost("com.example.other.tile-host.x", {21}, 502, false);
    // A live host of this process, whose name the ledger holds too.
    const SpaceId live = program.leaveHost(hostPrefix + "live", {11});
    program.run([&](WindowManager& wm) {
        // The entry in the model is what makes this host live. Its Space, name and window match
        // the planted ones; without it the recorded Space would be one more leftover to clean.
        TileHost host;
        host.space = live;
        host.name = hostPrefix + "live";
        host.windowID = 11;
        host.pid = 501;
        wm.model.tileHosts.store(host);
        return true;
    });
    program.pass();
    EXPECT_EQ(program.lines("WARN  tileHost: adopted 1 orphan host(s) from WindowServer").size(), 1u);
    // The destruction is only submitted at this point. The pass does not take the request as
    // proof, so the name is dropped later, once the Space is found absent.
    EXPECT_EQ(program.lines("tileHost: destroy submitted space=" + std::to_string(orphan) + " name=" + hostPrefix +
                            "orphan; awaiting absence")
                  .size(),
              1u);
    // The orphan's window is back on Desktop 1 as soon as the pass ends, before its Space is
    // confirmed gone. The comparison is between optionals, so a list that could not be read fails
    // as well.
    EXPECT_EQ(program.spacesOf(12), std::optional(std::vector<SpaceId>{1}));
    EXPECT_EQ(program.spacesOf(11), std::optional(std::vector<SpaceId>{live})) << "a live host stays";
    EXPECT_EQ(program.spacesOf(21), std::optional(std::vector<SpaceId>{foreign})) << "not the program's";
    EXPECT_EQ(program.named("com.example.other.tile-host.x"), std::optional(foreign));
    // The retry confirms the destruction and forgets the name.
    program.world.advance(5.0);
    // One exact list covers two rules: the adopted name has been forgotten again, and the foreign
    // name never entered the ledger.
    EXPECT_EQ(program.names(), std::vector<std::string>{hostPrefix + "live"});
    EXPECT_FALSE(program.hosting().tileHostFailed);
    EXPECT_FALSE(program.hosting().tileCleanupRetry);
}

// The delays add up, so the passes run at 0, 5, 15, 30 and 50 s. The warnings speak of 0 stale
// hosts because the scan fails before any host is known, yet the failure alone keeps placement
// off.
TEST(OrphanTileHostPass, AnUnreadableSpaceListRetriesAt5To20SecondsThenKeepsPlacementOff) {
    CleanupProgram program;
    program.fault("ws.copySpaces", {}, "null");
    program.pass();
    EXPECT_TRUE(program.hosting().tileHostFailed);
    // Each warning is looked for before the clock moves by its delay: the pass that has just run
    // writes it while it schedules the next one.
    for (const int delay : {5, 10, 15, 20}) {
        EXPECT_EQ(program.lines("WARN  tileHost: 0 stale host(s) unresolved; retrying cleanup in " +
                                std::to_string(delay) + "s")
                      .size(),
                  1u)
            << delay;
        program.world.advance(delay);
    }
    EXPECT_EQ(program.lines("WARN  tileHost: 0 stale host(s) unresolved after 5 attempts; placement stays disabled "
                            "this session")
                  .size(),
              1u);
    // Two more minutes bring no sixth scan. The count of 5 below shows that giving up really ends
    // the schedule instead of only silencing its log.
    program.world.advance(120);
    EXPECT_EQ(program.lines("WindowServer Space scan failed; retrying with cleanup").size(), 5u);
    EXPECT_TRUE(program.hosting().tileHostFailed);
    EXPECT_FALSE(program.hosting().tileCleanupRetry);
}

TEST(OrphanTileHostPass, APendingDestructionIsAwaitedQuietlyUntilTheSpaceIsGone) {
    CleanupProgram program({}, cleanupScenario(R"("destroyDelay": 60)"));
    const std::string name = hostPrefix + "slow";
    const SpaceId space = program.leaveHost(name, {11});
    program.pass();
    // The pending entry keeps the Space's id beside the name, so later passes can tell whether
    // that very Space is gone.
    EXPECT_EQ(program.hosting().tilePendingDestruction, (std::map<std::string, SpaceId>{{name, space}}));
    // Passes at 0, 5, 15, 30 and 50 s, then every 30 s: the Space goes at 60 s.
    for (const double at : {5.0, 10.0, 15.0, 20.0}) {
        EXPECT_TRUE(program.lines("confirmed absent").empty()) << at;
        program.world.advance(at);
    }
    // The fifth pass ran at 5 + 10 + 15 + 20 = 50 s. These waits have a count of their own, apart
    // from the failed attempts, which end the retries at five.
    EXPECT_EQ(program.hosting().tilePendingCleanupAttempts, 5);
    EXPECT_TRUE(program.lines("confirmed absent").empty()) << "gone only at 60 s";
    // Moves from 50 to 80 s, when the next pass is due. The Space went at 60 s, so this pass is
    // the first that can find it absent.
    program.world.advance(30);
    EXPECT_EQ(program.lines("INFO  tileHost: destroy confirmed absent space=" + std::to_string(space) +
                            " name=" + name)
                  .size(),
              1u);
    EXPECT_TRUE(program.names().empty());
    EXPECT_TRUE(program.hosting().tilePendingDestruction.empty());
    EXPECT_EQ(program.hosting().tilePendingCleanupAttempts, 0);
    EXPECT_FALSE(program.hosting().tileCleanupRetry);
    // Waiting for a slow destruction is not a failure: even after five passes no warning about
    // unresolved hosts may appear.
    EXPECT_TRUE(program.lines("unresolved").empty());
}

// The second scenario argument withholds the Accessibility grant. The host stays recorded as
// stale, and its window is not taken out of its Space.
TEST(OrphanTileHostPass, WithoutTheAccessibilityGrantItWaitsAndSchedulesNothing) {
    CleanupProgram program({}, cleanupScenario("", false));
    const SpaceId space = program.leaveHost(hostPrefix + "a", {11});
    program.pass();
    EXPECT_EQ(program.lines("WARN  tileHost: stale cleanup space=" + std::to_string(space) +
                            " wid=11 reason=Accessibility unavailable")
                  .size(),
              1u);
    EXPECT_EQ(program.lines("WARN  tileHost: 1 stale host(s) wait for the Accessibility grant").size(), 1u);
    // No retry is pending while the failure flag stays set. The two fields are independent, so
    // neither may be derived from the other.
    EXPECT_FALSE(program.hosting().tileCleanupRetry);
    EXPECT_TRUE(program.hosting().tileHostFailed);
    EXPECT_EQ(program.spacesOf(11), std::optional(std::vector<SpaceId>{space})) << "left hidden, not lost";
}

TEST(OrphanTileHostPass, WhatTheDeadInstanceLeftCannotBreakItOrItsLog) {
    CleanupProgram program;
    // A line break, a control byte and two bytes that never occur in valid UTF-8, all in a name
    // that comes back from the WindowServer and ends up in log lines.
    const std::string odd = hostPrefix + "line\nbreak\x01\xff\xfe";
    program.leaveHost(odd, {12}, 501, false);
    // 300 hosts without windows. The number in each name keeps them distinct; i = 0 gives one x
    // and a 0, the "x0" that the damaged records below refer to.
    for (int i = 0; i < 300; ++i) program.leaveHost(hostPrefix + std::string(i % 7 + 1, 'x') + std::to_string(i), {});
    program.onLane([&] {
        // setObject replaces the whole value under a key, so this comes after the hosts are left.
        // The names now hold a duplicate and an integer; the homes hold a string where a record
        // belongs and an empty record for a name that is not in the list.
        auto store = program.host->defaults().userDefaults().standard();
        store->setObject("tileHostOwnedNames", PlistValue(PlistArray{PlistValue(hostPrefix + "x0"),
                                                                     PlistValue(hostPrefix + "x0"),
                                                                     PlistValue(std::int64_t{5})}));
        store->setObject("tileHostOwnedHomes",
                         PlistValue(PlistDictionary{{hostPrefix + "x0", PlistValue("not a record")},
                                                    {hostPrefix + "ghost", PlistValue(PlistDictionary{})}}));
        return true;
    });
    program.pass();
    // The first line break must be the last character. A line without any passes too, since find
    // then returns npos, the largest value; a break inside the name would give a smaller index and
    // fail.
    for (const auto& line : program.lines("tileHost:")) EXPECT_GE(line.find('\n'), line.size() - 1) << line;
    EXPECT_EQ(program.spacesOf(12), std::optional(std::vector<SpaceId>{1}));
    program.world.advance(5);
    EXPECT_TRUE(program.names().empty());
    EXPECT_FALSE(program.hosting().tileHostFailed);
}

// A name the ledger keeps that no live host has makes each of these ask for
// a pass a second later.
TEST(OrphanTileHostPass, TheRefreshAForgottenHostAndDesktopAndDisplayChangesAskForAPass) {
    struct Row {
        const char* what;
        std::function<void(WindowManager&)> trigger;
    };
    const Row rows[] = {
        {"refresh", [](WindowManager& wm) { wm.refresh(false, false, std::nullopt); }},
        {"forgotten host", [](WindowManager& wm) { wm.forgetTileHost(11, "test"); }},
        {"active Desktop", [](WindowManager& wm) { wm.activeDesktopChanged(); }},
        {"displays", [](WindowManager& wm) { wm.displaysChanged(); }},
    };
    // A new program for each row, so that a retry one trigger scheduled cannot satisfy the next
    // row.
    for (const Row& row : rows) {
        CleanupProgram program;
        program.run([](WindowManager& wm) {
            // This refresh gives window 11 its live host, which the "forgotten host" row needs in
            // order to have something to forget.
            wm.refresh(true, false, std::nullopt);
            return true;
        });
        ASSERT_TRUE(program.now([](WindowManager& wm) { return wm.model.tileHosts.host(11).has_value(); }))
            << row.what;
        // A destruction submitted earlier, its Space gone by now.
        const std::string stale = hostPrefix + "unconfirmed";
        program.now([&](WindowManager& wm) {
            // The stale name goes into the pending map and into the ledger. No Space has the id
            // 999, so the pass finds it absent and can drop the name.
            wm.tileHosting.tilePendingDestruction[stale] = 999;
            return wm.ownedTileHostLedger().recordOwnedTileHost(stale, std::string(hostDisplay), 1, 0, 501);
        });
        // Planting the entry must not schedule anything by itself; otherwise the check after the
        // trigger would hold without the trigger.
        ASSERT_FALSE(program.hosting().tileCleanupRetry) << row.what;
        program.now([&](WindowManager& wm) {
            row.trigger(wm);
            return true;
        });
        EXPECT_TRUE(program.hosting().tileCleanupRetry) << row.what;
        // Half a second past the guard delay, so the pass has run. Only the stale name is counted
        // afterwards, since window 11's own host may rightly still be recorded.
        program.world.advance(OrphanTileHostCleanup::guardRetrySeconds + 0.5);
        const auto names = program.names();
        EXPECT_EQ(std::count(names.begin(), names.end(), stale), 0) << row.what << ": found gone";
    }
}

// In a running program the pass runs again and again: what it clears as an
// earlier launch's leftovers must never be a Space this process still uses.
TEST(OrphanTileHostPass, TheLeftoverStepSparesTheZoomOverlayAndTheDragCueStillInUse) {
    // The overlay is checked in three states, with a pass in each: open, leaving but held up by a
    // key, and kept for reuse. The cue's Space exists throughout.
    ZoomStrip program;
    const auto pass = [&] {
        program.now([](WindowManager& wm) {
            wm.adoptOrphanTileHosts(false);
            return true;
        });
    };
    const auto cueSpace = [&] {
        // Reads the simulated server and not the manager's fields. A container already being
        // destroyed does not count, so a wrongly submitted destruction shows before the Space
        // disappears.
        for (const auto& [id, container] : program.world.state().containers)
            if (container.name == DragDestinationCue::spaceName() && !container.destroying) return true;
        return false;
    };
    // A drag's cue went on its stage and was hidden at the drop: the stage
    // stays for the next drag.
    program.now([](WindowManager& wm) {
        wm.dragCue().present("Move to B", 77, 0.6f, std::nullopt, Rect{200, 100, 400, 300});
        wm.dragCue().hide();
        return true;
    });
    ASSERT_TRUE(cueSpace());

    ASSERT_TRUE(program.enter());
    pass();
    EXPECT_TRUE(program.overlaySpaceExists()) << "the open overview's";

    // A toggle's exit waits for the keys still down; the overlay is still up.
    constexpr std::uint16_t key = 0;
    program.world.keyDown(key);
    // Planting the held key before the exit is what makes the exit wait. The panel is returned
    // because the test still needs its input once the overview no longer counts as open.
    const auto overlay = program.now([](WindowManager& wm) {
        auto panel = wm.zoom->overlay;
        panel->input->heldKeys = {key};
        wm.exitZoom("toggle");
        return panel;
    });
    program.resuspend();
    ASSERT_FALSE(program.open());
    pass();
    EXPECT_TRUE(program.overlaySpaceExists()) << "the exit still owns it";
    EXPECT_FALSE(program.logged("zoom: destroyed a stale overlay Space"));
    // Released, the exit ends and keeps its overlay for the next opening.
    program.world.keyUp(key);
    program.now([&](WindowManager&) {
        // The key is released in the simulated world and then reported to the panel, whose handler
        // lets the waiting exit finish.
        overlay->input->handleKeyUp(key);
        return true;
    });
    program.resuspend();
    ASSERT_TRUE(program.now([](WindowManager& wm) { return wm.zoomOverview.keptZoomOverlay.has_value(); }));
    pass();
    EXPECT_TRUE(program.overlaySpaceExists()) << "kept for reuse";
    // The log is checked besides the Space, so a destruction that was reported fails the test
    // whatever the server shows at that moment.
    EXPECT_FALSE(program.logged("zoom: destroyed a stale overlay Space"));
    EXPECT_TRUE(cueSpace()) << "the staged cue's";
}

}  // namespace
}  // namespace kestrune
