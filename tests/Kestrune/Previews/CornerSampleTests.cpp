/*
 * Checks corner sampling from a single attempt up to the cache. The first tests run one sample
 * against injected faults and feed hand-made pixels to the analysis; the next one follows
 * cornerRadius through its waits on the World's simulated clock. The cache tests then ask for
 * radii by window and element, and count captures and callbacks to show which requests start work
 * and which results are dropped. Several requests made inside one onLane call all come before the
 * first sample can land, and the tests of late results depend on that.
 */
#include "tests/Kestrune/Previews/CaptureFixture.hpp"

#include "Kestrune/AXObserverCenter/AXObserverCenter.hpp"

#include <gtest/gtest.h>

// The corner sampler on the simulated Mac: one attempt and the line it logs,
// the pixel analysis, the back-off while the fit is rejected, and the cache
// of samples the focus border asks.

namespace kestrune {
namespace {

using Kind = CornerSampleOutcome::Kind;

// Each row gets a program of its own, so neither its faults nor its log lines reach the next row.
// Of all these endings only the rejected fit is a retry; the other failures are final fallbacks.
TEST(CornerSample, OneAttemptEndsWithOneLine) {
    struct Case {
        const char* what;
        std::string scenario;
        WindowNumber window;
        Pid pid;
        // Applied without a window or a count, so a fault hits each matching call of that row's
        // program.
        std::vector<std::pair<std::string, std::string>> faults;  // operation, effect
        CornerSampleOutcome outcome;
        // What must follow the window number in the log. It begins with a space, so that wid=4
        // cannot also match a line about a window 45.
        std::string line;
    };
    const std::string normal = captureScenario();
    const Case cases[] = {
        {"a rounded window", normal, 4, 501, {}, CornerSampleOutcome::measured(13), " radius-pt=13.0"},
        {"a square window", normal, 5, 501, {}, CornerSampleOutcome::measured(0), " radius-pt=0.0"},
        {"an older system", captureScenario(15), 4, 501, {}, CornerSampleOutcome::fallback(),
         " fallback reason=unsupported-os"},
        {"no permission", captureScenario(27, false), 4, 501, {}, CornerSampleOutcome::fallback(),
         " fallback reason=screen-recording-unavailable"},
        {"enumeration error", normal, 4, 501, {{"capture.shareableContent", "error:-3801"}},
         CornerSampleOutcome::fallback(), " fallback reason=enumeration-failed"},
        {"enumeration without content", normal, 4, 501, {{"capture.shareableContent", "missing"}},
         CornerSampleOutcome::fallback(), " fallback reason=enumeration-failed"},
        {"enumeration that never answers", normal, 4, 501, {{"capture.shareableContent", "hung"}},
         CornerSampleOutcome::fallback(), " fallback reason=enumeration-failed"},
        {"another pid", normal, 4, 502, {}, CornerSampleOutcome::fallback(), " fallback reason=window-not-shareable"},
        {"an absent window", normal, 77, 501, {}, CornerSampleOutcome::fallback(),
         " fallback reason=window-not-shareable"},
        {"a capture error", normal, 4, 501, {{"capture.region", "error:-3805"}}, CornerSampleOutcome::fallback(),
         " fallback reason=capture-failed domain=com.apple.ScreenCaptureKit.SCStreamErrorDomain code=-3805"},
        {"a capture that never answers", normal, 4, 501, {{"capture.region", "hung"}}, CornerSampleOutcome::fallback(),
         " fallback reason=capture-timeout"},
        {"no image", normal, 4, 501, {{"capture.region", "null"}}, CornerSampleOutcome::fallback(),
         " fallback reason=missing-image"},
        {"another size", normal, 4, 501, {{"capture.region", R"(value:"size:63x64")"}}, CornerSampleOutcome::fallback(),
         " fallback reason=unexpected-size actual=63x64 expected=64x64"},
        {"a black patch", normal, 4, 501, {{"capture.region", R"(value:"black")"}}, CornerSampleOutcome::fallback(),
         " fallback reason=blank-patch"},
        {"a rejected fit", normal, 4, 501, {{"capture.region", R"(value:"boundary:2,4,1")"}},
         CornerSampleOutcome::retry(), " fallback reason=corner-fit-rejected"},
    };
    for (const Case& c : cases) {
        CaptureProgram p(c.scenario);
        for (const auto& [on, effect] : c.faults) p.addFault(axFault(on, {}, effect.c_str()));
        const auto outcome = p.run(WindowCaptureService::sampleCornerRadius(p.sampler(), c.window, c.pid));
        ASSERT_TRUE(outcome) << c.what;
        EXPECT_EQ(outcome->kind, c.outcome.kind) << c.what;
        // A radius is compared only when one was measured; the other kinds are told apart by the
        // kind here and by the reason in the log line.
        if (outcome->kind == Kind::radius) {
            EXPECT_NEAR(outcome->radius, c.outcome.radius, 1e-9) << c.what;
        }
        const auto lines = p.logLines("BORDER corner sample");
        // Exactly one line, so an attempt may neither end silently nor log a second reason on its
        // way out.
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].find("BORDER corner sample wid=" + std::to_string(c.window) + c.line), std::string::npos)
            << c.what << ": " << lines[0];
    }
}

// On this display of scale 2 the patch is 64 pixels a side, the same size the table's
// expected=64x64 names. Window 6 is used because its radius does not come out exactly: 9.95 is
// 0.05 from 10 and passes the tolerance of 0.1.
TEST(CornerSample, TheRegionAskedIsTheCornerAtThePixelScale) {
    CaptureProgram p;
    const auto outcome = p.run(WindowCaptureService::sampleCornerRadius(p.sampler(), 6, 501));
    const auto calls = p.calls("capture.region");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("64"), std::string::npos) << calls[0];
    ASSERT_TRUE(outcome);
    ASSERT_EQ(outcome->kind, Kind::radius);
    EXPECT_NEAR(outcome->radius, 10, 0.1) << "within the fit's step";
}

// Calls the analysis directly with images built here, so no capture or World timing is involved.
// The text passed in becomes part of the log line, and the letters x, y and z keep the three
// results apart. The scale is 1, so a pixel counts as a point.
TEST(CornerSample, ThePixelAnalysisReadsTheAlphaBoundary) {
    CaptureProgram p;
    Logger& logger = p.context->logger();
    // A clear patch is blank; an unreadable one has no bitmap.
    EXPECT_EQ(WindowCaptureService::measureCornerRadius(Image::rgba(4, 4, std::vector<std::uint8_t>(64, 0)), "x", 1,
                                                        logger),
              CornerSampleOutcome::fallback());
    EXPECT_EQ(WindowCaptureService::measureCornerRadius(Image{}, "y", 1, logger), CornerSampleOutcome::fallback());
    EXPECT_EQ(p.logLines("x fallback reason=blank-patch").size(), 1u);
    EXPECT_EQ(p.logLines("y fallback reason=bitmap-unavailable").size(), 1u);

    // Rows 3, 2, 1, 0 … of an 8-pixel patch, half-opaque pixels counting.
    const std::vector<int> columns{3, 2, 1, 0, 0, 0, 0, 0};
    // Four bytes a pixel, all zero at first: whatever the loop does not paint stays fully clear.
    std::vector<std::uint8_t> bytes(8 * 8 * 4, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = columns[static_cast<std::size_t>(y)]; x < 8; ++x) {
            // Row y, column x starts at byte (y * 8 + x) * 4. The edge pixel of each row gets
            // alpha 128, the lowest value the test expects to count, and the pixels to its right
            // get 255.
            std::uint8_t* px = &bytes[static_cast<std::size_t>(y * 8 + x) * 4];
            const std::uint8_t alpha = x == columns[static_cast<std::size_t>(y)] ? 128 : 255;
            px[0] = px[3] = alpha;
        }
    // A faint pixel before each edge does not count.
    bytes[(0 * 8 + 2) * 4 + 3] = 127;
    // The faint pixel lies in row 0 at column 2, byte 11 being its alpha. At 127 it is one short
    // of counting, so the edge of row 0 stays at column 3; if it counted, the row would read 2 and
    // the fit would see another curve.
    const auto outcome = WindowCaptureService::measureCornerRadius(Image::rgba(8, 8, bytes), "z", 1, logger);
    EXPECT_EQ(outcome, CornerSampleOutcome::measured(5.4));
    EXPECT_EQ(p.logLines("z radius-pt=5.4").size(), 1u);
}

// The fault is used up after three captures, so the fourth sees the true corner and gives 13. The
// waits add up to 1 + 2 + 4 = 7 s, and the upper bound of 8 leaves less than a second for the
// captures themselves.
TEST(CornerSample, ARejectedFitIsRetriedAfterOneTwoAndFourSeconds) {
    CaptureProgram p;
    p.addFault(axFault("capture.region", {}, R"(value:"boundary:2,4,1")", 3));
    const double start = p.world.now();
    const auto radius = p.run(WindowCaptureService::cornerRadius(p.sampler(), 4, 501));
    // The outer optional is the finished task, the inner one the radius; both must be set before
    // the double dereference below.
    ASSERT_TRUE(radius && *radius);
    EXPECT_DOUBLE_EQ(**radius, 13);
    EXPECT_EQ(p.logLines("fallback reason=corner-fit-rejected").size(), 3u);
    EXPECT_EQ(p.calls("capture.region").size(), 4u);
    const double elapsed = p.world.now() - start;
    EXPECT_GE(elapsed, 7);
    EXPECT_LT(elapsed, 8);

    // A give-up is not retried.
    CaptureProgram q;
    q.addFault(axFault("capture.region", {}, R"(value:"black")"));
    // The black patch ends as a fallback, so the task finishes with an empty radius after a single
    // capture, even though the fault would go on for ever.
    const auto none = q.run(WindowCaptureService::cornerRadius(q.sampler(), 4, 501));
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    EXPECT_EQ(q.calls("capture.region").size(), 1u);
}

// A request without a finished sample returns nothing and promises a callback; one with a sample
// returns the radius and drops its callback.
TEST(CornerRadiusCache, ASampleRunsOnceAndResolvesOnce) {
    CaptureProgram p;
    const AXElement four = p.element(501, 4);
    int resolved = 0;
    p.onLane([&] {
        EXPECT_FALSE(p.cache->radius(4, four, [&] { ++resolved; }));
        EXPECT_TRUE(p.cache->isSampling(4));
        // The second callback is dropped too: had both been kept, resolved would be 2 below.
        EXPECT_FALSE(p.cache->radius(4, four, [&] { ++resolved; })) << "asking again starts nothing";
        return true;
    });
    EXPECT_EQ(resolved, 1);
    EXPECT_EQ(p.calls("capture.region").size(), 1u);
    EXPECT_EQ(p.onLane([&] { return p.cache->cachedRadius(4); }), 13.0);
    EXPECT_EQ(p.onLane([&] { return p.cache->radius(4, four, [&] { ++resolved; }); }), 13.0);
    EXPECT_EQ(resolved, 1);
    EXPECT_FALSE(p.onLane([&] { return p.cache->isSampling(4); }));
}

// The cache must tell a sample still wanted from one that was interrupted, replaced or forgotten
// while in flight. The counter shows whose callback ran, since the late result itself leaves no
// other trace.
TEST(CornerRadiusCache, InterruptionsReplacementsAndForgettingKeepLateResultsOut) {
    CaptureProgram p;
    const AXElement four = p.element(501, 4), six = p.element(501, 6);
    int resolved = 0;
    // Interrupted: nothing lands; the next request samples anew.
    p.onLane([&] {
        p.cache->radius(4, four, [&] { ++resolved; });
        // Has to happen in the same lane call as the request; in a later one the sample would
        // already have landed.
        p.cache->interruptSampling();
        return true;
    });
    EXPECT_EQ(resolved, 0);
    EXPECT_FALSE(p.onLane([&] { return p.cache->cachedRadius(4); }));
    p.onLane([&] { return p.cache->radius(4, four, [&] { ++resolved; }); });
    EXPECT_EQ(resolved, 1);
    EXPECT_EQ(p.onLane([&] { return p.cache->cachedRadius(4); }), 13.0);

    // A finished sample survives an interruption.
    p.onLane([&] {
        p.cache->interruptSampling();
        return true;
    });
    EXPECT_EQ(p.onLane([&] { return p.cache->radius(4, four, [] {}); }), 13.0);

    // Another element for the window: the old sample goes and its result with it.
    p.onLane([&] {
        p.cache->radius(4, six, [&] { ++resolved; });
        p.cache->forget(4);
        return true;
    });
    EXPECT_EQ(resolved, 1) << "forgotten before it landed";
    EXPECT_FALSE(p.onLane([&] { return p.cache->hasSample(4); }));
    p.onLane([&] {
        p.cache->radius(4, four, [&] { ++resolved; });
        // Adds 10 where the replaced request adds 1, so the total names the winner: 1 + 10 = 11,
        // against 2 for the old request alone and 12 for both.
        p.cache->radius(4, six, [&] { resolved += 10; });
        return true;
    });
    EXPECT_EQ(resolved, 11) << "only the replacement resolves";
    // Although the element passed was window 6's, the corner is sampled by window number; window 6
    // would have given about 10.
    EXPECT_EQ(p.onLane([&] { return p.cache->cachedRadius(4); }), 13.0) << "window 4's own corner";
}

// The owner's pid is needed before anything can be captured. When it cannot be read the cache
// remembers the failure, so that repeated requests do not ask again and again.
TEST(CornerRadiusCache, AnUnknownOwnerKeepsNoRadiusUntilForgotten) {
    CaptureProgram p;
    const AXElement four = p.element(501, 4);
    p.addFault(axFault("ax.pidOf", {}, "error:-25202", 1));
    EXPECT_FALSE(p.onLane([&] { return p.cache->radius(4, four, [] {}); }));
    EXPECT_EQ(p.logLines("BORDER corner sample wid=4 fallback reason=ax-owner-unavailable code=-25202").size(), 1u);
    // The fault was good for one call only, so this request would succeed if it were tried; the
    // remembered failure alone stops it.
    EXPECT_FALSE(p.onLane([&] { return p.cache->radius(4, four, [] {}); })) << "given up";
    EXPECT_TRUE(p.calls("capture.region").empty());
    p.onLane([&] {
        p.cache->forget(4);
        return p.cache->radius(4, four, [] {});
    });
    EXPECT_EQ(p.onLane([&] { return p.cache->cachedRadius(4); }), 13.0);
}

// With an observer center attached, a sampled window also gets a watch. Dropping the sample must
// drop the watch as well, whether by application or by element.
TEST(CornerRadiusCache, ForgettingAnApplicationOrElementDropsItsSamplesAndWatches) {
    CaptureProgram p;
    auto center = p.onLane([&] { return std::make_shared<AXObserverCenter>(*p.context); });
    const AXElement four = p.element(501, 4), five = p.element(501, 5), nine = p.element(502, 9);
    p.onLane([&] {
        p.cache->observers = center.get();
        p.cache->radius(4, four, [] {});
        p.cache->radius(5, five, [] {});
        p.cache->radius(9, nine, [] {});
        // The repeated request must not add a second watch for window 9: three windows, three
        // notifications.
        p.cache->radius(9, nine, [] {});
        return true;
    });
    EXPECT_EQ(p.onLane([&] { return center->observedWindows().size(); }), 3u);
    EXPECT_EQ(p.calls("ax.addNotification").size(), 3u) << "one destroy watch per window";
    p.onLane([&] {
        p.cache->forgetApplication(501);
        return true;
    });
    EXPECT_FALSE(p.onLane([&] { return p.cache->hasSample(4) || p.cache->hasSample(5); }));
    EXPECT_TRUE(p.onLane([&] { return p.cache->hasSample(9); }));
    EXPECT_EQ(p.onLane([&] { return center->observedWindows().count(4) + center->observedWindows().count(5); }), 0u);
    p.onLane([&] {
        p.cache->forget(nine);
        return true;
    });
    EXPECT_FALSE(p.onLane([&] { return p.cache->hasSample(9); }));
    EXPECT_TRUE(p.onLane([&] { return center->observedWindows().empty(); }));
    // The cache holds a plain pointer and outlives the center, since p is destroyed last. The
    // pointer is therefore cleared before the center goes.
    p.onLane([&] {
        p.cache->observers = nullptr;
        center.reset();
        return true;
    });
}

}  // namespace
}  // namespace kestrune
