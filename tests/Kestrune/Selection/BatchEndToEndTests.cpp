#include "tests/Kestrune/Stacks/StacksFixture.hpp"

#include <gtest/gtest.h>

// A selection made by minimap clicks on macOS 27 with one lane on, then each
// batch in turn as the menus' callbacks call them: float, tile, group into a
// stack, and a send to the next desktop through the queue.

namespace kestrune {
namespace {

TEST(BatchEndToEnd, ASelectionFloatsTilesStacksAndMovesAsAWhole) {
    StacksProgram p;
    p.columns({{"a", {{11}, {12}, {13}, {14}}}}, 11);
    const auto click = [&](std::initializer_list<WindowNumber> ids) {
        p.run([&](WindowManager& wm) {
            Canvas& canvas = *LanesProgram::canvasIn(wm);
            const DisplayInfo display = *displayInfoForUUID(wm.context().displayModel(), laneDisplay);
            for (const WindowNumber id : ids) wm.applySelection(canvas, id, SelectionIntent::toggle, display);
            return true;
        });
    };
    const auto floating = [&](WindowNumber id) { return p.window(id)->isFloating(); };

    click({11, 12, 13});
    p.run([](WindowManager& wm) { return (wm.batchFloat(12), true); });
    EXPECT_TRUE(floating(11) && floating(12) && floating(13));
    EXPECT_EQ(p.loggedCount("float-center "), 3u);

    // The floats are no canvas targets: the switcher's selection brings them back.
    p.run([](WindowManager& wm) {
        StripSelection selection;
        for (const WindowNumber id : {11u, 12u, 13u}) selection.toggle(id);
        wm.switcherSelectionChanged(selection, {11, 12, 13, 14});
        wm.batchFloat(12);
        return true;
    });
    EXPECT_FALSE(floating(11) || floating(12) || floating(13));

    click({11, 12, 13});
    EXPECT_TRUE(p.run([](WindowManager& wm) { return wm.groupSelectedVerticalSplit(12, std::string(laneDisplay)); }));
    EXPECT_EQ(p.picture(), "[11 12 13] [14]");

    click({11, 12, 13});
    p.run([](WindowManager& wm) { return (wm.batchSendToSpace(12, 2), true); });
    EXPECT_TRUE(p.logged("batch send\u2192space 2: 3 windows queued"));
    for (const char* line : {"wid=11 'one.md' \u2192 space 2 issued=true", "wid=12 'two.md' \u2192 space 2 issued=true",
                             "wid=13 'three.md' \u2192 space 2 issued=true"})
        EXPECT_EQ(p.loggedCount(line), 1u) << line;
    EXPECT_EQ(p.picture(), "[14]") << "they left Desktop 1";
    const std::string problem = p.run([](WindowManager& wm) -> std::string {
        std::map<WindowNumber, int> managed;
        for (const auto& [key, canvas] : wm.model.canvases)
            for (const auto& window : canvas->windows) ++managed[window->windowID];
        for (const auto& [id, count] : managed)
            if (count > 1) return std::to_string(id) + " managed twice";
        return wm.notes.pendingBatchSends.empty() ? "" : "sends still queued";
    });
    EXPECT_EQ(problem, "");
}

}  // namespace
}  // namespace kestrune
