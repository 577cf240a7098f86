/*
 * Checks the frame meter's calculations on made-up pixels and samples, with no capture running.
 * Grey rows of random texture, moved by a known amount, test how brightness rows are read and how
 * a shift is found. Hand-written samples and marks then test how motion is grouped into bursts and
 * turned into timings, event lines, the HUD text and the summary. The last test feeds whole frames
 * to a meter and compares the samples it keeps, which joins both halves. A Sample here is time in
 * seconds, shift in pixels, whether the picture changed, and whether the frame was complete.
 */
#include "Kestrune/Diagnostics/TileFrameMeter.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace kestrune {
namespace {

using Sample = TileFrameMeter::Sample;
using Mark = TileFrameMeter::Mark;

// A W × H buffer whose rows 30, 45 and 60 % down hold `rows` as grey
// pixels (luminance equals the grey), rows padded to `bytesPerRow`.
PixelBuffer greyBuffer(const TileFrameMeter::Rows& rows, int height, std::size_t bytesPerRow) {
    const int width = static_cast<int>(rows[0].size());
    std::vector<std::uint8_t> bytes(bytesPerRow * static_cast<std::size_t>(height), 0);
    const double at[3] = {0.30, 0.45, 0.60};
    for (int r = 0; r < 3; ++r) {
        // Rounded down, so a height of 40 puts the texture in rows 12, 18 and 24. The other rows
        // stay black, and a reader that looked at any of them would find no texture.
        const auto y = static_cast<std::size_t>(at[r] * height);
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &bytes[y * bytesPerRow + static_cast<std::size_t>(x) * 4];
            // Equal channels keep the luminance exact: (5v + 2v + v) / 8 = v.
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)]);
            p[3] = 255;
        }
    }
    return {width, height, bytesPerRow, std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes))};
}

// The same seed gives the same texture on every run, so a failure can be repeated.
TileFrameMeter::Rows randomRows(int width, unsigned seed) {
    std::mt19937 random(seed);
    TileFrameMeter::Rows rows;
    for (auto& row : rows) {
        row.resize(static_cast<std::size_t>(width));
        for (auto& value : row) value = static_cast<std::uint16_t>(random() % 256);
    }
    return rows;
}

// The rows moved right by `by` pixels (left when negative), new texture coming in.
TileFrameMeter::Rows shifted(const TileFrameMeter::Rows& rows, int by, unsigned seed) {
    // Starts as fresh texture and copies the old one over the overlap. Moved right by 20 in 640
    // columns, 20 to 639 hold the old 0 to 619, and 0 to 19 stay new. The seed has to differ from
    // the one behind rows, or those columns would repeat the old picture.
    TileFrameMeter::Rows out = randomRows(static_cast<int>(rows[0].size()), seed);
    const int width = static_cast<int>(rows[0].size());
    for (std::size_t r = 0; r < 3; ++r)
        for (int x = 0; x < width; ++x)
            if (x - by >= 0 && x - by < width)
                out[r][static_cast<std::size_t>(x)] = rows[r][static_cast<std::size_t>(x - by)];
    return out;
}

TEST(TileFrameMeterAnalysis, LuminanceRowsAreReadThroughTheRowStrideOrNotAtAll) {
    // Blue, green, red: (5 G + 2 R + B) / 8.
    std::vector<std::uint8_t> bytes(64 * 10, 0);
    // Only the middle one of three pixels is coloured, at byte 4 of each row. A reader that
    // ignored the 64-byte stride would look in the wrong place.
    for (int y = 0; y < 10; ++y) {
        std::uint8_t* p = &bytes[static_cast<std::size_t>(y) * 64 + 4];
        p[0] = 80, p[1] = 200, p[2] = 40;
    }
    const PixelBuffer padded{3, 10, 64, std::make_shared<const std::vector<std::uint8_t>>(bytes)};
    const auto rows = TileFrameMeter::luminanceRows(padded);
    ASSERT_TRUE(rows);
    // (1000 + 80 + 80) / 8 = 145 in the middle, black on both sides.
    for (const auto& row : *rows) EXPECT_EQ(row, (std::vector<std::uint16_t>{0, (5 * 200 + 2 * 40 + 80) / 8, 0}));

    PixelBuffer narrowStride = padded;
    // Three pixels need 12 bytes, so a stride of 8 cannot hold a row.
    narrowStride.bytesPerRow = 8;
    PixelBuffer shortBuffer = padded;
    // Five of the ten rows are there. The row 60 % down is row 6, past the end, so nothing is
    // returned, not even the two rows that could be read.
    shortBuffer.bytes = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.begin() + 64 * 5);
    PixelBuffer noBase = padded;
    noBase.bytes.reset();
    for (const PixelBuffer* unreadable : {&narrowStride, &shortBuffer, &noBase})
        EXPECT_FALSE(TileFrameMeter::luminanceRows(*unreadable));
}

TEST(TileFrameMeterAnalysis, ShiftIsFoundBothWaysAndSmallOrUnmatchedChangesAreNoShift) {
    const auto before = randomRows(640, 7);
    auto nearly = before;
    // Flipping the lowest bit changes one pixel by one step and keeps it within 0 to 255. That is
    // too little to count as a change.
    nearly[1][10] = static_cast<std::uint16_t>(nearly[1][10] ^ 1);
    // An estimate is the shift and whether the picture changed at all. Different content gives {0,
    // true}: changed, but no shift explains it.
    struct Row {
        const char* what;
        TileFrameMeter::Rows after;
        TileFrameMeter::ShiftEstimate expected;
    } rows[] = {
        {"right by 20", shifted(before, 20, 11), {20, true}},
        {"left by 20", shifted(before, -20, 12), {-20, true}},
        {"right by 3", shifted(before, 3, 13), {3, true}},
        {"the same", before, {0, false}},
        {"barely different", nearly, {0, false}},
        {"different content", randomRows(640, 99), {0, true}},
    };
    for (const Row& row : rows) EXPECT_EQ(TileFrameMeter::estimateShift(before, row.after, 640), row.expected) << row.what;

    // Equal means: the more negative shift stays. Rows of period 2 match at
    // every even shift alike.
    TileFrameMeter::Rows stripes;
    // The swapped stripes equal the first ones moved by any odd number of pixels, so many shifts
    // match perfectly. The expected -7 pins which one wins the tie.
    TileFrameMeter::Rows swapped;
    for (std::size_t r = 0; r < 3; ++r)
        for (int x = 0; x < 16; ++x) {
            stripes[r].push_back(x % 2 ? 200 : 0);
            swapped[r].push_back(x % 2 ? 0 : 200);
        }
    EXPECT_EQ(TileFrameMeter::estimateShift(stripes, swapped, 16), (TileFrameMeter::ShiftEstimate{-7, true}));
}

TEST(TileFrameMeterAnalysis, ATimingComesFromTheFirstBurstWithinItsLimits) {
    const auto moving = [](double t, int shift = 8) { return Sample{t, shift, true, true}; };
    // Around a mark at 10: the sample at 9.9 is too early, the frame at 10.12 is incomplete, and
    // 10.40 comes 0.25 s after 10.15 and so lies outside the burst. That leaves first motion after
    // 50 ms and the last after 150 ms.
    const std::vector<Sample> burst{Sample{9.9, 8, true, true}, moving(10.05), moving(10.10),
                                    Sample{10.12, 8, true, false}, moving(10.15), moving(10.40)};
    // With the clock at 10.2 the motion at 10.15 is only 0.05 s old, so the burst is not yet over
    // and there is no timing. A change without a shift counts as motion for a resize but not for a
    // key.
    struct Row {
        const char* what;
        std::string kind;
        std::vector<Sample> samples;
        double now;
        std::optional<TileFrameMeter::Timing> expected;
    } rows[] = {
        {"a burst ends at a gap of 0.15 s", "key", burst, 11, TileFrameMeter::Timing{"key", 50, 150}},
        {"the burst may go on", "key", burst, 10.2, std::nullopt},
        {"first motion 0.8 s after the mark", "scroll", {moving(10.8), moving(10.85)}, 12, std::nullopt},
        {"motion 2 s after the mark", "key", {moving(12.0)}, 13, std::nullopt},
        {"only a change", "key", {Sample{10.1, 0, true, true}}, 11, std::nullopt},
        {"a change moves a resize", "resize", {Sample{10.1, 0, true, true}}, 11, TileFrameMeter::Timing{"resize", 100, 100}},
    };
    for (const Row& row : rows) {
        const auto timed = TileFrameMeter::timing(row.kind, row.samples, 10, row.now);
        ASSERT_EQ(timed.has_value(), row.expected.has_value()) << row.what;
        // Without a timing there are no numbers to compare; the check above has already tested its
        // absence.
        if (!timed) continue;
        EXPECT_NEAR(timed->respond, row.expected->respond, 1e-6) << row.what;
        EXPECT_NEAR(timed->done, row.expected->done, 1e-6) << row.what;
    }

    // Event lines: once per mark; a mark without a timing goes 2.5 s on, silently.
    std::set<double> logged;
    const std::vector<Mark> marks{{10, "key"}, {10.45, "resize"}};
    EXPECT_EQ(TileFrameMeter::logEvents(burst, marks, 11, logged),
              std::vector<std::string>{"TILEMETER event kind=key respondMs=50.0 doneMs=150.0"});
    EXPECT_EQ(logged, (std::set<double>{10}));
    // The resize mark at 10.45 has no motion after it. At 12.9 it is 2.45 s old and still waits;
    // at 13 it is 2.55 s old and is given up without a line.
    EXPECT_TRUE(TileFrameMeter::logEvents(burst, marks, 12.9, logged).empty());
    EXPECT_EQ(logged, (std::set<double>{10}));
    EXPECT_TRUE(TileFrameMeter::logEvents(burst, marks, 13, logged).empty());
    EXPECT_EQ(logged, (std::set<double>{10, 10.45}));
}

// 31 moving frames at 60 a second from t = 100 to 100.5.
std::vector<Sample> sixtyHertzBurst() {
    std::vector<Sample> samples;
    // Dividing by 60.0 keeps the fractions; whole-number division would put every frame at 100.
    for (int i = 0; i <= 30; ++i) samples.push_back({100 + i / 60.0, 8, true, true});
    return samples;
}

TEST(TileFrameMeterAnalysis, TheHUDTextShowsTheLatestBurstAndEachKindsLatestTiming) {
    const auto samples = sixtyHertzBurst();
    const std::vector<Mark> marks{{99.95, "key"}, {100, "resize"}};
    // The key mark lies 50 ms before the first frame, so it responds at 50 and is done at 550 ms.
    // The resize mark falls exactly on the first frame, which counts: 0 and 500 ms. No scroll was
    // marked, hence the dashes.
    EXPECT_EQ(TileFrameMeter::hudText(true, samples, marks, 100.7),
              "frames  60 fps  shift gap p95 17 max 17 ms  live\n"
              "key    respond   50 ms  done  550 ms\n"
              "scroll respond    \u2014     done    \u2014\n"
              "resize respond    0 ms  done  500 ms");
    // If the text has no line feed, find gives npos and the whole text comes back.
    const auto firstLine = [](const std::string& text) { return text.substr(0, text.find('\n')); };
    // The last motion was at 100.5, 2.4 s earlier, and the age is shown in whole seconds.
    EXPECT_EQ(firstLine(TileFrameMeter::hudText(true, samples, {}, 102.9)),
              "frames  60 fps  shift gap p95 17 max 17 ms  2s ago");
    EXPECT_EQ(firstLine(TileFrameMeter::hudText(true, {}, {}, 1)), "motion  \u2014  (none in last 4 s)");
    // Two frames are no rate; an earlier burst 0.25 s back is not this one.
    const std::vector<Sample> two{{1, 5, true, true}, {1.5, 5, true, true}, {1.52, 5, true, true}};
    EXPECT_EQ(firstLine(TileFrameMeter::hudText(true, two, {}, 1.6)), "frames   0 fps  shift gap p95 20 max 20 ms  live");
    // Without permission the samples and marks passed in make no difference.
    EXPECT_EQ(TileFrameMeter::hudText(false, samples, marks, 100.7), "Frame meter\nneeds Screen Recording");
}

TEST(TileFrameMeterAnalysis, TheSummaryCountsBurstsGapsJumpsAndEachKindsTimings) {
    const std::vector<Mark> early{{0.5, "key"}};
    // With no motion the summary stops after the frame counts and leaves the key mark out.
    EXPECT_EQ(TileFrameMeter::summary("fast", std::vector<Sample>(120, Sample{1, 0, false, true}), early),
              "TILEMETER fast completeFrames=120 motionFrames=0");
    auto samples = sixtyHertzBurst();
    // Complete frames are 31 + 1 + 5 = 37, without this incomplete one, and moving ones 31 + 1 =
    // 32. The lone frame at 101.0 is a second burst and the one jump. The span of 1.00 s ends
    // there, not at the still frames after it.
    samples.push_back({100.7, 0, false, false});
    samples.push_back({101.0, 200, true, true});
    for (int i = 0; i < 5; ++i) samples.push_back({101.5 + i * 0.1, 0, false, true});
    // The marks are out of order, yet key is reported before resize. Nothing changes after 101.6,
    // so the resize is counted but not timed and its figures are n/a.
    const std::vector<Mark> marks{{101.6, "resize"}, {99.95, "key"}};
    EXPECT_EQ(TileFrameMeter::summary("fast", samples, marks),
              "TILEMETER fast completeFrames=37 motionFrames=32 bursts=2 movingFps=60 compositedFps=60 gapMs p50=16.7 "
              "p95=16.7 max=16.7 jumpsOver400pt=1 key[n=1 timed=1 respondMs p50=50.0 p95=50.0 doneMs p50=550.0 "
              "p95=550.0 max=550.0] resize[n=1 timed=0 respondMs p50=n/a p95=n/a doneMs p50=n/a p95=n/a max=n/a] "
              "span=1.00s");

    // The position is p × (n − 1), rounded down: 0.95 × 3 = 2.85 gives index 2, the value 3. That
    // differs from NavTrace::percentile, which gives 4 for the same list.
    const std::vector<double> four{1, 2, 3, 4};
    EXPECT_EQ(TileFrameMeter::percentileText({}, 0.5), "n/a");
    EXPECT_EQ(TileFrameMeter::percentileText(std::vector<double>{7.25}, 0.95), "7.2");
    EXPECT_EQ(TileFrameMeter::percentileText(four, 0.5), "2.0");
    EXPECT_EQ(TileFrameMeter::percentileText(four, 0.95), "3.0");
    EXPECT_EQ(TileFrameMeter::percentileText(four, 1), "4.0");
}

// The stride is rounded up to 64 bytes and one more 64 added, so rows always carry padding: 640
// pixels take 2560 bytes and get 2624. Status 0 makes a complete frame.
CapturedFrame greyFrame(const TileFrameMeter::Rows& rows, std::optional<std::uint64_t> ticks, std::int64_t status = 0) {
    return {FrameAttachments{status, ticks}, greyBuffer(rows, 40, (rows[0].size() * 4 + 63) / 64 * 64 + 64)};
}

TEST(TileFrameMeterAnalysis, FramesAreSampledSkippedOrCountedIncompleteAsTheyCome) {
    TileFrameMeter meter;
    const auto rows = randomRows(640, 3);
    meter.handleSample(greyFrame(rows, 1'000'000'000), 50);
    // The frame before had nothing to compare with and gave shift 0; this one is measured against
    // it. The uptime of 50 passed along goes unused, because the frame has its own display time.
    meter.handleSample(greyFrame(shifted(rows, 20, 4), 1'010'000'000), 50);
    meter.handleSample(greyFrame(rows, 1'020'000'000, 1), 50);
    CapturedFrame withoutAttachments = greyFrame(rows, 1);
    withoutAttachments.attachments.reset();
    CapturedFrame withoutStatus = greyFrame(rows, 1);
    withoutStatus.attachments->status.reset();
    CapturedFrame withoutBase = greyFrame(rows, 1);
    withoutBase.image->bytes.reset();
    CapturedFrame tooSmall = greyFrame(rows, 1);
    // The buffer still holds 40 rows, so the rows looked for in a height of 4000 lie beyond its
    // end.
    tooSmall.image->height = 4000;
    // These four leave no sample at all, while the frames with status 1 or without an image are
    // kept as incomplete.
    for (const CapturedFrame* ignored : {&withoutAttachments, &withoutStatus, &withoutBase, &tooSmall})
        meter.handleSample(*ignored, 50);
    CapturedFrame withoutImage = greyFrame(rows, 1'030'000'000);
    withoutImage.image.reset();
    meter.handleSample(withoutImage, 50);
    // Without a display time: the uptime now. Narrower rows are no base for
    // a shift, and the frame after them is measured against them alone.
    TileFrameMeter::Rows narrow;
    for (std::size_t r = 0; r < 3; ++r) narrow[r].assign(rows[r].begin(), rows[r].begin() + 600);
    meter.handleSample(greyFrame(narrow, std::nullopt), 2.5);
    meter.handleSample(greyFrame(shifted(rows, 20, 5), 1'040'000'000), 50);
    // Samples stay in order of arrival, not of time: 2.5 comes before 1.04.
    EXPECT_EQ(meter.samples(), (std::vector<Sample>{{1, 0, false, true},
                                                    {1.01, 20, true, true},
                                                    {1.02, 0, false, false},
                                                    {1.03, 0, false, false},
                                                    {2.5, 0, false, true},
                                                    {1.04, 0, false, true}}));
}

}  // namespace
}  // namespace kestrune
