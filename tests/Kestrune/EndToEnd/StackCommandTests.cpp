#include "tests/Kestrune/EndToEnd/EndToEndFixture.hpp"

#include "KestruneControl/Wire/CanvasInfo.hpp"
#include "Sim/Screenshot/Screenshot.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Stacks on macOS 27 with one strip, driven as the command-line tool drives
// them: a refused stack's note in the reply, two windows stacked into one
// column as the canvas list reports and the simulated Mac draws them, the
// height commands' note and the unstack that puts the column back.

namespace kestrune {
namespace {

std::string toolReply(EndToEndProgram& program, const std::vector<std::string>& words) {
    return program.command(words).value_or("no reply");
}

void focusByTool(EndToEndProgram& program, std::uint32_t window) {
    const std::string reply = toolReply(program, {"window", "focus", "--id", std::to_string(window)});
    EXPECT_EQ(reply.find("\"error\""), std::string::npos) << reply;
    program.world.advance(0.5);
}

Rect drawnBounds(EndToEndProgram& program, std::uint32_t window) {
    const auto drawing = program.world.drawing(program.world.window(window));
    if (!drawing) {
        ADD_FAILURE() << "window " << window << " is not drawn";
        return {};
    }
    return drawing->bounds;
}

TEST(EndToEnd, StackLeftMakesOneColumnOfTwoWindowsAndUnstackPutsItBack) {
    EndToEndProgram program("", endToEndScenarioOn27());
    program.start();
    program.world.state().pointer = Point{720, 450};
    const auto before = program.listedWindows();
    ASSERT_EQ(before.size(), 3u);
    const std::uint32_t first = before[0].windowID, second = before[1].windowID, third = before[2].windowID;

    focusByTool(program, first);
    const std::string leftmost = toolReply(program, {"window", "stack-left"});
    EXPECT_NE(leftmost.find(R"("note":"no column to the left")"), std::string::npos) << leftmost;
    EXPECT_EQ(leftmost.find(R"("changed":true)"), std::string::npos) << leftmost;
    for (const WindowInfo& window : program.listedWindows()) EXPECT_FALSE(window.stackID) << window.windowID;

    focusByTool(program, second);
    const std::string stacked = toolReply(program, {"window", "stack-left"});
    EXPECT_NE(stacked.find(R"("changed":true)"), std::string::npos) << stacked;
    program.world.advance(1.0);
    const auto listed = program.listedWindows();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].windowID, first);
    EXPECT_EQ(listed[1].windowID, second);
    ASSERT_TRUE(listed[0].stackID);
    EXPECT_FALSE(listed[0].stackID->empty());
    EXPECT_EQ(listed[1].stackID, listed[0].stackID);
    EXPECT_EQ(listed[0].stackIndex, std::optional<std::int64_t>(0));
    EXPECT_EQ(listed[1].stackIndex, std::optional<std::int64_t>(1));
    EXPECT_EQ(listed[0].stackCount, std::optional<std::int64_t>(2));
    EXPECT_EQ(listed[1].stackCount, std::optional<std::int64_t>(2));
    EXPECT_FALSE(listed[2].stackID);
    EXPECT_FALSE(listed[2].stackCount);

    // Drawn one above the other in one column, the third window beside them.
    const Rect top = drawnBounds(program, first), bottom = drawnBounds(program, second);
    const Rect beside = drawnBounds(program, third);
    EXPECT_NEAR(top.minX(), bottom.minX(), 1);
    EXPECT_NEAR(top.width(), bottom.width(), 1);
    EXPECT_LE(top.maxY(), bottom.minY());
    EXPECT_GE(beside.minX(), top.maxX());
    const sim::Screenshot picture = sim::renderScreenshot(program.world, {});
    EXPECT_TRUE(picture.error.empty()) << picture.error;
    EXPECT_FALSE(picture.png.empty());

    const std::string preset = toolReply(program, {"stack", "preset-up"});
    EXPECT_NE(preset.find(R"("note":"Coming soon: stack height controls")"), std::string::npos) << preset;
    EXPECT_TRUE(program.logged("stacks: height preset up ignored; Coming soon: stack height controls"));

    const std::string unstacked = toolReply(program, {"window", "unstack"});
    EXPECT_NE(unstacked.find(R"("changed":true)"), std::string::npos) << unstacked;
    program.world.advance(1.0);
    const auto after = program.listedWindows();
    ASSERT_EQ(after.size(), 3u);
    for (const WindowInfo& window : after) {
        EXPECT_FALSE(window.stackID) << window.windowID;
        EXPECT_FALSE(window.stackIndex) << window.windowID;
    }
    EXPECT_LT(drawnBounds(program, first).maxX(), drawnBounds(program, second).minX() + 1)
        << "two columns again";
    const std::string alone = toolReply(program, {"window", "unstack"});
    EXPECT_NE(alone.find(R"("note":"window is not in a stack")"), std::string::npos) << alone;
}

}  // namespace
}  // namespace kestrune
