#pragma once

// The tile frame meter: captures one display at reduced size, finds the
// horizontal motion between frames by shifting three luminance rows, and
// times it against the moments motion was asked for ("key", "scroll",
// "resize"): response (mark to the first moving frame) and completion (mark
// to the end of the first burst). A timed measurement ends in one summary
// line; the HUD's endless one keeps the last 4 s and is read as its text.
//
// A member of the process context. Marks, measurements, the HUD text and the
// refusals are main-thread calls; frames arrive on the meter's own lane. One
// lock guards the state, held only for copies and short updates. The
// analysis (TileFrameMeter+Analysis.cpp) is plain functions of copies.

#include "Platform/Capture/ScreenCapture.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

class Host;
class Logger;
class RunLoopThread;

class TileFrameMeter {
public:
    struct Sample {
        /// Display time, seconds of system uptime.
        double time = 0;
        /// Capture pixels the content moved against the previous complete frame (right: positive).
        int shift = 0;
        bool changed = false;
        bool complete = false;
        friend bool operator==(const Sample&, const Sample&) = default;
    };
    struct Mark {
        /// System uptime when the motion was requested.
        double time = 0;
        std::string kind;
        friend bool operator==(const Mark&, const Mark&) = default;
    };
    struct Timing {
        std::string kind;
        /// Milliseconds from the mark to the first moving frame, and to the last of its burst.
        double respond = 0;
        double done = 0;
        friend bool operator==(const Timing&, const Timing&) = default;
    };
    struct ShiftEstimate {
        int shift = 0;
        bool changed = false;
        friend bool operator==(const ShiftEstimate&, const ShiftEstimate&) = default;
    };
    /// Luminance of the rows at 30, 45 and 60 % of a frame's height.
    using Rows = std::array<std::vector<std::uint16_t>, 3>;
    /// Where a measurement's texts go.
    using Report = std::function<void(std::string)>;

    /// What a measurement captures.
    struct Measurement {
        DisplayId display = 0;
        /// Height ÷ width of the display's full frame.
        double aspect = 0;
        std::string label;
        bool includeOwnWindows = false;
        /// Seconds; infinite for the HUD's endless measurement.
        double duration = 0;
        Report report;
    };

    static constexpr int captureWidth = 640;
    static constexpr double minimumFrameInterval = 1.0 / 240;
    static constexpr int queueDepth = 8;
    /// Seconds a continuous measurement keeps.
    static constexpr double window = 4;
    /// One host tick: a nanosecond of uptime.
    static constexpr double secondsPerTick = 1e-9;

    TileFrameMeter();
    ~TileFrameMeter();
    TileFrameMeter(const TileFrameMeter&) = delete;
    TileFrameMeter& operator=(const TileFrameMeter&) = delete;

    /// Appends a mark at `now` while capturing; otherwise nothing.
    void mark(std::string_view kind, double now);
    /// Set by a measurement's capture task once its stream delivers.
    void setCapturing(bool capturing);
    bool capturing() const;
    /// Copies, taken under the lock.
    std::vector<Mark> marks() const;
    std::vector<Sample> samples() const;
    /// A measurement is starting or its stream runs.
    bool running() const;
    bool continuous() const;

    /// The refusal a start meets now, in order: no Screen Recording grant,
    /// then a measurement already running; none when it may start. Main thread.
    std::optional<std::string> refusal(Host& host, std::string_view label) const;
    /// Starts the capture task (after the refusal checks passed); every
    /// text of it, the summary too, goes to the request's report. A
    /// duration that is neither positive and finite nor infinite is refused
    /// with the "failed" text. Main thread.
    void beginMeasurement(Host& host, Measurement measurement);
    /// The HUD's endless measurement of `display` (own windows included):
    /// nothing when on already; `continuous` stays set even when refused.
    void startContinuous(Host& host, DisplayId display, double aspect, Report report);
    /// Ends continuous mode and the stream running, whichever measurement
    /// started it; samples and marks stay. Main thread.
    void stopContinuous(Host& host);
    /// The HUD's text from copies at the host's uptime; writes the event
    /// lines of marks timed since to `events`. Main thread.
    std::string hudText(Host& host, const Report& events);
    /// The line a timed measurement ends with.
    std::string summary() const;

    /// One delivered frame, on the meter's lane (any thread in tests):
    /// `uptime` stands in for a missing display time.
    void handleSample(const CapturedFrame& frame, double uptime);

    // The analysis, on copies.
    /// The three rows, read through the buffer's row stride; none when the
    /// buffer has no bytes, a stride below 4 × width or too few bytes.
    static std::optional<Rows> luminanceRows(const PixelBuffer& buffer);
    static ShiftEstimate estimateShift(const Rows& previous, const Rows& current, int width);
    static std::optional<Timing> timing(std::string_view kind, std::span<const Sample> samples, double mark, double now);
    /// The HUD's lines; `permitted`: Screen Recording is granted.
    static std::string hudText(bool permitted, std::span<const Sample> samples, std::span<const Mark> marks, double now);
    /// The event lines of the marks timed now (their times added to
    /// `logged`); marks 2.5 s old without a timing are given up silently.
    static std::vector<std::string> logEvents(std::span<const Sample> samples, std::span<const Mark> marks, double now,
                                              std::set<double>& logged);
    static std::string summary(std::string_view label, std::span<const Sample> samples, std::span<const Mark> marks);
    /// "n/a" for none, else the value at q of the ascending values, one decimal.
    static std::string percentileText(std::span<const double> sorted, double q);

    /// The guarded state, shared with the capture task and the stream's
    /// output, which may outlive the meter.
    struct State;

private:
    std::shared_ptr<State> state_;
    /// The lane frames arrive on, made with the first measurement; goes first.
    std::unique_ptr<RunLoopThread> lane_;
};

}  // namespace kestrune
