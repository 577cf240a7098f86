#include "tests/Kestrune/DesktopLifecycle/DesktopLifecycleFixture.hpp"
#include "tests/TestPaths.hpp"

#include <fstream>
#include <iterator>

namespace kestrune {
namespace {

void removeDesktop(DesktopProgram& program, const char* display, SpaceId space) {
    program.run([&](WindowManager& wm) {
        wm.removeDesktop(display, space);
        return true;
    });
}

TEST(DesktopRemovalCommand, AnEmptyDesktopIsRemovedWithoutAsking) {
    DesktopProgram program;
    const std::int64_t generation = program.contentGeneration();
    removeDesktop(program, leftDisplay, 4);
    EXPECT_TRUE(program.alertMessages().empty());
    EXPECT_TRUE(program.logged("removeDesktop: display 1A2B3C4D space 4 idx 0 → true"));
    EXPECT_EQ(program.desktops(), (std::vector<SpaceId>{9, 6}));
    EXPECT_GT(program.contentGeneration(), generation) << "the content refresh";
    EXPECT_FALSE(program.creating());
}

// The Run command's simulated Mac runs the Dock and WindowManager as every Mac
// does: without them Mission Control shows no Desktop tiles, and no Desktop
// could be added or removed on the daemon (the card's close, the Desktop menu,
// `kestrune space create` and `close`).
TEST(DesktopRemovalCommand, TheRunCommandsMacAddsAndRemovesDesktops) {
    std::ifstream in(testSourceDir() + "/Sim/Scenarios/default.json");
    DesktopProgram program(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), true);
    const char* builtIn = "37D8832A-2D66-02CA-B9F7-8F30A301B230";
    ASSERT_EQ(program.desktops(), (std::vector<SpaceId>{3, 7}));
    program.run([&](WindowManager& wm) {
        wm.createDesktopCommand(builtIn);
        return true;
    });
    ASSERT_EQ(program.desktops().size(), 3u);
    const SpaceId made = program.desktops().back();
    removeDesktop(program, builtIn, made);
    EXPECT_TRUE(program.logged("removeDesktop: display 37D8832A space " + std::to_string(made) + " idx 2 → true"));
    EXPECT_FALSE(program.logged("SpaceCreator:"));
    EXPECT_EQ(program.desktops(), (std::vector<SpaceId>{3, 7}));
}

// The three answers of the dialog for the current Desktop 9 and its three windows.
TEST(DesktopRemovalCommand, ADesktopWithWindowsAsksFirst) {
    {
        SCOPED_TRACE("Cancel");
        DesktopProgram program;
        program.world.scriptAlertAnswer(2);
        removeDesktop(program, leftDisplay, 9);
        EXPECT_EQ(program.alertMessages(), std::vector<std::string>{"\"Remove this Desktop?\""});
        EXPECT_TRUE(program.logged("removeDesktop: cancelled by user (space 9)"));
        EXPECT_EQ(program.desktops(), (std::vector<SpaceId>{4, 9, 6}));
        EXPECT_TRUE(program.exists(101));
        EXPECT_FALSE(program.creating());
    }
    {
        SCOPED_TRACE("Just Remove");
        DesktopProgram program;
        program.world.scriptAlertAnswer(1);
        removeDesktop(program, leftDisplay, 9);
        EXPECT_TRUE(program.logged("removeDesktop: display 1A2B3C4D space 9 idx 1 → true"));
        EXPECT_EQ(program.desktops(), (std::vector<SpaceId>{4, 6}));
        EXPECT_EQ(program.world.window(101).window->spaces, std::vector<SpaceId>{4}) << "macOS moved it";
        EXPECT_FALSE(program.creating());
    }
    {
        // 103 has no close button and stays; the second dialog removes anyway.
        SCOPED_TRACE("Close Windows & Remove");
        DesktopProgram program;
        program.world.scriptAlertAnswer(0);
        program.world.scriptAlertAnswer(0);
        removeDesktop(program, leftDisplay, 9);
        EXPECT_TRUE(program.logged("removeDesktop: pressed close on 2/3 windows; verifying before removing space 9"));
        EXPECT_FALSE(program.exists(101));
        EXPECT_FALSE(program.exists(102));
        EXPECT_EQ(program.alertMessages(),
                  (std::vector<std::string>{"\"Remove this Desktop?\"", "\"A window wouldn't close\""}));
        EXPECT_TRUE(program.logged("removeDesktop: display 1A2B3C4D space 9 idx 1 → true"));
        EXPECT_EQ(program.desktops(), (std::vector<SpaceId>{4, 6}));
        EXPECT_FALSE(program.creating());
    }
}

// While a removal waits for windows to close, a create request is ignored.
TEST(DesktopRemovalCommand, ACreationWhileWindowsCloseIsIgnored) {
    DesktopProgram program;
    program.world.knobs().modalRunsMain = false;
    program.world.scriptAlertAnswer(0);
    program.world.scriptAlertAnswer(1);
    program.run([](WindowManager& wm) {
        wm.removeDesktop(leftDisplay, 9);
        EXPECT_TRUE(wm.desktops.creatingDesktop);
        wm.createDesktopCommand(rightDisplay);
        return true;
    });
    EXPECT_TRUE(program.logged("removeDesktop: 1 window(s) did not close — keeping space 9"));
    EXPECT_EQ(program.desktops(), (std::vector<SpaceId>{4, 9, 6}));
    EXPECT_EQ(program.desktops(1), (std::vector<SpaceId>{7, 98}));
    EXPECT_FALSE(program.logged("createDesktop:"));
    EXPECT_FALSE(program.creating());
}

// The only Desktop of a display (with or without windows), a Space the
// display does not list, a full-screen Space and an unknown display.
TEST(DesktopRemovalCommand, RequestsThatCannotApplyDoNothing) {
    struct Case {
        const char* display;
        SpaceId space;
    };
    const Case cases[] = {{rightDisplay, 7}, {leftDisplay, 7}, {leftDisplay, 55}, {leftDisplay, 6},
                          {"CCCCCCCC-0000", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.display) + " " + std::to_string(c.space));
        DesktopProgram program;
        removeDesktop(program, c.display, c.space);
        EXPECT_TRUE(program.alertMessages().empty());
        EXPECT_FALSE(program.logged("removeDesktop:"));
        EXPECT_FALSE(program.creating());
        EXPECT_EQ(program.desktops(), (std::vector<SpaceId>{4, 9, 6}));
        EXPECT_EQ(program.desktops(1), (std::vector<SpaceId>{7, 98}));
    }
    // A second display's Desktop count does not make a display's only one removable.
    DesktopProgram emptied;
    removeDesktop(emptied, leftDisplay, 4);
    ASSERT_EQ(emptied.desktops(), (std::vector<SpaceId>{9, 6}));
    removeDesktop(emptied, leftDisplay, 9);
    EXPECT_EQ(emptied.loggedCount("removeDesktop:"), 1u);
    EXPECT_EQ(emptied.desktops(), (std::vector<SpaceId>{9, 6}));
}

TEST(DesktopRemovalCommand, TheCloseDesktopCommandNamesTheCurrentDesktopUnderThePointer) {
    DesktopProgram program;
    program.world.scriptAlertAnswer(1);
    program.world.state().pointer = Point{300, 300};
    program.run([](WindowManager& wm) {
        wm.performCommand(CommandIdentity(CommandIdentity::Kind::closeDesktop), CommandOrigin::hotkey);
        return true;
    });
    EXPECT_TRUE(program.logged("removeDesktop: display 1A2B3C4D space 9 idx 1 → true"));
}

}  // namespace
}  // namespace kestrune
