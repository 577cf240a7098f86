/*
 * Moves windows from the shelf back to Desktop 1 and checks every place that could still remember
 * them: the strip, the focus, the flow anchor, the per-window tables, the containers and the
 * ledger of host names. Single returns come first, then returning all, which must reach the same
 * end state with fewer ledger writes. The last tests cover the release at quit and containers that
 * cannot be emptied with certainty. There the return itself completes, but the name stays recorded
 * so that a later cleanup can find the container.
 */
#include "tests/Kestrune/Scratchpad/ScratchpadFixture.hpp"

#include <gtest/gtest.h>

// Taking windows off the shelf: the return into the current Desktop's strip
// after its focused window, a minimised member's quiet return, the shown
// shelf hiding at once, a window whose application quit, returning all, the
// release at quit and a container that may still hold a window.

namespace kestrune {
namespace {

/// Desktop 1 holds 21 (focused) and 12.
void desktopOfTwo(ScratchpadProgram& program) {
    program.onDesktopCanvas(21, "photo");
    program.onDesktopCanvas(12, "two.md");
    const DisplayInfo display = program.display();
    program.run([&](WindowManager& wm) {
        // Index 0 is window 21, and the anchor names it too. A returned window is thus expected
        // between 21 and 12, which would not show if the focus were on the last window.
        wm.currentCanvas(display)->first->focusedIndex = 0;
        wm.setFlowAnchorID(21);
        return true;
    });
}

TEST(ScratchpadReturn, GoesInAfterTheFocusedWindowFocusedAndForgottenEverywhere) {
    ScratchpadProgram program;
    desktopOfTwo(program);
    auto window = program.addMember(11, 600);
    // The container's id is read while 11 is still a member, since the member record that leads to
    // it is gone after the return.
    const SpaceId container = program.container(11);
    program.run([&](WindowManager& wm) {
        Scratchpad& pad = wm.scratchpad();
        window->lastKnownTitle = "one.md";
        // Window 11 gets an entry in each table that is keyed by window or points at one. An entry
        // left behind would later be applied to a window that the shelf no longer owns.
        pad.baseDX[11] = 4;
        pad.written[11] = Point{4, 0};
        pad.levels[11] = 3;
        pad.occlusionMuted.insert(11);
        pad.captureAttempts.insert(11);
        pad.attached[11] = 1;
        pad.transientBlocked.insert(11);
        pad.selectedOnDeactivate[501] = 11;
        // The entry of application 502 points at 21 and not at 11, so it must survive. It shows
        // that the return removes matching entries and does not empty the table.
        pad.selectedOnDeactivate[502] = 21;
        pad.activationSelection = Scratchpad::ActivationSelection{501, 11, std::nullopt, 0};
        wm.recovery.recoveryUserMoves[11] = {};
        return true;
    });
    ASSERT_TRUE(program.run([](WindowManager& wm) { return wm.returnFromScratchpad(11); }));
    // The strip was 21, 12 with index 0 focused, so 11 goes in at index 1.
    EXPECT_EQ(program.desktopIDs(), (std::vector<WindowNumber>{21, 11, 12}));
    const DisplayInfo display = program.display();
    EXPECT_EQ(program.run([&](WindowManager& wm) { return wm.currentCanvas(display)->first->focusedWindow()->windowID; }),
              11u);
    // Focus and anchor move together: both named 21 before and both name 11 now.
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.flowAnchorID(); }), std::optional<WindowNumber>(11));
    EXPECT_TRUE(program.logged("INFO  scratchpad: -wid=11 'one.md' \u2192 Desktop 1"));
    EXPECT_TRUE(program.backOnDesktop(11, container));
    EXPECT_EQ(program.liveShelfContainers(), 0u) << "the container is destroyed";
    program.run([](WindowManager& wm) {
        const Scratchpad& pad = wm.scratchpad();
        EXPECT_TRUE(pad.members().empty());
        EXPECT_TRUE(pad.canvas->windows.empty());
        EXPECT_FALSE(pad.baseDX.count(11) || pad.written.count(11) || pad.levels.count(11) ||
                     pad.occlusionMuted.count(11) || pad.captureAttempts.count(11) || pad.attached.count(11) ||
                     pad.transientBlocked.count(11));
        EXPECT_EQ(pad.selectedOnDeactivate, (std::map<Pid, WindowNumber>{{502, 21}}));
        // The selection named 11 as the window to pick on activation, so the whole record goes
        // with it.
        EXPECT_FALSE(pad.activationSelection);
        EXPECT_FALSE(wm.recovery.recoveryUserMoves.count(11));
        return true;
    });
    // Not a member any more, nor a window at all.
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.returnFromScratchpad(11); }));
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.returnFromScratchpad(99); }));
}

TEST(ScratchpadReturn, AMinimisedMemberGoesBackQuietlyAndTakesTheAnchorOnlyFromItself) {
    for (const bool anchored : {false, true}) {
        SCOPED_TRACE(anchored);
        ScratchpadProgram program;
        desktopOfTwo(program);
        program.addMember(11, 600);
        ASSERT_TRUE(program.world.setMinimized(11, true));
        if (anchored)
            program.run([](WindowManager& wm) {
                // In the second round the anchor names the leaving window itself. It must then
                // fall to 21, the Desktop's focused window. In the first round it already names 21
                // and has to stay.
                wm.setFlowAnchorID(11);
                return true;
            });
        // The mark lets the count below cover only the calls made by the return, not those from
        // the setup.
        const std::size_t first = program.journalSize();
        ASSERT_TRUE(program.run([](WindowManager& wm) { return wm.returnFromScratchpad(11); }));
        EXPECT_EQ(program.desktopIDs(), (std::vector<WindowNumber>{21, 11, 12}));
        EXPECT_TRUE(program.logged("INFO  scratchpad: minimized wid=11 \u2192 Desktop 1"));
        EXPECT_EQ(program.run([](WindowManager& wm) { return wm.flowAnchorID(); }), std::optional<WindowNumber>(21));
        // A minimised window must not be raised, as its user has just put it away. It still takes
        // its place after 21, but the focus stays where it was.
        EXPECT_EQ(program.count("ax.performAction", first), 0u) << "not raised";
        const DisplayInfo display = program.display();
        EXPECT_EQ(
            program.run([&](WindowManager& wm) { return wm.currentCanvas(display)->first->focusedWindow()->windowID; }),
            21u);
    }
}

TEST(ScratchpadReturn, TheShownShelfHidesAtOnce) {
    // With one member the return empties the shelf, and with two it leaves 12 behind. The shelf
    // must hide in both cases, not only when it has become empty.
    for (const int members : {1, 2}) {
        SCOPED_TRACE(members);
        ScratchpadProgram program;
        program.addMember(11, 600);
        if (members == 2) program.addMember(12, 600);
        ASSERT_TRUE(program.show());
        program.settle();
        ASSERT_TRUE(program.run([](WindowManager& wm) { return wm.returnFromScratchpad(11); }));
        program.run([](WindowManager& wm) {
            EXPECT_FALSE(wm.scratchpad().visible());
            // No timer means that the hide finished within the call. A slide still under way would
            // overlap with focusing the window on the Desktop.
            EXPECT_FALSE(wm.scratchpad().slideTimer) << "no slide";
            return true;
        });
        EXPECT_EQ(program.run([](WindowManager& wm) { return wm.flowAnchorID(); }), std::optional<WindowNumber>(11))
            << "then focused";
        const auto desktop = program.desktopIDs();
        EXPECT_NE(std::find(desktop.begin(), desktop.end(), 11u), desktop.end());
    }
}

TEST(ScratchpadReturn, AWindowWhoseApplicationQuitStaysAndReturningAllTriesEveryOne) {
    ScratchpadProgram program;
    program.addMember(11, 600);
    program.addMember(21, 500);
    program.addMember(12, 600);
    // Window 21 sits between the two live ones in the shelf's order, so a loop that stopped at the
    // first failure would leave 12 behind.
    ASSERT_TRUE(program.world.quit(502));
    const std::size_t warnings = program.loggedCount("WARN  scratchpad:");
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.returnFromScratchpad(21); }));
    EXPECT_EQ(program.loggedCount("WARN  scratchpad:"), warnings) << "silently";
    // The overall result is false as soon as one member fails, yet 11 and 12 are returned all the
    // same.
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.returnAllFromScratchpad(); }));
    EXPECT_EQ(program.shelfIDs(), std::vector<WindowNumber>{21}) << "left to the reconcile";
    const auto desktop = program.desktopIDs();
    EXPECT_NE(std::find(desktop.begin(), desktop.end(), 11u), desktop.end());
    EXPECT_NE(std::find(desktop.begin(), desktop.end(), 12u), desktop.end());
}

/// What a Desktop and the World hold once the shelf is emptied.
struct Emptied {
    std::vector<WindowNumber> desktop;
    // Empty when the Desktop's canvas has no focused window, so that outcome can be compared like
    // any other.
    std::optional<WindowNumber> focused;
    std::optional<WindowNumber> anchor;
    // Holds only frames that mean something for the layout. The function below drops the others
    // before the comparison.
    std::map<WindowNumber, Rect> frames;
    // An empty optional differs from an empty list: no answer about a window's spaces is not the
    // same as being on none.
    std::map<WindowNumber, std::optional<std::vector<SpaceId>>> spaces;
    std::vector<std::string> ledger;
    std::size_t shelfContainers = 0;
    LayoutRecovery::Checkpoint checkpoint;
    friend bool operator==(const Emptied&, const Emptied&) = default;
};

/// Desktop 1 with 12 focused, members 11, 13 and a floating 21, the shelf
/// shown or not; every member returned at once or one by one, then the World
/// settled.
Emptied emptyTheShelf(int major, bool shown, bool all, std::size_t& ledgerWrites) {
    ScratchpadProgram program(major);
    program.onDesktopCanvas(12, "two.md");
    program.addMember(11, 600);
    program.addMember(13, 500);
    program.addMember(21, 400, true);
    if (shown) {
        EXPECT_TRUE(program.show());
        program.settle();
    }
    // Adding members and showing the shelf may write the ledger too. Counting from this step
    // leaves those writes out.
    const std::size_t first = program.steps.size();
    if (all) {
        EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.returnAllFromScratchpad(); }));
    } else {
        for (const WindowNumber each : program.shelfIDs())
            EXPECT_TRUE(program.run([&](WindowManager& wm) { return wm.returnFromScratchpad(each); })) << each;
    }
    // The writes are counted before the world settles, so delayed work that runs during the
    // settling does not blur the difference between the two ways.
    ledgerWrites = program.stepsStarting("persistOwnedTileHostNames", first).size();
    program.settle(1.0);
    Emptied out;
    out.desktop = program.desktopIDs();
    const DisplayInfo display = program.display();
    program.run([&](WindowManager& wm) {
        const auto focused = wm.currentCanvas(display)->first->focusedWindow();
        if (focused) out.focused = focused->windowID;
        out.anchor = wm.flowAnchorID();
        out.checkpoint = wm.sessionLayout().checkpoint;
        return true;
    });
    // The three former members and 12, which was on the Desktop throughout and may have been moved
    // by the others coming in.
    for (const WindowNumber each : {11u, 12u, 13u, 21u}) {
        out.frames[each] = program.world.window(each).window->frame;
        out.spaces[each] = program.spacesOf(each);
    }
    out.ledger = program.ledgerNames();
    // The two ways may record names in a different order. Sorting makes the comparison depend on
    // the names alone.
    std::sort(out.ledger.begin(), out.ledger.end());
    // Hosted windows stand where their containers show them: their native
    // frames tell nothing of the layout.
    if (major >= 27) out.frames.clear();
    // A parked window's frame is wherever it went off the display.
    std::erase_if(out.frames, [&](const auto& entry) { return !display.visibleFrame.contains(entry.second); });
    out.shelfContainers = program.liveShelfContainers();
    EXPECT_TRUE(program.shelfIDs().empty());
    return out;
}

TEST(ScratchpadReturn, ReturningAllEndsAsReturningEachInTurnWithOneLedgerWrite) {
    // On major version 27 the shelf is tried both hidden and shown, while 26 is tried hidden only.
    // The frames are compared just for 26, as they are cleared from 27 on.
    for (const auto& [major, shown] : {std::pair{27, false}, std::pair{27, true}, std::pair{26, false}}) {
        SCOPED_TRACE(std::string(shown ? "the shelf shown" : "the shelf hidden") + " on macOS " + std::to_string(major));
        // Each way runs in a program of its own from the same starting arrangement, so any
        // difference in the results comes from the way of returning.
        std::size_t eachWrites = 0, allWrites = 0;
        const Emptied each = emptyTheShelf(major, shown, false, eachWrites);
        const Emptied all = emptyTheShelf(major, shown, true, allWrites);
        EXPECT_EQ(all.desktop, each.desktop);
        EXPECT_EQ(all.focused, each.focused);
        EXPECT_EQ(all.anchor, each.anchor);
        EXPECT_EQ(all.frames, each.frames);
        EXPECT_EQ(all.spaces, each.spaces);
        EXPECT_EQ(all.ledger, each.ledger);
        EXPECT_EQ(all.shelfContainers, each.shelfContainers) << "the members' containers are gone, a backdrop's alike";
        EXPECT_EQ(all.checkpoint, each.checkpoint);
        // Window 12 was there already, and 11, 13 and 21 came back: four in all. Without this
        // check two equally incomplete results would pass as equal.
        EXPECT_EQ(all.desktop.size(), 4u) << "every member is back on the Desktop";
        if (major >= 27) {
            // Three members at two or more writes each make at least 6. Returning all must save at
            // least 4 of them, so 6 single writes allow at most 2.
            EXPECT_GE(eachWrites, 6u) << "each return writes the ledger";
            EXPECT_LE(allWrites + 4, eachWrites) << "returning all writes it far fewer times";
        }
    }
}

TEST(ScratchpadReturn, AContainerThatMayStillHoldAWindowStaysRecordedButTheReturnCompletes) {
    ScratchpadProgram program;
    desktopOfTwo(program);
    program.addMember(11, 600);
    const SpaceId container = program.container(11);
    // The name is copied before the return because the member record holding it is removed, and
    // the ledger is searched for it afterwards.
    const std::string name = program.run([](WindowManager& wm) { return wm.scratchpad().members().at(11).name; });
    // The container's list names a window the window server cannot say
    // anything about: it may still be listed there.
    program.fault("ws.copyWindowsWithOptionsAndTags", {{"options", "7"}}, "value:[99]", 2);
    // The list call names window 99, and this call gives no answer about that window. Only both
    // together leave it open whether the container is empty; destroying it then could take a
    // window along.
    program.fault("graphics.windowList", {{"options", "8"}}, "null", 2);
    // What the return leaves, before the orphan pass it schedules runs.
    ASSERT_TRUE(program.now([](WindowManager& wm) { return wm.returnFromScratchpad(11); }));
    EXPECT_TRUE(program.logged("WARN  scratchpad: return to Desktop 1 unconfirmed wid=11"));
    // The name must stay in the ledger as long as the container exists. Without it the cleanup
    // could not tell that the container belongs to this program.
    const auto names = program.now([](WindowManager& wm) { return wm.ownedTileHostLedger().names(); });
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << "left for the orphan cleanup";
    EXPECT_TRUE(program.now([&](WindowManager& wm) { return wm.context().skyLight().spaceName(container).has_value(); }))
        << "not destroyed";
    EXPECT_TRUE(program.now([](WindowManager& wm) { return wm.tileHosting.tileCleanupRetry.has_value(); }))
        << "the orphan pass is due";
    // The doubt concerns the container and not window 11, so its place in the strip and its
    // membership end as in an ordinary return.
    EXPECT_EQ(program.desktopIDs(), (std::vector<WindowNumber>{21, 11, 12}));
    EXPECT_TRUE(program.shelfIDs().empty()) << "no longer a member";
    EXPECT_TRUE(program.backOnDesktop(11, container));
}

TEST(ScratchpadQuit, EveryMemberGoesBackAndABackdropDesktopStillHoldingAWindowIsKept) {
    {
        ScratchpadProgram program;
        program.addMember(11, 600);
        program.addMember(12, 600, true);
        ASSERT_TRUE(program.show());
        program.settle();
        program.run([](WindowManager& wm) {
            wm.hideScratchpad(false, false);
            return true;
        });
        // Both ids are read before the release, which removes the members and with them the way to
        // their containers.
        const SpaceId first = program.container(11), second = program.container(12);
        EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.releaseScratchpadForQuit(); }));
        // Nothing is left over: neither the two members' containers nor the backdrop that showing
        // the shelf had created.
        EXPECT_EQ(program.liveShelfContainers(), 0u);
        EXPECT_TRUE(program.backOnDesktop(11, first));
        EXPECT_TRUE(program.backOnDesktop(12, second));
        program.run([](WindowManager& wm) {
            EXPECT_TRUE(wm.scratchpad().members().empty());
            // The backdrop outlives hiding the shelf, so the release has to drop it explicitly
            // even though nothing is shown.
            EXPECT_FALSE(wm.scratchpad().backdrop);
            return true;
        });
    }
    ScratchpadProgram program;
    program.addMember(11, 600);
    const SpaceId container = program.container(11);
    ASSERT_TRUE(program.show());
    program.settle();
    const SpaceId backdrop = program.run([](WindowManager& wm) { return *wm.scratchpad().backdrop->space; });
    // Window 21 is not a member, so returning the members does not move it out of the backdrop's
    // Desktop. The release must notice it there and keep that Desktop.
    program.run([&](WindowManager& wm) { return wm.context().spaceMover().addWindowsToSpace(21, backdrop); });
    // False reports that something was kept, not that the members failed to go back.
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.releaseScratchpadForQuit(); }));
    EXPECT_TRUE(program.backOnDesktop(11, container)) << "the member still went back";
    // The one container left is the backdrop's, as the member's own was destroyed after its
    // return. The ledger entry checked below is what allows a later run to recognise it.
    EXPECT_EQ(program.liveShelfContainers(), 1u) << "the backdrop's Desktop is left for the next launch";
    const auto names = program.ledgerNames();
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& name) { return name.find(".backdrop.") != std::string::npos; }),
              1) << "and stays recorded";
}

}  // namespace
}  // namespace kestrune
