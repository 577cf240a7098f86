/*
 * Checks which window gets the focus once a managed window closes. The first three tests close
 * window 42 through the whole program and read the outcome from the log, the recorded
 * accessibility calls and the window manager's state. The last one closes nothing: it builds a
 * pass context by hand and calls followFocusAfterClose directly. In all of them the focused index
 * is set beforehand, because it decides whether the closing window counts as the focused one.
 */
#include "tests/Kestrune/Closing/ClosingFixture.hpp"

namespace kestrune {
namespace {

// Writes the index straight into the canvas of display A's desktop 1 instead of going through a
// focus command. The canvas must exist already, since at() throws for a missing key. Index 0 is
// window 42, 1 is 43 and 2 is 44.
void focusIndex(ClosingProgram& program, std::int64_t index) {
    program.now([index](WindowManager& wm) { wm.model.canvases.at(SpaceKey{displayA, 1})->focusedIndex = index; });
}

TEST(FocusAfterClose, ClosingTheFocusedWindowRaisesItsNeighbour) {
    ClosingProgram program;
    focusIndex(program, 0);
    // Taken before the close, so that raises made while the program was set up are not counted
    // below.
    const std::size_t from = program.journalSize();
    program.close(42);
    EXPECT_TRUE(program.logged("focus-follow: raised neighbor wid=43 'T' after close of 42"));
    EXPECT_EQ(program.read([](WindowManager& wm) { return wm.flowAnchorID(); }), 43u);
    const auto raises = program.calls("ax.performAction", from);
    ASSERT_EQ(raises.size(), 1u);
    // The count alone would also pass with the wrong window raised, so the element is checked as
    // well.
    EXPECT_NE(raises[0].find("element(501, 2), \"AXRaise\""), std::string::npos) << raises[0];
}

TEST(FocusAfterClose, ClosingAnUnfocusedWindowChangesNoFocus) {
    ClosingProgram program;
    // Window 42 lies to the left of 44, so its removal shifts 44 from index 2 to 1. The focused
    // index has to follow, or the focus would slip to another window.
    focusIndex(program, 2);
    const auto raisesBefore = program.count("ax.performAction");
    program.close(42);
    EXPECT_FALSE(program.logged("focus-follow:"));
    EXPECT_EQ(program.read([](WindowManager& wm) {
        return wm.model.canvases.at(SpaceKey{displayA, 1})->focusedWindow()->windowID;
    }), 44u);
    EXPECT_EQ(program.count("ax.performAction"), raisesBefore);
}

TEST(FocusAfterClose, WithTheSwitcherOpenTheFollowIsHeld) {
    ClosingProgram program;
    program.now([](WindowManager& wm) {
        wm.collaborators.switcher = SwitcherController::make(nullptr);
        // Setting the flag is enough for the follow to be held; the switcher is not really opened
        // here.
        wm.collaborators.switcher->visible = true;
    });
    focusIndex(program, 0);
    program.close(42);
    EXPECT_TRUE(program.logged("focus-follow: held while the switcher is open, after close of 42"));
    EXPECT_FALSE(program.logged("focus-follow: raised"));
    // The follow is kept for later rather than dropped, and the flow anchor must not have moved to
    // 43 in the meantime.
    EXPECT_TRUE(program.read([](WindowManager& wm) { return wm.focus.heldFocusFollow; }));
    EXPECT_NE(program.read([](WindowManager& wm) { return wm.flowAnchorID(); }), 43u);
}

// The pass's focused window 42 is gone and 43 is the canvas's focus now; each
// case spoils one condition of the follow.
TEST(FocusAfterClose, NothingIsRaisedUnlessEveryConditionHolds) {
    // One row is one call of followFocusAfterClose. The spoil function alters the window manager
    // or the context just before the call, affected and retired are handed over unchanged, and
    // raised says whether the neighbour's raise must be logged.
    struct Case {
        const char* name;
        std::function<void(WindowManager&, ReconcilePassContext&)> spoil;
        std::set<WindowNumber> affected;
        std::set<WindowNumber> retired;
        bool raised;
    } cases[] = {
        {"all hold", [](WindowManager&, ReconcilePassContext&) {}, {42}, {}, true},
        {"focused window not affected", [](WindowManager&, ReconcilePassContext&) {}, {44}, {}, false},
        {"stale desktop", [](WindowManager&, ReconcilePassContext& c) { c.staleContext = true; }, {42}, {}, false},
        {"sending", [](WindowManager& wm, ReconcilePassContext&) { wm.desktops.isSendingWindow = true; }, {42}, {}, false},
        {"tab drag",
         [](WindowManager& wm, ReconcilePassContext&) {
             // This hold covers the pass's own desktop and blocks the follow. The next row holds a
             // desktop on display B, which leaves it free to run.
             wm.tileHosting.tabDrag = TabDragHold{terminalPid, {SpaceKey{displayA, 1}}};
         },
         {42}, {}, false},
        {"tab drag elsewhere",
         [](WindowManager& wm, ReconcilePassContext&) {
             wm.tileHosting.tabDrag = TabDragHold{terminalPid, {SpaceKey{displayB, 2}}};
         },
         {42}, {}, true},
        // 42 is still listed by the window server in this World: it moved.
        {"sent with focus following",
         [](WindowManager& wm, ReconcilePassContext&) {
             // An arrival that names a desktop means the focus went along with the window, so
             // raising 43 would pull it back. With nullopt in that place, as in a later row, the
             // neighbour is raised.
             wm.model.moveArrivals[42] = {0, SpaceKey{displayB, 2}};
         },
         {42}, {}, false},
        {"sent with focus following but confirmed gone",
         [](WindowManager& wm, ReconcilePassContext&) {
             // The same arrival as above, but 42 is also in the retired set, and that outweighs
             // it: the window counts as closed.
             wm.model.moveArrivals[42] = {0, SpaceKey{displayB, 2}};
         },
         {42}, {42}, true},
        {"sent without focus following",
         [](WindowManager& wm, ReconcilePassContext&) { wm.model.moveArrivals[42] = {0, std::nullopt}; }, {42}, {},
         true},
        {"no focus left",
         [](WindowManager& wm, ReconcilePassContext& c) {
             wm.desktops.isSendingWindow = false;
             // A new canvas holds no windows, so there is no focused one to raise.
             c.canvas = std::make_shared<Canvas>(SpaceKey{displayA, 1});
         },
         {42}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new program for each row keeps one row's state and log lines out of the next.
        ClosingProgram program;
        program.now([&](WindowManager& wm) {
            ReconcilePassContext context;
            context.canvas = wm.model.canvases.at(SpaceKey{displayA, 1});
            // 42 still sits at index 0, so index 1 points at 43, as if the focus had already
            // passed on.
            context.canvas->focusedIndex = 1;
            context.spaceID = 1;
            // Runs after the canvas and focus are in place, so that a row may replace the canvas
            // itself.
            c.spoil(wm, context);
            wm.followFocusAfterClose(context, WindowNumber{42}, c.affected, c.retired);
        });
        EXPECT_EQ(program.logged("focus-follow: raised neighbor wid=43 'T' after close of 42"), c.raised);
    }
}

}  // namespace
}  // namespace kestrune
