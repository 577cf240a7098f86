/*
 * Runs the capture behind the meter and guards what it gathers. beginMeasurement starts a
 * coroutine on the main queue that checks the display, opens a stream and, for a timed
 * measurement, waits, stops the stream and reports the summary. Meanwhile frames reach
 * State::handle on the lane, which turns them into samples that the main-thread calls copy out.
 * The state is held by shared pointer, so the coroutine and the stream's output can go on using it
 * after the meter is destroyed. Calls to the host and to report callbacks are made with the lock
 * released.
 */
#include "Kestrune/Diagnostics/TileFrameMeter.hpp"

#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Host/Host.hpp"
#include "Platform/Process/ProcessInfo.hpp"
#include "Platform/Queue/ReplyAwaiter.hpp"
#include "Platform/Queue/Task.hpp"
#include "Platform/Threads/RunLoopThread.hpp"
#include "Platform/Threads/Waits.hpp"
#include "Platform/Workspace/Workspace.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace kestrune {

// The mutex guards the fields below. It is not recursive: reset expects the caller to hold it,
// while handle takes it itself and must be called without it.
struct TileFrameMeter::State {
    mutable std::mutex mutex;
    std::optional<StreamId> stream;
    /// Between the refusal checks passing and the stream stored (or the
    /// start failing): counts as running, so every stream stays tracked.
    bool starting = false;
    // Rows of the last complete frame, the base for the next shift. While empty, the next frame
    // counts as unchanged.
    std::optional<Rows> previous;
    std::vector<Sample> samples;
    std::vector<Mark> marks;
    std::set<double> logged;
    std::string label;
    // Turns on the trimming in handle; a timed measurement keeps all its samples for the summary.
    bool continuous = false;
    // While false, mark drops what it is given.
    bool capturing = false;
    /// The meter is gone: a stream that starts now is stopped at once.
    bool closed = false;
    /// The host of the last measurement, which stops the stream left when the meter goes.
    Host* host = nullptr;

    // Leaves the stream and the flags alone, so it can run while a start is under way.
    void reset(const std::string& newLabel) {
        samples.clear();
        marks.clear();
        logged.clear();
        previous.reset();
        label = newLabel;
    }

    void handle(const CapturedFrame& frame, double uptime);
};

namespace {

using MeterState = std::shared_ptr<TileFrameMeter::State>;

std::string meterFailed(const std::string& label, const std::string& description) {
    return "TILEMETER " + label + " failed: " + description;
}

// Stops the stream, best effort, and clears it unless another measurement
// has stored its own since.
void releaseMeterStream(const MeterState& state, Host& host, StreamId stream) {
    host.capture().stopCapture(stream, host.mainQueue(), nullptr);
    std::lock_guard lock(state->mutex);
    // stopContinuous may have taken this stream during the wait and a new measurement stored
    // another, whose entry must survive.
    if (state->stream == stream) {
        state->stream.reset();
        state->capturing = false;
    }
}

// The state is taken by value to keep it alive across the waits. The host is a plain reference and
// must outlive the task.
Task<> meterCaptureTask(MeterState state, Host& host, Executor& lane, TileFrameMeter::Measurement request) {
    // Refers into the coroutine's own copy of the request, so it stays valid across co_await.
    const std::string& label = request.label;
    const auto report = [&](std::string text) {
        if (request.report) request.report(std::move(text));
    };
    // Failures before the stream is stored go through here. If starting stayed set, running()
    // would remain true and later starts would be refused. It is cleared before the report, so a
    // callback may start again at once.
    const auto failStart = [&](std::string text) {
        {
            std::lock_guard lock(state->mutex);
            state->starting = false;
        }
        report(std::move(text));
    };

    auto content = co_await task::reply<Result<ShareableContent, CaptureError>>(
        [&host](std::function<void(Result<ShareableContent, CaptureError>)> done) {
            host.capture().shareableContent(false, true, host.mainQueue(), std::move(done));
        });
    if (!content || !content->ok()) {
        failStart(meterFailed(label, content ? content->error().description : "no answer"));
        co_return;
    }
    const ShareableContent& shareable = content->value();
    const bool shareableDisplay = std::any_of(shareable.displays.begin(), shareable.displays.end(),
                                              [&](const ShareableDisplay& display) { return display.displayID == request.display; });
    if (!shareableDisplay) {
        failStart("TILEMETER " + label + " unavailable: display not shareable");
        co_return;
    }
    StreamSettings settings;
    settings.display = request.display;
    if (!request.includeOwnWindows) {
        const Pid own = host.processInfo().ownPid();
        for (const ShareableApplication& app : shareable.applications)
            if (app.processID == own) settings.excludedPids.push_back(app.processID);
    }
    settings.width = TileFrameMeter::captureWidth;
    // An aspect of 0.625, as on a 2560 by 1600 display, gives 640 * 0.625 = 400 rows.
    settings.height = static_cast<int>(TileFrameMeter::captureWidth * request.aspect);
    settings.minimumFrameInterval = TileFrameMeter::minimumFrameInterval;
    settings.queueDepth = TileFrameMeter::queueDepth;
    settings.showsCursor = false;
    {
        // Cleared before the output is attached, so no sample of the new stream is lost. A start
        // that failed earlier leaves the last measurement's samples readable.
        std::lock_guard lock(state->mutex);
        state->reset(label);
    }
    const auto made = host.capture().createStream(settings);
    if (!made.ok()) {
        failStart(meterFailed(label, made.error().description));
        co_return;
    }
    const StreamId stream = made.value();
    // The closure holds its own share of the state, for frames that arrive once the meter is gone.
    const auto added = host.capture().addOutput(stream, lane, [state, &host](const CapturedFrame& frame) {
        state->handle(frame, host.processInfo().uptime());
    });
    if (!added.ok()) {
        failStart(meterFailed(label, added.error().description));
        co_return;
    }
    auto started = co_await task::reply<std::optional<CaptureError>>(
        [&host, stream](std::function<void(std::optional<CaptureError>)> done) {
            host.capture().startCapture(stream, host.mainQueue(), std::move(done));
        });
    // Two layers: an empty outer optional means no answer came, a filled inner one carries an
    // error, and an empty inner one means the stream started.
    if (!started || *started) {
        failStart(meterFailed(label, started ? (*started)->description : "no answer"));
        co_return;
    }
    bool closed = false;
    {
        // Reading closed and storing the stream under one lock leaves no gap: either the
        // destructor finds the stream and stops it, or this task sees closed and stops it below.
        std::lock_guard lock(state->mutex);
        state->starting = false;
        closed = state->closed;
        if (!closed) {
            state->stream = stream;
            state->capturing = true;
        }
    }
    if (closed) {
        host.capture().stopCapture(stream, host.mainQueue(), nullptr);
        co_return;
    }
    // An endless measurement needs the task no further. Its stream runs on until stopContinuous or
    // the destructor takes it.
    if (!std::isfinite(request.duration)) co_return;

    if (!co_await task::sleep(request.duration)) {
        releaseMeterStream(state, host, stream);
        report(meterFailed(label, "the wait was cancelled"));
        co_return;
    }
    auto stopped = co_await task::reply<std::optional<CaptureError>>(
        [&host, stream](std::function<void(std::optional<CaptureError>)> done) {
            host.capture().stopCapture(stream, host.mainQueue(), std::move(done));
        });
    {
        std::lock_guard lock(state->mutex);
        if (state->stream == stream) {
            state->stream.reset();
            state->capturing = false;
        }
    }
    // Unlike at the start, a missing answer is not a failure here: the samples are already
    // gathered, so the summary still goes out.
    if (stopped && *stopped) {
        report(meterFailed(label, (*stopped)->description));
        co_return;
    }
    std::vector<TileFrameMeter::Sample> samples;
    std::vector<TileFrameMeter::Mark> marks;
    {
        // Copied because frames may still be arriving on the lane; the summary is then worked out
        // without holding them up.
        std::lock_guard lock(state->mutex);
        samples = state->samples;
        marks = state->marks;
    }
    report(TileFrameMeter::summary(label, samples, marks));
}

}  // namespace

// Turns one delivered frame into a sample. The lock is taken twice, around a shift search that
// runs without it: at 640 columns the search compares about 460,000 pairs of values, and mark on
// the main thread would otherwise wait for it.
void TileFrameMeter::State::handle(const CapturedFrame& frame, double uptime) {
    if (!frame.attachments || !frame.attachments->status) return;
    // Ticks become seconds of uptime, the clock the marks use: 1,500,000,000 ticks are 1.5 s.
    const double time = frame.attachments->displayTime
                            ? static_cast<double>(*frame.attachments->displayTime) * TileFrameMeter::secondsPerTick
                            : uptime;
    // Recorded as incomplete, which the analysis skips. previous is kept, so the next complete
    // frame is compared with the last complete one.
    if (*frame.attachments->status != 0 || !frame.image) {
        std::lock_guard lock(mutex);
        samples.push_back(Sample{time, 0, false, false});
        return;
    }
    if (!frame.image->bytes) return;
    auto rows = TileFrameMeter::luminanceRows(*frame.image);
    // A buffer too small for its rows reads as one without a base.
    if (!rows) return;
    std::optional<Rows> before;
    {
        std::lock_guard lock(mutex);
        before = std::move(previous);
        // A moved-from optional still counts as holding a value, so it has to be emptied
        // explicitly.
        previous.reset();
    }
    const int width = frame.image->width;
    // Rows of another width are no base for a shift: this frame is unchanged.
    ShiftEstimate estimate;
    if (before && before->front().size() == static_cast<std::size_t>(width))
        estimate = TileFrameMeter::estimateShift(*before, *rows, width);
    std::lock_guard lock(mutex);
    previous = std::move(rows);
    samples.push_back(Sample{time, estimate.shift, estimate.changed, true});
    // front() exists because a sample was just added. With the newest at 14.5, those before 10.5
    // go.
    if (continuous && time - samples.front().time > TileFrameMeter::window) {
        const auto old = [&](double at) { return time - at > TileFrameMeter::window; };
        // Removes the old samples at the front, up to the first one still inside the window.
        samples.erase(samples.begin(), std::find_if(samples.begin(), samples.end(),
                                                    [&](const Sample& sample) { return !old(sample.time); }));
        std::erase_if(marks, [&](const Mark& mark) { return old(mark.time); });
        // Uses the same cutoff as the marks, so a mark that is kept also keeps its entry and is
        // not logged again.
        std::erase_if(logged, [&](double at) { return old(at); });
    }
}

TileFrameMeter::TileFrameMeter() : state_(std::make_shared<State>()) {}

TileFrameMeter::~TileFrameMeter() {
    std::optional<StreamId> stream;
    Host* host = nullptr;
    {
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
        state_->capturing = false;
        // Taking the id out under the lock leaves the stop to one caller.
        stream = std::exchange(state_->stream, std::nullopt);
        host = state_->host;
    }
    // Uses the host stored by beginMeasurement, which must still exist when the meter goes. The
    // stream is told to stop before its lane is.
    if (stream && host) host->capture().stopCapture(*stream, host->mainQueue(), nullptr);
    if (lane_) lane_->stop();
}

void TileFrameMeter::mark(std::string_view kind, double now) {
    std::lock_guard lock(state_->mutex);
    if (!state_->capturing) return;
    state_->marks.push_back(Mark{now, std::string(kind)});
}

void TileFrameMeter::setCapturing(bool capturing) {
    std::lock_guard lock(state_->mutex);
    state_->capturing = capturing;
}

bool TileFrameMeter::capturing() const {
    std::lock_guard lock(state_->mutex);
    return state_->capturing;
}

std::vector<TileFrameMeter::Mark> TileFrameMeter::marks() const {
    std::lock_guard lock(state_->mutex);
    return state_->marks;
}

std::vector<TileFrameMeter::Sample> TileFrameMeter::samples() const {
    std::lock_guard lock(state_->mutex);
    return state_->samples;
}

bool TileFrameMeter::running() const {
    std::lock_guard lock(state_->mutex);
    return state_->starting || state_->stream.has_value();
}

bool TileFrameMeter::continuous() const {
    std::lock_guard lock(state_->mutex);
    return state_->continuous;
}

// Calls running(), which takes the lock, so the caller must not hold it.
std::optional<std::string> TileFrameMeter::refusal(Host& host, std::string_view label) const {
    if (!host.graphics().preflightScreenCaptureAccess())
        return "TILEMETER " + std::string(label) + " unavailable: no Screen Recording grant";
    if (running()) return "TILEMETER " + std::string(label) + " unavailable: meter already running";
    return std::nullopt;
}

void TileFrameMeter::beginMeasurement(Host& host, Measurement measurement) {
    // Of the infinities only the positive one means endless. NaN, zero, negative values and minus
    // infinity are refused before any state changes.
    const bool endless = std::isinf(measurement.duration) && measurement.duration > 0;
    if (!endless && !(std::isfinite(measurement.duration) && measurement.duration > 0)) {
        if (measurement.report) measurement.report(meterFailed(measurement.label, "invalid duration"));
        return;
    }
    {
        std::lock_guard lock(state_->mutex);
        // Set before the task is started, so a second start on the main thread is already refused
        // while the first is waiting for answers.
        state_->starting = true;
        state_->host = &host;
    }
    // Made once and used again by later measurements.
    if (!lane_) {
        const std::string bundle =
            host.workspace().currentApplication().bundleIdentifier.value_or("org.kestrune.Kestrune");
        lane_ = host.executors().spawnThread(bundle + ".tilemeter", 0);
    }
    meterCaptureTask(state_, host, *lane_, std::move(measurement)).start(host.mainQueue());
}

void TileFrameMeter::startContinuous(Host& host, DisplayId display, double aspect, Report report) {
    {
        std::lock_guard lock(state_->mutex);
        // The flag stays set after a refusal, so further calls do nothing until stopContinuous
        // clears it. The lock ends with this block because refusal takes it again.
        if (state_->continuous) return;
        state_->continuous = true;
    }
    if (const auto refused = refusal(host, "hud")) {
        if (report) report(*refused);
        return;
    }
    beginMeasurement(host, Measurement{display, aspect, "hud", true, std::numeric_limits<double>::infinity(),
                                       std::move(report)});
}

void TileFrameMeter::stopContinuous(Host& host) {
    std::optional<StreamId> stream;
    {
        std::lock_guard lock(state_->mutex);
        state_->continuous = false;
        state_->capturing = false;
        // The stream may belong to a timed measurement; its task then finds another id or none and
        // leaves the state as it is.
        stream = std::exchange(state_->stream, std::nullopt);
    }
    if (stream) host.capture().stopCapture(*stream, host.mainQueue(), nullptr);
}

std::string TileFrameMeter::hudText(Host& host, const Report& events) {
    // Without the grant no event lines are written either.
    if (!host.graphics().preflightScreenCaptureAccess()) return hudText(false, {}, {}, 0);
    const double now = host.processInfo().uptime();
    std::vector<Sample> samples;
    std::vector<Mark> marks;
    {
        std::lock_guard lock(state_->mutex);
        samples = state_->samples;
        marks = state_->marks;
    }
    std::string text = hudText(true, samples, marks, now);
    std::vector<std::string> lines;
    {
        // A second lock, since logged is the live set, which handle trims on the lane, and not a
        // copy like the lists.
        std::lock_guard lock(state_->mutex);
        lines = logEvents(samples, marks, now, state_->logged);
    }
    // Sent after the lock is released, so the callback may call the meter.
    if (events)
        for (std::string& line : lines) events(std::move(line));
    return text;
}

std::string TileFrameMeter::summary() const {
    std::vector<Sample> samples;
    std::vector<Mark> marks;
    std::string label;
    {
        std::lock_guard lock(state_->mutex);
        samples = state_->samples;
        marks = state_->marks;
        label = state_->label;
    }
    return summary(label, samples, marks);
}

void TileFrameMeter::handleSample(const CapturedFrame& frame, double uptime) { state_->handle(frame, uptime); }

}  // namespace kestrune
