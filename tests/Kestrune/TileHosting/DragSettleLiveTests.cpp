#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/TileHosting/DragSettle.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The settle of a dropped hosted window in a started program on macOS 27:
// its observers, refreshes and passes run between the settle's ticks.

namespace kestrune {
namespace {

constexpr const char* liveDisplay = "HHHHHHHH-7777";

constexpr const char* liveHostedScenario = R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "HHHHHHHH-7777", "frame": [0, 0, 1600, 1000], "menuBar": 25, "fps": 60, "desktops": [1, 2],
      "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600], "spaces": [1] },
        { "id": 12, "element": 2, "title": "two.md", "frame": [80, 80, 700, 600], "spaces": [1] },
        { "id": 13, "element": 3, "title": "three.md", "frame": [120, 100, 700, 600], "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

/// A window manager started on the World, its observers and timers running.
struct LiveSettleProgram : ProgramOnWorld {
    explicit LiveSettleProgram(const std::string& config) : ProgramOnWorld(liveHostedScenario, config) {
        onLane([&] {
            settings = std::make_unique<Settings>(context->sharedConfigStore(), host->defaults().userDefaults().standard());
            manager = WindowManager::create(*context, *settings);
            manager->awaitAccessibilityTrust();
            return true;
        });
        world.advanceUntil([&] { return manager->startup.started; }, 5);
        world.advance(1.0);
        world.scheduler().setRealWaitLimit(0.01);
    }
    ~LiveSettleProgram() {
        onLane([&] {
            manager.reset();
            settings.reset();
            return true;
        });
    }
    /// Runs `f` on the main lane with only the work due now.
    template <class F>
    auto run(F f) {
        std::optional<decltype(f(*manager))> result;
        host->mainQueue().async([&] { result = f(*manager); });
        world.advance(0);
        return std::move(*result);
    }
    void settle() {
        world.advanceUntil([&] { return !manager->refreshing.refreshWork; }, 5);
    }

    std::unique_ptr<Settings> settings;
    std::shared_ptr<WindowManager> manager;
};

// The settle lasts the navigation glide: with keyboard navigation jumping
// (the default) the window goes to its goal at the first tick; gliding, it
// eases there over the ticks, whatever the program does between them.
TEST(DragSettleLive, ADroppedHostedWindowSettlesOverTheNavigationGlide) {
    struct Case {
        const char* config;
        double duration;
        int steps;
    };
    const Case cases[] = {
        {"", 0, 1},
        {"[scrolling]\nnavigation-animation = \"glide\"\n", 0.22, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        LiveSettleProgram program(c.config);
        ASSERT_TRUE(program.manager->startup.started);
        program.settle();
        auto& world = program.world;
        const auto hosted = program.run([](WindowManager& wm) { return wm.model.tileHosts.host(11); });
        ASSERT_TRUE(hosted && hosted->admitted) << "window 11 is hosted";

        // The user drags window 11 by its title and lets go. Only the window
        // server sees it move: a move notice of a window that stays in its
        // container alone would be taken for its application's own move
        // (a tab drag), which is not what this settle is about.
        const Rect before = world.window(11).window->frame;
        world.mouseDown(0);
        for (int step = 1; step <= 4; ++step) {
            world.window(11).window->frame = before.offsetBy(40 * step, 10 * step);
            world.windowMoved(11);
            world.advance(0.05);
        }
        world.mouseUp(0);
        const Rect dropped = world.window(11).window->frame;
        ASSERT_EQ(dropped, before.offsetBy(160, 40)) << "the window stays where the user let it go";

        // The drag session's release: the layout is applied with the window as the settle's target.
        const auto motion = program.run([](WindowManager& wm) {
            auto [canvas, display] = *wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), liveDisplay));
            wm.drag.dragSettleTarget = 11;
            wm.applyLayout(*canvas, display, {}, false, true, std::nullopt);
            wm.drag.dragSettleTarget.reset();
            return wm.tileHosting.dragSettleMotion;
        });
        ASSERT_TRUE(motion) << "the settle began";
        ASSERT_EQ(motion->from, dropped.origin);
        ASSERT_GT(std::hypot(motion->goal.minX() - dropped.minX(), motion->goal.minY() - dropped.minY()), 100);
        EXPECT_DOUBLE_EQ(motion->duration, c.duration);
        const int steps = DragSettle::stepCount(motion->duration, 60);
        ASSERT_EQ(steps, c.steps);

        // Each tick puts the window on the eased curve from the drop to the goal.
        const Point goal = motion->goal.origin;
        std::vector<Point> seen;
        for (int k = 1; k <= steps + 2; ++k) {
            world.advance(motion->interval);
            seen.push_back(world.window(11).window->frame.origin);
        }
        for (int k = 1; k < steps; ++k) {
            const double e = DragSettle::ease(static_cast<double>(k) / steps);
            const Point want{motion->from.x + e * (goal.x - motion->from.x),
                             motion->from.y + e * (goal.y - motion->from.y)};
            EXPECT_NEAR(seen[k - 1].x, want.x, 1) << "tick " << k;
            EXPECT_NEAR(seen[k - 1].y, want.y, 1) << "tick " << k;
        }
        EXPECT_EQ(seen[steps - 1], goal) << "the last tick lands";
        EXPECT_EQ(seen.back(), goal);
        program.settle();
        const auto ended = program.run([](WindowManager& wm) {
            return std::pair(wm.tileHosting.dragSettleMotion, *wm.model.tileHosts.host(11));
        });
        EXPECT_FALSE(ended.first);
        EXPECT_EQ(ended.second.native.origin, goal);
        EXPECT_EQ(ended.second.presented.origin, goal);
    }
}

}  // namespace
}  // namespace kestrune
