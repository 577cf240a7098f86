#include "tests/Kestrune/App/AppDelegateFixture.hpp"

#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/Minimap/MinimapHostingView.hpp"
#include "Kestrune/Minimap/ScrollPanel.hpp"
#include "Kestrune/MinimapView/MinimapView.hpp"

#include <gtest/gtest.h>

// The launched program's minimap on a strip wider than its display: the
// published state reaches the display's panel as its root view, and the
// user's drag along the scrub bar scrolls the manager's strip.

namespace kestrune {
namespace {

inline constexpr const char* wideStripScenario = R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "HHHHHHHH-7777", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1, 2],
      "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "one.md", "frame": [40, 60, 900, 600], "spaces": [1] },
        { "id": 12, "element": 2, "title": "two.md", "frame": [60, 80, 900, 600], "spaces": [1] },
        { "id": 13, "element": 3, "title": "three.md", "frame": [80, 100, 900, 600], "spaces": [1] },
        { "id": 14, "element": 4, "title": "four.md", "frame": [100, 120, 900, 600], "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

constexpr const char* scrubDisplay = "HHHHHHHH-7777";

class ScrubProgram : public DelegateProgram {
public:
    ScrubProgram() : DelegateProgram({"kestrune"}, "[minimap]\nalways-show = true\n", wideStripScenario) {
        world.scheduler().setRealWaitLimit(0.05);
        create();
        finishLaunching();
        world.advanceUntil([&] { return delegate->windowManager->startup.started; }, 5);
        world.advance(1);
    }
    /// The current canvas's scroll offset and focused window.
    std::pair<double, std::optional<WindowNumber>> strip() {
        return onLaneNow([&] {
            std::pair<double, std::optional<WindowNumber>> out{0, std::nullopt};
            if (const auto current = delegate->windowManager->currentCanvas(scrubDisplay)) {
                out.first = current->first->scrollOffset();
                if (const auto focused = current->first->focusedWindow()) out.second = focused->windowID;
            }
            return out;
        });
    }
};

TEST(MinimapScrubWiring, ADragAlongTheScrubBarScrollsTheManagersStrip) {
    ScrubProgram program;
    struct Shown {
        Rect panel;
        Rect bar;
        double extent = 0;
        bool content = false;
    };
    const Shown shown = program.onLaneNow([&] {
        Shown out;
        const auto& slots = program.delegate->minimap->slots();
        const auto slot = slots.find(scrubDisplay);
        if (slot == slots.end() || !slot->second->panel || !slot->second->view) return out;
        out.panel = slot->second->panel->frame();
        out.extent = slot->second->model->state().contentExtent;
        if (const PlacedNode* bar = slot->second->view->host().find(MinimapView::scrubBarID)) out.bar = bar->frame;
        out.content = program.world.panel(slot->second->panel->windowNumber())->content.has_value();
        return out;
    });
    ASSERT_GT(shown.bar.width(), 0) << "the panel shows the root's scrub bar";
    EXPECT_TRUE(shown.content) << "the panel was handed the root's pixels";
    ASSERT_GT(shown.extent, 1600) << "four 900-point windows are wider than the display";

    const auto [before, focusedBefore] = program.strip();
    // Top-left global coordinates of the panel's content, on a display 1000 high.
    const Point topLeft{shown.panel.origin.x, 1000 - shown.panel.origin.y - shown.panel.size.height};
    const Point onBar{topLeft.x + shown.bar.minX() + 20, topLeft.y + shown.bar.midY()};
    const double along = 120;
    program.world.drag(onBar, Point{onBar.x + along, onBar.y}, 0);
    program.world.advance(1);

    const auto [after, focusedAfter] = program.strip();
    // The bar's points stand for extent ÷ track canvas points; the strip
    // clamps at its end.
    EXPECT_GT(after, before + 1) << "the strip scrolled toward its end";
    EXPECT_LE(after, before + along * shown.extent / shown.bar.width() + 1e-6);
    ASSERT_TRUE(focusedAfter);
    // Focus follows the strip's window nearest the middle of the display.
    const auto nearest = program.onLaneNow([&] {
        std::optional<WindowNumber> out;
        const auto current = program.delegate->windowManager->currentCanvas(scrubDisplay);
        if (!current) return out;
        const double middle = current->first->scrollOffset() + 800;
        double best = 1e18;
        for (const auto& window : current->first->tiledWindows()) {
            const double distance = std::abs(window->canvasX + window->clampedRequestedWidth() / 2 - middle);
            if (distance < best) {
                best = distance;
                out = window->windowID;
            }
        }
        return out;
    });
    EXPECT_EQ(focusedAfter, nearest);
    EXPECT_NE(focusedAfter, focusedBefore) << "the drag moved focus along the strip";
    EXPECT_FALSE(program.onLaneNow([&] { return program.delegate->minimap->slots().at(scrubDisplay)->model->grabDragging; }));
}

}  // namespace
}  // namespace kestrune
