#include "tests/Kestrune/EndToEnd/EndToEndFixture.hpp"

#include "KestruneControl/Wire/CanvasInfo.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// A selection made as the minimap's Shift-clicks make it, arranged evenly by
// the command-line tool's canvas arrange, and two columns locked as a group
// from the window menu that a move-window command then carries as one.

namespace kestrune {
namespace {

std::string arrangeReply(EndToEndProgram& program) {
    return program.command({"canvas", "arrange"}).value_or("no reply");
}

/// The minimap's box click: what its `onSelectBox` slot does for the display.
void selectBox(EndToEndProgram& program, std::uint32_t window, SelectionIntent intent) {
    program.onLaneNow([&] {
        if (const auto current = program.manager->currentCanvas(endToEndDisplay))
            program.manager->applySelection(*current->first, window, intent, current->second);
        return true;
    });
}

std::set<std::uint32_t> selectedIDs(EndToEndProgram& program) {
    return program.onLaneNow([&] {
        const auto current = program.manager->currentCanvas(endToEndDisplay);
        if (!current) return std::set<std::uint32_t>{};
        const auto& ids = current->first->selection.ids();
        return std::set<std::uint32_t>(ids.begin(), ids.end());
    });
}

std::vector<std::uint32_t> idsInOrder(const std::vector<WindowInfo>& windows) {
    std::vector<std::uint32_t> ids;
    for (const WindowInfo& window : windows) ids.push_back(window.windowID);
    return ids;
}

TEST(EndToEnd, ShiftClickedColumnsArrangeEvenlyAndALockedPairMovesAsOne) {
    EndToEndProgram program;
    program.start();
    program.world.state().pointer = Point{720, 450};
    const auto before = program.listedWindows();
    ASSERT_EQ(before.size(), 3u);
    const std::uint32_t first = before[0].windowID, second = before[1].windowID, third = before[2].windowID;

    // Shift on no anchor selects the window alone; the second reaches across.
    selectBox(program, first, SelectionIntent::extend);
    EXPECT_EQ(selectedIDs(program), (std::set<std::uint32_t>{first}));
    selectBox(program, third, SelectionIntent::extend);
    EXPECT_EQ(selectedIDs(program), (std::set<std::uint32_t>{first, second, third}));

    const std::string arranged = arrangeReply(program);
    EXPECT_EQ(arranged.find("\"error\""), std::string::npos) << arranged;
    EXPECT_NE(arranged.find(R"("note":"arrange: 3 columns at )"), std::string::npos) << arranged;
    program.world.advance(1.0);
    const double usable = program.onLaneNow([&] {
        const auto current = program.manager->currentCanvas(endToEndDisplay);
        return current ? program.manager->arrangeBand(current->second).usableMain : 0.0;
    });
    ASSERT_GT(usable, 0);
    const auto even = program.listedWindows();
    ASSERT_EQ(even.size(), 3u);
    EXPECT_EQ(idsInOrder(even), (std::vector<std::uint32_t>{first, second, third}));
    for (const WindowInfo& window : even) EXPECT_NEAR(window.frame.width, even[0].frame.width, 1) << window.windowID;
    // One width, the gaps between, the whole usable length of the display.
    EXPECT_NEAR(even[2].frame.x + even[2].frame.width - even[0].frame.x, usable, 1);
    EXPECT_NEAR(3 * even[0].frame.width + 2 * 8, usable, 2);
    EXPECT_GE(even[0].frame.x, 0);
    EXPECT_LE(even[2].frame.x + even[2].frame.width, 1440);
    EXPECT_NE(arranged.find(" at " + std::to_string(static_cast<long>(even[0].frame.width)) + "px each"),
              std::string::npos)
        << arranged;
    EXPECT_TRUE(selectedIDs(program).empty());

    const std::string again = arrangeReply(program);
    EXPECT_NE(again.find(R"("note":"arrange: fewer than two columns to arrange")"), std::string::npos) << again;

    // A Command-click and a Shift-click, then the window menu's lock on the two, as its `onLock` takes them.
    selectBox(program, first, SelectionIntent::toggle);
    selectBox(program, second, SelectionIntent::extend);
    const WindowGroupMenuState menu = program.onLaneNow([&] { return program.manager->groupMenuState(first); });
    EXPECT_EQ(menu.lockTitle, std::optional<std::string>("Lock as Group"));
    EXPECT_TRUE(menu.canLock);
    const bool locked = program.onLaneNow([&] {
        const auto located = program.manager->locateWindow(first);
        if (!located) return false;
        const auto targets = program.manager->menuSelectionTargets(first);
        return program.manager->lockAsGroup(located->canvas, located->display,
                                            std::set<WindowNumber>(targets.begin(), targets.end()));
    });
    ASSERT_TRUE(locked);
    EXPECT_TRUE(program.logged("group: locked 2 windows"));
    EXPECT_TRUE(selectedIDs(program).empty());

    const std::string focused = program.command({"window", "focus", "--id", std::to_string(first)}).value_or("");
    EXPECT_EQ(focused.find("\"error\""), std::string::npos) << focused;
    program.world.advance(0.5);
    const std::string moved = program.command({"window", "move-right"}).value_or("no reply");
    EXPECT_EQ(moved.find("\"error\""), std::string::npos) << moved;
    program.world.advance(1.0);
    const auto after = program.listedWindows();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(idsInOrder(after), (std::vector<std::uint32_t>{third, first, second}));
    ASSERT_GE(after[1].frame.x, after[0].frame.x + after[0].frame.width);
    EXPECT_LE(after[2].frame.x - (after[1].frame.x + after[1].frame.width), 9) << "the pair stays side by side";
}

}  // namespace
}  // namespace kestrune
