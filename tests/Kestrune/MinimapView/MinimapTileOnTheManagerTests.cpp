/*
 * Drives the minimap view and the window manager together. Each test lets the manager build a
 * MinimapState, gives it to a view scene and wires the model's callbacks back into the manager
 * through program.run. A pointer drag on the scene thus travels through view, model and callback
 * to the manager, and the checks read the result from the program. The state is set and the scene
 * rebuilt before a tile is looked up, because tile ids come from the window ids in that state.
 */
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Platform/Graphics/InputEvents.hpp"
#include "tests/Kestrune/MinimapCommands/MinimapCommandsFixture.hpp"
#include "tests/Kestrune/MinimapView/MinimapBoardFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrune {
namespace {

// The manager's published strip in a panel: a plain click on a tile focuses
// its column; a Command-click only changes the selection.
TEST(MinimapTileOnTheManager, AClickOnATileFocusesItsColumnAndACommandClickOnlySelects) {
    MinimapProgram program;
    MinimapViewScene s;
    const MinimapState state = program.withCanvas([](WindowManager& wm, Canvas& canvas) {
        const auto display = displayInfoForUUID(wm.context().displayModel(), minimapDisplay);
        return wm.buildMinimapModel(canvas, *display, false, false);
    });
    ASSERT_EQ(state.items.size(), 4u);
    s.model.setState(state);
    s.model.onSelect = [&](std::int64_t index) {
        program.run([&](WindowManager& wm) {
            wm.minimapSelect(minimapDisplay, index);
            return true;
        });
    };
    std::vector<std::string> boxes;
    s.model.onSelectBox = [&](WindowNumber id, SelectionIntent intent) {
        boxes.push_back(std::to_string(id) + (intent == SelectionIntent::toggle ? " toggle" : " replace"));
    };
    s.rebuild();
    const WindowNumber last = state.items.back().id;
    const WindowNumber first = state.items.front().id;
    // Focus has to start on another window; if the last one already had it, the check after the
    // plain click would pass without the click doing anything.
    ASSERT_NE(program.focused(), last);

    // The modifiers are set before the drag because they stand for the keys held at the press; a
    // drag by 0, 0 presses and releases in place, which is a click.
    s.model.mouseDownModifiers = modifierFlag::command;
    s.drag(s.centre(MinimapView::tileFaceID(first)), 0, 0);
    EXPECT_EQ(boxes, (std::vector<std::string>{std::to_string(first) + " toggle"}));
    const auto before = program.focused();

    s.model.mouseDownModifiers = 0;
    s.drag(s.centre(MinimapView::tileFaceID(last)), 0, 0);
    EXPECT_EQ(program.focused(), last);
    EXPECT_EQ(boxes.back(), std::to_string(last) + " replace");
    EXPECT_NE(before, last) << "the Command-click focused nothing";
}

// Dragging a tile's trailing edge in the panel resizes that window to the
// previewed width.
TEST(MinimapTileOnTheManager, DraggingATilesTrailingEdgeResizesItsWindow) {
    MinimapProgram program;
    MinimapViewScene s;
    const MinimapState state = program.withCanvas([](WindowManager& wm, Canvas& canvas) {
        const auto display = displayInfoForUUID(wm.context().displayModel(), minimapDisplay);
        return wm.buildMinimapModel(canvas, *display, false, false);
    });
    s.model.setState(state);
    s.model.onResize = [&](WindowNumber window, double width, bool leading) {
        program.run([&](WindowManager& wm) {
            wm.minimapResizeWindow(minimapDisplay, window, width, leading);
            return true;
        });
    };
    s.rebuild();
    const MinimapItem& first = state.items.front();
    const Rect edge = s.node(MinimapView::tileID(first.id) + "-edge-trailing").frame;
    s.drag({edge.midX(), edge.midY()}, 40, 0, 2);
    const double scale = s.view->boardScale(s.node(MinimapView::boardID).frame.width());
    // The 40 points of travel are measured in the panel, so dividing by the board scale turns them
    // into window points: at a scale of 0.1 they would add 400. The sum is then held between 240
    // and the viewport width.
    const double expected = std::min(std::max(240.0, first.width + 40 / scale), state.viewportWidth);
    // Guards the setup: had the clamp absorbed the growth, the last check could pass with the
    // window left at its old width.
    ASSERT_GT(expected, first.width + 1);
    EXPECT_NEAR(program.window(first.id)->requestedWidth, expected, 0.5);
}

}  // namespace
}  // namespace kestrune
