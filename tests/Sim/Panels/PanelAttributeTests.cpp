#include "tests/Sim/OnLane.hpp"
#include "tests/Sim/WindowServer/WindowServerFixture.hpp"

#include <vector>

namespace kestrune::sim {
namespace {

struct PanelAttributeTest : WindowServerTest {
    Panels& panels = host.panels();

    PanelId shown(Rect frame = {100, 500, 200, 100}) {
        PanelOptions options{"HUD", frame, 3, 1, false};
        options.nonActivating = true;
        const PanelId panel = panels.create(options);
        panels.setCanBecomeKey(panel, false);
        panels.orderFront(panel);
        return panel;
    }
};

TEST_F(PanelAttributeTest, AttributesSetAfterCreationReachTheWorld) {
    const PanelId panel = shown();
    const WindowNumber number = panels.windowNumber(panel);
    panels.set(panel, PanelAttribute::level(102));
    panels.set(panel, PanelAttribute::collection(72));
    panels.set(panel, PanelAttribute::ignoresMouse(true));
    panels.set(panel, PanelAttribute::acceptsMouseMoved(true));
    panels.set(panel, PanelAttribute::shadow(false));
    const PanelState& state = *world.panel(number);
    EXPECT_EQ(state.window.layer, 102);
    EXPECT_EQ(state.collection, 72u);
    EXPECT_FALSE(state.joinsAllSpaces);
    EXPECT_TRUE(state.ignoresMouse);
    EXPECT_TRUE(state.acceptsMouseMoved);
    panels.set(panel, PanelAttribute::collection(337));
    EXPECT_TRUE(world.panel(number)->joinsAllSpaces);
    // A panel that is gone takes nothing and nothing breaks.
    panels.close(panel);
    panels.set(panel, PanelAttribute::level(5));
}

// Linear on the clock; a new animation, a 0 s one or a setAlpha stops the old
// where it stands; each completion runs once on main, when its time is up or
// when its animation is stopped.
TEST_F(PanelAttributeTest, PresentedAlphaStandsWhereTheClockIs) {
    const PanelId panel = shown();
    const WindowNumber number = panels.windowNumber(panel);
    std::vector<std::string> done;
    host.mainQueue().async([&] { panels.animateAlpha(panel, 0, 1.0, [&] { done.push_back("first"); }); });
    world.advance(0.25);
    EXPECT_NEAR(panels.alpha(panel), 0.75, 1e-9);
    EXPECT_NEAR(world.panel(number)->window.alpha, 0.75, 1.0 / 60);
    host.mainQueue().async([&] { panels.animateAlpha(panel, 1, 0.5, [&] { done.push_back("second"); }); });
    world.advance(0);
    EXPECT_EQ(done, std::vector<std::string>{"first"}) << "stopped by the second: its completion runs at once";
    world.advance(0.25);
    EXPECT_NEAR(panels.alpha(panel), 0.875, 1e-9);  // from 0.75 toward 1, half way
    world.advance(0.5);
    EXPECT_DOUBLE_EQ(panels.alpha(panel), 1);
    EXPECT_DOUBLE_EQ(world.panel(number)->window.alpha, 1);
    EXPECT_EQ(done, (std::vector<std::string>{"first", "second"})) << "each once";

    host.mainQueue().async([&] {
        panels.animateAlpha(panel, 0.2, 0, {});
        panels.animateAlpha(panel, 0.6, 1, {});
        panels.setAlpha(panel, 0.5);
    });
    world.advance(0.5);
    EXPECT_DOUBLE_EQ(panels.alpha(panel), 0.5);
    EXPECT_DOUBLE_EQ(world.panel(number)->window.alpha, 0.5);
}

// An animation ends on its target although the clock's difference from its
// start rounds below its duration: from this instant the last frame's now − start
// is 0.1 less a trace, and the ramp stopped there, a trace short of 1.
TEST_F(PanelAttributeTest, AnAnimationEndsExactlyOnItsTarget) {
    const PanelId panel = shown();
    const WindowNumber number = panels.windowNumber(panel);
    const double start = 1134.3642441124011;
    world.advance(start - world.now());
    ASSERT_EQ(world.now(), start);
    host.mainQueue().async([&] {
        panels.setAlpha(panel, 0);
        panels.animateAlpha(panel, 1, 0.1, {});
    });
    world.advance(0.5);
    EXPECT_EQ(panels.alpha(panel), 1);
    EXPECT_EQ(world.panel(number)->window.alpha, 1);
}

// The knob `alphaCurve` "ease-in-out" eases the ramp at both ends (the
// platform's default timing) with the same ends and middle; a curve it does
// not know is refused.
TEST_F(PanelAttributeTest, TheAlphaCurveKnobEasesTheRamp) {
    ASSERT_TRUE(world.knobs().apply(JSONValue(JSONObject{{"alphaCurve", JSONValue("ease-in-out")}}), "knobs"));
    EXPECT_FALSE(world.knobs().apply(JSONValue(JSONObject{{"alphaCurve", JSONValue("bouncy")}}), "knobs"));
    EXPECT_EQ(world.knobs().alphaCurve, AlphaCurve::easeInOut);
    const PanelId panel = shown();
    host.mainQueue().async([&] {
        panels.setAlpha(panel, 0);
        panels.animateAlpha(panel, 1, 1.0, {});
    });
    world.advance(0.25);
    EXPECT_NEAR(panels.alpha(panel), 0.15625, 1e-9) << "slower than the linear 0.25 at first";
    world.advance(0.25);
    EXPECT_NEAR(panels.alpha(panel), 0.5, 1e-9);
    world.advance(0.6);
    EXPECT_DOUBLE_EQ(panels.alpha(panel), 1);
}

// A click on a non-activating panel that cannot become key goes to the panel
// alone: the frontmost application and its key window stay as they were.
TEST_F(PanelAttributeTest, AClickOnAPanelThatCannotBecomeKeyTakesNoFocusAndOneLettingClicksThroughSeesNone) {
    const PanelId panel = shown();
    std::vector<PanelEvent::Kind> seen;
    panels.setEventHandler(panel, [&](const PanelEvent& event) {
        seen.push_back(event.kind);
        return true;
    });
    const auto frontBefore = world.state().frontmost;
    const auto keyBefore = world.keyWindow();

    // The panel's top-left corner is (100, 300) on the 900-high primary display.
    world.click({160, 350}, false, 0, 1);
    world.runUntilIdle();
    EXPECT_EQ(seen, (std::vector<PanelEvent::Kind>{PanelEvent::Kind::leftDown, PanelEvent::Kind::leftUp}));
    EXPECT_EQ(world.state().frontmost, frontBefore);
    EXPECT_EQ(world.keyWindow(), keyBefore);
    EXPECT_FALSE(panels.isKey(panel));

    seen.clear();
    panels.set(panel, PanelAttribute::ignoresMouse(true));
    world.click({160, 350}, false, 0, 1);
    world.runUntilIdle();
    EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace kestrune::sim
