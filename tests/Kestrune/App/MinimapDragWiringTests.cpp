#include "tests/Kestrune/App/AppDelegateFixture.hpp"

#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/Minimap/MinimapHostingView.hpp"
#include "Kestrune/Minimap/ScrollPanel.hpp"
#include "Kestrune/MinimapView/MinimapView.hpp"

#include <gtest/gtest.h>

#include <algorithm>

// The launched program's minimap dragged by the user through its panel: tiles
// reordered, sent to another Desktop and floated; strips reordered by their
// tags with the chord held; strip heights dragged and made full by a double
// click on their handles. Each reaches the window manager itself.

namespace kestrune {
namespace {

inline constexpr const char* dragWiringScenario = R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "DDDDDDDD-1220", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1, 2],
      "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600], "spaces": [1] },
        { "id": 12, "element": 2, "title": "two.md", "frame": [60, 80, 700, 600], "spaces": [1] },
        { "id": 13, "element": 3, "title": "three.md", "frame": [80, 100, 700, 600], "spaces": [1] },
        { "id": 21, "element": 4, "title": "four.md", "frame": [100, 120, 700, 600], "spaces": [2] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

constexpr const char* dragDisplay = "DDDDDDDD-1220";
// Carbon's Command and Option: the chord base of the default key bindings.
constexpr std::uint32_t chordCarbon = 256 | 2048;

class DragProgram : public DelegateProgram {
public:
    DragProgram() : DelegateProgram({"kestrune"}, "[minimap]\nalways-show = true\n", dragWiringScenario) {
        world.scheduler().setRealWaitLimit(0.05);
        create();
        finishLaunching();
        world.advanceUntil([&] { return delegate->windowManager->startup.started; }, 5);
        world.advance(1);
    }
    /// The centre of node `id` of the display's minimap, in global top-left
    /// coordinates; none when the panel does not show it.
    std::optional<Point> centre(const std::string& id, double dx = 0, double dy = 0) {
        return onLaneNow([&]() -> std::optional<Point> {
            const auto& slots = delegate->minimap->slots();
            const auto slot = slots.find(dragDisplay);
            if (slot == slots.end() || !slot->second->panel || !slot->second->view) return std::nullopt;
            const PlacedNode* node = slot->second->view->host().find(id);
            if (!node || node->frame.width() <= 0 || node->frame.height() <= 0) return std::nullopt;
            const Rect panel = slot->second->panel->frame();
            const Point topLeft{panel.origin.x, 1000 - panel.origin.y - panel.size.height};
            return Point{topLeft.x + node->frame.midX() + dx, topLeft.y + node->frame.midY() + dy};
        });
    }
    /// Runs `fn` on the current canvas of the display.
    template <class F>
    auto onCanvas(F fn) {
        return onLaneNow([&] {
            const auto current = delegate->windowManager->currentCanvas(dragDisplay);
            EXPECT_TRUE(current);
            return fn(*current->first);
        });
    }
    std::vector<WindowNumber> order() {
        return onCanvas([](Canvas& canvas) {
            std::vector<WindowNumber> out;
            for (const auto& window : canvas.tiledWindows()) out.push_back(window->windowID);
            return out;
        });
    }
    /// Two strips: the focused window moved into a new one below, both named
    /// so they carry tags; the lanes top to bottom.
    std::vector<LaneID> twoNamedLanes() {
        onLaneNow([&] { return delegate->windowManager->moveFocusedWindowToAdjacentStrip(+1); });
        world.advance(1);
        const auto lanes = onCanvas([](Canvas& canvas) { return canvas.occupiedLanes(); });
        onCanvas([&](Canvas& canvas) {
            for (std::size_t i = 0; i < lanes.size(); ++i) canvas.laneNames[lanes[i]] = "Strip " + std::to_string(i + 1);
            return true;
        });
        onLaneNow([&] {
            delegate->windowManager->publishAllMinimaps();
            return true;
        });
        world.advance(1);
        return lanes;
    }
    bool interacting() {
        return onLaneNow([&] { return delegate->minimap->slots().at(dragDisplay)->interacting; });
    }
};

// A tile dragged past its neighbour reorders the strip; one dropped on
// another Desktop's pill goes there; one raised above the strip floats.
TEST(MinimapDragWiring, TileDragsReorderSendAndFloatTheirWindows) {
    DragProgram program;
    const auto before = program.order();
    ASSERT_EQ(before.size(), 3u);

    const auto first = program.centre(MinimapView::tileFaceID(before[0]));
    const auto second = program.centre(MinimapView::tileFaceID(before[1]));
    ASSERT_TRUE(first && second);
    program.world.drag(*first, Point{second->x + 20, first->y}, 0);
    program.world.advance(1);
    EXPECT_EQ(program.order(), (std::vector<WindowNumber>{before[1], before[0], before[2]}));
    EXPECT_FALSE(program.interacting());

    const std::int64_t other = program.onLaneNow([&] {
        for (const MinimapDesktop& desktop : program.delegate->minimap->slots().at(dragDisplay)->model->state().desktops)
            if (!desktop.isCurrent) return desktop.index;
        return std::int64_t{-1};
    });
    const auto pill = program.centre(MinimapView::desktopPillID(other));
    const auto third = program.centre(MinimapView::tileFaceID(before[2]));
    ASSERT_TRUE(pill && third) << "the second Desktop's pill and the third tile are shown";
    program.world.drag(*third, *pill, 0);
    program.world.advance(2);
    EXPECT_EQ(program.order(), (std::vector<WindowNumber>{before[1], before[0]}));
    const SpaceId otherSpace = program.onLaneNow([&] {
        for (const MinimapDesktop& desktop : program.delegate->minimap->slots().at(dragDisplay)->model->state().desktops)
            if (desktop.index == other) return desktop.spaceID;
        return SpaceId{0};
    });
    const auto spaces = program.world.spacesOfWindow(program.world.window(before[2]));
    EXPECT_NE(std::find(spaces.begin(), spaces.end(), otherSpace), spaces.end()) << "the window is on the other Desktop";

    const auto board = program.centre(MinimapView::boardID);
    const auto lifted = program.centre(MinimapView::tileFaceID(before[0]));
    ASSERT_TRUE(board && lifted);
    const double boardTop = program.onLaneNow(
        [&] { return program.delegate->minimap->slots().at(dragDisplay)->view->host().find(MinimapView::boardID)->frame.minY(); });
    const double tileY = program.onLaneNow([&] {
        return program.delegate->minimap->slots().at(dragDisplay)->view->host().find(MinimapView::tileFaceID(before[0]))->frame.midY();
    });
    // 19 points above the strip, clear of the pills and the chip zones.
    program.world.drag(*lifted, Point{lifted->x, lifted->y - (tileY - boardTop) - 19}, 0);
    program.world.advance(2);
    EXPECT_EQ(program.order(), (std::vector<WindowNumber>{before[1]}));
    EXPECT_TRUE(program.onCanvas([&](Canvas& canvas) {
        for (const auto& window : canvas.floatingWindows())
            if (window->windowID == before[0]) return true;
        return false;
    })) << "the window floats";
    EXPECT_FALSE(program.interacting());
}

// With two strips, the lower strip's tag dragged with the chord over the
// upper half of the top strip moves it to the top; its height handle dragged
// 25 points up halves the top strip; a double click on that handle makes it
// full height again.
TEST(MinimapDragWiring, StripTagsAndHeightHandlesReachTheManagersStrips) {
    DragProgram program;
    const auto lanes = program.twoNamedLanes();
    ASSERT_EQ(lanes.size(), 2u);

    const auto tag = program.centre(MinimapView::laneTagID(lanes[1].raw));
    const auto top = program.centre(MinimapView::tileFaceID(program.onCanvas([&](Canvas& canvas) {
        return canvas.windowsInLane(lanes[0]).front()->windowID;
    })));
    ASSERT_TRUE(tag && top) << "the lower strip's tag and the top strip's tile are shown";
    program.world.drag(*tag, Point{tag->x, top->y - 8}, chordCarbon);
    program.world.advance(1);
    EXPECT_EQ(program.onCanvas([](Canvas& canvas) { return canvas.occupiedLanes(); }),
              (std::vector<LaneID>{lanes[1], lanes[0]}));
    EXPECT_FALSE(program.interacting());

    // The handle under the top row, now the strip that was below.
    const std::string handle = MinimapView::laneHeightHandleID(lanes[1].raw);
    const auto grip = program.centre(handle);
    ASSERT_TRUE(grip);
    program.world.drag(*grip, Point{grip->x, grip->y - 25}, 0);
    program.world.advance(1);
    const auto height = [&] {
        return program.onCanvas([&](Canvas& canvas) {
            const auto found = canvas.laneHeight.find(lanes[1]);
            return found == canvas.laneHeight.end() ? 1.0 : found->second;
        });
    };
    EXPECT_NEAR(height(), 0.5, 1e-9);
    EXPECT_FALSE(program.interacting());

    const auto halved = program.centre(handle);
    ASSERT_TRUE(halved);
    program.world.click(*halved, false, 0, 2);
    program.world.advance(1);
    EXPECT_NEAR(height(), 1.0, 1e-9);
}

}  // namespace
}  // namespace kestrune
