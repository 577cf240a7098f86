/*
 * Runs the frame meter from request to report inside a MeterWorld, whose time moves only when a
 * test advances it. A test asks for a measurement, advances past the capture's start, adds marks
 * or motion, and advances past the end, when one report arrives. The journal of calls shows how
 * the stream was set up, and added faults make single steps fail or frames arrive damaged. The
 * meter's own samples and marks show what it kept.
 */
#include "tests/Kestrune/Diagnostics/MeterWorld.hpp"

#include "Kestrune/Diagnostics/MotionCalibrationPanel.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune {
namespace {

using testing::MeterWorld;

// The journalled stream configurations, without their times.
std::vector<std::string> streamConfigurations(const MeterWorld& program) {
    std::vector<std::string> out;
    // What stands before the call's name is cut off. The name has to be in each entry: substr
    // throws when find returns npos.
    for (const std::string& call : program.calls("capture.stream.create"))
        out.push_back(call.substr(call.find("capture.stream.create(")));
    return out;
}

TEST(TileFrameMeter, ATimedMeasurementCapturesTheReducedDisplayAndSummarisesItsMotion) {
    MeterWorld program;
    // A window of the program's own on screen, sliding: left out of the capture.
    program.at([&] {
        showMotionCalibration(*program.context);
        return true;
    });
    // This mark comes before the measurement and must not be counted. The mark made after the
    // capture has started is the one the report shows.
    program.at([&] {
        program.meter().mark("scroll", program.host->processInfo().uptime());
        return true;
    });
    // Only asks for the measurement; the stream starts as time advances. The refusal checked next
    // shows that the meter counts as running in between.
    program.measure(2);
    EXPECT_EQ(program.at([&] { return program.meter().refusal(*program.host, "again"); }),
              "TILEMETER again unavailable: meter already running")
        << "a starting measurement counts as running";
    // Long enough for the capture to start, well short of the 2 s measured, so the next mark and
    // the slide fall inside it.
    program.advance(0.2);
    ASSERT_TRUE(program.meter().capturing());
    // The stream as configured: 640 wide, the display's aspect, 240 Hz at
    // most, eight frames queued, no cursor, the program's own windows left out.
    EXPECT_EQ(streamConfigurations(program),
              std::vector<std::string>{"capture.stream.create(1, [" + std::to_string(program.host->pid()) +
                                       "], 640, 400, 0.004167, 8, noCursor, BGRA) -> 1"});
    program.at([&] {
        program.meter().mark("scroll", program.host->processInfo().uptime());
        return true;
    });
    program.slide(101, 24, 20);
    // 2.2 s have now passed in all, so the measurement is over and its report is in.
    program.advance(2);
    ASSERT_EQ(program.reports.size(), 1u);
    const std::string& line = program.reports.front();
    EXPECT_TRUE(line.starts_with("TILEMETER fast completeFrames=")) << line;
    EXPECT_NE(line.find(" bursts=1 "), std::string::npos) << line;
    // n=1 although scroll was marked twice.
    EXPECT_NE(line.find(" scroll[n=1 timed=1 respondMs"), std::string::npos) << "the mark before the stream is dropped: " << line;
    EXPECT_EQ(line.find("motionFrames=0"), std::string::npos) << line;
    EXPECT_FALSE(program.meter().running());
    EXPECT_FALSE(program.meter().capturing());
    // Marks after the end are dropped; what was measured stays.
    program.at([&] {
        program.meter().mark("key", 1);
        return true;
    });
    // Still the one scroll mark: the key mark made after the end was not added.
    EXPECT_EQ(program.meter().marks().size(), 1u);
    EXPECT_FALSE(program.meter().samples().empty());
}

TEST(TileFrameMeter, OwnWindowsAreCapturedWhenAsked) {
    MeterWorld program;
    // The second argument keeps the program's own windows in the picture; the list of processes to
    // leave out is then empty.
    program.measure(0.1, true);
    program.advance(0.5);
    EXPECT_EQ(streamConfigurations(program),
              std::vector<std::string>{"capture.stream.create(1, [], 640, 400, 0.004167, 8, noCursor, BGRA) -> 1"});
    ASSERT_EQ(program.reports.size(), 1u);
    // Every sample kept is a complete frame, and with nothing moving the report ends after the two
    // counts.
    EXPECT_EQ(program.reports.front(), "TILEMETER fast completeFrames=" +
                                           std::to_string(program.meter().samples().size()) + " motionFrames=0");
}

TEST(TileFrameMeter, EachRefusalAndFailingStepIsReportedAndLeavesTheMeterIdle) {
    {
        // A world without the Screen Recording grant. The refusal comes back as text, with no
        // measurement started.
        MeterWorld ungranted(false);
        EXPECT_EQ(ungranted.at([&] { return ungranted.meter().refusal(*ungranted.host, "fast"); }),
                  "TILEMETER fast unavailable: no Screen Recording grant");
    }
    // One row for each step that can go wrong, from listing the content to stopping the stream. A
    // display that is not found is "unavailable"; an error from the system is "failed", with its
    // code in the text.
    struct Row {
        const char* on;
        const char* effect;
        std::string report;
    } rows[] = {
        {"capture.shareableContent", "error:-3801",
         "TILEMETER fast failed: The operation couldn't be completed. (SCStreamErrorDomain error -3801.)"},
        {"capture.shareableDisplay", "drop", "TILEMETER fast unavailable: display not shareable"},
        {"capture.stream.addOutput", "error:-3802",
         "TILEMETER fast failed: The operation couldn't be completed. (SCStreamErrorDomain error -3802.)"},
        {"capture.stream.start", "error:-3803",
         "TILEMETER fast failed: The operation couldn't be completed. (SCStreamErrorDomain error -3803.)"},
        {"capture.stream.stop", "error:-3804",
         "TILEMETER fast failed: The operation couldn't be completed. (SCStreamErrorDomain error -3804.)"},
    };
    for (const Row& row : rows) {
        MeterWorld program;
        // The fault strikes once, so the second measurement in the same world gets through the
        // same step.
        program.addFault(axFault(row.on, {}, row.effect, 1));
        program.measure(0.5);
        program.advance(1);
        EXPECT_EQ(program.reports, std::vector<std::string>{row.report}) << row.on;
        // Nothing stays "already running": the next measurement starts.
        EXPECT_FALSE(program.meter().running()) << row.on;
        // No refusal means the meter is ready again. A failure that left it marked as running
        // would block every later measurement.
        EXPECT_EQ(program.at([&] { return program.meter().refusal(*program.host, "fast"); }), std::nullopt) << row.on;
        program.measure(0.5);
        program.advance(1);
        ASSERT_EQ(program.reports.size(), 2u) << row.on;
        EXPECT_TRUE(program.reports.back().starts_with("TILEMETER fast completeFrames=")) << row.on;
    }

    MeterWorld program;
    // Each is refused at once, before any time passes. NaN needs its own case: it compares false
    // with everything, so a test for "zero or less" alone would let it through.
    for (const double seconds : {0.0, -1.0, std::nan("")}) program.measure(seconds);
    EXPECT_EQ(program.reports, std::vector<std::string>(3, "TILEMETER fast failed: invalid duration"));
    EXPECT_FALSE(program.meter().running());
}

TEST(TileFrameMeter, FaultyFramesAreSkippedOrCountedIncomplete) {
    // The two numbers say only whether such samples occur, not how many. A frame without
    // attachments, status or pixels leaves no sample, while one without a display time is still
    // complete.
    struct Row {
        const char* value;
        std::size_t complete;
        std::size_t incomplete;
    } rows[] = {{"incomplete", 0, 1}, {"noImage", 0, 1}, {"noAttachments", 0, 0}, {"noStatus", 0, 0}, {"noBase", 0, 0},
                {"noDisplayTime", 1, 0}};
    for (const Row& row : rows) {
        MeterWorld program;
        // Every frame of the measurement so.
        program.addFault(axFault("capture.stream.frame", {}, (std::string("value:\"") + row.value + "\"").c_str()));
        program.measure(0.5);
        program.advance(1);
        std::size_t complete = 0, incomplete = 0;
        // The condition picks which of the two counters is raised.
        for (const auto& sample : program.meter().samples()) (sample.complete ? complete : incomplete) += 1;
        EXPECT_EQ(complete > 0, row.complete > 0) << row.value;
        EXPECT_EQ(incomplete > 0, row.incomplete > 0) << row.value;
    }
}

TEST(TileFrameMeter, ContinuousModeKeepsFourSecondsAndStaysOnWhenRefused) {
    // No grant: the refusal is reported, yet continuous mode stays on until it is stopped. Frames
    // are therefore handed to the meter directly below.
    MeterWorld program(false);
    program.at([&] {
        program.meter().startContinuous(*program.host, 1, 945.0 / 1512,
                                        [&](std::string text) { program.reports.push_back(std::move(text)); });
        return true;
    });
    EXPECT_EQ(program.reports, std::vector<std::string>{"TILEMETER hud unavailable: no Screen Recording grant"});
    EXPECT_TRUE(program.meter().continuous());
    TileFrameMeter::Rows rows;
    for (auto& row : rows) row.assign(64, 10);
    // 61 frames, 0.1 s apart, from 0 to 6 s. The 0 passed as uptime is not used, since each frame
    // has a display time, the first one's being 0.
    for (int i = 0; i <= 60; ++i)
        program.meter().handleSample(
            CapturedFrame{FrameAttachments{0, static_cast<std::uint64_t>(i) * 100'000'000},
                          PixelBuffer{64, 10, 256, std::make_shared<const std::vector<std::uint8_t>>(2560, 40)}},
            0);
    const auto samples = program.meter().samples();
    ASSERT_FALSE(samples.empty());
    // The newest sample is at 6, so those from 2 on remain. One exactly 4 s old is still kept.
    EXPECT_NEAR(samples.front().time, 2, 1e-9);
    EXPECT_NEAR(samples.back().time, 6, 1e-9);
    program.at([&] {
        program.meter().stopContinuous(*program.host);
        return true;
    });
    EXPECT_FALSE(program.meter().continuous());
}

}  // namespace
}  // namespace kestrune
