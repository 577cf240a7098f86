#include "tests/Kestrune/App/AppDelegateFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/Minimap/MinimapHostingView.hpp"
#include "Kestrune/Minimap/ScrollPanel.hpp"
#include "Kestrune/MinimapView/MinimapView.hpp"
#include "Kestrune/Previews/WindowPreviewPopoverController.hpp"

#include <gtest/gtest.h>

#include <optional>

// The launched program with previews on: the pointer rests on a minimap's
// window tile, the preview pops up beside it with the picture kept of the
// window, a fresh capture takes its place, and leaving the tile puts it away.

namespace kestrune {
namespace {

inline constexpr const char* hoverWiringScenario = R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "EEEEEEEE-1260", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1, 2],
      "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600], "spaces": [1] },
        { "id": 12, "element": 2, "title": "two.md", "frame": [60, 80, 700, 600], "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"], "screenCapture": ["org.kestrune.Kestrune"] } })";

constexpr const char* hoverDisplay = "EEEEEEEE-1260";
constexpr double screenHeight = 1000;

class PreviewWiringProgram : public DelegateProgram {
public:
    PreviewWiringProgram()
        : DelegateProgram({"kestrune"}, "[minimap]\nalways-show = true\n\n[previews]\nenabled = true\n",
                          hoverWiringScenario) {
        world.scheduler().setRealWaitLimit(0.05);
        create();
        finishLaunching();
        world.advanceUntil([&] { return delegate->windowManager->startup.started; }, 5);
        world.advance(1);
    }
    /// Window `id`'s tile, in global top-left coordinates; none when the panel does not show it.
    std::optional<Rect> tile(WindowNumber id) {
        return onLaneNow([&]() -> std::optional<Rect> {
            const auto& slots = delegate->minimap->slots();
            const auto slot = slots.find(hoverDisplay);
            if (slot == slots.end() || !slot->second->panel || !slot->second->view) return std::nullopt;
            const PlacedNode* node = slot->second->view->host().find(MinimapView::tileID(id));
            if (!node || node->frame.width() <= 0) return std::nullopt;
            const Rect panel = slot->second->panel->frame();
            return node->frame.offsetBy(panel.origin.x, screenHeight - panel.origin.y - panel.size.height);
        });
    }
    WindowPreviewPopoverController& popover() { return *delegate->preview; }
    /// The preview's panel as the World shows it; none before it is made or while it is hidden.
    std::optional<sim::PanelState> shownPanel() {
        const auto number = onLaneNow([&]() -> std::optional<WindowNumber> {
            const auto panel = popover().panel();
            if (!panel || !context->host().panels().isVisible(*panel)) return std::nullopt;
            return context->host().panels().windowNumber(*panel);
        });
        if (!number) return std::nullopt;
        const sim::PanelState* state = world.panel(*number);
        return state ? std::optional<sim::PanelState>(*state) : std::nullopt;
    }
    std::size_t captures() const {
        std::size_t count = 0;
        for (const auto& entry : world.journal().entries(host->pid())) count += entry.method == "capture.window";
        return count;
    }
};

Image keptShade(std::uint8_t value) { return Image::rgba(40, 25, std::vector<std::uint8_t>(40 * 25 * 4, value)); }

TEST(HoverPreviewWiring, ARestOnAMinimapTileShowsTheKeptPictureThenAFreshOneAndLeavingHidesIt) {
    PreviewWiringProgram program;
    // A picture of window 11 kept 20 s ago: stale on its Desktop.
    const Image kept = keptShade(90);
    program.onLaneNow([&] {
        program.delegate->windowManager->thumbnailCache().store(kept, 11);
        return true;
    });
    program.world.advance(20);
    // A capture takes a while: the kept picture shows first.
    program.world.knobs().captureLatency = 0.3;
    const auto tile = program.tile(11);
    ASSERT_TRUE(tile) << "the minimap shows window 11's tile";
    const std::size_t capturesBefore = program.captures();

    // One move, so that the delay runs from it.
    program.world.userMove({tile->midX(), tile->midY()}, 1);
    program.world.advance(0.4);
    EXPECT_FALSE(program.shownPanel()) << "0.5 s by default";
    program.world.advance(0.15);
    const auto shown = program.shownPanel();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->window.layer, WindowPreviewPopoverController::panelLevel);
    EXPECT_EQ(program.onLaneNow([&] { return program.popover().shownWindowID; }), std::optional<WindowNumber>(11));
    EXPECT_TRUE(program.onLaneNow([&] { return program.popover().view->stale; }));
    EXPECT_EQ(program.onLaneNow([&] { return program.popover().view->image; }), std::optional<Image>(kept));
    // Beside the tile: centred on the pointer, 8 points above it.
    const Rect frame = shown->window.frame;
    EXPECT_NEAR(frame.midX(), tile->midX(), 0.5);
    EXPECT_NEAR(frame.maxY(), tile->midY() - 8, 0.5);

    program.world.advance(1);
    EXPECT_GT(program.captures(), capturesBefore);
    EXPECT_FALSE(program.onLaneNow([&] { return program.popover().view->stale; }));
    const auto fresh = program.onLaneNow([&] { return program.popover().view->image; });
    ASSERT_TRUE(fresh);
    EXPECT_NE(*fresh, kept) << "the fresh capture replaced the kept picture";
    EXPECT_TRUE(program.shownPanel());

    program.world.userMove({800, 600}, 1);
    program.world.advance(0.2);
    EXPECT_TRUE(program.shownPanel()) << "hidden 0.25 s after leaving";
    program.world.advance(0.1);
    EXPECT_FALSE(program.shownPanel());
}

}  // namespace
}  // namespace kestrune
