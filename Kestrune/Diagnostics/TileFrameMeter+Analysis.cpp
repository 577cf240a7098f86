/*
 * Turns rows of luminance into frame-to-frame shifts, and lists of samples and marks into timings
 * and text. luminanceRows supplies what estimateShift compares; timing matches one mark with the
 * burst of moving frames after it, and logEvents, hudText and summary build on it. Nothing here
 * takes a lock or keeps state: the functions work on what the caller passes in, and logEvents also
 * adds to the caller's set of logged times. Samples, marks and now must share one clock in
 * seconds, while the reported durations are in milliseconds.
 */
#include "Kestrune/Diagnostics/TileFrameMeter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace kestrune {

namespace {

// A frame 400 pixels high is read at rows 120, 180 and 240.
constexpr double meterRowHeights[3] = {0.30, 0.45, 0.60};
constexpr const char* meterKinds[3] = {"key", "scroll", "resize"};

// A resize can redraw the content without moving it sideways, so a changed frame is enough for it.
// Other kinds need a shift.
bool meterMoves(std::string_view kind, const TileFrameMeter::Sample& sample) {
    return kind == "resize" ? sample.changed : sample.shift != 0;
}

// snprintf returns the length the full text would have had, or a negative number on failure. The
// clamp to 0..255 cuts a long text at the buffer's end and turns a failure into an empty string.
template <class... Args>
std::string meterFormat(const char* format, Args... args) {
    char text[256];
    const int length = std::snprintf(text, sizeof text, format, args...);
    return std::string(text, static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(sizeof text) - 1)));
}

// The kind left-aligned in six columns.
std::string meterKindColumn(std::string_view kind) {
    std::string text(kind);
    if (text.size() < 6) text.append(6 - text.size(), ' ');
    return text;
}

}  // namespace

std::optional<TileFrameMeter::Rows> TileFrameMeter::luminanceRows(const PixelBuffer& buffer) {
    if (!buffer.bytes || buffer.width <= 0 || buffer.height <= 0) return std::nullopt;
    const auto width = static_cast<std::size_t>(buffer.width);
    if (buffer.bytesPerRow < 4 * width) return std::nullopt;
    Rows rows;
    const std::vector<std::uint8_t>& bytes = *buffer.bytes;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto y = static_cast<std::size_t>(meterRowHeights[r] * buffer.height);
        // The row needs its pixels but not the padding behind them, so a buffer that ends right
        // after the last pixel read still passes.
        if (y >= static_cast<std::size_t>(buffer.height) || y * buffer.bytesPerRow + 4 * width > bytes.size())
            return std::nullopt;
        const std::uint8_t* pixel = bytes.data() + y * buffer.bytesPerRow;
        std::vector<std::uint16_t>& row = rows[r];
        row.resize(width);
        // The weights add up to 8, so the result stays within 0 to 255: bytes 10, 20, 40 give (100
        // + 80 + 10) / 8 = 23.
        for (std::size_t x = 0; x < width; ++x, pixel += 4)
            row[x] = static_cast<std::uint16_t>((5 * pixel[1] + 2 * pixel[2] + pixel[0]) / 8);
    }
    return rows;
}

// Lays the previous rows over the current ones at shifts of up to half the width either way and
// keeps the shift with the smallest mean difference. A result of shift 0 with changed true means
// the picture differs, but no sideways movement explains it well enough.
TileFrameMeter::ShiftEstimate TileFrameMeter::estimateShift(const Rows& previous, const Rows& current, int width) {
    if (width <= 0) return {0, false};
    for (std::size_t r = 0; r < current.size(); ++r)
        if (previous[r].size() < static_cast<std::size_t>(width) || current[r].size() < static_cast<std::size_t>(width))
            return {0, false};
    const int half = width / 2;
    const int rowCount = static_cast<int>(current.size());
    std::int64_t zeroSum = 0;
    for (int r = 0; r < rowCount; ++r) {
        const std::uint16_t* p = previous[static_cast<std::size_t>(r)].data();
        const std::uint16_t* c = current[static_cast<std::size_t>(r)].data();
        for (int x = 0; x < width; x += 2) zeroSum += std::abs(static_cast<int>(c[x]) - static_cast<int>(p[x]));
    }
    // The mean difference without a shift, the value a shift has to beat. A width of 1 makes half
    // 0; infinity then stands in for the division, and the frame reads as changed with no shift.
    const double d0 = half * rowCount > 0 ? static_cast<double>(zeroSum) / (half * rowCount)
                                          : std::numeric_limits<double>::infinity();
    // A mean of up to 1.5 luminance steps counts as the same picture, which also spares the
    // search.
    if (d0 <= 1.5) return {0, false};
    double best = d0;
    int bestShift = 0;
    for (int s = -half; s <= half; ++s) {
        if (s == 0) continue;
        // Limits x to columns present in both rows. With width 640, s = 100 compares current
        // columns 100 to 639 with previous 0 to 539, and s = -100 compares 0 to 539 with 100 to
        // 639.
        const int start = std::max(s, 0), end = std::min(width + s, width);
        if (end <= start) continue;
        std::int64_t sum = 0, divisor = 0;
        for (int r = 0; r < rowCount; ++r) {
            const std::uint16_t* p = previous[static_cast<std::size_t>(r)].data() - s;
            const std::uint16_t* c = current[static_cast<std::size_t>(r)].data();
            int rowSum = 0;
            for (int x = start; x < end; x += 2) rowSum += std::abs(static_cast<int>(c[x]) - static_cast<int>(p[x]));
            sum += rowSum;
            divisor += (end - start) / 2;
        }
        // An overlap of a single column rounds to 0 here, as with width 2 and s = 1.
        if (divisor == 0) continue;
        const double mean = static_cast<double>(sum) / static_cast<double>(divisor);
        // Strictly less, so on equal means the shift tried first, the more negative one, stays.
        if (mean < best) {
            best = mean;
            bestShift = s;
        }
    }
    // The shift must remove more than 40 % of the difference. With d0 = 20, a best mean of 11 is
    // reported as a shift, while 13 gives shift 0.
    return {best < 0.6 * d0 ? bestShift : 0, true};
}

// Finds the first moving frame at or after the mark, then follows the burst until moving frames
// lie 0.15 s or more apart. A mark at 10.00 with movement at 10.05, 10.10, 10.15 and 10.40 gives
// respond 50 and done 150. Frames from 2 s after the mark on are ignored, so done stays below
// 2000.
std::optional<TileFrameMeter::Timing> TileFrameMeter::timing(std::string_view kind, std::span<const Sample> samples,
                                                             double mark, double now) {
    std::optional<double> first;
    double last = 0;
    for (const Sample& sample : samples) {
        if (!sample.complete || sample.time < mark || sample.time - mark >= 2) continue;
        if (!meterMoves(kind, sample)) continue;
        if (!first) {
            first = sample.time;
            // Movement that begins 0.8 s or more after the mark is not taken as its answer.
            if (*first - mark >= 0.8) return std::nullopt;
            last = *first;
            continue;
        }
        if (sample.time <= *first) continue;
        if (sample.time - last >= 0.15) break;
        last = sample.time;
    }
    // Until 0.15 s have passed since the last movement the burst may still go on, so there is no
    // timing yet and the caller can ask again later.
    if (!first || now - last < 0.15) return std::nullopt;
    return Timing{std::string(kind), (*first - mark) * 1000, (last - mark) * 1000};
}

std::vector<std::string> TileFrameMeter::logEvents(std::span<const Sample> samples, std::span<const Mark> marks,
                                                   double now, std::set<double>& logged) {
    std::vector<std::string> lines;
    for (const Mark& mark : marks) {
        // The HUD calls this repeatedly with the same marks; the set keeps a mark from being
        // logged twice. A mark is known by its time, so marks that share one yield a single line
        // at most.
        if (logged.count(mark.time)) continue;
        if (const auto timed = timing(mark.kind, samples, mark.time, now)) {
            logged.insert(mark.time);
            lines.push_back(meterFormat("TILEMETER event kind=%s respondMs=%.1f doneMs=%.1f", mark.kind.c_str(),
                                        timed->respond, timed->done));
        } else if (now - mark.time > 2.5) {
            logged.insert(mark.time);
        }
    }
    return lines;
}

std::string TileFrameMeter::hudText(bool permitted, std::span<const Sample> samples, std::span<const Mark> marks,
                                    double now) {
    if (!permitted) return "Frame meter\nneeds Screen Recording";
    const auto moves = [](const Sample& sample) { return sample.complete && sample.shift != 0; };
    // The latest burst, walked back from the last moving frame until a gap of 0.25 s between moving frames.
    std::size_t at = samples.size();
    while (at > 0 && !moves(samples[at - 1])) --at;
    std::string text;
    if (at == 0) {
        text = "motion  \u2014  (none in last 4 s)";
    } else {
        const double t1 = samples[at - 1].time;
        // t0 walks back to the start of the burst while t1 stays at its end. Gaps are measured
        // between moving frames; still frames in between are passed over.
        double t0 = t1, max = -std::numeric_limits<double>::infinity();
        std::vector<double> gaps;
        gaps.reserve(64);
        for (std::size_t i = at - 1; i > 0;) {
            --i;
            if (!moves(samples[i])) continue;
            if (t0 - samples[i].time >= 0.25) break;
            const double gap = (t0 - samples[i].time) * 1000;
            gaps.push_back(gap);
            max = std::max(max, gap);
            t0 = samples[i].time;
        }
        // Unlike the gaps, this counts complete frames that did not move as well.
        const auto frames = std::count_if(samples.begin(), samples.end(), [&](const Sample& sample) {
            return sample.complete && sample.time >= t0 && sample.time <= t1;
        });
        // Intervals, not frames, over time: 3 frames across 0.02 s are 2 / 0.02 = 100 fps.
        const double fps = frames >= 3 && t1 > t0 ? static_cast<double>(frames - 1) / (t1 - t0) : 0;
        // An order statistic, not a sort: a burst of seconds holds hundreds of gaps.
        double p95 = 0;
        // A burst of one moving frame has no gaps. It must not reach the rank below, where size()
        // - 1 would wrap, nor print the starting value of minus infinity.
        if (gaps.empty()) {
            max = 0;
        } else {
            // The index is cut to a whole number: 20 gaps give 19 * 0.95 = 18.05, so index 18, the
            // second largest.
            const auto rank = gaps.begin() + static_cast<std::ptrdiff_t>(static_cast<double>(gaps.size() - 1) * 0.95);
            std::nth_element(gaps.begin(), rank, gaps.end());
            p95 = *rank;
        }
        const std::string age = now - t1 < 0.3 ? std::string("live") : meterFormat("%.0fs ago", now - t1);
        text = meterFormat("frames %3.0f fps  shift gap p95 %.0f max %.0f ms  %s", fps, p95, max, age.c_str());
    }
    // Samples in time order (as frames arrive) are timed from the mark's two seconds alone.
    const bool ordered = std::is_sorted(samples.begin(), samples.end(),
                                        [](const Sample& a, const Sample& b) { return a.time < b.time; });
    // partition_point needs ordered samples, hence the full list otherwise. Both bounds repeat the
    // tests timing makes itself, so trimming changes the cost and not the result.
    const auto within = [&](double mark) {
        if (!ordered) return samples;
        const auto from = std::partition_point(samples.begin(), samples.end(),
                                               [&](const Sample& sample) { return sample.time < mark; });
        const auto to = std::partition_point(from, samples.end(),
                                             [&](const Sample& sample) { return sample.time - mark < 2; });
        return samples.subspan(static_cast<std::size_t>(from - samples.begin()), static_cast<std::size_t>(to - from));
    };
    for (const char* kind : meterKinds) {
        std::optional<Timing> latest;
        // Goes from the newest mark back to one that can be timed, so the last reading stays up
        // while a new motion is still running.
        for (auto mark = marks.rbegin(); mark != marks.rend() && !latest; ++mark)
            if (mark->kind == kind) latest = timing(kind, within(mark->time), mark->time, now);
        text += '\n';
        text += latest ? meterFormat("%s respond %4.0f ms  done %4.0f ms", meterKindColumn(kind).c_str(),
                                     latest->respond, latest->done)
                       : meterKindColumn(kind) + " respond    \u2014     done    \u2014";
    }
    return text;
}

std::string TileFrameMeter::percentileText(std::span<const double> sorted, double q) {
    if (sorted.empty()) return "n/a";
    return meterFormat("%.1f", sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))]);
}

std::string TileFrameMeter::summary(std::string_view label, std::span<const Sample> samples,
                                    std::span<const Mark> marks) {
    std::size_t complete = 0;
    std::vector<const Sample*> moving;
    for (const Sample& sample : samples) {
        if (!sample.complete) continue;
        ++complete;
        if (sample.shift != 0) moving.push_back(&sample);
    }
    std::string line = "TILEMETER " + std::string(label) + " completeFrames=" + std::to_string(complete);
    // The rates and marks are left out too; the code below relies on at least one moving frame.
    if (moving.empty()) return line + " motionFrames=0";

    std::vector<double> shortGaps;
    std::size_t bursts = 1;
    double shortSum = 0;
    for (std::size_t i = 1; i < moving.size(); ++i) {
        const double gap = (moving[i]->time - moving[i - 1]->time) * 1000;
        // Gaps of 250 ms or more separate bursts and stay out of the rates. Movement at 0, 10, 20,
        // 400 and 410 ms makes 2 bursts and three gaps of 10 ms, so movingFps is 3 / 0.03 = 100.
        if (gap < 250) {
            shortGaps.push_back(gap);
            shortSum += gap;
        }
        if (gap >= 250) ++bursts;
    }
    std::sort(shortGaps.begin(), shortGaps.end());
    const double movingFps = shortSum > 0 ? static_cast<double>(shortGaps.size()) / (shortSum / 1000) : 0;

    // Composited frames: the complete frames within each burst's moving span.
    double frameTotal = 0, spanTotal = 0;
    for (std::size_t start = 0; start < moving.size();) {
        std::size_t end = start;
        while (end + 1 < moving.size() && moving[end + 1]->time - moving[end]->time < 0.25) ++end;
        const double t0 = moving[start]->time, t1 = moving[end]->time;
        const auto frames = std::count_if(samples.begin(), samples.end(), [&](const Sample& sample) {
            return sample.complete && sample.time >= t0 && sample.time <= t1;
        });
        // One less than the frames, to count intervals. A burst of a single moving frame has no
        // span and adds nothing to the time.
        frameTotal += static_cast<double>(std::max<std::ptrdiff_t>(frames - 1, 0));
        spanTotal += t1 - t0;
        start = end + 1;
    }
    const double compositedFps = spanTotal > 0 ? frameTotal / spanTotal : 0;
    // Shifts are in capture pixels: 100 of 640 columns are 400 points on a display 2560 points
    // wide.
    const auto jumps = std::count_if(moving.begin(), moving.end(), [](const Sample* sample) { return std::abs(sample->shift) > 100; });

    line += " motionFrames=" + std::to_string(moving.size()) + " bursts=" + std::to_string(bursts) + " " +
            meterFormat("movingFps=%.0f compositedFps=%.0f ", movingFps, compositedFps) +
            "gapMs p50=" + percentileText(shortGaps, 0.5) + " p95=" + percentileText(shortGaps, 0.95) +
            " max=" + percentileText(shortGaps, 1) + " jumpsOver400pt=" + std::to_string(jumps);

    // A second past the last sample, so that timing sees the final burst as finished.
    const double now = samples.empty() ? 1 : samples.back().time + 1;
    // The set lists the kinds once and in alphabetical order, whatever order the marks came in.
    std::set<std::string> kinds;
    for (const Mark& mark : marks) kinds.insert(mark.kind);
    for (const std::string& kind : kinds) {
        std::size_t count = 0;
        std::vector<double> respond, done;
        for (const Mark& mark : marks) {
            if (mark.kind != kind) continue;
            // n counts the marks that could not be timed too, so the gap between n and timed shows
            // motions without a usable answer.
            ++count;
            if (const auto timed = timing(kind, samples, mark.time, now)) {
                respond.push_back(timed->respond);
                done.push_back(timed->done);
            }
        }
        std::sort(respond.begin(), respond.end());
        std::sort(done.begin(), done.end());
        line += " " + kind + "[n=" + std::to_string(count) + " timed=" + std::to_string(respond.size()) +
                " respondMs p50=" + percentileText(respond, 0.5) + " p95=" + percentileText(respond, 0.95) +
                " doneMs p50=" + percentileText(done, 0.5) + " p95=" + percentileText(done, 0.95) +
                " max=" + percentileText(done, 1) + "]";
    }
    return line + meterFormat(" span=%.2fs", moving.back()->time - moving.front()->time);
}

}  // namespace kestrune
