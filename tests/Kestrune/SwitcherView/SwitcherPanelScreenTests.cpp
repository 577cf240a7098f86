/*
 * Runs the switcher panel end to end in a simulated desktop: it shows the panel, compares
 * screenshots with and without it, then sends key presses and pointer moves and reads the model
 * and the cursor. The objects are built and released on the process's lane through onLane, and the
 * test body checks results between those calls. Screenshots arrive as PNG bytes, which a small
 * cairo reader decodes to single pixels. Order matters: the panel is taken off the screen for the
 * second picture and made key again before keys are pressed.
 */
#include "Kestrune/Switcher/FirstMouseHostingView.hpp"
#include "Kestrune/Switcher/KeyablePanel.hpp"
#include "Kestrune/SwitcherView/SwitcherView.hpp"
#include "Platform/HotKeys/HotKeyTypes.hpp"
#include "Sim/Screenshot/Screenshot.hpp"
#include "tests/Kestrune/Switcher/SwitcherModelFixture.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>

namespace kestrune {
namespace {

// The one display is 1440 by 900 at scale 1, so a point in the panel and a pixel in the screenshot
// have the same numbers. The titles matter to the query typed later: "notes.md" contains an s,
// "photo" does not.
constexpr const char* switcherScreenScenario = R"({"format": 1,
  "displays": [{"id": 1, "uuid": "AAAA1111-0000", "frame": [0, 0, 1440, 900], "scale": 1, "desktops": [1], "current": 1}],
  "apps": [
    {"pid": 501, "bundle": "com.example.editor", "name": "Editor", "windows": [
      {"id": 11, "element": 1, "title": "notes.md", "frame": [40, 60, 900, 700], "spaces": [1]}]},
    {"pid": 502, "bundle": "com.example.viewer", "name": "Viewer", "windows": [
      {"id": 21, "element": 1, "title": "photo", "frame": [40, 60, 600, 400], "spaces": [1]}]}],
  "trust": {"accessibility": ["org.kestrune.Kestrune"]}})";

// `bytes` is borrowed, so the vector must outlive the decoding; `at` is the offset of the next
// unread byte.
struct SwitcherScreenPng {
    const std::vector<std::uint8_t>* bytes;
    std::size_t at = 0;
};

cairo_status_t switcherScreenRead(void* closure, unsigned char* data, unsigned int length) {
    auto* source = static_cast<SwitcherScreenPng*>(closure);
    // A request that runs past the end fails as a whole and copies nothing: with 10 bytes and `at`
    // 8, a request for 4 is refused.
    if (source->at + length > source->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, source->bytes->data() + source->at, length);
    source->at += length;
    return CAIRO_STATUS_SUCCESS;
}

/// The screenshot's pixel at a top-left point, as (red, green, blue) 0 to 255.
std::array<int, 3> switcherScreenPixel(const std::vector<std::uint8_t>& png, int x, int y) {
    SwitcherScreenPng source{&png};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(switcherScreenRead, &source);
    cairo_surface_flush(surface);
    // Rows are stepped by the stride because cairo may pad them; a pixel takes 4 bytes.
    const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    std::uint32_t word;
    // The pixel is a native-endian word, so the shifts find red in bits 16 to 23 whatever the byte
    // order. It is copied out before the surface, which owns the data, is destroyed.
    std::memcpy(&word, row + x * 4, 4);
    cairo_surface_destroy(surface);
    return {int(word >> 16 & 0xff), int(word >> 8 & 0xff), int(word & 0xff)};
}

TEST(SwitcherPanelScreen, ThePanelShowsTheCardOverTheDimmedDisplayAndTurnsTheKeysIntoTheModels) {
    testing::SwitcherProcess process({}, "", switcherScreenScenario);
    std::shared_ptr<SwitcherController> controller;
    std::shared_ptr<KeyablePanel> panel;
    std::unique_ptr<SwitcherView> root;
    std::shared_ptr<FirstMouseHostingView> hosting;
    process.onLane([&] {
        controller = SwitcherController::make(process.context.get());
        controller->refreshSnapshot(false);
        SwitcherModel& model = controller->model;
        model.safeInsets.top = 25;
        Panels& panels = process.host->panels();
        PanelOptions options;
        options.frame = {{0, 0}, {1440, 900}};
        options.level = 101;
        options.collection = 321;
        options.appearance = "NSAppearanceNameDarkAqua";
        options.opaque = false;
        options.hasShadow = false;
        panel = KeyablePanel::make(panels, options);
        root = std::make_unique<SwitcherView>(model, "AAAA1111-0000");
        ProcessContext& context = *process.context;
        // The builder holds a raw pointer to `root`, so `root` must outlive this view.
        hosting = std::make_shared<FirstMouseHostingView>(context.viewCommits(), context.logger(), context.textSystem(),
                                                          panel->id(),
                                                          [view = root.get()](Size size) { return view->body(size); });
        // The model lives as long as its controller.
        hosting->cursorModel = std::shared_ptr<SwitcherModel>(controller, &controller->model);
        hosting->setSize({1440, 900});
        // Captured weakly, so the model's callback list does not keep the view alive.
        model.willChange.push_back([weak = std::weak_ptr<FirstMouseHostingView>(hosting)] {
            if (const auto held = weak.lock()) held->modelWillChange();
        });
        panel->onEvent = [weak = std::weak_ptr<FirstMouseHostingView>(hosting)](const PanelEvent& event) {
            const auto held = weak.lock();
            return held && held->handle(event);
        };
        panel->onKey = [&model](const SwitcherKey& key) { model.handleKey(key); };
        Workspace& workspace = process.host->workspace();
        workspace.activate(workspace.currentApplication().pid);
        panels.orderFrontRegardless(panel->id());
        panels.makeKey(panel->id());
        hosting->content().invalidate();
        return true;
    });
    ASSERT_FALSE(controller->model.targets.empty());
    // The caret blinks on the panel, drawn again at each half-second without a
    // build, and the wait for idle above did not wait for its ticks.
    const std::uint64_t handed = hosting->content().generation();
    const std::uint64_t builds = hosting->host().builds();
    process.world->advance(0.5);
    EXPECT_GT(hosting->content().generation(), handed);
    EXPECT_EQ(hosting->host().builds(), builds);

    const sim::PanelState& state = process.world->state().panels.at(panel->windowNumber());
    ASSERT_TRUE(state.content);
    // 1440 points at scale 1.
    EXPECT_EQ(state.content->pixelWidth, 1440);
    const sim::Screenshot shot = process.onLane([&] { return sim::renderScreenshot(*process.world, {}); });
    ASSERT_TRUE(shot.error.empty()) << shot.error;
    // The same world without the panel gives the undimmed colours to compare with.
    const sim::Screenshot bare = process.onLane([&] {
        process.host->panels().orderOut(panel->id());
        return sim::renderScreenshot(*process.world, {});
    });
    // Away from the card and its shadow the backdrop dims the display by 0.42; the card's edge is at (240, 102.5).
    const auto dimmed = switcherScreenPixel(shot.png, 40, 450);
    const auto undimmed = switcherScreenPixel(bare.png, 40, 450);
    // Dimming by 0.42 leaves 0.58 of each channel: 200 becomes 116, and 113 to 119 would pass.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(dimmed[c], undimmed[c] * 0.58, 3) << c;
    EXPECT_NE(switcherScreenPixel(shot.png, 250, 450), switcherScreenPixel(shot.png, 230, 450))
        << "the card begins at x 240";
    EXPECT_NE(switcherScreenPixel(shot.png, 720, 110), switcherScreenPixel(shot.png, 720, 95)) << "and at y 102.5";
    // The panel was ordered out for the bare picture; it has to be key again for the key presses
    // below.
    process.onLane([&] {
        process.host->panels().orderFrontRegardless(panel->id());
        process.host->panels().makeKey(panel->id());
        return true;
    });

    process.world->pressKey(1, 0);
    // An empty call on the lane, so that the key press is dealt with before the model is read.
    process.onLane([] { return true; });
    EXPECT_EQ(controller->model.query(), "s");
    EXPECT_EQ(controller->model.matchCount(), 2) << "notes.md and Desktop 1";
    process.world->pressKey(0, carbonModifier::command);
    process.onLane([] { return true; });
    EXPECT_TRUE(controller->model.fieldSelected()) << "Command-A selects the query";

    process.world->moveMouse({700, 400});
    // Two points inside the card's left edge at x 240, reached from the middle of the card.
    process.world->moveMouse({242, 400});
    process.onLane([] { return true; });
    EXPECT_EQ(process.world->cursorShown(), CursorKind::resizeLeftRight);

    // Released in order of dependence: the view before the `root` its builder points to, and the
    // controller last, since `root` and the panel's key handler refer to its model.
    process.onLane([&] {
        hosting.reset();
        root.reset();
        panel.reset();
        controller.reset();
        return true;
    });
}

}  // namespace
}  // namespace kestrune
