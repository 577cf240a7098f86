/*
 * Drives the manager's simulated drag, resize, nudge, reorder and display-move commands, plus the
 * axis override and the axis dump, against a fake two-display desktop. The frame tests go through
 * one helper, which places the focused window, runs a command and reads the frame back through the
 * accessibility client, so they judge what was written to the window and not what the manager
 * believes. Log text is the second witness, above all for refused commands, where the frame must
 * stay as it was. Log lines name a display by the first eight characters of its UUID.
 */
#include "tests/Kestrune/MinimapCommands/MinimapCommandsFixture.hpp"

#include <algorithm>
#include <functional>
#include <iterator>
#include <regex>

namespace kestrune {
namespace {

constexpr const char* secondDisplay = "5E6F7A8B-6666";

/// Puts the focused window (101) at `frame`, runs `act`, and reads the frame back.
std::optional<Rect> afterCommand(MinimapProgram& program, Rect frame, const std::function<void(WindowManager&)>& act) {
    // A window must be focused, because its element is used without a check. The frame is set
    // inside the same call that runs the command, so a program reused for several commands starts
    // each of them from `frame`, wherever the last one left the window.
    return program.run([&](WindowManager& wm) {
        const auto window = wm.simulationFocusedWindow();
        AXClient& ax = wm.context().axClient();
        ax.setSize(window->element, frame.size);
        ax.setPosition(window->element, frame.origin);
        act(wm);
        return ax.readFrame(window->element);
    });
}

TEST(DragCommands, AnEdgeResizeWritesWhatAnApplicationWould) {
    // `line` is the tail of the expected log line. It names the edge in capitals even when the
    // command was given "b", and for the corner "BR" it reports the height alone, although the
    // width changes too.
    struct ResizeCase {
        const char* edge;
        double delta;
        Rect expected;
        const char* line;
    } cases[] = {
        {"BR", 50, Rect{200, 100, 650, 450}, "edge=BR h 400\u2192450"},
        {"b", -500, Rect{200, 100, 600, 100}, "edge=B h 400\u2192100"},
        {"L", 100, Rect{100, 100, 700, 400}, "edge=L 600\u2192700"},
        {"T", -1000, Rect{200, 400, 600, 100}, "edge=T h 400\u2192100"},
        {"R", -1000, Rect{200, 100, 240, 400}, "edge=R 600\u2192240"},
    };
    // The edge opposite the dragged one stays put, and the size stops at a minimum of 240 by 100.
    // "T" with -1000 would leave a negative height, so it becomes 100 and the top moves to 400,
    // keeping the bottom at 100 + 400 = 500. "L" with 100 moves the left edge from 200 to 100 and
    // widens 600 to 700.
    for (const ResizeCase& c : cases) {
        SCOPED_TRACE(c.edge);
        // A new program for each case starts with an empty log, so a matching line can't come from
        // an earlier case.
        MinimapProgram program;
        const auto frame = afterCommand(program, Rect{200, 100, 600, 400},
                                        [&](WindowManager& wm) { wm.simulateResize(c.edge, c.delta); });
        EXPECT_EQ(frame, c.expected);
        EXPECT_TRUE(program.logged(std::string("SIM resize wid=101 'one.md' ") + c.line));
    }
}

TEST(DragCommands, SlotDragsNudgesAndMonitorMovesStayInsideWhatExists) {
    MinimapProgram program;
    // Read up front because the large nudge below is expected to stop at this frame's left edge.
    const auto visible = program.run([](WindowManager& wm) {
        return displayInfoForUUID(wm.context().displayModel(), minimapDisplay)->visibleFrame;
    });
    const Rect start{300, 100, 600, 400};
    // Four windows are managed, so slot 9 doesn't exist: the command logs the bad index and leaves
    // the frame alone.
    EXPECT_EQ(afterCommand(program, start, [](WindowManager& wm) { wm.simulateDragToSlot(9); }), start);
    EXPECT_TRUE(program.logged("simDragWin: bad index 9 (managed=4) or no frame"));
    // 300 - 5000 would put the window at -4700. The nudge stops at the visible left edge instead
    // and changes neither the height on screen nor the size.
    EXPECT_EQ(afterCommand(program, start, [](WindowManager& wm) { wm.simulateNudge(-5000); }),
              (Rect{visible.minX(), 100, 600, 400}));
    EXPECT_TRUE(program.logged("SIM nudgeWin 'one.md' dx=-5000 300\u2192"));
    // Monitors are numbered from 1, so with two connected, 0 and 3 are the nearest numbers on
    // either side of the valid range.
    for (std::int64_t number : {0, 3}) {
        EXPECT_EQ(afterCommand(program, start, [&](WindowManager& wm) { wm.simulateMoveToMonitor(number); }), start);
        EXPECT_TRUE(program.logged("moveToMonitor: no monitor " + std::to_string(number) + " (2 connected)"));
    }
    // The second display, counted from the left, centres the window there.
    const auto moved = afterCommand(program, start, [](WindowManager& wm) { wm.simulateMoveToMonitor(2); });
    // The second display begins at x = 1440, so a left edge at or beyond that shows the window has
    // left the first display entirely.
    EXPECT_GE(moved->minX(), 1440);
    EXPECT_TRUE(program.logged("SIM moveToMonitor 2 wid=101 'one.md' \u2192 5E6F7A8B @"));
}

TEST(DragCommands, TheAxisOverrideTakesOnlyAConnectedDisplaysUUID) {
    MinimapProgram program;
    // Reads the setting afresh at each call, so the same lambda shows the state after each
    // override.
    const auto axis = [&] {
        return program.run([](WindowManager& wm) { return wm.settings().displayAxis(minimapDisplay); });
    };
    program.run([](WindowManager& wm) {
        wm.overrideDisplayAxis(minimapDisplay, std::string("v"));
        return true;
    });
    EXPECT_EQ(axis(), Axis{Axis::vertical});
    EXPECT_TRUE(program.logged("axisOverride 1A2B3C4D \u2192 vertical"));
    // A word that is no axis clears the override set just before, which is why the setting reads
    // back as empty and the log says "auto".
    program.run([](WindowManager& wm) {
        wm.overrideDisplayAxis(minimapDisplay, std::string("sideways"));
        return true;
    });
    EXPECT_EQ(axis(), std::nullopt);
    EXPECT_TRUE(program.logged("axisOverride 1A2B3C4D \u2192 auto"));
    // Text that would name another key path writes nothing.
    const std::string crafted = "x.\"layout\".inner-gap";
    program.run([&](WindowManager& wm) {
        wm.overrideDisplayAxis(crafted, std::string("v"));
        return true;
    });
    EXPECT_TRUE(program.logged("axisOverride: no display " + crafted));
    // The log line alone would not prove that nothing was stored, so the setting is read under the
    // same text as well.
    EXPECT_FALSE(program.run([&](WindowManager& wm) { return wm.settings().displayAxis(crafted).has_value(); }));
}

TEST(DragCommands, TheDumpListsEveryDisplayAndMakesAMissingCanvas) {
    MinimapProgram program;
    program.run([](WindowManager& wm) {
        // Removing the second display's canvases first means the entry counted after the dump can
        // only have been made by the dump itself.
        std::erase_if(wm.model.canvases, [](const auto& entry) { return entry.first.displayUUID == secondDisplay; });
        wm.canvasDump();
        EXPECT_EQ(wm.model.canvases.count(SpaceKey{secondDisplay, 12}), 1u);
        return true;
    });
    // One message; the log's tail keeps each of its lines as an entry of its
    // own, and only the first carries the time and level.
    const auto lines = program.context->logger().tailSnapshot();
    const auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("INFO  axis dump:\n") != std::string::npos;
    });
    ASSERT_NE(first, lines.end());
    std::string dump = *first;
    // Joins the continuation lines back on until a line that starts with "[", which opens the next
    // message. The joined text keeps its newlines, and the searches below use them to anchor on
    // the start of a line.
    for (auto line = std::next(first); line != lines.end() && line->rfind("[", 0) != 0; ++line) dump += *line;
    // Rectangles as whole numbers: "[x,y wxh]".
    EXPECT_TRUE(std::regex_search(dump, std::regex("\n  display 1A2B3C4D axis=horizontal usableMain=1440 "
                                                   "vf=\\[0,\\d+ 1440x\\d+\\] managed=4 scrollOffset=-?\\d+ ")))
        << dump;
    EXPECT_NE(dump.find("\n    wid=101 'one.md' canvasX="), std::string::npos);
    // The canvas made during the dump holds no windows, hence managed=0, while the display's own
    // frame still starts at 1440.
    EXPECT_TRUE(std::regex_search(dump, std::regex("\n  display 5E6F7A8B axis=horizontal usableMain=1440 "
                                                   "vf=\\[1440,\\d+ 1440x\\d+\\] managed=0 ")));
    EXPECT_NE(dump.find(" HL"), std::string::npos);
}

TEST(DragCommands, OtherDisplayReorderAndDiagnostics) {
    MinimapProgram program;
    program.run([](WindowManager& wm) {
        EXPECT_EQ(wm.diagnosticsStatus(), std::nullopt);
        // With no violations counted the status is empty. Setting the counter directly is enough
        // to produce the warning with its number.
        wm.focus.layoutInvariantViolations = 2;
        EXPECT_EQ(wm.diagnosticsStatus(), "\u26a0 2 invariant violation(s)");
        wm.simulateReorder(0, 2);
        wm.simulateDragToOtherDisplay();
        return true;
    });
    EXPECT_TRUE(program.logged("SIM reorder 0\u21922 on 1A2B3C4D (managed=4)"));
    EXPECT_TRUE(program.logged("SIM drag wid="));
    EXPECT_TRUE(program.logged("1A2B3C4D \u2192 5E6F7A8B @"));
}

}  // namespace
}  // namespace kestrune
