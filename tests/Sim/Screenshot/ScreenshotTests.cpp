/*
 * Renders simulated desktops to PNG and checks them by decoding the bytes with cairo and comparing
 * pixels. Most comparisons are with stored golden pictures, by the share of pixels that clearly
 * differ, and are paired with a visible change that must exceed the same limit. The menu bar test
 * compares renderings of one world with each other and reads a single pixel. Worlds come from a
 * scenario file, and panels are added through a host attached to that world.
 */
#include "tests/TestPaths.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/Screenshot/Screenshot.hpp"
#include "Sim/World/World.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>

namespace kestrune::sim {
namespace {

std::string screenshotData(const std::string& name) {
    return testSourceDir() + "/tests/Sim/Screenshot/data/" + name;
}

// A read position in PNG bytes owned by the caller, which must outlive the decoding.
struct PngReading {
    const std::vector<std::uint8_t>* bytes;
    std::size_t at = 0;
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
    auto* reading = static_cast<PngReading*>(closure);
    // Cairo asks for exact lengths, so a short or empty buffer is an error. A missing golden file
    // reads as empty and ends here, which then shows in the status of the decoded surface.
    if (reading->at + length > reading->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reading->bytes->data() + reading->at, length);
    reading->at += length;
    return CAIRO_STATUS_SUCCESS;
}

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface decodePng(const std::vector<std::uint8_t>& png) {
    // May be a local: cairo reads the whole stream before the call returns. On failure it returns
    // a surface with an error status, not null.
    PngReading reading{&png};
    return Surface(cairo_image_surface_create_from_png_stream(readPng, &reading), cairo_surface_destroy);
}

// The share of pixels that differ by more than `tolerance` in any channel:
// font rasterisation moves a few pixels by a little, a wrong picture many.
double differingShare(cairo_surface_t* a, cairo_surface_t* b, int tolerance) {
    const int width = cairo_image_surface_get_width(a), height = cairo_image_surface_get_height(a);
    // Pictures of different sizes count as wholly different, which also keeps the loops below
    // inside both buffers.
    if (width != cairo_image_surface_get_width(b) || height != cairo_image_surface_get_height(b)) return 1;
    const unsigned char* pa = cairo_image_surface_get_data(a);
    const unsigned char* pb = cairo_image_surface_get_data(b);
    // Rows are stepped by stride, as cairo may pad a row beyond width * 4 bytes, and the two
    // surfaces need not agree on it.
    const int sa = cairo_image_surface_get_stride(a), sb = cairo_image_surface_get_stride(b);
    long differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                if (std::abs(pa[y * sa + x * 4 + c] - pb[y * sb + x * 4 + c]) > tolerance) {
                    ++differing;
                    // One channel over the tolerance is enough; leaving the channel loop counts
                    // the pixel once, so the share stays within 0 to 1.
                    break;
                }
    return static_cast<double>(differing) / (static_cast<double>(width) * height);
}

// Two displays, windows on both, one window in front of another, one off the
// current Desktop, the pointer over a window.
std::unique_ptr<World> pictured() {
    auto scenario = Scenario::read(screenshotData("pictured.json"));
    EXPECT_TRUE(scenario) << scenario.error().text();
    auto world = std::make_unique<World>(std::move(*scenario));
    world->state().pointer = {300, 260};
    return world;
}

TEST(SimScreenshot, MatchesItsGoldenPicture) {
    auto made = pictured();
    World& world = *made;
    // No display named, so both are drawn into one picture, at half size.
    auto shot = renderScreenshot(world, {std::nullopt, 0.5});
    ASSERT_EQ(shot.error, "");
    ASSERT_GT(shot.png.size(), 8u);
    EXPECT_EQ(std::memcmp(shot.png.data(), "\x89PNG", 4), 0);
    const std::string golden = screenshotData("pictured.png");
    // With the variable set the golden file is rewritten before it is read, so the comparison
    // below is with the picture just made.
    if (std::getenv("KESTRUNE_UPDATE_GOLDEN")) {
        std::ofstream(golden, std::ios::binary).write(reinterpret_cast<const char*>(shot.png.data()),
                                                      static_cast<std::streamsize>(shot.png.size()));
    }
    std::ifstream in(golden, std::ios::binary);
    std::vector<std::uint8_t> expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto picture = decodePng(shot.png);
    auto reference = decodePng(expected);
    ASSERT_EQ(cairo_surface_status(reference.get()), CAIRO_STATUS_SUCCESS) << "no golden picture at " << golden;
    // The displays stand side by side: (1512 + 1920) / 2 = 1716 pixels wide.
    EXPECT_EQ(cairo_image_surface_get_width(picture.get()), (1512 + 1920) / 2);
    EXPECT_LT(differingShare(picture.get(), reference.get(), 40), 0.01);

    // A change a user would see is not within the tolerance.
    world.closeWindow(101);
    // Compared with the same reference and limits as above, so a tolerance loose enough to hide a
    // closed window would fail here.
    auto changed = decodePng(renderScreenshot(world, {std::nullopt, 0.5}).png);
    EXPECT_GT(differingShare(changed.get(), reference.get(), 40), 0.01);
}

TEST(SimScreenshot, OneDisplayAndBadScalesOrDisplaysAreRefused) {
    auto made = pictured();
    World& world = *made;
    auto one = renderScreenshot(world, {std::string("9C1E0F44-6B1D-4A0E-8E58-2F3C77A1D002"), 0.25});
    ASSERT_EQ(one.error, "");
    auto surface = decodePng(one.png);
    // A quarter of that display's 1920 by 1080.
    EXPECT_EQ(cairo_image_surface_get_width(surface.get()), 480);
    EXPECT_EQ(cairo_image_surface_get_height(surface.get()), 270);
    // NaN compares false with everything, so a plain check for scale <= 0 would let it through;
    // infinity and 1e9 stand for sizes no picture can have.
    for (double scale : {0.0, -1.0, 1e9, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        auto refused = renderScreenshot(world, {std::nullopt, scale});
        EXPECT_TRUE(refused.png.empty()) << scale;
        EXPECT_NE(refused.error.find("scale"), std::string::npos) << scale;
    }
    EXPECT_EQ(renderScreenshot(world, {std::string("NO-SUCH-DISPLAY"), 1}).error, "no display NO-SUCH-DISPLAY");
}

// The program's panels: one with content shows its pixels, one without its
// outline and title.
TEST(SimScreenshot, APanelWithContentShowsItsPixelsBesideOneWithout) {
    auto made = pictured();
    World& world = *made;
    {
        LocalHost program(world);
        Panels& panels = program.panels();
        const PanelId drawn = panels.create(PanelOptions{"Drawn", {200, 100, 400, 120}, 3, 1, false});
        const PanelId outlined = panels.create(PanelOptions{"Outlined", {700, 100, 300, 120}, 3, 1, false});
        // Stripes of four colours, a translucent one among them, at scale 2.
        const std::uint32_t stripes[] = {0xff2060c0, 0xffe0a020, 0x80400000, 0xff20a060};
        std::vector<std::uint8_t> bytes(800 * 240 * 4);
        // 800 by 240 pixels at scale 2 fill the panel's 400 by 120. Stripes are 100 pixels wide,
        // so x / 100 runs from 0 to 7 and the four colours appear twice.
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 800; ++x) std::memcpy(&bytes[(y * 800 + x) * 4], &stripes[(x / 100) % 4], 4);
        ASSERT_EQ(panels.setContent(drawn, PanelContent{1, 800, 240, 2,
                                                        {{0, 0, 800, 240,
                                                          std::make_shared<const std::vector<std::uint8_t>>(bytes)}}}),
                  PanelContentStatus::accepted);
        // Both panels are ordered front before the picture is taken; the later orderOut shows that
        // visibility follows these calls and not the content.
        panels.orderFront(drawn);
        panels.orderFront(outlined);
        auto shot = renderScreenshot(world, {std::string("37D8832A-2D66-02CA-B9F7-8F30A301B230"), 0.5});
        ASSERT_EQ(shot.error, "");
        const std::string golden = screenshotData("panels.png");
        if (std::getenv("KESTRUNE_UPDATE_GOLDEN")) {
            std::ofstream(golden, std::ios::binary).write(reinterpret_cast<const char*>(shot.png.data()),
                                                          static_cast<std::streamsize>(shot.png.size()));
        }
        std::ifstream in(golden, std::ios::binary);
        std::vector<std::uint8_t> expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto picture = decodePng(shot.png);
        auto reference = decodePng(expected);
        ASSERT_EQ(cairo_surface_status(reference.get()), CAIRO_STATUS_SUCCESS) << "no golden picture at " << golden;
        EXPECT_LT(differingShare(picture.get(), reference.get(), 40), 0.01);
        // Ordered out, the content no longer shows.
        panels.orderOut(drawn);
        auto hidden = decodePng(renderScreenshot(world, {std::string("37D8832A-2D66-02CA-B9F7-8F30A301B230"), 0.5}).png);
        // The reference still has the stripes, so a picture that kept showing them would stay
        // under the limit.
        EXPECT_GT(differingShare(hidden.get(), reference.get(), 40), 0.01);
    }
}

// The menu bar is drawn at the main menu's level: a window moved under it is
// covered, a panel above that level covers it.
TEST(SimScreenshot, TheMenuBarCoversOrdinaryWindowsAndNotHigherPanels) {
    const std::string display = "37D8832A-2D66-02CA-B9F7-8F30A301B230";
    auto made = pictured();
    World& world = *made;
    const auto menuBarRows = [&] {
        auto picture = decodePng(renderScreenshot(world, {display, 1}).png);
        const unsigned char* data = cairo_image_surface_get_data(picture.get());
        const int stride = cairo_image_surface_get_stride(picture.get());
        // The bar's right half: no menu title there.
        std::vector<unsigned char> rows;
        // Takes the columns from 800 up to 1400, four bytes a pixel, from the top 37 rows. Copying
        // them out matters because the surface is freed on return.
        for (int y = 0; y < 37; ++y) rows.insert(rows.end(), data + y * stride + 800 * 4, data + y * stride + 1400 * 4);
        return rows;
    };
    const auto bar = menuBarRows();
    // Spans x from 520 to 1320 at the top edge, so it lies under most of the sampled columns.
    world.window(102).window->frame = Rect{{520, 0}, {800, 640}};
    // The bar is a little translucent: the window shades it, its dark frame does not show.
    const auto covered = menuBarRows();
    int most = 0;
    for (std::size_t i = 0; i < bar.size(); ++i) most = std::max(most, std::abs(covered[i] - bar[i]));
    // A step of 32 out of 255 leaves room for the shading; a dark frame drawn over the bar would
    // move some channel much further.
    EXPECT_LE(most, 32) << "a window under the menu bar showed through it";

    LocalHost program(world);
    Panels& panels = program.panels();
    // Panel y counts up from the bottom of the display: 922 plus a height of 60 reaches 982, the
    // top edge, so the panel covers the rows of the menu bar.
    const PanelId above = panels.create(PanelOptions{"Above", {900, 982 - 60, 300, 60}, 25, 1, false});
    const std::uint32_t red = 0xffc02020;
    std::vector<std::uint8_t> bytes(300 * 60 * 4);
    // On a little-endian machine the value lies in memory as blue, green, red, alpha, which is why
    // red is read back below at index 2 and green at 1.
    for (std::size_t i = 0; i < bytes.size(); i += 4) std::memcpy(&bytes[i], &red, 4);
    ASSERT_EQ(panels.setContent(above, PanelContent{1, 300, 60, 1,
                                                    {{0, 0, 300, 60, std::make_shared<const std::vector<std::uint8_t>>(bytes)}}}),
              PanelContentStatus::accepted);
    panels.orderFront(above);
    auto picture = decodePng(renderScreenshot(world, {display, 1}).png);
    // Row 10, column 1000: within the bar's 37 rows and the panel's columns 900 to 1200.
    const unsigned char* pixel = cairo_image_surface_get_data(picture.get()) +
                                 10 * cairo_image_surface_get_stride(picture.get()) + 1000 * 4;
    EXPECT_EQ(pixel[2], 0xc0) << "the panel above the menu bar was drawn under it";
    EXPECT_EQ(pixel[1], 0x20);
}

}  // namespace
}  // namespace kestrune::sim
