/*
 * Checks how suppression of an application's enhanced interface is counted, when it expires, and
 * that cleanUpGestures ends it together with the other gesture state. A gesture key has a set of
 * pids and a begin time in the scrolling tables, while the accessibility client keeps one depth
 * per pid across all keys. An application gets its enhanced interface back once no key holds it.
 */
#include "ScrollFixture.hpp"

namespace kestrune {
namespace {

TEST(GestureSuppression, OverlappingPidsUnderOneKeyAreSuppressedOncePerApplication) {
    ScrollProgram program;
    const double first = program.world.now();
    program.onMain([](WindowManager& wm) { wm.suppressEnhancedUI("drag:A:1", {501}); });
    // Moves the clock so that a begin time rewritten by the second call would differ from the
    // first.
    program.world.advance(2.0);
    program.onMain([](WindowManager& wm) {
        // Adds 502 to the key and leaves 501 as it is; the empty set after it changes nothing.
        wm.suppressEnhancedUI("drag:A:1", {501, 502});
        wm.suppressEnhancedUI("drag:A:1", {});
    });
    program.at([&](WindowManager& wm) {
        EXPECT_EQ(wm.scrolling.gestureEUISession.at("drag:A:1"), (std::set<Pid>{501, 502}));
        EXPECT_DOUBLE_EQ(wm.scrolling.gestureSuppressBegunAt.at("drag:A:1"), first);
        const auto& depth = wm.context().axClient().euiSuppression();
        // The key's set holds 501 once, so a second level counted here would have no entry to end
        // it.
        EXPECT_EQ(depth.at(501).depth, 1);
        EXPECT_EQ(depth.at(502).depth, 1);
        return true;
    });
    // Another gesture shares the application's suppression.
    program.onMain([](WindowManager& wm) { wm.suppressEnhancedUI("tab-drag", {501}); });
    program.at([](WindowManager& wm) {
        // One level for each key that names 501: the drag and the tab drag.
        EXPECT_EQ(wm.context().axClient().euiSuppression().at(501).depth, 2);
        return true;
    });
    EXPECT_FALSE(program.euiOn(501));
    EXPECT_FALSE(program.euiOn(502));
}

TEST(GestureSuppression, ASuppressionExpiresOnlyAfterMoreThanFiveSeconds) {
    ScrollProgram program;
    struct Row {
        /// Seconds since the key's suppression began; none: never recorded.
        std::optional<double> age;
        bool expired;
    };
    // The limit itself does not count as expired: 5.0 is false and 5.001 true. A key with no begin
    // time never expires.
    for (const Row row : {Row{std::nullopt, false}, Row{4.9, false}, Row{5.0, false}, Row{5.001, true}}) {
        program.at([&](WindowManager& wm) {
            wm.scrolling.gestureSuppressBegunAt.clear();
            // Sets the begin time back instead of moving the clock, so the row's age is what the
            // check finds.
            if (row.age) wm.scrolling.gestureSuppressBegunAt["tab-drag"] = wm.context().host().processInfo().uptime() - *row.age;
            EXPECT_EQ(wm.suppressionExpired("tab-drag"), row.expired) << (row.age ? *row.age : -1);
            return true;
        });
    }
}

TEST(GestureCleanUp, EveryGestureEndsItsSuppressionAndNothingStaysScheduled) {
    ScrollProgram program;
    program.onMain([](WindowManager& wm) {
        wm.scrollCanvasBy(scrollDisplay, 300);
        wm.suppressEnhancedUI("tab-drag", {501});
        // The drag state is written straight into the tables, so the clean-up meets every kind at
        // once without any mouse events.
        wm.drag.reflowThrottled.insert(SpaceKey{scrollDisplay, 1});
        wm.drag.userTitleDrag = DragState::TitleDrag{11, 1};
        wm.drag.nativePress = NativePress{SpaceKey{scrollDisplay, 1}, {100, 100}, std::nullopt, 11, 0, false, std::nullopt};
    });
    // Two frames: enough for the scroll's first apply to suppress both applications, and well
    // before its settle at a quarter second would end that.
    program.world.advance(1.0 / 30);
    // The tab drag names 501 alone, so 502 being off shows that the scroll's own suppression has
    // begun.
    ASSERT_FALSE(program.euiOn(502));
    const std::size_t first = program.entries();
    program.onMain([](WindowManager& wm) { wm.cleanUpGestures(); });
    EXPECT_TRUE(program.euiOn(501));
    EXPECT_TRUE(program.euiOn(502));
    program.at([](WindowManager& wm) {
        EXPECT_TRUE(wm.scrolling.gestureEUISession.empty());
        EXPECT_TRUE(wm.scrolling.gestureSuppressBegunAt.empty());
        EXPECT_TRUE(wm.scrolling.scrollPending.empty());
        EXPECT_TRUE(wm.scrolling.scrollSettleWork.empty());
        EXPECT_FALSE(wm.scrolling.scrollCadenceTicker->isRunning());
        EXPECT_TRUE(wm.drag.reflowThrottled.empty());
        EXPECT_FALSE(wm.drag.userTitleDrag);
        EXPECT_FALSE(wm.drag.nativePress);
        // 501 was held by both the scroll and the tab drag, so an empty table means both levels
        // were ended.
        EXPECT_TRUE(wm.context().axClient().euiSuppression().empty());
        return true;
    });
    // The cancelled settle never runs and the paused ticker applies nothing.
    program.world.advance(1.0);
    EXPECT_EQ(program.countFrom(first, "displayLink.tick"), 0U);
    EXPECT_EQ(program.countFrom(first, "ax.setAttribute", "AXPosition"), 0U);

    // With nothing in progress it leaves the tables empty and schedules nothing.
    ScrollProgram idle;
    idle.onMain([](WindowManager& wm) { wm.cleanUpGestures(); });
    idle.at([](WindowManager& wm) {
        EXPECT_TRUE(wm.scrolling.scrollSettleWork.empty());
        // No scroll ever ran in this program, so the ticker was never created and the pointer
        // itself is tested.
        EXPECT_FALSE(wm.scrolling.scrollCadenceTicker);
        return true;
    });
}

}  // namespace
}  // namespace kestrune
