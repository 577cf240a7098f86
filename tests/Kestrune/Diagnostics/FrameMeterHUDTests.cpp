/*
 * Switches the meter's HUD on and off in a simulated process, then reads back the stored default,
 * the simulated panel, the HUD's text and the meter's state. HUDWorld sends its work to the
 * process's lane through `at`, which holds the clock, and the tests move time on themselves with
 * `advance`. The last test needs no process: it renders the view alone and compares it with a
 * stored picture.
 */
#include "tests/Kestrune/Diagnostics/MeterWorld.hpp"

#include "Kestrune/Diagnostics/FrameMeterHUD.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace kestrune {
namespace {

using testing::MeterWorld;

const std::map<std::string, std::string> bridged{{"KESTRUNE_BRIDGE", "1"}};

struct HUDWorld : MeterWorld {
    explicit HUDWorld(bool screenCapture = true, const std::map<std::string, std::string>& environment = bridged)
        : MeterWorld(screenCapture, environment) {}
    FrameMeterHUD& hud() { return context->frameMeterHUD(); }
    // The lambda returns a value only because `at` keeps its result in an optional, which cannot
    // hold void.
    void setEnabled(bool on) {
        at([&] {
            hud().setEnabled(on);
            return true;
        });
    }
    // Asks for the object first because `boolForKey` answers false for a missing key too. So
    // nullopt means never written, and false means switched off.
    std::optional<bool> storedDefault() {
        return at([&] {
            const auto value = host->defaults().userDefaults().standard()->object(FrameMeterHUD::defaultsKey);
            return value ? std::optional<bool>(host->defaults().userDefaults().standard()->boolForKey(
                               FrameMeterHUD::defaultsKey))
                         : std::nullopt;
        });
    }
    // Goes from the HUD's panel id to the host's window number and from there to the simulated
    // window server's state; null while the HUD has no panel.
    const sim::PanelState* panel() {
        if (!hud().panel()) return nullptr;
        return world.panel(at([&] { return host->panels().windowNumber(hud().panel()->id()); }));
    }
};

TEST(FrameMeterHUD, WithoutTheBridgeNothingShowsAndTheDefaultStays) {
    // "1 " differs from the accepted value by one trailing space, so the value has to match whole.
    for (const char* value : {"0", "true", "1 "}) {
        HUDWorld program(true, {{"KESTRUNE_BRIDGE", value}});
        program.setEnabled(true);
        EXPECT_FALSE(program.hud().shown()) << value;
        EXPECT_EQ(program.storedDefault(), std::nullopt) << value;
        EXPECT_FALSE(program.meter().continuous()) << value;
    }
}

TEST(FrameMeterHUD, OnItShowsTheMetersLiveTextAtTheTopLeftAndOffItGoes) {
    HUDWorld program;
    program.setEnabled(true);
    EXPECT_EQ(program.storedDefault(), true);
    const sim::PanelState* panel = program.panel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->visible);
    // 12 points in from the visible frame's left and below its top (the menu bar's 25).
    EXPECT_EQ(panel->window.frame, (Rect{12, 37, 390, 80}));
    EXPECT_EQ(panel->window.layer, 25);
    EXPECT_EQ(panel->collection, 81u);
    EXPECT_TRUE(panel->ignoresMouse);
    EXPECT_TRUE(panel->nonActivating);
    EXPECT_EQ(panel->appearance, "NSAppearanceNameDarkAqua");
    EXPECT_EQ(program.hud().text(), "Frame meter starting\u2026");

    program.advance(0.3);
    program.at([&] {
        program.meter().mark("key", program.host->processInfo().uptime());
        return true;
    });
    // Fifteen frames of 30 points move the editor's window 450 points in a quarter of a second,
    // right after the key mark, which gives the meter motion to time the key against.
    program.slide(101, 30, 15);
    program.advance(0.5);
    const std::string text = program.hud().text();
    EXPECT_TRUE(text.starts_with("frames ")) << text;
    EXPECT_NE(text.find("\nkey    respond  "), std::string::npos) << text;
    // A dash stands in a row without a value, so with the check above this proves that the key row
    // holds a measured time.
    EXPECT_EQ(text.find("\nkey    respond    \u2014"), std::string::npos) << text;
    EXPECT_TRUE(program.logged("TILEMETER event kind=key respondMs=")) << "developer logging is on with the bridge";

    // Without the grant the text says so.
    program.world.state().trust.screenCapture.clear();
    program.advance(0.3);
    EXPECT_EQ(program.hud().text(), "Frame meter\nneeds Screen Recording");

    program.setEnabled(false);
    EXPECT_EQ(program.storedDefault(), false);
    EXPECT_FALSE(program.hud().shown());
    EXPECT_FALSE(program.meter().continuous());
    EXPECT_FALSE(program.meter().running());
    // Earlier frames stay in the call record, so the test compares counts instead of expecting
    // zero.
    const std::size_t created = program.calls("capture.stream.frame").size();
    program.advance(0.5);
    EXPECT_EQ(program.calls("capture.stream.frame").size(), created) << "the stream stopped";
}

TEST(FrameMeterHUD, ShowingItDuringATimedMeasurementTakesThatMeasurementOver) {
    HUDWorld program;
    program.measure(2);
    program.advance(0.2);
    program.setEnabled(true);
    // Runs the work already due without moving the clock.
    program.advance(0);
    EXPECT_TRUE(program.hud().shown());
    EXPECT_TRUE(program.logged("TILEMETER hud unavailable: meter already running"));
    EXPECT_TRUE(program.meter().continuous());
    program.setEnabled(false);
    EXPECT_FALSE(program.meter().running());
    // 2.7 s after its start, the 2 s measurement is past its end and has delivered its report.
    program.advance(2.5);
    // Its task then stops a stream already stopped.
    ASSERT_EQ(program.reports.size(), 1u);
    EXPECT_TRUE(program.reports.front().starts_with("TILEMETER fast failed: ")) << program.reports.front();
}

TEST(FrameMeterHUDView, LooksAsItsGoldenPicture) {
    FrameMeterHUDView view;
    view.text = "frames  60 fps  shift gap p95 17 max 17 ms  live\n"
                "key    respond   50 ms  done  550 ms\n"
                "scroll respond    \u2014     done    \u2014\n"
                "resize respond    0 ms  done  500 ms";
    TextSystem text;
    // The clock stands still at zero, so the picture cannot depend on time.
    ViewHost host(text, [] { return 0.0; });
    host.setRoot([&] { return view.build(); }, FrameMeterHUDView::width);
    ASSERT_EQ(host.tree().frame.size, (Size{390, 80}));
    // At scale 2 the 390 × 80 points match the @2x picture.
    ViewSurface surface(host.tree().frame.size, 2);
    host.render(surface);
    expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/Diagnostics/golden/frame-meter-hud@2x.png");
}

}  // namespace
}  // namespace kestrune
