/*
 * Renders FloatDimView through a ViewHost into an offscreen surface, checks four single pixels and
 * then compares the whole picture with a stored one, so a failure can name the wrong spot.
 */
#include "Kestrune/FloatingWindows/FloatDimView.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <filesystem>

// A scrim's content at 2×: black to its rounded, masked edge.

namespace kestrune {
namespace {

TEST(FloatDimView, LooksAsItsGoldenPicture) {
    TextSystem text;
    ViewHost host(text, [] { return 0.0; });
    host.setRoot([] { return FloatDimView::build({160, 100}, false); });
    ViewSurface surface({160, 100}, 2);
    host.render(surface);
    const auto pixels = surface.pixels();
    // Takes pixels, not points: at scale 2 the view is 320 by 200 pixels, so (160, 100) is its
    // centre. The top byte of a pixel is its alpha, which the shifts below read.
    const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * surface.pixelWidth() + x)]; };
    EXPECT_EQ(at(160, 100), 0xff000000u) << "opaque black inside";
    EXPECT_EQ(at(0, 0) >> 24, 0u) << "nothing outside the rounded corner";
    EXPECT_EQ(at(44, 0) >> 24, 0xffu) << "the top edge straight past the corner";
    EXPECT_EQ(at(4, 4) >> 24, 0u) << "2 points in from the corner: outside a radius of 11";
    expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/FloatingWindows/golden/float-dim@2x.png");
}

}  // namespace
}  // namespace kestrune
