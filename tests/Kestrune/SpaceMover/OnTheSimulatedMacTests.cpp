/*
 * Drives the program's own space mover against the simulated Mac and judges it by the state the
 * world ends up in, not only by the calls it made. Mover calls run through `onLane`; their effects
 * are then read from `world`, from the call counts, or back through the mover. An asynchronous
 * move shows in the world only once the world has run. The placement test also counts presented
 * states, so a panel and its space that changed one after the other would fail it.
 */
#include "Kestrune/SpaceMover/SpaceCarriedPanels.hpp"
#include "tests/Kestrune/SkyLight/SkyLightFixture.hpp"

namespace kestrune {
namespace {

struct MacProgram : SkyLightProgram {
    SpaceMover& mover() { return context->spaceMover(); }
    std::vector<SpaceId> spacesOf(WindowNumber window) { return world.window(window).window->spaces; }
};

TEST(SpaceMoverOnTheMac, ATileHostCostsAFixedNumberOfSendsSoAHundredCostAHundredTimesAsMany) {
    MacProgram program;
    // Asking for the gate first puts whatever it sends ahead of `before`, so the first host's
    // count covers only the creation itself.
    program.onLane([&] { return program.mover().tileHostGate(); });
    const std::size_t before = program.count("bridge.performSync");
    const auto space = program.onLane([&] { return program.mover().createTileHostSpace("host.0", {0, 0, 800, 600}); });
    ASSERT_TRUE(space);
    const std::size_t one = program.count("bridge.performSync") - before;
    EXPECT_EQ(one, 7u);
    // One region is made for the shape and given back, so creating a host leaves no region behind.
    EXPECT_EQ(program.count("bridge.newRegion"), 1u);
    EXPECT_EQ(program.count("bridge.releaseRegion"), 1u);
    const sim::ContainerState& made = program.world.state().containers.at(*space);
    EXPECT_EQ(made.name, "host.0");
    EXPECT_EQ(made.level, 0);
    EXPECT_TRUE(made.shown);
    EXPECT_EQ(made.shape, (Rect{0, 0, 800, 600}));

    program.onLane([&] {
        for (int i = 1; i <= 100; ++i) program.mover().createTileHostSpace("host." + std::to_string(i), {0, 0, 10, 10});
        return true;
    });
    // `before` predates the first host, so the total covers 1 + 100 hosts: 101 * 7 = 707 sends. A
    // cost that grew with the number of existing hosts would break this equality.
    EXPECT_EQ(program.count("bridge.performSync") - before, 101 * one);
}

TEST(SpaceMoverOnTheMac, WindowMovesChangeTheWorldAsAsked) {
    MacProgram program;
    const auto host = program.onLane([&] { return program.mover().createTileHostSpace("host", {0, 0, 800, 600}); });
    ASSERT_TRUE(host);
    program.onLane([&] { return program.mover().addWindowsToSpace(101, *host); });
    // Adding the window to the host replaces its former list of spaces; the host is the only entry
    // left.
    EXPECT_EQ(program.spacesOf(101), (std::vector<SpaceId>{*host}));

    // A hosted window moved to a Desktop keeps its container.
    EXPECT_TRUE(program.onLane([&] { return program.mover().moveWindowsToSpace(101, 3); }));
    const auto read = program.onLane([&] { return program.mover().bridgedSpacesForWindow(101); });
    ASSERT_TRUE(read);
    // Both memberships must be in the list, but their order is left open, hence the two searches.
    EXPECT_NE(std::find(read->begin(), read->end(), SpaceId{3}), read->end());
    EXPECT_NE(std::find(read->begin(), read->end(), *host), read->end());

    EXPECT_TRUE(program.onLane([&] { return program.mover().removeWindowsFromSpaces(101, *host); }));
    // Taking away the host leaves Desktop 3, so the removal touches only the space it names.
    EXPECT_EQ(program.onLane([&] { return program.mover().bridgedSpacesForWindow(101); }), std::vector<SpaceId>{3});

    // The asynchronous move is applied later, on the window server's side.
    EXPECT_TRUE(program.onLane([&] { return program.mover().moveWindowToSpace(102, 11); }));
    program.world.runUntilIdle();
    EXPECT_EQ(program.spacesOf(102), std::vector<SpaceId>{11});
}

TEST(SpaceMoverOnTheMac, ADestroyedHostIsNoLongerFoundByName) {
    MacProgram program;
    const auto host = program.onLane([&] { return program.mover().createTileHostSpace("host", {0, 0, 800, 600}); });
    ASSERT_TRUE(host);
    EXPECT_TRUE(program.onLane([&] { return program.mover().destroySpace(*host); }));
    EXPECT_EQ(program.onLane([&] { return program.mover().spaceIDNamed("host"); }), std::nullopt);
}

TEST(SpaceMoverOnTheMac, APlacedPanelAndItsSpaceChangeInOnePresentedState) {
    MacProgram program;
    StackBackdropController::Hosted hosted;
    PanelId panel = 0;
    WindowNumber window = 0;
    program.onLane([&] {
        // A failed creation becomes space 0, which the assertion after the lane call catches; the
        // steps in between run either way.
        hosted.space = program.mover().createTileHostSpace("chrome", {0, 0, 1440, 900}).value_or(0);
        panel = program.host->panels().create(PanelOptions{"", Rect{0, 0, 100, 50}});
        program.host->panels().orderFront(panel);
        window = program.host->panels().windowNumber(panel);
        return program.mover().addWindowsToSpace(window, hosted.space);
    });
    ASSERT_NE(hosted.space, 0u);
    // Counted after the setup, so the states presented by creating, ordering and hosting the panel
    // are left out.
    const std::size_t presented = program.world.presentationLog().size();
    const bool placed = program.onLane([&] {
        ProcessInfo& info = program.host->processInfo();
        const SpaceCarriedPanelServices services{
            program.mover(), program.skyLight(), program.host->panels(), program.host->workspace(), info,
            program.context->logger(), [&] { return program.context->stackTraceEnabled(); },
            AwaitTileResizeServices{program.host->graphics(), program.host->executors(), info,
                                    program.context->logger()}};
        return withUpdatesDisabledTraced(services, false, hosted, panel, window, "panel-frame", {1400, 100, 100, 50},
                                         {0, 0, 1440, 900}, "backdrop")
            .placed;
    });
    EXPECT_TRUE(placed);
    EXPECT_EQ(program.world.presentationLog().size(), presented + 1);
    // The drawn frame ends at 1400 + 100 = 1500, 60 past the display's width of 1440. The panel
    // therefore sits at x = 1340 and its space shifts it by the remaining 60.
    EXPECT_EQ(hosted.translation, (Point{60, 0}));
    const auto list = program.onLane([&] { return program.host->graphics().windowList(0, 0); });
    // Stays empty when the list has no entry for the panel's window, and an empty optional does
    // not equal 1400, so a missing window fails the test too.
    std::optional<double> drawnX;
    for (const auto& entry : *list->asArray()) {
        const auto& fields = *entry.asDictionary();
        if (fields.at("kCGWindowNumber") != PlistValue(std::int64_t{window})) continue;
        drawnX = *fields.at("kCGWindowBounds").asDictionary()->at("X").asReal();
    }
    EXPECT_EQ(drawnX, 1400.0);
}

}  // namespace
}  // namespace kestrune
