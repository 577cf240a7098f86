/*
 * Checks what decides whether a desktop is shown through tile hosts, and how the registry finds,
 * walks and stores them. isHostedCanvas says no when the system is too old, a needed bridge
 * operation is missing, hosting has failed, or that desktop's own pause is still running. The
 * registry is keyed by window number, and the tests fill it directly rather than by placing
 * windows.
 */
#include "tests/Kestrune/TileHosting/TileHostingFixture.hpp"

#include <gtest/gtest.h>

// Whether a desktop is shown through tile hosts, and the registry's lookups.

namespace kestrune {
namespace {

TEST(TileHostRegistry, BeforeMacOS27NothingIsHostedAndTheCallbackIsToldSo) {
    std::string scenario = tileHostingScenario;
    // The replaced text is exactly 11 characters long. It must occur in the scenario, since
    // replace throws when find reports no match, and the edit has to come before the program is
    // built from the text.
    scenario.replace(scenario.find("\"major\": 27"), 11, "\"major\": 26");
    TileHostingProgram program({}, scenario);
    auto canvas = program.canvasWith({11});
    std::vector<bool> told;
    const bool hosted = program.run([&](WindowManager& wm) {
        // Set before the publication, so that the callback is there to hear the answer. It is told
        // false although hosting was not available at any time before.
        wm.collaborators.onTileHostingChanged = [&](bool available) { told.push_back(available); };
        wm.publishTileHostingAvailability();
        return wm.isHostedCanvas(*canvas);
    });
    EXPECT_FALSE(hosted);
    EXPECT_EQ(told, std::vector<bool>{false});
}

TEST(TileHostRegistry, ADesktopIsHostedOnceItsPauseHasEnded) {
    TileHostingProgram program;
    auto canvas = program.canvasWith({11});
    struct Case {
        const char* name;
        std::optional<double> untilFromNow;
        bool hosted;
    };
    // "Ends now" is the boundary: the end is equal to the current uptime and the desktop is
    // already hosted, whereas an end 0.1 s ahead still blocks it.
    for (const Case& c : {Case{"no pause", std::nullopt, true}, Case{"ends now", 0.0, true},
                          Case{"0.1 s ahead", 0.1, false}, Case{"ended", -5.0, true}}) {
        const bool hosted = program.run([&](WindowManager& wm) {
            wm.tileHosting.tileHostCooldown.clear();
            const double now = program.host->processInfo().uptime();
            // The first value is an uptime at which the pause ends, not a length of time, so the
            // offset is added to the uptime read in this same lambda.
            if (c.untilFromNow) wm.tileHosting.tileHostCooldown[canvas->key] = {now + *c.untilFromNow, 2};
            return wm.isHostedCanvas(*canvas);
        });
        EXPECT_EQ(hosted, c.hosted) << c.name;
    }
    // Another desktop's pause does not count.
    EXPECT_TRUE(program.run([&](WindowManager& wm) {
        wm.tileHosting.tileHostCooldown.clear();
        // Same display, but Space 2: the whole key has to match, so 9 s of pause there leave
        // Desktop 1 hosted.
        wm.tileHosting.tileHostCooldown[SpaceKey{hostDisplay, 2}] = {program.host->processInfo().uptime() + 9, 2};
        return wm.isHostedCanvas(*canvas);
    }));
}

TEST(TileHostRegistry, AHostingFailureSwitchesHostingOffAndEachChangeIsPublished) {
    TileHostingProgram program;
    auto canvas = program.canvasWith({11});
    std::vector<bool> told;
    program.run([&](WindowManager& wm) {
        wm.collaborators.onTileHostingChanged = [&](bool available) { told.push_back(available); };
        wm.startup.started = true;
        wm.setTileHostFailed(true);
        // The repeated value must not be published, so the three calls lead to two announcements,
        // false and then true.
        wm.setTileHostFailed(true);
        EXPECT_FALSE(wm.isHostedCanvas(*canvas));
        EXPECT_FALSE(wm.refreshing.refreshWork) << "no refresh when hosting goes off";
        wm.setTileHostFailed(false);
        EXPECT_TRUE(wm.isHostedCanvas(*canvas));
        // Hosting that comes back schedules a refresh, since the windows have to be placed in
        // containers again.
        EXPECT_TRUE(wm.refreshing.refreshWork);
        return true;
    });
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
}

TEST(TileHostRegistry, AClosedGateSwitchesHostingOff) {
    TileHostingProgram program;
    // One missing bridge operation is enough to close the gate, even with no pause and no recorded
    // failure.
    program.world.state().bridge.missing.insert("SLSBridgedMoveWindowsToManagedSpaceOperation");
    auto canvas = program.canvasWith({11});
    EXPECT_FALSE(program.run([&](WindowManager& wm) { return wm.isHostedCanvas(*canvas); }));
}

TEST(TileHostRegistry, HostSpaceIsTheWindowsOwnContainerAndWalksGoByWindowNumber) {
    TileHostingProgram program;
    program.run([&](WindowManager& wm) {
        // Stored out of order on purpose of the walk check below, which expects 11, 13, 21.
        // Containers are numbered 900 plus the window, so 11 gets 911, and window 21 gets Space 0,
        // which stands for no Desktop.
        for (WindowNumber id : {21u, 11u, 13u}) {
            TileHost host;
            host.space = 900 + id;
            host.key = SpaceKey{"D", id == 21 ? 0u : 7u};
            host.windowID = id;
            wm.model.tileHosts.store(host);
        }
        EXPECT_EQ(wm.hostSpace(11), SpaceId{911});
        EXPECT_EQ(wm.hostSpace(12), std::nullopt);
        // The home a snapshot places a hosted window on is the Desktop it is held for, never the container.
        EXPECT_EQ(wm.hostedHome(11), SpaceId{7});
        EXPECT_EQ(wm.hostedHome(12), std::nullopt);
        EXPECT_EQ(wm.hostedHome(21), std::nullopt) << "a host of no Desktop";
        std::vector<WindowNumber> order;
        for (const auto& [window, host] : wm.model.tileHosts) order.push_back(window);
        EXPECT_EQ(order, (std::vector<WindowNumber>{11, 13, 21}));
        return true;
    });
}

}  // namespace
TEST(TileHostRegistry, AStoreAddsReplacesOrKeepsTheEntryChangedInPlace) {
    TileHostRegistry registry;
    TileHost made;
    made.windowID = 11;
    made.space = 911;
    made.titleAreas = {Rect(0, 0, 50, 20)};
    registry.store(made);
    ASSERT_TRUE(registry.contains(11));

    // A copy taken out, changed and stored replaces the entry.
    auto copy = *registry.host(11);
    copy.space = 912;
    copy.titleAreas.push_back(Rect(60, 0, 10, 20));
    registry.store(copy);
    EXPECT_EQ(registry.at(11), copy);

    // The entry itself, changed and stored, stays as changed, every field.
    TileHost& own = registry.at(11);
    // A reference this time, so store() is handed the very entry it is to write. It has to cope
    // with source and target being the same object: emptying the target before copying would lose
    // the fields just changed.
    own.presented = Rect(5, 6, 7, 8);
    own.titleAreas.clear();
    registry.store(own);
    EXPECT_EQ(registry.at(11).presented, Rect(5, 6, 7, 8));
    EXPECT_TRUE(registry.at(11).titleAreas.empty());
    EXPECT_EQ(registry.at(11).space, SpaceId{912});
    // Three stores for window 11 leave a single entry, as the window number is the key.
    EXPECT_EQ(registry.size(), 1u);
}

}  // namespace kestrune
