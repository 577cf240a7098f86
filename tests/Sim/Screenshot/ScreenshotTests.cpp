#include "tests/TestPaths.hpp"
#include "Sim/Screenshot/Screenshot.hpp"
#include "Sim/World/World.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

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

struct PngReading {
    const std::vector<std::uint8_t>* bytes;
    std::size_t at = 0;
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
    auto* reading = static_cast<PngReading*>(closure);
    if (reading->at + length > reading->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reading->bytes->data() + reading->at, length);
    reading->at += length;
    return CAIRO_STATUS_SUCCESS;
}

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface decodePng(const std::vector<std::uint8_t>& png) {
    PngReading reading{&png};
    return Surface(cairo_image_surface_create_from_png_stream(readPng, &reading), cairo_surface_destroy);
}

// The share of pixels that differ by more than `tolerance` in any channel:
// font rasterisation moves a few pixels by a little, a wrong picture many.
double differingShare(cairo_surface_t* a, cairo_surface_t* b, int tolerance) {
    const int width = cairo_image_surface_get_width(a), height = cairo_image_surface_get_height(a);
    if (width != cairo_image_surface_get_width(b) || height != cairo_image_surface_get_height(b)) return 1;
    const unsigned char* pa = cairo_image_surface_get_data(a);
    const unsigned char* pb = cairo_image_surface_get_data(b);
    const int sa = cairo_image_surface_get_stride(a), sb = cairo_image_surface_get_stride(b);
    long differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                if (std::abs(pa[y * sa + x * 4 + c] - pb[y * sb + x * 4 + c]) > tolerance) {
                    ++differing;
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
    auto shot = renderScreenshot(world, {std::nullopt, 0.5});
    ASSERT_EQ(shot.error, "");
    ASSERT_GT(shot.png.size(), 8u);
    EXPECT_EQ(std::memcmp(shot.png.data(), "\x89PNG", 4), 0);
    const std::string golden = screenshotData("pictured.png");
    if (std::getenv("KESTRUNE_UPDATE_GOLDEN")) {
        std::ofstream(golden, std::ios::binary).write(reinterpret_cast<const char*>(shot.png.data()),
                                                      static_cast<std::streamsize>(shot.png.size()));
    }
    std::ifstream in(golden, std::ios::binary);
    std::vector<std::uint8_t> expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto picture = decodePng(shot.png);
    auto reference = decodePng(expected);
    ASSERT_EQ(cairo_surface_status(reference.get()), CAIRO_STATUS_SUCCESS) << "no golden picture at " << golden;
    EXPECT_EQ(cairo_image_surface_get_width(picture.get()), (1512 + 1920) / 2);
    EXPECT_LT(differingShare(picture.get(), reference.get(), 40), 0.01);

    // A change a user would see is not within the tolerance.
    world.closeWindow(101);
    auto changed = decodePng(renderScreenshot(world, {std::nullopt, 0.5}).png);
    EXPECT_GT(differingShare(changed.get(), reference.get(), 40), 0.01);
}

TEST(SimScreenshot, OneDisplayAndBadScalesOrDisplaysAreRefused) {
    auto made = pictured();
    World& world = *made;
    auto one = renderScreenshot(world, {std::string("9C1E0F44-6B1D-4A0E-8E58-2F3C77A1D002"), 0.25});
    ASSERT_EQ(one.error, "");
    auto surface = decodePng(one.png);
    EXPECT_EQ(cairo_image_surface_get_width(surface.get()), 480);
    EXPECT_EQ(cairo_image_surface_get_height(surface.get()), 270);
    for (double scale : {0.0, -1.0, 1e9, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        auto refused = renderScreenshot(world, {std::nullopt, scale});
        EXPECT_TRUE(refused.png.empty()) << scale;
        EXPECT_NE(refused.error.find("scale"), std::string::npos) << scale;
    }
    EXPECT_EQ(renderScreenshot(world, {std::string("NO-SUCH-DISPLAY"), 1}).error, "no display NO-SUCH-DISPLAY");
}

}  // namespace
}  // namespace kestrune::sim
