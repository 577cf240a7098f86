/*
 * Each test leaves a stale host behind with leaveHost, bends the fake platform with a fault or an
 * edited window, runs one cleanup pass, and then compares the Spaces, the log lines, the call
 * journal and the hosting state. The order matters: windows are moved before leaveHost, faults are
 * set after it, and journal or log marks are taken just before the step they measure. Destruction
 * has two stages, submission during the pass and forgetting once absence is confirmed, so a test
 * must advance the clock to see the second.
 */
#include "tests/Kestrune/HostLifecycle/HostCleanupFixture.hpp"

#include <gtest/gtest.h>

// The destruction of one stale tile host and the hand-back of its windows:
// every check that keeps a window from being lost leaves the host hidden,
// owned and holding the window, with one line saying why.

namespace kestrune {
namespace {

TEST(StaleTileHost, ItsWindowsGoBackToTheirDesktopBeforeItIsDestroyedAndForgotten) {
    CleanupProgram program;
    const std::string name = hostPrefix + "a";
    const SpaceId space = program.leaveHost(name, {11, 12});
    // Both windows start inside the host's Space; without this check, finding them on Space 1
    // after the pass would not prove that the pass moved them.
    ASSERT_EQ(program.spacesOf(11), std::optional(std::vector<SpaceId>{space}));
    program.pass();
    EXPECT_EQ(program.spacesOf(11), std::optional(std::vector<SpaceId>{1}));
    EXPECT_EQ(program.spacesOf(12), std::optional(std::vector<SpaceId>{1})) << "a companion follows its primary";
    const auto frame = program.now([](WindowManager& wm) { return wm.windowServerBounds(11); });
    ASSERT_TRUE(frame);
    // The rectangle runs from x 0 to 1600 and from y 25 to 1000, so the window must come back
    // wholly in view, not merely on the right Desktop.
    EXPECT_TRUE((Rect{0, 25, 1600, 975}).contains(*frame));
    EXPECT_EQ(program.lines("INFO  tileHost: destroy submitted space=" + std::to_string(space) + " name=" + name +
                            "; awaiting absence")
                  .size(),
              1u);
    EXPECT_EQ(program.names(), std::vector<std::string>{name}) << "forgotten only once confirmed absent";
    // The name outlives the pass because submitting a destroy is not proof of it. Only after these
    // 5 seconds may the name and the ledger's home entry go.
    program.world.advance(5);
    EXPECT_TRUE(program.names().empty());
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.ownedTileHostLedger().homes().empty(); }));
}

// Each row blocks the hand-back in a different way and runs in a program of its own, so faults,
// logs and the failed flag cannot leak from one row to the next. The last row is the
// counter-example: an unreadable frame alone does not stop the destruction.
TEST(StaleTileHost, AWindowWhoseHandBackCannotBeEstablishedStaysInItsHiddenContainer) {
    struct Case {
        const char* label;
        std::map<std::string, std::string> environment;
        std::function<void(CleanupProgram&)> arrange;
        std::vector<WindowNumber> windows;
        // The text expected straight after the Space number in the warning. Empty marks the row
        // where cleanup goes ahead and only the frame recovery is deferred.
        std::string reason;
        // Windows that must still be in the host's Space afterwards. An empty list means that the
        // row makes no claim about membership, not that the windows left.
        std::vector<WindowNumber> kept;
    };
    const std::vector<Case> cases{
        {"injected", {{"KESTRUNE_FAIL_RECOVERY_RELEASE", "1"}}, {}, {11}, "wid=unknown reason=release failure injected",
         {11}},
        {"final list injected", {{"KESTRUNE_FAIL_TILE_FINAL_MEMBERS", "1"}}, {}, {},
         "wid=unknown reason=container still has members []", {}},
        {"another app's companion", {}, {}, {11, 21}, "wid=21 reason=companion user Desktop missing", {21}},
        {"membership unreadable",
         {},
         [](CleanupProgram& p) {
             p.fault("bridge.performSync", {{"class", "SLSBridgedCopySpacesForWindowsOperation"}}, "null");
         },
         {11},
         "wid=11 reason=membership unreadable",
         {}},
        {"owner unknown, on screen or not",
         {},
         [](CleanupProgram& p) {
             p.fault("graphics.windowList", {{"options", "8"}}, "null");
         },
         {11},
         "wid=11 reason=owner unreadable",
         {11}},
        {"no Accessibility element",
         {},
         [](CleanupProgram& p) { p.fault("ax.copyAttribute", {{"app", "501"}, {"attribute", "AXWindows"}}, "error:-25204"); },
         {11},
         "",
         {}},
    };
    for (const Case& c : cases) {
        CleanupProgram program(c.environment);
        const SpaceId space = program.leaveHost(hostPrefix + "a", c.windows);
        // The fault comes after leaveHost so that it hits the cleanup and not the building of the
        // host. Rows without a step hold an empty function, which would throw if called.
        if (c.arrange) c.arrange(program);
        program.pass();
        if (c.reason.empty()) {
            // A deferral line carries a reason too, so equal counts mean that no line gives any
            // other reason, such as a refused cleanup.
            EXPECT_TRUE(program.lines("reason=").size() == program.lines("frame recovery deferred").size()) << c.label;
            EXPECT_EQ(program.hosting().tilePendingDestruction.size(), 1u) << c.label << ": a deferred frame never blocks";
            continue;
        }
        EXPECT_EQ(program.lines("WARN  tileHost: stale cleanup space=" + std::to_string(space) + " " + c.reason).size(),
                  1u)
            << c.label;
        // No pending entry means that no destroy was submitted; together with the next two checks
        // it shows that the Space and its name both survive for a retry.
        EXPECT_TRUE(program.hosting().tilePendingDestruction.empty()) << c.label;
        EXPECT_EQ(program.named(hostPrefix + "a"), std::optional(space)) << c.label << ": not destroyed";
        EXPECT_EQ(program.names(), std::vector<std::string>{hostPrefix + "a"}) << c.label;
        for (WindowNumber window : c.kept) {
            const auto spaces = program.spacesOf(window);
            ASSERT_TRUE(spaces) << c.label;
            // Looks for the host's Space among the window's Spaces and does not demand that it be
            // the only one.
            EXPECT_NE(std::find(spaces->begin(), spaces->end(), space), spaces->end()) << c.label << " " << window;
        }
        // The container must still exist and still be hidden, since showing it would put the kept
        // windows on screen.
        EXPECT_TRUE(program.world.container(space) && !program.world.container(space)->shown) << c.label;
        EXPECT_TRUE(program.hosting().tileHostFailed) << c.label;
        EXPECT_EQ(program.lines("retrying cleanup in 5s").size(), 1u) << c.label;
    }
}

// A member in a hidden container is missing from its application's window
// list; its remote token still reaches it, so its frame is checked (and
// brought inside its display) as it comes out.
TEST(StaleTileHost, AMemberItsApplicationDoesNotListIsReadByItsTokenAndComesBackInView) {
    CleanupProgram program;
    program.run([&](WindowManager&) {
        // At x 1700 and 800 wide the window lies wholly right of the 1600-point display. Bringing
        // it inside gives x = 1600 - 800 = 800, while y 60 and the size already fit and stay as
        // they are.
        program.world.window(11).window->frame = Rect{1700, 60, 800, 600};
        return true;
    });
    program.leaveHost(hostPrefix + "a", {11});
    // Marked after the host is built, so only token calls made by the pass itself are counted.
    const std::size_t first = program.journalSize();
    program.pass();
    EXPECT_FALSE(program.calls("ax.createWithRemoteToken", first).empty()) << "the list did not name it";
    EXPECT_TRUE(program.lines("frame recovery deferred").empty());
    EXPECT_TRUE(program.hosting().staleFramesDeferred.empty());
    EXPECT_EQ(program.spacesOf(11), std::optional(std::vector<SpaceId>{1}));
    EXPECT_EQ(program.world.window(11).window->frame, (Rect{800, 60, 800, 600}));
}

// A frame neither the list nor a token could read is remembered with the
// Desktop its window went to, tried again on request, and forgotten once
// confirmed; until then it stays remembered.
TEST(StaleTileHost, AFrameThatCouldNotBeReadIsRememberedUntilARetryConfirmsIt) {
    CleanupProgram program;
    program.run([&](WindowManager&) {
        program.world.window(11).window->frame = Rect{1700, 60, 800, 600};
        return true;
    });
    const SpaceId space = program.leaveHost(hostPrefix + "a", {11});
    // With the token missing as well as the list entry, the pass has no way left to reach the
    // window's frame.
    program.fault("ax.createWithRemoteToken", {{"app", "501"}}, "missing");
    program.pass();
    EXPECT_EQ(program.lines("WARN  tileHost: stale member wid=11 pid=501; frame recovery deferred reason=AX window "
                            "unavailable")
                  .size(),
              1u);
    using Deferred = TileHostingState::DeferredStaleFrame;
    // The entry holds the window, its process, the display, Desktop 1 where the window went, and
    // the host Space it came out of.
    EXPECT_EQ(program.hosting().staleFramesDeferred,
              (std::map<WindowNumber, Deferred>{{11, Deferred{11, 501, hostDisplay, 1, space}}}));
    EXPECT_EQ(program.spacesOf(11), std::optional(std::vector<SpaceId>{1})) << "a deferred frame never blocks";
    const auto retry = [&] {
        program.now([](WindowManager& wm) {
            wm.retryDeferredStaleFrames();
            return true;
        });
    };
    // Back on its Desktop it is in the list again; while that cannot be read either, it stays remembered.
    program.fault("ax.copyAttribute", {{"app", "501"}, {"attribute", "AXWindows"}}, "error:-25204");
    retry();
    EXPECT_EQ(program.hosting().staleFramesDeferred.size(), 1u);
    EXPECT_TRUE(program.lines("deferred frame recovered").empty());
    // The failed retry must not touch the frame either: it is still off the display at x 1700.
    EXPECT_EQ(program.world.window(11).window->frame, (Rect{1700, 60, 800, 600}));
    // Removes the token fault and the list fault together, so the next retry can read and move the
    // window.
    program.world.faults().clear();
    retry();
    EXPECT_TRUE(program.hosting().staleFramesDeferred.empty());
    EXPECT_EQ(program.lines("INFO  tileHost: stale member wid=11 pid=501; deferred frame recovered").size(), 1u);
    EXPECT_EQ(program.world.window(11).window->frame, (Rect{800, 60, 800, 600}));
    // Nothing is left to try.
    retry();
    // The count covers the whole log, so it stays at 1 only if the last retry did not report a
    // second recovery.
    EXPECT_EQ(program.lines("deferred frame recovered").size(), 1u);
}

// Three lookups that must not lead to a destroy: a name that does not match its id, a Space
// already being destroyed, and a failed lookup. The result tells them apart: true only where a
// destruction is already pending, false for the other two.
TEST(StaleTileHost, ALookupItCannotTrustLeavesTheSpaceAlone) {
    CleanupProgram program;
    const SpaceId other = program.leaveHost(hostPrefix + "other", {12}, 501, false);
    const std::string scratchpad = hostPrefix + "scratchpad.x";
    const std::size_t log = program.logSize();
    const std::size_t journal = program.journalSize();
    // A scratchpad host whose id now carries another name: no line, nothing done.
    EXPECT_FALSE(program.run([&](WindowManager& wm) { return wm.cleanUpStaleTileHost(scratchpad, other); }));
    EXPECT_EQ(program.logSize(), log);
    EXPECT_EQ(program.calls("bridge.performSync", journal).size(), 0u);
    // A destruction pending for that very Space: absence is awaited.
    program.run([&](WindowManager& wm) {
        // The pending entry is planted by hand under the matching name and id, so the call has
        // only to recognise it and submits nothing more.
        wm.tileHosting.tilePendingDestruction[hostPrefix + "other"] = other;
        return true;
    });
    EXPECT_TRUE(program.run([&](WindowManager& wm) { return wm.cleanUpStaleTileHost(hostPrefix + "other", other); }));
    EXPECT_EQ(program.calls("bridge.performSync", journal).size(), 0u);
    // A failed lookup says so.
    EXPECT_FALSE(program.run(
        [&](WindowManager& wm) { return wm.cleanUpStaleTileHost(hostPrefix + "x", HostSpaceLookup{}); }));
    EXPECT_EQ(program.lines("WARN  tileHost: stale cleanup name=" + hostPrefix + "x reason=Space lookup failed").size(),
              1u);
    // After all three calls the window is still in the host it was left in.
    EXPECT_EQ(program.spacesOf(12), std::optional(std::vector<SpaceId>{other}));
}

}  // namespace
}  // namespace kestrune
