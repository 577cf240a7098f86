/*
 * Checks how the focused hosted window gains and loses its extra membership on the home Desktop,
 * and how a shifted window is put back in line with its host. A refresh grants the copy first, so
 * most tests then revoke it or set the flags by hand before running the step they are about.
 * Results are read in up to three places: the copy flags in the registry, the spaces read through
 * the bridge, and the log. Log checks often compare with an earlier count, because the refresh has
 * already written lines of its own.
 */
#include "tests/Kestrune/TileHosting/HostedStripFixture.hpp"

#include "Kestrune/Diagnostics/BenchSwitches.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

// The focused tile-hosted window's copy on its home Desktop: granted on real
// memberships, taken back only when the read-back confirms it.

namespace kestrune {
namespace {

struct CopyProgram : HostedStripProgram {
    // Empty when the read gives no answer. Tests that expect more than one space sort the list
    // before comparing it.
    std::optional<std::vector<SpaceId>> spacesOf(WindowNumber window) {
        return run([&](WindowManager& wm) { return wm.context().spaceMover().bridgedSpacesForWindow(window); });
    }
    std::size_t count(std::string_view text) { return logLines(text).size(); }
    /// The focused window's copy, granted by the refresh, taken back: the
    /// window in its container alone.
    TileHost withoutCopy(WindowNumber window) {
        // Needs a refresh before it. The host is read again after the revoke, so the returned
        // record has the flags as the revoke left them.
        EXPECT_TRUE(host(window)->desktopCopy) << "granted by the refresh";
        EXPECT_TRUE(run([&](WindowManager& wm) { return wm.revokeDesktopCopy(window, "setup"); }));
        return *host(window);
    }
    /// The window's host with its copy flags set as given.
    TileHost withCopy(WindowNumber window, bool copy, bool pending) {
        // Changes the record alone and leaves the window's spaces as they are. That lets a test
        // set up a record that claims a copy, or lacks one, whatever the world says.
        return run([&](WindowManager& wm) {
            TileHost host = *wm.model.tileHosts.host(window);
            host.desktopCopy = copy;
            host.desktopCopyPending = pending;
            wm.model.tileHosts.store(host);
            return host;
        });
    }
    // The strip must have a focused window; the result is dereferenced unchecked.
    WindowNumber focused() {
        const auto strip = canvas();
        return run([&](WindowManager&) { return strip->focusedWindow()->windowID; });
    }
    void grant() {
        const auto strip = canvas();
        run([&](WindowManager& wm) {
            wm.grantFocusedDesktopCopy(*strip);
            return true;
        });
    }
};

TEST(FocusedDesktopCopy, TheFocusedHostedWindowIsGrantedItsCopyOnItsHomeDesktop) {
    CopyProgram program;
    program.refresh();
    const WindowNumber wid = program.focused();
    const auto host = program.withoutCopy(wid);
    EXPECT_EQ(program.spacesOf(wid), (std::optional<std::vector<SpaceId>>{{host.space}}));
    const std::string granted = "tileHost: focus desktop copy granted wid=" + std::to_string(wid);
    // The refresh has logged a grant for this window already, so the grant below is checked as one
    // more.
    const std::size_t grantedBefore = program.count(granted);
    program.grant();
    const auto after = program.host(wid);
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->desktopCopy) << program.logLines("focus desktop copy").back();
    EXPECT_FALSE(after->desktopCopyPending);
    // The read order is not relied on. Sorted, the home Desktop 1 comes before the container's
    // higher number.
    auto spaces = *program.spacesOf(wid);
    std::sort(spaces.begin(), spaces.end());
    EXPECT_EQ(spaces, (std::vector<SpaceId>{1, host.space}));
    EXPECT_EQ(program.count(granted), grantedBefore + 1);
    // Granted already: skipped once, whatever the number of passes.
    const std::string already = "skipped wid=" + std::to_string(wid) + " reason=already granted";
    const std::size_t alreadyBefore = program.count(already);
    program.grant();
    program.grant();
    EXPECT_EQ(program.count(already), alreadyBefore + 1);

    // Taken back: the home Desktop leaves, the container stays.
    EXPECT_TRUE(program.run([&](WindowManager& wm) { return wm.revokeDesktopCopy(wid, "focus"); }));
    EXPECT_EQ(program.spacesOf(wid), (std::optional<std::vector<SpaceId>>{{host.space}}));
    EXPECT_EQ(program.count("tileHost: focus desktop copy revoked wid=" + std::to_string(wid) + " reason=focus"), 1u);
    // A host without a copy needs nothing and says nothing.
    const std::size_t lines = program.count("focus desktop copy");
    EXPECT_TRUE(program.run([&](WindowManager& wm) { return wm.revokeDesktopCopy(wid, "focus"); }));
    EXPECT_EQ(program.count("focus desktop copy"), lines);
}

TEST(FocusedDesktopCopy, SkipsAreLoggedOncePerReasonAndUnexpectedSpacesAreListedInOrder) {
    CopyProgram program;
    program.refresh();
    const WindowNumber wid = program.focused();
    // Starting without a copy rules out "already granted" as the reason that gets logged.
    const auto host = program.withoutCopy(wid);
    program.run([](WindowManager& wm) {
        wm.context().benchSwitches().set(BenchSwitch::focusdesktop, false);
        return true;
    });
    program.grant();
    program.grant();
    EXPECT_EQ(program.count("skipped wid=" + std::to_string(wid) + " reason=bench switch off"), 1u);
    // The switch goes back on so that the next skip can be put down to the membership and not to
    // the switch.
    program.run([](WindowManager& wm) {
        wm.context().benchSwitches().set(BenchSwitch::focusdesktop, true);
        return true;
    });
    // The window on another Desktop too.
    ASSERT_TRUE(program.onLane([&] { return program.world.addWindowToSpace(wid, 2, false); }));
    // The window is now on 2 and in its container but not on its home Desktop. With a container
    // numbered 40 the line would read "[2, 40] container=40 home=1": the list is ascending,
    // whatever order the spaces were joined in.
    program.grant();
    EXPECT_EQ(program.count("skipped wid=" + std::to_string(wid) + " reason=unexpected membership [2, " +
                            std::to_string(host.space) + "] container=" + std::to_string(host.space) + " home=1"),
              1u)
        << program.logLines("focus desktop copy").back();
    EXPECT_FALSE(program.host(wid)->desktopCopy);
}

TEST(FocusedDesktopCopy, ARevokeThatCannotReadTheSpacesKeepsTheCopyAndAClearForgetsIt) {
    CopyProgram program;
    program.refresh();
    const WindowNumber wid = program.focused();
    // The flag is set so that the revoke has a copy to take back. With the read answering null it
    // returns false and keeps the flag, which leaves a later revoke something to act on.
    program.withCopy(wid, true, false);
    program.fault("bridge.performSync", {{"class", "SLSBridgedCopySpacesForWindowsOperation"}}, "null");
    EXPECT_FALSE(program.run([&](WindowManager& wm) { return wm.revokeDesktopCopy(wid, "placement"); }));
    EXPECT_EQ(program.count("tileHost: focus desktop copy revoke unconfirmed wid=" + std::to_string(wid) +
                            " reason=placement"),
              1u);
    EXPECT_TRUE(program.host(wid)->desktopCopy);
    // Unlike the revoke that has just failed, the clear drops the flag without a confirmed read,
    // and logs under its own word.
    program.run([&](WindowManager& wm) {
        wm.clearDesktopCopy(wid, "tab drag release");
        return true;
    });
    EXPECT_FALSE(program.host(wid)->desktopCopy);
    EXPECT_EQ(program.count("tileHost: focus desktop copy cleared wid=" + std::to_string(wid) + " reason=tab drag release"),
              1u);
}

TEST(FocusedDesktopCopy, AGrantWhoseReadBackFailsStaysPendingAndUnconfirmed) {
    CopyProgram program;
    program.refresh();
    const WindowNumber wid = program.focused();
    program.withoutCopy(wid);
    const std::size_t granted = program.count("focus desktop copy granted wid=" + std::to_string(wid));
    // The membership change takes 0.2 s; the read after it, and only that one, answers nothing.
    program.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedSpaceAddWindowsAndRemoveFromSpacesOperation"}},
                             "latency:0.2", 1));
    sim::FaultRecord unread =
        axFault("bridge.performSync", {{"class", "SLSBridgedCopySpacesForWindowsOperation"}}, "null", 1);
    // The delay picks out the right read. One made before the change, near 0 s, is too early for
    // the fault; the change then takes 0.2 s, so the read that follows it falls after 0.1 s and
    // gets the single null. Without the delay an earlier read could use it up.
    unread.after = 0.1;
    program.addFault(unread);
    program.grant();
    EXPECT_TRUE(program.logged("WARN  tileHost: focus desktop copy grant unconfirmed wid=" + std::to_string(wid) +
                               " reason=post-host membership read nil"));
    EXPECT_EQ(program.count("focus desktop copy granted wid=" + std::to_string(wid)), granted);
    const auto host = program.host(wid);
    ASSERT_TRUE(host);
    EXPECT_FALSE(host->desktopCopy) << "not confirmed";
    EXPECT_TRUE(host->desktopCopyPending) << "a revoke still takes it back";
}

TEST(FocusedDesktopCopy, APlacementHalfAPointOffCountsAsUnchanged) {
    CopyProgram program;
    program.refresh();
    const WindowNumber wid = program.focused();
    struct Case {
        double dx;
        bool keeps;
    };
    // The tolerance includes its limit: an offset of exactly 0.5 keeps the copy and 0.6 drops it.
    // The call returns true for both, so the answer has to be read from the registry flag. Setting
    // the flag anew for each case keeps the two independent.
    for (const Case c : {Case{0.5, true}, Case{0.6, false}}) {
        TileHost host = program.withCopy(wid, true, false);
        Rect moved = host.native;
        moved.origin.x += c.dx;
        const bool goesOn = program.run([&](WindowManager& wm) {
            return wm.reconcileDesktopCopyPlacement(host, false, false, false, moved);
        });
        EXPECT_TRUE(goesOn) << c.dx;
        EXPECT_EQ(program.host(wid)->desktopCopy, c.keeps) << c.dx;
    }
}

TEST(FocusedDesktopCopy, TheOwnershipRepairRecordsACopyOnlyOnExactlyTheContainerAndTheHomeDesktop) {
    CopyProgram program;
    program.refresh();
    const WindowNumber wid = program.focused();
    const TileHost host = program.withCopy(wid, false, false);
    // If the window is not on the canvas, the added failure is followed by true, which also fails
    // the caller's expectation of false.
    const auto repair = [&] {
        return program.run([&](WindowManager& wm) {
            for (const auto& window : wm.model.canvases.at(host.key)->windows)
                if (window->windowID == wid) return wm.updateNativeFullscreenOwnership(*window, false, true);
            ADD_FAILURE() << "no window " << wid;
            return true;
        });
    };
    const std::string granted = "tileHost: focus desktop copy granted wid=" + std::to_string(wid);
    struct Case {
        const char* what;
        std::vector<SpaceId> spaces;
        bool recorded;
    };
    // The home Desktop is 1; the window is in its container from the start.
    const std::vector<Case> cases = {
        {"in its container alone", {host.space}, false},
        {"on another Desktop as well", {host.space, 1, 2}, false},
        {"on its container and its home", {host.space, 1}, true},
    };
    for (const Case& c : cases) {
        // All cases share one program, so the record is reset here and the loop below brings
        // Desktops 1 and 2 to the wanted state from whatever the last case left. The third case,
        // for example, keeps 1 and removes 2. The container is not touched.
        program.withCopy(wid, false, false);
        program.onLane([&] {
            for (const SpaceId space : {SpaceId{1}, SpaceId{2}}) {
                const SpaceId one[] = {space};
                if (std::find(c.spaces.begin(), c.spaces.end(), space) != c.spaces.end())
                    program.world.addWindowToSpace(wid, space, false);
                else
                    program.world.removeWindowFromSpaces(wid, one);
            }
            return true;
        });
        auto read = *program.spacesOf(wid);
        std::sort(read.begin(), read.end());
        auto expected = c.spaces;
        std::sort(expected.begin(), expected.end());
        // Confirms the memberships through the bridge before the repair runs; otherwise a setup
        // that did not take could pass as a correct refusal.
        ASSERT_EQ(read, expected) << c.what;
        const std::size_t before = program.count(granted);
        // The repair returns false whether or not it records a copy, so the flag and the grant
        // line are what tell the cases apart.
        EXPECT_FALSE(repair()) << c.what;
        EXPECT_EQ(program.host(wid)->desktopCopy, c.recorded) << c.what;
        EXPECT_EQ(program.count(granted), before + (c.recorded ? 1 : 0)) << c.what;
    }
}

// The format must hold exactly two conversions for doubles, in the order of `a` and `b`. Longer
// text is cut at 95 characters, still terminated.
std::string copyOffset(const char* format, double a, double b) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

TEST(FocusedDesktopCopy, AnOriginMismatchIsRebasedInOneUpdateHoldOrUndoneWhereTheWindowLanded) {
    for (const bool refused : {false, true}) {
        CopyProgram program;
        program.refresh();
        const WindowNumber wid = program.focused();
        const TileHost host = program.withoutCopy(wid);
        // The window sits 40 points right of where its host shows it.
        const Point moved{host.native.minX() + 40, host.native.minY()};
        // The world's frame and the registry's native origin both move, while presented stays
        // where it was. That gap is the mismatch to rebase: 40 points in x and none in y if native
        // and presented agreed before.
        program.run([&](WindowManager& wm) {
            program.world.window(wid).window->frame.origin = moved;
            TileHost shifted = *wm.model.tileHosts.host(wid);
            shifted.native.origin = moved;
            wm.model.tileHosts.store(shifted);
            return true;
        });
        // The application refuses the move, and the move back.
        if (refused) program.fault("ax.setAttribute", {{"attribute", "AXPosition"}}, "error:-25200", 2);
        program.world.journal().setEnabled(true);
        // Counted after the setup, so a picture added from here on would come from the rebase.
        const std::size_t pictures = program.world.presentationLog().size();
        const auto failure = program.run([&](WindowManager& wm) {
            TileHost current = *wm.model.tileHosts.host(wid);
            // No value means success; otherwise the text starts with the reason passed in and goes
            // on to say what happened.
            return wm.rebaseDesktopCopy(*wm.model.canvases.at(current.key)->focusedWindow(), current, "origin mismatch");
        });
        const Point target = host.presented.origin;
        if (refused) {
            // The window never left `moved`, so the landed offset is measured from the target to
            // there, dx=40.0 for the gap above. The success line below has the opposite sign,
            // because it reports the move from `moved` to the target.
            EXPECT_EQ(failure, "origin mismatch" + copyOffset("; rebase undone landed dx=%.1f dy=%.1f",
                                                              moved.x - target.x, moved.y - target.y));
            EXPECT_FALSE(program.logged("desktop copy rebased"));
            continue;
        }
        EXPECT_EQ(failure, std::nullopt);
        EXPECT_TRUE(program.logged("INFO  tileHost: focus desktop copy rebased wid=" + std::to_string(wid) +
                                   copyOffset(" dy=%.1f dx=%.1f", target.y - moved.y, target.x - moved.x)));
        // After a rebase the native origin equals the origin that was presented, so the host needs
        // no offset to show the window in the same place.
        EXPECT_EQ(program.host(wid)->native.origin, target);
        // The move and the transform that makes up for it are shown together:
        // nothing on screen changes, not even for one picture.
        EXPECT_EQ(program.world.presentationLog().size(), pictures);
    }
}

}  // namespace
}  // namespace kestrune
