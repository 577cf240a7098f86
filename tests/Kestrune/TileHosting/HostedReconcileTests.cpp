#include "tests/Kestrune/TileHosting/HostedStripFixture.hpp"

#include "Kestrune/Motion/DesktopTransition.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"

#include <gtest/gtest.h>

// The reconcile pass over hosted windows: the window server lists them on
// their containers, yet they stay on their home desktop's strip.

namespace kestrune {
namespace {

std::vector<WindowNumber> tiled(HostedStripProgram& program) {
    std::vector<WindowNumber> out;
    for (const auto& window : program.canvas()->windows) out.push_back(window->windowID);
    return out;
}

TEST(HostedReconcile, HostedWindowsStayOnTheirDesktopAcrossRefreshesAndFailedReads) {
    HostedStripProgram program;
    program.refresh();
    ASSERT_TRUE(program.host(11));
    program.refresh();
    EXPECT_EQ(tiled(program), (std::vector<WindowNumber>{11, 12, 13, 14}));
    EXPECT_FALSE(program.logged("remove wid=11"));
    // A desktops read that fails puts the window on its home desktop.
    program.fault("bridge.performSync", {{"class", "SLSBridgedCopySpacesForWindowsOperation"}}, "null");
    program.refresh();
    EXPECT_EQ(tiled(program), (std::vector<WindowNumber>{11, 12, 13, 14}));
    EXPECT_TRUE(program.host(11));
}

TEST(HostedReconcile, AConfirmedHostedWindowOfADesktopNotShownIsCountedButNotRead) {
    HostedStripProgram program;
    program.refresh();
    const auto scanAfter = [&](double confirmedAgo, SpaceId shown) {
        return program.run([&](WindowManager& wm) {
            // Accessibility lists only windows their containers draw: the hosts
            // parked behind empty clips come out from behind them first.
            SpaceMover& mover = wm.context().spaceMover();
            for (const auto& [window, host] : wm.model.tileHosts)
                mover.withRegistry([&](TileTransforms& registry) { return mover.unpinEmptyClip(host.space, registry, false); });
            const double now = wm.context().host().processInfo().uptime();
            for (const auto& [window, host] : wm.model.tileHosts)
                wm.desktopTransition().membership.observe(window, host.space, now - confirmedAgo,
                                                          std::vector<std::uint64_t>{host.space});
            return wm.enumerateApplications(wm.context().axClient().candidateApplications(), true,
                                            std::set<SpaceId>{shown});
        });
    };
    struct Case {
        double confirmedAgo;
        SpaceId shown;
        std::size_t listed;
    };
    for (const Case& c : {Case{9, 2, 0}, Case{11, 2, 4}, Case{9, 1, 4}}) {
        const ApplicationScan scan = scanAfter(c.confirmedAgo, c.shown);
        ASSERT_EQ(scan.entries.size(), 1u);
        ASSERT_TRUE(scan.entries[0].windows);
        EXPECT_EQ(scan.entries[0].windows->size(), c.listed) << c.confirmedAgo << " " << c.shown;
        EXPECT_EQ(scan.stdWins, 4) << c.confirmedAgo << " " << c.shown;
        EXPECT_EQ(scan.withID, 4) << c.confirmedAgo << " " << c.shown;
    }
}

}  // namespace
}  // namespace kestrune
