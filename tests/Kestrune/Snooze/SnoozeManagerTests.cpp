#include "tests/Kestrune/Startup/StartupFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"

namespace kestrune {
namespace {

WindowSnoozeIdentity captured(StartupProgram& p, WindowNumber id) {
    return p.run([&](WindowManager& wm) {
        ProcessContext& c = wm.context();
        const WindowSnoozeReference reference{c.host().accessibility(), c.axPrivate(), c.axClient(),
                                              c.host().processInfo(), c.host().graphics()};
        const auto window = wm.locateWindow(id);
        return reference.capture(window->window->element).value();
    });
}

double wallNow(StartupProgram& p) { return WindowSnoozeController::seconds(p.world.wallClock()); }

bool inAStrip(StartupProgram& p, WindowNumber id) {
    return p.run([&](WindowManager& wm) {
        for (const auto& [key, canvas] : wm.model.canvases)
            for (const auto& w : canvas->windows)
                if (w->windowID == id) return true;
        return false;
    });
}

TEST(SnoozeManager, aSnoozedWindowReturnsInTheBackgroundAndAFocusEndsIt) {
    StartupProgram p;
    p.startNow();
    p.world.runUntilIdle();
    ASSERT_TRUE(inAStrip(p, 11));
    const auto identity = captured(p, 11);
    p.world.activate(viewerPid);
    p.world.advance(1);
    ASSERT_TRUE(p.run([&](WindowManager& wm) {
        return static_cast<bool>(wm.snoozes().snooze(identity, wallNow(p) + 600));
    }));
    p.world.advance(3);
    EXPECT_TRUE(p.world.anyWindow(11)->minimized);
    EXPECT_FALSE(inAStrip(p, 11)) << "a minimised window leaves its strip";

    p.world.advance(600);
    EXPECT_FALSE(p.world.anyWindow(11)->minimized);
    EXPECT_EQ(p.host->workspace().frontmostApplication()->pid, viewerPid) << "it comes back without being raised";
    const auto record = p.run([](WindowManager& wm) { return wm.snoozes().records(); });
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record.front().phase, WindowSnoozePhase::restored);
    EXPECT_TRUE(record.front().quietUntilSelected);

    p.world.runUntilIdle();
    ASSERT_TRUE(inAStrip(p, 11));
    const auto index = p.run([](WindowManager& wm) {
        const auto canvas = wm.model.canvases.find(SpaceKey{"AAAAAAAA-1111", 1});
        for (std::size_t i = 0; i < canvas->second->windows.size(); ++i)
            if (canvas->second->windows[i]->windowID == 11) return static_cast<std::int64_t>(i + 1);
        return std::int64_t{0};
    });
    ASSERT_GT(index, 0);
    p.run([&](WindowManager& wm) { return wm.focusWindowAtIndex(index); });
    EXPECT_TRUE(p.logged("snooze selected: id=" + record.front().id.uuidString() + " wid=11"));
    EXPECT_TRUE(p.run([](WindowManager& wm) { return wm.snoozes().records().empty(); }));
}

TEST(SnoozeManager, aDueWindowWaitsWhileItsApplicationIsInFrontOrTilingIsOff) {
    StartupProgram p;
    p.startNow();
    p.world.runUntilIdle();
    const auto identity = captured(p, 11);
    const auto eligibility = [&] {
        return p.run([&](WindowManager& wm) { return wm.snoozeRestoreEligibility(identity); });
    };
    p.world.activate(editorPid);
    p.world.advance(2);
    EXPECT_EQ(eligibility(), WindowSnoozeEligibility::deferred("its app is no longer in front"));
    p.world.activate(viewerPid);
    p.world.advance(2);
    EXPECT_EQ(eligibility(), WindowSnoozeEligibility::eligible());
    p.run([](WindowManager& wm) { return wm.tileHosting.tilingPaused = true; });
    EXPECT_EQ(eligibility(), WindowSnoozeEligibility::deferred("tiling is switched on again"));
    p.run([](WindowManager& wm) { return !(wm.tileHosting.tilingPaused = false); });

    // Just after a Desktop switch, and with the window's Desktop not shown.
    p.world.switchDesktop(5);
    p.now([&](WindowManager& wm) {
        EXPECT_EQ(wm.snoozeRestoreEligibility(identity), WindowSnoozeEligibility::deferred("the Desktop switch settles"));
    });
    p.world.advance(1.1);
    EXPECT_EQ(eligibility(), WindowSnoozeEligibility::deferred("its Desktop is showing"));
}

}  // namespace
}  // namespace kestrune
