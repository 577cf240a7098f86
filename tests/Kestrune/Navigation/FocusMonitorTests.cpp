/*
 * Moves the focus between displays by direction or by number and checks the log lines and the flow
 * anchor, the window that flow steps start from. The pointer decides which display a move starts
 * from, while the anchor begins on notes.md (11) on display A. Refused moves must leave that
 * anchor alone.
 */
#include "tests/Kestrune/Navigation/NavigationFixture.hpp"

#include "tests/Kestrune/Reconcile/StripFixture.hpp"

namespace kestrune {
namespace {

TEST(FocusMonitor, MovesToAnotherDisplayByDirectionOrNumber) {
    struct Row {
        const char* config;
        const char* from;
        std::function<void(WindowManager&)> act;
        std::vector<std::string> lines;
        WindowNumber anchor;
    };
    const auto adjacent = [](std::int64_t delta) { return [delta](WindowManager& wm) { wm.focusAdjacentMonitor(delta); }; };
    const auto numbered = [](std::int64_t n) { return [n](WindowManager& wm) { wm.focusMonitor(n); }; };
    const char* noWrap = "[scrolling]\nwrap-at-ends = false\n";
    // The refresh before followed the system's focus; a refusal leaves it.
    constexpr WindowNumber unchanged = 11;
    // Rows starting on display B still have the anchor on A, so a move left from B that reaches A
    // shows that the pointer is the origin. Monitor numbers count from 1, which makes 0 and 3 both
    // out of range with two displays.
    const std::vector<Row> rows{
        {"", displayA, adjacent(1), {"focus monitor right (BBBBBBBB): 'other.md'"}, 21},
        {"", displayB, adjacent(-1), {"focus monitor left (AAAAAAAA): 'notes.md'"}, 11},
        {"", displayB, adjacent(1), {"focusMonitor right: wrap 2\u21921", "focus monitor right (AAAAAAAA): 'notes.md'"}, 11},
        {noWrap, displayB, adjacent(1), {"focusMonitor right: no adjacent monitor"},unchanged},
        {"", displayA, numbered(2), {"focus monitor 2 (BBBBBBBB): 'other.md'"}, 21},
        {"", displayA, numbered(0), {"focusMonitor 0: no such monitor (2 connected)"},unchanged},
        {"", displayA, numbered(3), {"focusMonitor 3: no such monitor (2 connected)"},unchanged},
    };
    for (const Row& row : rows) {
        // A fresh program for each row, so that no row inherits the anchor or log of the one
        // before.
        NavigationProgram program(row.config);
        program.pointAt(row.from);
        program.run([&](WindowManager& wm) {
            row.act(wm);
            return true;
        });
        for (const auto& line : row.lines) EXPECT_TRUE(program.logged(line)) << line;
        // A missing anchor reads as 0, which matches no row.
        EXPECT_EQ(program.run([](WindowManager& wm) { return wm.flowAnchorID().value_or(0); }), row.anchor)
            << row.lines.front();
    }
}

TEST(FocusMonitor, OneDisplayHasNoNeighbourEvenWithWrap) {
    // This fixture has a single display and keeps the default wrap, where wrapping would only lead
    // back to the same display.
    StripProgram program;
    program.refresh();
    program.onLane([&] {
        program.manager->focusAdjacentMonitor(1);
        return true;
    });
    EXPECT_TRUE(program.logged("focusMonitor right: no adjacent monitor"));
}

TEST(FocusMonitor, ADisplayWithoutWindowsLeavesFocusWhereItWas) {
    NavigationProgram program;
    program.run([](WindowManager& wm) {
        auto canvas = wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), displayB))->first;
        canvas->windows.clear();
        // Stamped as just reconciled so that the command takes the emptied strip as current
        // instead of scanning the window back in. It all happens in one run, leaving no gap for a
        // refresh.
        canvas->lastReconciledAt = wm.context().host().processInfo().uptime();
        wm.setFlowAnchorID(11);
        wm.focusMonitor(2);
        return true;
    });
    EXPECT_TRUE(program.logged("focusMonitor 2: monitor BBBBBBBB has no managed window"));
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.flowAnchorID(); }), std::optional<WindowNumber>(11));
}

}  // namespace
}  // namespace kestrune
