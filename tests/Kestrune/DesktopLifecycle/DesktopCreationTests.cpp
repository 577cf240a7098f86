/*
 * Sends create requests to a simulated two-display Mac and checks what is left once each has
 * played out: Desktop order, current Desktop, log lines, recorded steps and the content
 * generation. Assertions inside a run lambda see a creation still in flight, while reads after run
 * see it finished, because run continues until the program is idle. The tests of dropped or failed
 * requests expect the starting lists again, {4, 9, 6} on the left and {7, 98} on the right.
 */
#include "tests/Kestrune/DesktopLifecycle/DesktopLifecycleFixture.hpp"

namespace kestrune {
namespace {

// Below 27 Mission Control leaves the old Desktop current and the command
// switches; from 27 it shows the new one itself and no second switch is made.
TEST(DesktopCreation, ANewDesktopIsAddedAndShown) {
    for (const int major : {26, 27}) {
        SCOPED_TRACE(major);
        DesktopProgram program(major);
        const std::int64_t generation = program.contentGeneration();
        program.run([](WindowManager& wm) {
            wm.createDesktopCommand(leftDisplay);
            // The flag is up as soon as the command returns, although the Desktop does not exist
            // yet. It is down again by the end of the test.
            EXPECT_TRUE(wm.desktops.creatingDesktop);
            return true;
        });
        // From 27 the tile hosts' containers take Space numbers of their own first.
        const std::vector<SpaceId> desktops = program.desktops();
        ASSERT_EQ(desktops.size(), 4u);
        // A new Desktop goes behind the last ordinary one and ahead of the full-screen Space, so
        // {4, 9, 6} becomes {4, 9, made, 6} and index 2 is the new one.
        const SpaceId made = desktops[2];
        EXPECT_EQ(desktops, (std::vector<SpaceId>{4, 9, made, 6}));
        if (major == 26) {
            EXPECT_EQ(made, 99u);
        }
        EXPECT_TRUE(program.logged("createDesktop: display 1A2B3C4D → new space " + std::to_string(made)));
        EXPECT_EQ(program.current(), made);
        EXPECT_EQ(program.desktops(1), (std::vector<SpaceId>{7, 98}));
        EXPECT_TRUE(program.stepped("freezeRecoveryCheckpoint false observation-changed"));
        EXPECT_TRUE(program.stepped("noteDesktopSwitch 1A2B3C4D-5555 " + std::to_string(made)));
        EXPECT_GT(program.contentGeneration(), generation) << "the content refresh";
        EXPECT_EQ(program.run([](WindowManager& wm) {
                      return wm.context().spaceMover().switchState().switchGeneration.count(leftDisplay);
                  }),
                  major == 26 ? 1u : 0u)
            << "from 27 no switch is made";
        EXPECT_FALSE(program.creating());
        EXPECT_TRUE(program.run([](WindowManager& wm) {
            return wm.collaborators.minimap->wakes.count(leftDisplay) == 1;
        })) << "the navigation wake";
    }
}

TEST(DesktopCreation, NoNewSpaceIsReportedAndNothingIsRefreshed) {
    DesktopProgram program;
    // Desktops 4 and 9 already fill a cap of 2, so the command has to notice that nothing was
    // added and still clear creatingDesktop.
    program.world.knobs().desktopCap = 2;
    const std::int64_t generation = program.contentGeneration();
    program.run([](WindowManager& wm) {
        wm.createDesktopCommand(leftDisplay);
        return true;
    });
    EXPECT_TRUE(program.logged("WARN  createDesktop: no new Space on display 1A2B3C4D"));
    // The warning also starts with "createDesktop:", so the word after it tells success from
    // failure.
    EXPECT_FALSE(program.logged("createDesktop: display"));
    EXPECT_EQ(program.contentGeneration(), generation);
    EXPECT_FALSE(program.stepped("noteDesktopSwitch"));
    EXPECT_FALSE(program.creating());
    EXPECT_EQ(program.desktops(), (std::vector<SpaceId>{4, 9, 6}));
}

// One creation or removal at a time; a request before start or for a display
// that is not there is dropped too, all without a log line.
TEST(DesktopCreation, RequestsThatAreDroppedChangeNothing) {
    {
        DesktopProgram program;
        program.run([](WindowManager& wm) {
            // All four requests must share one run. In separate runs the first creation would
            // finish, and the later requests would be accepted.
            wm.createDesktopCommand(leftDisplay);
            wm.createDesktopCommand(leftDisplay);
            wm.createDesktopCommand(rightDisplay);
            wm.removeDesktop(leftDisplay, 4);
            return true;
        });
        EXPECT_EQ(program.desktops(), (std::vector<SpaceId>{4, 9, 99, 6}));
        EXPECT_EQ(program.desktops(1), (std::vector<SpaceId>{7, 98}));
        EXPECT_EQ(program.loggedCount("createDesktop:"), 1u);
        EXPECT_FALSE(program.logged("removeDesktop:"));
    }
    // The first pass has a valid display but no started manager, the second a started manager but
    // an unknown display.
    for (const bool started : {false, true}) {
        DesktopProgram program(26, started);
        program.run([&](WindowManager& wm) {
            wm.createDesktopCommand(started ? "CCCCCCCC-0000" : leftDisplay);
            EXPECT_FALSE(wm.desktops.creatingDesktop);
            return true;
        });
        EXPECT_EQ(program.desktops(), (std::vector<SpaceId>{4, 9, 6})) << started;
        EXPECT_FALSE(program.logged("createDesktop:"));
        EXPECT_EQ(program.calls("dock.sendNotification").size(), 0u);
    }
}

// The command takes the display under the pointer.
TEST(DesktopCreation, TheNewDesktopCommandAddsOnTheDisplayUnderThePointer) {
    DesktopProgram program;
    // The right display spans x from 1440 to 2880, so 2000 selects it and the new Space lands
    // between 7 and 98.
    program.world.state().pointer = Point{2000, 400};
    program.run([](WindowManager& wm) {
        wm.performCommand(CommandIdentity(CommandIdentity::Kind::newDesktop), CommandOrigin::hotkey);
        return true;
    });
    EXPECT_EQ(program.desktops(1), (std::vector<SpaceId>{7, 99, 98}));
    EXPECT_TRUE(program.logged("createDesktop: display 5E6F7A8B → new space 99"));
}

}  // namespace
}  // namespace kestrune
