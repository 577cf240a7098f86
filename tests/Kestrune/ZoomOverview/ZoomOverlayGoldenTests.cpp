/*
 * Draws the overlay view offscreen in the light and the dark appearance and compares each result
 * with a stored picture.
 */
#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "Kestrune/ZoomOverview/ZoomBadges.hpp"
#include "Kestrune/ZoomOverview/ZoomOverlayView.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace kestrune {
namespace {

TEST(ZoomOverlayPictures, ThreeWindowsOneSelectedWithTheirBadges) {
    const TextSystem text;
    for (const bool dark : {false, true}) {
        auto badges = std::make_shared<ZoomBadges>(&text);
        ZoomOverlayView view({0, 0, 600, 400}, badges, nullptr);
        // The rectangles below are in screen points and the view subtracts its origin: window 11
        // at (1040, 240) is drawn at (40, 40).
        view.origin = {1000, 200};
        view.darkAppearance = [dark] { return dark; };
        view.scale = [] { return 2.0; };
        view.rects = {{11, {1040, 240, 160, 120}}, {12, {1230, 240, 160, 120}}, {13, {1420, 240, 140, 300}}};
        view.labels = {{11, "A"}, {12, "S"}, {13, "D"}};
        // Badges are built from the rectangles and labels, so both have to be set first.
        view.rebuildBadges();
        view.setSelected(view.rects.at(12));
        ViewSurface surface({600, 400}, 2);
        cairo_t* cr = cairo_create(surface.cairo());
        // Matches the surface's two pixels per point; the view itself draws in points.
        cairo_scale(cr, 2, 2);
        view.drawRect(cr, {0, 0, 600, 400});
        cairo_destroy(cr);
        surface.flush();
        expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/ZoomOverview/golden" /
                                      (dark ? "zoom-overlay-dark@2x.png" : "zoom-overlay-light@2x.png"));
    }
}

}  // namespace
}  // namespace kestrune
