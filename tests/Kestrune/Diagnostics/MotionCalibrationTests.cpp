/*
 * Shows the calibration band in a simulated process and follows its stripes' target second by
 * second until the panel closes. The view is then rendered alone at two moments of a slide, under
 * a clock the test sets by hand.
 */
#include "tests/Kestrune/Diagnostics/MeterWorld.hpp"

#include "Kestrune/Diagnostics/MotionCalibrationPanel.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kestrune {
namespace {

TEST(MotionCalibration, AStripedBandShowsOnTheDisplayAndClosesAfterItsSlides) {
    testing::MeterWorld program;
    program.at([&] {
        showMotionCalibration(*program.context);
        return true;
    });
    const auto calibration = program.context->motionCalibrationPanel;
    ASSERT_TRUE(calibration && calibration->panel());
    const WindowNumber number = program.at([&] { return program.host->panels().windowNumber(calibration->panel()->id()); });
    const sim::PanelState* panel = program.world.panel(number);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->visible);
    // The display's full width, with 200 points left free above and below: 945 - 400 = 545.
    EXPECT_EQ(panel->window.frame, (Rect{0, 200, 1512, 545}));
    EXPECT_EQ(panel->window.layer, 25);
    EXPECT_TRUE(panel->ignoresMouse);
    EXPECT_TRUE(panel->nonActivating);
    EXPECT_EQ(MotionCalibrationView::stripeCount(1512), 90);
    // Right, back, right, back: the target at each second.
    EXPECT_EQ(calibration->view().shift, 1200);
    // `shift` holds where the slide is heading, not where the stripes are, so it jumps at each
    // second.
    const double targets[] = {0, 1200, 0};
    for (const double target : targets) {
        program.advance(1);
        EXPECT_EQ(calibration->view().shift, target);
    }
    // 4.19 s after showing, the four slides are over but the band is still up; 0.02 s later it is
    // gone.
    program.advance(1.19);
    EXPECT_TRUE(program.world.panel(number) && program.world.panel(number)->visible);
    program.advance(0.02);
    EXPECT_FALSE(calibration->panel());
    // Holds whether the world has dropped the panel or only hidden it.
    EXPECT_FALSE(program.world.panel(number) && program.world.panel(number)->visible);
}

// The band of a small display, the stripes having slid for `seconds`.
void expectCalibrationGolden(double seconds, const std::string& name) {
    // The host's clock reads this by reference, so setting it later moves the animation.
    double now = 0;
    MotionCalibrationView view{300, 80, 0};
    TextSystem text;
    ViewHost host(text, [&] { return now; });
    host.setRoot([&] { return view.build(); }, view.width);
    view.shift = 1200;
    // The first root laid the stripes out at shift 0; this one, still at time 0, starts the slide
    // from there to 1200.
    host.setRoot([&] { return view.build(); }, view.width);
    now = seconds;
    ViewSurface surface(host.tree().frame.size, 1);
    host.render(surface);
    expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/Diagnostics/golden" / (name + "@1x.png"));
}

TEST(MotionCalibrationView, TheStripesLookAsTheirGoldenPicturesAsTheySlide) {
    expectCalibrationGolden(0, "motion-calibration-start");
    // 612 points on: a pitch and 12 points past it.
    expectCalibrationGolden(0.51, "motion-calibration-sliding");
}

}  // namespace
}  // namespace kestrune
