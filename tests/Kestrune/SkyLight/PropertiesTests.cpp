/*
 * Tests the calls that change window-server properties, judging them by their return values, log
 * lines and journalled calls. Each test first runs against a scenario where the functions exist,
 * then builds a second program whose symbols list one as missing. Faults on the reading functions
 * separate a request that was sent from one whose effect can be read back.
 */
#include "tests/Kestrune/SkyLight/SkyLightFixture.hpp"

namespace kestrune {
namespace {

TEST(Properties, TheCursorInBackgroundIsSetOnceAndLogged) {
    SkyLightProgram program;
    program.onLane([&] {
        program.skyLight().enableCursorInBackground();
        program.skyLight().enableCursorInBackground();
        return true;
    });
    // The log line names the connection, so its id is looked up instead of assumed.
    const Cid cid = program.world.client(program.host->pid()).connection.cid;
    EXPECT_EQ(program.loggedCount("SkyLight: enabled SetsCursorInBackground on connection " + std::to_string(cid)), 1u);
    // Two calls set the property once, because the first success is remembered.
    EXPECT_EQ(program.count("ws.setConnectionProperty"), 1u);
    EXPECT_EQ(program.world.client(program.host->pid()).connection.properties.at("SetsCursorInBackground"),
              PlistValue(true));

    SkyLightProgram missing(R"(, "symbols": {"missing": ["SLSSetConnectionProperty"]})");
    missing.onLane([&] {
        missing.skyLight().enableCursorInBackground();
        missing.skyLight().enableCursorInBackground();
        return true;
    });
    // A missing function is not remembered as done, so both calls report it and the enabled flag
    // stays false.
    EXPECT_EQ(missing.loggedCount("SkyLight: SetsCursorInBackground unavailable — minimap resize cursor will not show"),
              2u);
    EXPECT_FALSE(missing.skyLight().cursorInBackgroundEnabled());
}

TEST(Properties, TheScreenshotPickerExclusionIsConfirmedByReadingItBack) {
    SkyLightProgram program;
    const WindowNumber own = program.onLane([&] {
        Panels& panels = program.host->panels();
        const PanelId panel = panels.create(PanelOptions{});
        panels.orderFront(panel);
        return panels.windowNumber(panel);
    });
    EXPECT_TRUE(program.onLane([&] { return program.skyLight().excludeFromScreenshotPicker(own); }));
    EXPECT_FALSE(program.logged("unconfirmed"));

    // Only a boolean true read back confirms the exclusion. False, no answer and the number 1 all
    // leave it unconfirmed.
    for (const char* effect : {"value:false", "null", "value:1"}) {
        // These faults have no use count, so the previous one must be cleared before the next
        // effect can take hold.
        program.world.faults().clear();
        program.fault("ws.copyWindowProperty", {}, effect);
        EXPECT_FALSE(program.onLane([&] { return program.skyLight().excludeFromScreenshotPicker(own); })) << effect;
    }
    EXPECT_EQ(program.loggedCount("SkyLight: screenshot picker exclusion unconfirmed for own window " +
                                  std::to_string(own)),
              3u);

    SkyLightProgram missing(R"(, "symbols": {"missing": ["SLSCopyWindowProperty"]})");
    EXPECT_FALSE(missing.onLane([&] { return missing.skyLight().excludeFromScreenshotPicker(1); }));
    EXPECT_TRUE(missing.logged("SkyLight: window property symbols unavailable — overlays stay in the screenshot picker"));
    // With only the reading function missing, the property is not written either, as it could not
    // be confirmed.
    EXPECT_EQ(missing.count("ws.setWindowProperty"), 0u);
}

TEST(Properties, TheMenuBarBackgroundAnswersWhatItReadsAfterTheRequest) {
    SkyLightProgram program;
    EXPECT_TRUE(program.onLane([&] { return program.skyLight().showMenuBarBackground(); }));
    EXPECT_TRUE(program.logged("SkyLight: show menu bar background → 0, reads on"));

    // The request still answers 0, as the log line shows, but the result follows the value read
    // afterwards.
    program.fault("ws.getMenuBarUseBlurredAppearance", {}, "value:0");
    EXPECT_FALSE(program.onLane([&] { return program.skyLight().showMenuBarBackground(); }));
    EXPECT_TRUE(program.logged("SkyLight: show menu bar background → 0, reads off"));

    SkyLightProgram missing(R"(, "symbols": {"missing": ["SLSSetMenuBarUseBlurredAppearance"]})");
    EXPECT_FALSE(missing.onLane([&] { return missing.skyLight().showMenuBarBackground(); }));
    EXPECT_FALSE(missing.logged("show menu bar background"));
}

// There are three answers: true for an applied list, false for a list that is empty or whose
// lengths differ, and none when the function is missing.
TEST(Properties, WindowListBrightnessCountsAsAppliedOnlyForAGoodList) {
    SkyLightProgram program;
    const WindowNumber windows[] = {101, 102};
    const float values[] = {0.5f, 0.7f};
    program.onLane([&] {
        SkyLight& sl = program.skyLight();
        EXPECT_EQ(sl.setWindowListBrightness(windows, values), true);
        EXPECT_EQ(sl.setWindowListBrightness({}, {}), false);
        // Two windows with a single brightness value.
        EXPECT_EQ(sl.setWindowListBrightness(windows, std::span<const float>(values, 1)), false);
        return true;
    });
    SkyLightProgram missing(R"(, "symbols": {"missing": ["SLSSetWindowListBrightness"]})");
    EXPECT_EQ(missing.onLane([&] { return missing.skyLight().setWindowListBrightness(windows, values); }),
              std::nullopt);
}

}  // namespace
}  // namespace kestrune
