/*
 * Runs the window capture service on a simulated Mac and checks both what it answers and what it
 * asks of the platform. The size arithmetic is called directly; the other tests hand a service
 * call to a CaptureProgram, run it to its answer and then read the recorded platform calls and log
 * lines. Faults, the switch and the permission are set before the run they should affect. Answers
 * are nested: the outer value says that the run gave an answer, the inner one holds the picture or
 * the window map and is empty when there is none.
 */
#include "tests/Kestrune/Previews/CaptureFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

// Single-window captures on the simulated Mac: the size each asks for, the
// misses, the switch, the permission and the shareable windows.

namespace kestrune {
namespace {

TEST(WindowCaptureService, TheSizeFollowsTheAspectWithinBounds) {
    struct Case {
        const char* what;
        Size frame;
        int width;
        int pixelWidth, pixelHeight;
    };
    // The height is the width times the frame's height over its width, rounded, with both sides
    // held to at least 1: 860 × 1000 / 1600 = 537.5 gives 538, and a width of -5 becomes 1, so 1 ×
    // 1.6 gives 2. A frame side that is zero, negative or not finite has no usable aspect, so the
    // height equals the width. The tallest case would come to 86,000,000 and stops at 16384.
    const Case cases[] = {
        {"537.5 goes up", {1600, 1000}, 860, 860, 538},
        {"no width", {1600, 1000}, 0, 1, 1},
        {"a negative width", {1000, 1600}, -5, 1, 2},
        {"far wider than tall", {10000, 1}, 1, 1, 1},
        {"no height: a square", {400, 0}, 300, 300, 300},
        {"a negative height: a square", {400, -20}, 300, 300, 300},
        {"no width but a height: a square", {0, 1000}, 860, 860, 860},
        {"not finite: a square", {NAN, 300}, 200, 200, 200},
        {"infinitely tall: a square", {400, INFINITY}, 200, 200, 200},
        {"very tall: capped", {1, 100000}, 860, 860, 16384},
    };
    for (const Case& c : cases) {
        ShareableWindow window;
        window.frame = Rect{{0, 0}, c.frame};
        const WindowCaptureOptions options = WindowCaptureService::options(window, c.width, true);
        EXPECT_EQ(options.width, c.pixelWidth) << c.what;
        EXPECT_EQ(options.height, c.pixelHeight) << c.what;
        EXPECT_FALSE(options.showsCursor) << c.what;
    }
    // The same empty window and width go in twice, so the last argument alone accounts for the
    // difference in the two flags.
    const WindowCaptureOptions plain = WindowCaptureService::options({}, 10, false);
    EXPECT_FALSE(plain.ignoreShadowsSingleWindow);
    EXPECT_FALSE(plain.ignoreGlobalClipSingleWindow);
    const WindowCaptureOptions single = WindowCaptureService::options({}, 10, true);
    EXPECT_TRUE(single.ignoreShadowsSingleWindow);
    EXPECT_TRUE(single.ignoreGlobalClipSingleWindow);
}

TEST(WindowCaptureService, CapturesByIdAtTheAskedSize) {
    CaptureProgram p;
    const auto image = p.run(p.service->captureWindow(4, 800, false));
    ASSERT_TRUE(image && *image);
    EXPECT_EQ((*image)->pixelWidth, 800);
    EXPECT_EQ((*image)->pixelHeight, 600);
    const auto captures = p.calls("capture.window");
    ASSERT_EQ(captures.size(), 1u);
    // The picture's own size would not show what was asked for, so the recorded call is searched
    // for both numbers: 800 wide for a 4:3 window makes 600 high.
    EXPECT_NE(captures[0].find("800"), std::string::npos) << captures[0];
    EXPECT_NE(captures[0].find("600"), std::string::npos) << captures[0];
}

TEST(WindowCaptureService, MissesAnswerNone) {
    {
        CaptureProgram p;
        p.fault("capture.window", 4, "error:-3805");
        const auto image = p.run(p.service->captureWindow(4, 100, false));
        ASSERT_TRUE(image);
        EXPECT_FALSE(*image);
        EXPECT_EQ(p.logLines("PREVIEWS capture miss wid=4 single=nil").size(), 1u);
    }
    {
        CaptureProgram p;
        p.fault("capture.window", 4, "hung");
        // The start is taken from the simulated clock, so the wait can be measured without real
        // time passing. The service has to hold out for at least answerLimit before it gives up on
        // a hung capture.
        const double start = p.world.now();
        const auto image = p.run(p.service->captureWindow(4, 100, false));
        ASSERT_TRUE(image);
        EXPECT_FALSE(*image) << "an answer that never comes";
        EXPECT_GE(p.world.now() - start, WindowCaptureService::answerLimit);
        EXPECT_EQ(p.logLines("PREVIEWS capture miss wid=4 single=nil").size(), 1u);
    }
    {
        CaptureProgram p;
        const auto image = p.run(p.service->captureWindow(77, 100, false));
        ASSERT_TRUE(image);
        EXPECT_FALSE(*image) << "not shareable";
        // A window that is not in the shareable list ends before any capture is tried, so unlike
        // the two cases above it leaves neither a call nor a miss line.
        EXPECT_TRUE(p.calls("capture.window").empty());
        EXPECT_TRUE(p.logLines("PREVIEWS").empty()) << "silently";
    }
}

TEST(WindowCaptureService, NothingIsAskedWithTheSwitchOffOrWithoutPermission) {
    {
        CaptureProgram p;
        p.onLane([&] {
            p.context->benchSwitches().set(BenchSwitch::captures, false);
            return true;
        });
        // The window is passed in ready-made, so no lookup stands between this call and the
        // capture: the switch itself has to stop it, and without a miss line.
        const auto image = p.run(p.service->captureImage(ShareableWindow{4, {0, 0, 400, 300}}, 100, false));
        ASSERT_TRUE(image);
        EXPECT_FALSE(*image);
        EXPECT_FALSE(*p.run(p.service->shareableWindows()));
        EXPECT_TRUE(p.calls("capture.window").empty());
        EXPECT_TRUE(p.calls("capture.shareableContent").empty());
        EXPECT_TRUE(p.logLines("PREVIEWS").empty());
    }
    {
        CaptureProgram p(captureScenario(27, false));
        EXPECT_FALSE(*p.run(p.service->shareableWindows()));
        EXPECT_FALSE(*p.run(p.service->captureWindow(4, 100, false)));
        EXPECT_TRUE(p.calls("capture.shareableContent").empty());
        EXPECT_TRUE(p.calls("capture.window").empty());
        // A capture of a window in hand does not ask: the refusal is a miss.
        EXPECT_FALSE(*p.run(p.service->captureImage(ShareableWindow{4, {0, 0, 400, 300}}, 100, false)));
        EXPECT_EQ(p.logLines("PREVIEWS capture miss wid=4 single=nil").size(), 1u);
    }
}

TEST(WindowCaptureService, ShareableWindowsByIdLaterDuplicatesWinAndEmptyIsNoFailure) {
    CaptureProgram p;
    const auto windows = p.run(p.service->shareableWindows());
    ASSERT_TRUE(windows && *windows);
    EXPECT_TRUE((*windows)->count(4) && (*windows)->count(9));
    EXPECT_EQ((*windows)->at(9).ownerPid, 502);

    // The map is keyed by window number, so a window listed more than once still fills one entry
    // and the answer equals the earlier one.
    p.fault("capture.shareableWindow", 4, "duplicate:2");
    const auto twice = p.run(p.service->shareableWindows());
    ASSERT_TRUE(twice && *twice);
    EXPECT_EQ(**twice, **windows);

    // A failed listing answers none, which callers must tell apart from the empty map below: none
    // means that nothing is known, an empty map that no window can be shared.
    p.addFault(axFault("capture.shareableContent", {}, "error:-3801", 1));
    EXPECT_FALSE(*p.run(p.service->shareableWindows()));

    CaptureProgram empty;
    empty.addFault(axFault("capture.shareableWindow", {}, "drop"));
    const auto none = empty.run(empty.service->shareableWindows());
    ASSERT_TRUE(none && *none) << "an empty list is no failure";
    EXPECT_TRUE((*none)->empty());
}

}  // namespace
}  // namespace kestrune
