#include "tests/Kestrune/EndToEnd/EndToEndFixture.hpp"

#include <gtest/gtest.h>

#include <set>

namespace kestrune {
namespace {

TEST(EndToEnd, QueriesOverTheSocketDescribeTheThreeWindowStrip) {
    EndToEndProgram program;
    program.start();
    struct Model {
        std::vector<std::uint32_t> strip;
        std::set<std::uint32_t> parked;
        std::uint32_t focused = 0;
    };
    const Model model = program.onLane([&] {
        const Canvas& canvas = *program.manager->model.canvases.at(SpaceKey{endToEndDisplay, 1});
        Model out;
        for (const auto& window : canvas.tiledWindows()) {
            out.strip.push_back(window->windowID);
            if (window->parked) out.parked.insert(window->windowID);
        }
        out.focused = canvas.focusedWindow()->windowID;
        return out;
    });
    const auto& strip = model.strip;
    const auto focusedID = model.focused;
    ASSERT_EQ(strip.size(), 3u);

    const auto monitors = program.query<MonitorList>("query.monitors").monitors;
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_EQ(monitors[0].displayUUID, endToEndDisplay);
    EXPECT_EQ(monitors[0].index, 1);
    EXPECT_EQ(monitors[0].currentSpaceID, 1u);
    EXPECT_TRUE(monitors[0].isMain);

    const auto spaces = program.query<SpaceList>("query.spaces").spaces;
    ASSERT_EQ(spaces.size(), 1u);
    EXPECT_TRUE(spaces[0].isCurrent);
    EXPECT_EQ(spaces[0].windowCount, 3);

    const auto canvases = program.query<CanvasList>("query.canvases").canvases;
    ASSERT_EQ(canvases.size(), 1u);
    EXPECT_TRUE(canvases[0].isCurrentSpace);
    std::vector<std::uint32_t> reported;
    std::set<std::string> titles;
    for (const WindowInfo& window : canvases[0].windows) {
        reported.push_back(window.windowID);
        titles.insert(window.title);
        EXPECT_EQ(window.index, static_cast<std::int64_t>(reported.size()));
        EXPECT_EQ(window.isFocused, window.windowID == focusedID) << window.windowID;
        if (!model.parked.contains(window.windowID)) {
            EXPECT_EQ(window.frame, RectDTO::from(program.world.window(window.windowID).window->frame))
                << window.windowID << " is where the World has it";
        }
    }
    EXPECT_EQ(reported, strip);
    EXPECT_EQ(titles, (std::set<std::string>{"one.md", "two.md", "three.md"}));

    const auto focused = program.query<FocusedWindowReply>("query.focusedWindow");
    ASSERT_TRUE(focused.window.has_value());
    EXPECT_EQ(focused.window->windowID, focusedID);
    EXPECT_EQ(focused.systemFocusedWindowID, program.world.app(501)->focusedWindow);
    EXPECT_EQ(focused.focusReadFailed, std::optional<bool>(false));
}

TEST(EndToEnd, CommandsReachTheManagerFromTheSocketAndFromHotKeys) {
    EndToEndProgram program;
    const auto before = program.call("action.perform", R"({"command":"scrollRight"})");
    ASSERT_TRUE(before.has_value());
    EXPECT_NE(before->find("\"notReady\""), std::string::npos) << *before;

    program.start();
    const auto after = program.call("action.perform", R"({"command":"scrollRight"})");
    ASSERT_TRUE(after.has_value());
    EXPECT_NE(after->find("\"ok\":true"), std::string::npos) << *after;
    const auto unknown = program.call("action.perform", R"({"command":"noSuchCommand"})");
    ASSERT_TRUE(unknown.has_value());
    EXPECT_NE(unknown->find("\"unknownCommand\""), std::string::npos) << *unknown;

    program.world.pressKey(rightArrow, optionCommand);
    program.world.advanceUntil([&] { return !program.hotkeyCommands.empty(); }, 1);
    EXPECT_EQ(program.hotkeyCommands, (std::vector<std::string>{"scrollRight"}));
}

}  // namespace
}  // namespace kestrune
