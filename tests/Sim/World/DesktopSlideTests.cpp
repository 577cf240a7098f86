#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kestrune::sim {
namespace {

// Display 1 (1440 wide) shows Desktop 1 of 1, 2; window 10 is on 1, 20 on 2,
// and 30 lives in a container, which never slides.
constexpr const char* slideScenario = R"({ "format": 1, "os": { "major": 27 },
  "displays": [ { "id": 1, "uuid": "A", "frame": [0, 0, 1440, 900], "desktops": [1, 2], "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 10, "frame": [100, 30, 400, 300], "spaces": [1] },
        { "id": 20, "frame": [100, 30, 400, 300], "spaces": [2] } ] } ] })";

struct SlideWorld {
    SlideWorld() : world(decoded()) {}
    static Scenario decoded() {
        auto scenario = Scenario::decode(slideScenario, "slides.json");
        if (!scenario) throw std::runtime_error(scenario.error().text());
        return *scenario;
    }
    /// The window's drawn X, none while it is off screen.
    std::optional<double> drawnX(WindowNumber number) {
        const World::WindowRef ref = world.window(number);
        if (!world.isOnScreen(ref)) return std::nullopt;
        return world.drawing(ref)->bounds.origin.x;
    }
    void swipe(int phase, double amount) {
        Event event;
        event.type = 29;
        event.location = {700, 400};
        event.integerFields[eventField::gestureEventType] = 30;
        event.integerFields[eventField::gestureHIDType] = 23;
        event.integerFields[eventField::gestureSwipeMotion] = 1;
        event.integerFields[eventField::gesturePhase] = phase;
        event.doubleFields[eventField::gestureSwipeProgress] = amount;
        world.postEvent(host.pid(), EventTapLocation::session, event);
    }
    World world;
    LocalHost host{world};
};

TEST(DesktopSlides, ASwitchSlidesBothDesktopsAcrossTheDisplayThenLands) {
    SlideWorld slides;
    ASSERT_TRUE(slides.world.animateSwitch(2));
    EXPECT_EQ(slides.drawnX(10), 100);
    EXPECT_EQ(slides.drawnX(20), std::nullopt);  // wholly off the display
    slides.world.advance(0.05);
    ASSERT_TRUE(slides.drawnX(10) && slides.drawnX(20));
    EXPECT_NEAR(*slides.drawnX(10), 100 - 240, 1e-6);
    EXPECT_NEAR(*slides.drawnX(20), 100 + 1200, 1e-6);
    slides.world.advance(0.1);
    EXPECT_EQ(slides.drawnX(10), std::nullopt);  // now wholly off to the left
    slides.world.advance(0.15);
    EXPECT_EQ(slides.world.state().displays[0].current, 2u);
    EXPECT_EQ(slides.drawnX(20), 100);
    EXPECT_EQ(slides.drawnX(10), std::nullopt);
    EXPECT_FALSE(slides.world.slideOf(1));
}

// Changed phases hold the Desktops at the swipe's progress; a cancelled swipe
// slides them back; a completed one switches from where it stands.
TEST(DesktopSlides, ASwipeSlidesByItsProgressAndACancelSlidesBack) {
    SlideWorld slides;
    slides.swipe(2, -0.25);  // the natural direction of 27: towards Desktop 2
    ASSERT_TRUE(slides.world.slideOf(1));
    const double shift = slides.world.slideOf(1)->direction * 0.25 * 1440;
    EXPECT_NEAR(*slides.drawnX(10), 100 - shift, 1e-6);
    slides.swipe(8, 0);
    slides.world.advance(0.3 * 0.25 / 2);
    EXPECT_NEAR(*slides.drawnX(10), 100 - shift / 2, 1e-6);
    slides.world.advance(1);
    EXPECT_FALSE(slides.world.slideOf(1));
    EXPECT_EQ(slides.drawnX(10), 100);
    EXPECT_EQ(slides.world.state().displays[0].current, 1u);

    slides.swipe(2, -0.5);
    const SpaceId target = slides.world.slideOf(1)->to;
    slides.swipe(4, -0.5);
    EXPECT_NEAR(slides.world.slideOf(1)->progress(slides.world.now()), 0.5, 1e-9);
    slides.world.advance(0.3);
    EXPECT_EQ(slides.world.state().displays[0].current, target);
    EXPECT_EQ(slides.drawnX(20), target == 2 ? std::optional<double>(100) : std::nullopt);
}

}  // namespace
}  // namespace kestrune::sim
