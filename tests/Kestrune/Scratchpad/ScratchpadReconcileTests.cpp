/*
 * Changes the simulated world, such as an application quitting, hiding or minimising a window, and
 * then checks how the shelf catches up when it is synchronised. A second group drives the Labs
 * setting: commands are turned away while it is off, and turning it off succeeds only if the
 * members can be returned. The rest compares what the shelf reports outwards through the minimap,
 * the menu items and the log. Faults injected into system calls separate an answer that a window
 * is gone from no answer at all.
 */
#include "tests/Kestrune/Scratchpad/ScratchpadFixture.hpp"

#include "Kestrune/Minimap/MinimapController.hpp"

#include <gtest/gtest.h>

// The shelf following the window server and the applications, the refusal
// of its commands while the Labs switch is off, the switch itself, the
// minimap's pill, the menus' list and the dump.

namespace kestrune {
namespace {

// Runs one reconcile inside the program, so whatever a test changed in the world beforehand is
// seen at this point. The closure returns true just to give run a value.
void syncShelf(ScratchpadProgram& program) {
    program.run([](WindowManager& wm) {
        wm.syncScratchpad();
        return true;
    });
}

TEST(ScratchpadReconcile, AMemberWhoseApplicationQuitIsDroppedAndItsContainerReleased) {
    ScratchpadProgram program;
    program.addMember(11, 600);
    program.addMember(21, 500);
    // Application 502 owns window 21 and application 501 owns window 11, so quitting 502 must take
    // one member and leave the other.
    ASSERT_TRUE(program.world.quit(502));
    syncShelf(program);
    EXPECT_TRUE(program.logged("INFO  scratchpad: member gone wid=21 ''"));
    EXPECT_EQ(program.shelfIDs(), std::vector<WindowNumber>{11});
    // Each member has a container of its own: two before the quit, one after it.
    EXPECT_EQ(program.liveShelfContainers(), 1u) << "released and destroyed";
    // A failed read is unknown and keeps the member.
    program.fault("ax.copyAttribute", {{"window", "11"}, {"attribute", "AXMinimized"}}, "error:-25204");
    // Both sources are made to fail, the accessibility attribute and the window list, so nothing
    // confirms that 11 still exists and nothing says it is gone. Dropping a member on such a
    // failure would lose a live window.
    program.fault("graphics.windowList", {{"options", "8"}}, "null");
    syncShelf(program);
    EXPECT_EQ(program.shelfIDs(), std::vector<WindowNumber>{11});
}

TEST(ScratchpadReconcile, AnEmptyHiddenShelfAsksNothingOfTheSystem) {
    ScratchpadProgram program;
    // The journal's size is taken before the sync. An equal size afterwards means that not one
    // further system call was recorded.
    const std::size_t first = program.journalSize();
    syncShelf(program);
    EXPECT_EQ(program.journalSize(), first);
}

TEST(ScratchpadReconcile, MinimisedByItsApplicationItGoesBackAndHiddenItKeepsItsPlace) {
    ScratchpadProgram program;
    program.addMember(11, 600);
    program.addMember(12, 600);
    program.addMember(21, 500);
    ASSERT_TRUE(program.show());
    program.settle();
    ASSERT_TRUE(program.world.setMinimized(12, true));
    // Only 12 leaves the shelf. The order of the remaining members is kept, and the shelf stays
    // shown because it still has windows.
    syncShelf(program);
    EXPECT_TRUE(program.logged("INFO  scratchpad: minimized wid=12 \u2192 Desktop 1"));
    EXPECT_EQ(program.desktopIDs(), std::vector<WindowNumber>{12});
    EXPECT_EQ(program.shelfIDs(), (std::vector<WindowNumber>{11, 21}));
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.scratchpad().visible(); }));

    program.run([](WindowManager& wm) {
        // The shelf is hidden before the application is, so the second half covers a member hidden
        // by its application while the shelf is out of sight.
        wm.hideScratchpad(false, false);
        return true;
    });
    ASSERT_TRUE(program.world.hide(502));
    syncShelf(program);
    EXPECT_EQ(program.shelfIDs(), (std::vector<WindowNumber>{11, 21})) << "kept";
    program.run([](WindowManager& wm) {
        const Scratchpad& pad = wm.scratchpad();
        // The strip is now 11, 21, so the last window is the one whose application was hidden. It
        // stays a member, and its container is noted as hidden so that the state can be undone
        // later.
        EXPECT_TRUE(pad.canvas->windows.back()->hiddenByApp);
        EXPECT_EQ(pad.hiddenContainers.count(21), 1u);
        EXPECT_EQ(pad.occlusionMuted.count(21), 0u) << "occlusion restored";
        EXPECT_FALSE(wm.context().spaceMover().isIdentityIssued(pad.members().at(21).space)) << "un-clipped";
        return true;
    });
}

TEST(ScratchpadSwitch, WhileOffEachCommandIsRefusedFirstAndShownExceptToTheCommandLine) {
    using K = CommandIdentity::Kind;
    for (const K kind : {K::toggleScratchpad, K::moveToScratchpad, K::cycleScratchpadBackdrop})
        for (const CommandOrigin origin : {CommandOrigin::cli, CommandOrigin::hotkey}) {
            // Each pairing of command and origin gets a fresh program, so a note or log line left
            // by one cannot satisfy the checks of another.
            ScratchpadProgram program;
            ASSERT_TRUE(program.run([](WindowManager& wm) { return wm.setLabsScratchpad(false); }));
            const CommandIdentity command(kind);
            SCOPED_TRACE(command.id());
            EXPECT_FALSE(program.run([&](WindowManager& wm) { return wm.performCommand(command, origin); }));
            EXPECT_EQ(program.run([](WindowManager& wm) { return wm.notes.lastActionNote; }),
                      std::optional<std::string>("Scratchpad is off in Labs"));
            EXPECT_TRUE(program.logged("INFO  Scratchpad is off in Labs"));
            EXPECT_FALSE(program.logged("command: ")) << "before any other handling";
            // The refusal is noted and logged for both origins. Only the panel differs: one for
            // the hotkey, none for the command line.
            EXPECT_EQ(program.stepsStarting("showNotePanel").size(), origin == CommandOrigin::cli ? 0u : 1u);
        }
}

TEST(ScratchpadSwitch, TurningItOffReturnsEveryMemberFirstOrStaysOn) {
    {
        ScratchpadProgram program;
        program.addMember(11, 600);
        program.addMember(12, 600);
        // The call reports success only once both members are back on the Desktop, in their shelf
        // order, and only then does the setting read as off.
        ASSERT_TRUE(program.run([](WindowManager& wm) { return wm.setLabsScratchpad(false); }));
        EXPECT_EQ(program.desktopIDs(), (std::vector<WindowNumber>{11, 12}));
        EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.settings().labsScratchpadEnabled(); }));
    }
    ScratchpadProgram program;
    program.addMember(11, 600);
    program.addMember(21, 500);
    // The viewer's window cannot be read: it stays on the shelf.
    program.fault("ax.copyAttribute", {{"window", "21"}, {"attribute", "AXMinimized"}}, "error:-25204");
    // A partial failure is not rolled back: 11 has gone to the Desktop and stays there. The switch
    // remains on because 21 is still a member and needs the shelf's commands to get out.
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.setLabsScratchpad(false); }));
    EXPECT_EQ(program.desktopIDs(), std::vector<WindowNumber>{11});
    EXPECT_EQ(program.shelfIDs(), std::vector<WindowNumber>{21});
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.settings().labsScratchpadEnabled(); }));
}

TEST(ScratchpadSwitch, ThePillFollowsTheShelfAndGoesWithTheSwitch) {
    ScratchpadProgram program;
    program.run([&](WindowManager& wm) {
        // The minimap and the change callback are connected by hand here. With the callback in
        // place, a change of the member count reaches the pill without a direct refresh from the
        // test.
        wm.collaborators.minimap = std::make_shared<MinimapController>(*program.context);
        wm.scratchpad().onChange = [&wm] { wm.refreshMinimapScratchpad(); };
        wm.refreshMinimapScratchpad();
        return true;
    });
    const auto pill = [&] {
        return program.run([](WindowManager& wm) { return wm.collaborators.minimap->scratchpadState(); });
    };
    // The first value is the member count, and the last follows the hide-when-empty option. After
    // the option is set and one window added, {0, false, false} becomes {1, false, true}. With the
    // switch off there is no state at all, which differs from a count of 0.
    EXPECT_EQ(pill(), std::optional(MinimapScratchpad{0, false, false})) << "hide-when-empty unset";
    program.setConfig("minimap.hide-scratchpad-when-empty", JSONValue(true));
    program.addMember(11, 600);
    EXPECT_EQ(pill(), std::optional(MinimapScratchpad{1, false, true}));
    ASSERT_TRUE(program.run([](WindowManager& wm) { return wm.setLabsScratchpad(false); }));
    EXPECT_EQ(pill(), std::nullopt);
}

TEST(ScratchpadSwitch, MenuItemsAndTheDump) {
    ScratchpadProgram program;
    program.addMember(11, 600);
    program.addMember(21, 500, true);
    program.run([&](WindowManager& wm) {
        // A copy of the application record loses both its name and its bundle identifier, to reach
        // the fallback: the menu then shows "App" and carries no identifier.
        RunningApp nameless = *program.host->workspace().application(501);
        nameless.localizedName.reset();
        nameless.bundleIdentifier.reset();
        auto window = ManagedWindow::create(nameless, AXElement{501, 3, 0}, 13, "three.md", 500);
        // Window 13 goes straight onto the canvas without a member record. The menu list is built
        // from the canvas and so includes it, while the dump finds no container for it and prints
        // space 0.
        wm.scratchpad().canvas->windows.push_back(window);
        wm.scratchpad().canvas->windows.front()->lastKnownTitle = "one.md";
        // The closure changes the live canvas, so the titles are in place before the items are
        // read in a later run.
        return true;
    });
    const auto items = program.run([](WindowManager& wm) { return wm.scratchpadWindowItems(); });
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], (WindowMenuItem{11, "Editor", "com.example.editor", "one.md", false, false}));
    EXPECT_EQ(items[1].appName, "Viewer");
    EXPECT_TRUE(items[1].isFloating);
    EXPECT_EQ(items[2], (WindowMenuItem{13, "App", std::nullopt, "three.md", false, false}));

    ASSERT_TRUE(program.show());
    program.settle();
    program.run([](WindowManager& wm) {
        wm.scratchpadDump();
        return true;
    });
    // The dump is read after the slide has settled, hence no offset and no timer. Both members,
    // the tiled and the floating one, are attached to Desktop 1, the current one.
    EXPECT_TRUE(program.logged("INFO  scratchpad dump: visible=true slideDY=0.0 timer=false current=1 attached={11: 1, 21: 1}"))
        << program.lastLine("scratchpad dump: visible=");
    EXPECT_TRUE(program.logged("INFO  scratchpad dump: backdrop wid="));
    EXPECT_TRUE(program.logged("INFO  scratchpad dump: wid=11 space=" + std::to_string(program.container(11))));
    EXPECT_TRUE(program.logged("INFO  scratchpad dump: wid=13 space=0 "));
}

}  // namespace
}  // namespace kestrune
