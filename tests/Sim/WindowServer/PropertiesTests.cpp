/*
 * Checks the calls that write window-server state: connection and window properties, the menu bar
 * flag, window brightness, moves and occlusion mutes. Each test writes through ws and reads back
 * through a getter or straight from the world, so that the returned status and the real effect are
 * checked apart. Faults pull the two apart on purpose: a refused write can still report success.
 */
#include "tests/Sim/WindowServer/WindowServerFixture.hpp"

#include <cmath>
#include <limits>

namespace kestrune::sim {
namespace {

using Properties = WindowServerTest;

TEST_F(Properties, ConnectionAndWindowPropertiesAreKeptAndReadBack) {
    EXPECT_EQ(ws.setConnectionProperty(cid, cid, "SetsCursorInBackground", PlistValue(true)), wsStatus::success);
    EXPECT_EQ(world.client(host.pid()).connection.properties.at("SetsCursorInBackground"), PlistValue(true));
    // The first id is valid here, so the refusal shows that the second one, the connection to be
    // changed, is checked too.
    EXPECT_EQ(ws.setConnectionProperty(cid, cid + 9, "SetsCursorInBackground", PlistValue(true)),
              wsStatus::invalidConnection);

    const std::string key = "IgnoreForScreencaptureWindowSelection";
    // A property that was never set is no error: the read succeeds and holds no value.
    EXPECT_EQ(ws.copyWindowProperty(cid, 101, key), (PropertyRead{wsStatus::success, std::nullopt}));
    EXPECT_EQ(ws.setWindowProperty(cid, 101, key, PlistValue(true)), wsStatus::success);
    EXPECT_EQ(ws.copyWindowProperty(cid, 101, key), (PropertyRead{wsStatus::success, PlistValue(true)}));
    EXPECT_EQ(ws.setWindowProperty(cid, 999, key, PlistValue(true)), wsStatus::illegalArgument);

    // A property that does not stick, and one read back as false.
    ASSERT_TRUE(world.addFault({"ws.setWindowProperty", {{"window", "102"}}, FaultEffect::refuse(false), {}, 0, {}}));
    // The refused write reports success, so only reading the property back shows that nothing was
    // kept.
    EXPECT_EQ(ws.setWindowProperty(cid, 102, key, PlistValue(true)), wsStatus::success);
    EXPECT_EQ(ws.copyWindowProperty(cid, 102, key).value, std::nullopt);
    // Window 101 was set to true above, so the false read next can only come from this fault.
    ASSERT_TRUE(world.addFault({"ws.copyWindowProperty", {{"window", "101"}}, FaultEffect::answer(PlistValue(false)), 1, 0, {}}));
    EXPECT_EQ(ws.copyWindowProperty(cid, 101, key).value, PlistValue(false));
}

TEST_F(Properties, TheMenuBarFlagCanBeAcceptedWithoutEffect) {
    EXPECT_EQ(ws.getMenuBarUseBlurredAppearance(), 0);
    EXPECT_EQ(ws.setMenuBarUseBlurredAppearance(1), wsStatus::success);
    EXPECT_EQ(ws.getMenuBarUseBlurredAppearance(), 1);
    // Puts the flag back to off behind the server's back. Left on, it would read 1 whether or not
    // the refused call had any effect.
    world.state().menuBarBlurred = false;
    ASSERT_TRUE(world.addFault({"ws.setMenuBarUseBlurredAppearance", {}, FaultEffect::refuse(false), 1, 0, {}}));
    EXPECT_EQ(ws.setMenuBarUseBlurredAppearance(1), wsStatus::success);
    EXPECT_EQ(ws.getMenuBarUseBlurredAppearance(), 0);
}

TEST_F(Properties, BrightnessIsAppliedOnlyWhenTheCountsAgree) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The count is passed apart from the two lists and must match both sizes. Matching is not
    // enough, though: an empty request with count 0 is refused, as is a value that is not a
    // number.
    struct Case {
        std::vector<WindowNumber> windows;
        std::vector<float> values;
        std::int32_t count;
        WSStatus status;
    } cases[] = {
        {{101, 102}, {0.5f, 0.25f}, 2, wsStatus::success},
        {{101, 999}, {0.75f, 0.5f}, 2, wsStatus::success},  // an unknown window is passed over
        {{}, {}, 0, wsStatus::illegalArgument},
        {{101}, {0.5f}, 2, wsStatus::illegalArgument},
        {{101, 102}, {0.5f}, 2, wsStatus::illegalArgument},
        {{101}, {nan}, 1, wsStatus::illegalArgument},
        {{101}, {0.5f}, -1, wsStatus::illegalArgument},
    };
    for (const auto& c : cases) EXPECT_EQ(ws.setWindowListBrightness(cid, c.windows, c.values, c.count), c.status) << c.count;
    // The rows run against one world and add up. The first sets 101 to 0.5 and 102 to 0.25, the
    // second raises 101 to 0.75 and passes over 999, and the refused rows leave no trace.
    EXPECT_EQ(world.state().brightness, (std::map<WindowNumber, float>{{101, 0.75f}, {102, 0.25f}}));
    ASSERT_TRUE(world.addFault({"ws.setWindowListBrightness", {}, FaultEffect::error(1001), 1, 0, {}}));
    const WindowNumber one[] = {101};
    const float zero[] = {0};
    EXPECT_EQ(ws.setWindowListBrightness(cid, one, zero, 1), 1001);
    // The failed call asked for 0, so the old 0.75 shows that an error writes nothing.
    EXPECT_EQ(world.state().brightness.at(101), 0.75f);
}

TEST_F(Properties, MovesAndOcclusionMutesCheckTheirWindow) {
    EXPECT_EQ(ws.moveWindow(cid, 999, Point{0, 0}), wsStatus::illegalArgument);
    EXPECT_EQ(ws.moveWindow(cid, 101, Point{std::nan(""), 0}), wsStatus::illegalArgument);
    EXPECT_EQ(ws.moveWindow(cid, 101, Point{3, 40}), wsStatus::success);
    // Only the origin changes; the size of 400 by 300 stays.
    EXPECT_EQ(world.window(101).window->frame, (Rect{3, 40, 400, 300}));

    std::uint8_t out = 0;
    // A flag of 0 mutes the window and 1 takes the mute away again.
    EXPECT_EQ(ws.packagesEnableWindowOcclusionNotifications(cid, 101, 0, out), wsStatus::success);
    EXPECT_TRUE(world.state().occlusionMuted.count(101));
    EXPECT_EQ(ws.packagesEnableWindowOcclusionNotifications(cid, 101, 1, out), wsStatus::success);
    EXPECT_FALSE(world.state().occlusionMuted.count(101));
    EXPECT_EQ(ws.packagesEnableWindowOcclusionNotifications(cid, 999, 0, out), wsStatus::illegalArgument);
}

}  // namespace
}  // namespace kestrune::sim
