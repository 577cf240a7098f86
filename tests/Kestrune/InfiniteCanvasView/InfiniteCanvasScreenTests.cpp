#include "Kestrune/InfiniteCanvasView/InfiniteCanvasTrack.hpp"
#include "Kestrune/InfiniteCanvasView/InfiniteCanvasView.hpp"
#include "Kestrune/Views/PanelContentHost.hpp"
#include "Kestrune/Views/PanelPointerEvent.hpp"
#include "Kestrune/Views/ViewCommits.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/Screenshot/Screenshot.hpp"
#include "tests/Sim/OnLane.hpp"

#include <gtest/gtest.h>

#include <cairo.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <memory>

namespace kestrune {
namespace {

constexpr const char* canvasScenario = R"({"format": 1,
  "displays": [{"id": 1, "uuid": "UUID-A", "frame": [0, 0, 800, 600], "scale": 1, "desktops": [1]}]})";

sim::Scenario canvasWorld() {
    auto scenario = sim::Scenario::decode(canvasScenario, "test.json");
    if (!scenario) throw std::runtime_error(scenario.error().text());
    return *scenario;
}

struct PngBytes {
    const std::vector<std::uint8_t>* bytes;
    std::size_t at = 0;
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
    auto* source = static_cast<PngBytes*>(closure);
    if (source->at + length > source->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, source->bytes->data() + source->at, length);
    source->at += length;
    return CAIRO_STATUS_SUCCESS;
}

/// The screenshot's pixel at a top-left point, as (red, green, blue) 0 to 255.
std::array<int, 3> pixelAt(const std::vector<std::uint8_t>& png, int x, int y) {
    PngBytes source{&png};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readPng, &source);
    cairo_surface_flush(surface);
    const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    std::uint32_t word;
    std::memcpy(&word, row + x * 4, 4);
    cairo_surface_destroy(surface);
    return {int(word >> 16 & 0xff), int(word >> 8 & 0xff), int(word & 0xff)};
}

TEST(InfiniteCanvasScreen, TheHostedViewDimsTheDisplayShowsItsTracksAndCancelsOnTheBackdrop) {
    sim::World world{canvasWorld()};
    sim::LocalHost host{world};
    int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    Logger logger{LoggerOptions{std::nullopt, devNull}};
    TextSystem text;
    InfiniteCanvasCameraModel camera;
    InfiniteCanvasView view(camera);
    std::unique_ptr<ViewHost> views;
    std::unique_ptr<ViewCommits> commits;
    std::unique_ptr<PanelContentHost> content;
    PanelId panel = 0;
    int cancels = 0;
    AccentColor accent;
    const auto before = sim::onLane(host, [&] { return sim::renderScreenshot(world, {}); });
    ASSERT_TRUE(before.error.empty()) << before.error;

    sim::onLane(host, [&] {
        commits = std::make_unique<ViewCommits>(host);
        panel = host.panels().create(PanelOptions{"Canvas", Rect{0, 0, 800, 600}, 3, 1, false});
        host.panels().orderFront(panel);
        view.onCancel = [&] { ++cancels; };
        view.board = [&](double width) {
            ViewNode column;
            column.kind = ViewNode::Kind::vstack;
            column.alignment = ViewNode::Alignment::topLeading;
            column.spacing = 20;
            for (int i = 0; i < 3; ++i) {
                ViewNode block;
                block.kind = ViewNode::Kind::box;
                block.id = "track-" + std::to_string(i);
                block.minWidth = width;
                block.minHeight = 120;
                column.children.push_back(InfiniteCanvasTrack{true, static_cast<SpaceId>(i + 1), "Desktop", i == 0, 1}.apply(
                    std::move(block), accent));
            }
            return column;
        };
        views = std::make_unique<ViewHost>(text, [] { return 0.0; });
        views->onPreferences = [&](const ViewPreferences& found, bool initial) {
            return view.preferencesChanged(found, initial);
        };
        views->setRoot([&] { return view.body({800, 600}); }, 800.0);
        content = std::make_unique<PanelContentHost>(*commits, logger, panel, [&](cairo_t* cr) { views->draw(cr); });
        host.panels().setEventHandler(panel, [&](const PanelEvent& event) {
            if (const auto pointer = viewPointerEvent(event, 600)) views->handle(*pointer);
            return true;
        });
        content->invalidate();
        return true;
    });
    const auto shot = sim::onLane(host, [&] { return sim::renderScreenshot(world, {}); });
    ASSERT_TRUE(shot.error.empty()) << shot.error;
    // The board's first track: the camera centres the board at full size, the track at its top.
    const Rect visible = camera.visible;
    const Point trackPoint = camera.camera().draw(Point{20, 60}, visible);
    const auto undimmed = pixelAt(before.png, 400, 590);
    const auto dimmed = pixelAt(shot.png, 400, 590);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(dimmed[c], undimmed[c] * 0.22, 3) << c;
    const auto track = pixelAt(shot.png, int(trackPoint.x), int(trackPoint.y));
    EXPECT_GT(track[2], dimmed[2] + 3) << "the current track's accent plate over the backdrop";

    // A click on the backdrop, below the board, as the panel hands it on.
    sim::onLane(host, [&] {
        views->handle({PanelPointerEvent::Kind::leftDown, Point{400, 590}});
        views->handle({PanelPointerEvent::Kind::leftUp, Point{400, 590}});
        return true;
    });
    EXPECT_EQ(cancels, 1);

    sim::onLane(host, [&] {
        host.panels().setEventHandler(panel, {});
        content.reset();
        commits.reset();
        return true;
    });
    ::close(devNull);
}

}  // namespace
}  // namespace kestrune
