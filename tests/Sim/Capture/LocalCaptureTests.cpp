/*
 * These tests run screen capture against a simulated world and check what it lists and what its
 * pictures contain at chosen pixels. A fixture loads one small scenario, queues a capture request
 * on the host's main queue, advances the world, and hands back the answer as a plain return value.
 * World and host are shared by the requests within a test, so a change to trust, blankness or
 * alpha shows up in the next capture.
 */
#include "Sim/Capture/LocalCapture.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "tests/Sim/ScenarioOf.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace kestrune::sim {
namespace {

// Window 12 is on desktop 2 while desktop 1 is current, so it is off screen. Window 11 covers x
// 100 to 299 and y 100 to 199, which the pixel checks rely on.
constexpr const char* captureScenario = R"({ "format": 1,
  "displays": [ { "id": 1, "frame": [0, 0, 400, 300], "menuBar": 0, "desktops": [1, 2], "current": 1 } ],
  "apps": [ { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [ { "id": 11, "title": "front", "frame": [100, 100, 200, 100] },
                   { "id": 12, "title": "away", "frame": [0, 0, 100, 100], "spaces": [2] } ] } ],
  "trust": { "screenCapture": ["org.kestrune.Kestrune"] } })";

// The host holds on to the world it is built from, so world must stay declared before host.
struct CaptureProgram {
    World world{scenarioOf(captureScenario)};
    LocalHost host{world};

    // The request goes out from inside a main queue task, and nothing runs until the world
    // advances. The lambdas write to a local by reference, so the reply has to arrive during that
    // advance, before the dereference.
    Result<ShareableContent, CaptureError> content(bool onScreenOnly) {
        std::optional<Result<ShareableContent, CaptureError>> answer;
        host.mainQueue().async([&] {
            host.capture().shareableContent(false, onScreenOnly, host.mainQueue(), [&](auto result) { answer = result; });
        });
        world.advance(1);
        return *answer;
    }
    Result<Image, CaptureError> window(WindowNumber id, int width, int height) {
        std::optional<Result<Image, CaptureError>> answer;
        host.mainQueue().async([&] {
            host.capture().captureWindow(id, WindowCaptureOptions{width, height}, host.mainQueue(),
                                         [&](auto result) { answer = result; });
        });
        world.advance(1);
        return *answer;
    }
    Result<Image, CaptureError> display(std::vector<WindowNumber> excluding) {
        std::optional<Result<Image, CaptureError>> answer;
        host.mainQueue().async([&] {
            host.capture().captureDisplay(1, Rect(0, 0, 400, 300), 400, 300, excluding, host.mainQueue(),
                                          [&](auto result) { answer = result; });
        });
        world.advance(1);
        return *answer;
    }
};

// Rows are found through bytesPerRow rather than width times 4, so padded rows read correctly.
// Coordinates are not range checked.
std::array<std::uint8_t, 4> pixelAt(const Image& image, int x, int y) {
    const auto* p = image.pixels->data() + static_cast<std::size_t>(y) * image.bytesPerRow + static_cast<std::size_t>(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST(LocalCapture, ContentListsWindowsOnAndOffScreenAndNeedsTrust) {
    CaptureProgram program;
    auto all = program.content(false);
    ASSERT_TRUE(all.ok());
    ASSERT_EQ(all->displays.size(), 1u);
    EXPECT_EQ(all->displays[0].displayID, 1u);
    ASSERT_EQ(all->windows.size(), 2u);
    // Exactly one of the two is on screen; the comparison doesn't depend on list order.
    EXPECT_TRUE(all->windows[0].onScreen != all->windows[1].onScreen);
    auto shown = program.content(true);
    ASSERT_TRUE(shown.ok());
    ASSERT_EQ(shown->windows.size(), 1u);
    EXPECT_EQ(shown->windows[0].windowID, 11u);

    // Trust is looked up per request, so revoking it makes the next one fail on the same host.
    program.world.state().trust.screenCapture.clear();
    EXPECT_FALSE(program.content(false).ok());
}

TEST(LocalCapture, AWindowIsItsColourWithATitleBandWhateverItsDesktopAndBlankIsFlat) {
    CaptureProgram program;
    auto away = program.window(12, 50, 100);
    ASSERT_TRUE(away.ok());
    EXPECT_EQ(away->pixelWidth, 50);
    EXPECT_EQ(away->pixelHeight, 100);
    // Row 90 of 100 lies in the content and row 2 in the title band, so only the first has the
    // plain content colour.
    EXPECT_EQ(pixelAt(*away, 10, 90), LocalCapture::contentColour(12));
    EXPECT_NE(pixelAt(*away, 10, 2), LocalCapture::contentColour(12));

    program.world.setBlank(12, true);
    auto blank = program.window(12, 50, 100);
    ASSERT_TRUE(blank.ok());
    EXPECT_EQ(pixelAt(*blank, 10, 2), pixelAt(*blank, 40, 90));
    EXPECT_FALSE(program.window(999, 50, 100).ok());
}

TEST(LocalCapture, ADisplayLeavesOutTheWindowsAskedFor) {
    CaptureProgram program;
    auto with = program.display({});
    ASSERT_TRUE(with.ok());
    EXPECT_EQ(pixelAt(*with, 150, 150), LocalCapture::contentColour(11));
    auto without = program.display({11});
    // With window 11 left out, its area must match (5, 5), a point no window on the current
    // desktop covers.
    ASSERT_TRUE(without.ok());
    EXPECT_NE(pixelAt(*without, 150, 150), LocalCapture::contentColour(11));
    EXPECT_EQ(pixelAt(*without, 150, 150), pixelAt(*without, 5, 5));
}

// A half-transparent window blends with the Desktop under it, the same at
// every pixel of its area, and leaves the rest of the display alone.
TEST(LocalCapture, ATranslucentWindowBlendsWithTheDesktopUnderIt) {
    CaptureProgram program;
    program.world.window(11).window->alpha = 0.5;
    auto shot = program.display({});
    ASSERT_TRUE(shot.ok());
    const std::array<std::uint8_t, 4> tint{51, 92, 140, 255};  // Desktop 1's colour
    const auto colour = LocalCapture::contentColour(11);
    std::array<std::uint8_t, 4> blended{};
    // Rounding goes to nearest: a colour channel of 100 over tint 51 gives 50 + 25.5 = 75.5,
    // stored as 76. Alpha is not mixed, as the finished picture is opaque.
    for (int c = 0; c < 3; ++c) blended[c] = static_cast<std::uint8_t>(std::lround(colour[c] * 0.5 + tint[c] * 0.5));
    blended[3] = 255;
    EXPECT_EQ(pixelAt(*shot, 150, 150), blended);
    // This is the window's last pixel, since 100 + 200 and 100 + 100 are exclusive edges; x = 300
    // below is already bare desktop.
    EXPECT_EQ(pixelAt(*shot, 299, 199), blended);
    EXPECT_EQ(pixelAt(*shot, 100, 100), blended);
    EXPECT_EQ(pixelAt(*shot, 5, 5), tint);
    EXPECT_EQ(pixelAt(*shot, 300, 150), tint);
}

}  // namespace
}  // namespace kestrune::sim
