#pragma once

// Single-window screen capture: one window on its own, whatever Desktop it is
// on, at a given pixel width; the windows that can be captured; and the
// sampler that measures a window's corner radius from a patch of its
// top-left corner. Every failure ends in none (or a logged fallback), never
// an error, and every platform answer is waited for at most `answerLimit`
// seconds. It keeps no state of its own. Main thread; only the pixel
// analysis of a corner runs on a background thread.

#include "Platform/Capture/ScreenCapture.hpp"
#include "Platform/Queue/Task.hpp"
#include "Platform/Workspace/Image.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kestrune {

class BenchSwitches;
class Executor;
class Graphics;
class Logger;
class ProcessContext;
class ProcessInfo;

/// How one corner-sampling attempt ended.
struct CornerSampleOutcome {
    enum class Kind { radius, retry, fallback };
    Kind kind = Kind::fallback;
    /// Points; only for `radius`.
    double radius = 0;
    static CornerSampleOutcome measured(double radius) { return {Kind::radius, radius}; }
    static CornerSampleOutcome retry() { return {Kind::retry, 0}; }
    static CornerSampleOutcome fallback() { return {Kind::fallback, 0}; }
    friend bool operator==(const CornerSampleOutcome&, const CornerSampleOutcome&) = default;
};

class WindowCaptureService {
public:
    using ShareableWindows = std::map<WindowNumber, ShareableWindow>;

    /// Seconds a capture or an enumeration is waited for before it counts as failed.
    static constexpr double answerLimit = 5;

    WindowCaptureService(ScreenCapture& capture, MainQueue& queue, const BenchSwitches& switches, Logger& logger,
                         Graphics& graphics)
        : capture_(capture), queue_(queue), switches_(switches), logger_(logger), graphics_(graphics) {}

    /// The window at `width` pixels (at least 1) and its own aspect (height
    /// at least 1 and at most 16384; a square for a frame without a usable
    /// aspect), without the cursor; with `ignoringShadows`, its shadow and
    /// the global clip left out. None at once while the "captures" switch is
    /// off, and none (with an INFO line) when the capture fails.
    Task<std::optional<Image>> captureImage(ShareableWindow window, int width, bool ignoringShadows);
    /// The windows that can be captured now, by id (a later duplicate wins);
    /// none while "captures" is off, without screen-capture access, or when
    /// the platform fails. Enumerated afresh each time.
    Task<std::optional<ShareableWindows>> shareableWindows();
    /// The shareable windows, then a capture of the one with that id.
    Task<std::optional<Image>> captureWindow(WindowNumber id, int width, bool ignoringShadows);

    /// The configuration a capture of that window at that width takes.
    static WindowCaptureOptions options(const ShareableWindow& window, int width, bool ignoringShadows);

    /// What the corner sampler reaches of the platform.
    struct CornerSampler {
        ScreenCapture& capture;
        MainQueue& queue;
        Graphics& graphics;
        ProcessInfo& processInfo;
        Executor& background;
        Logger& logger;
        static CornerSampler of(ProcessContext& context);
    };
    /// One attempt at the window's corner radius; every ending but a
    /// cancellation logs one "BORDER corner sample" line.
    static Task<CornerSampleOutcome> sampleCornerRadius(CornerSampler sampler, WindowNumber windowID, Pid pid);
    /// The radius a captured corner patch shows, logged after `logPrefix`.
    /// Any thread.
    static CornerSampleOutcome measureCornerRadius(const Image& patch, const std::string& logPrefix,
                                                   double pixelsPerPoint, Logger& logger);
    /// Attempts until a radius or a give-up, 1, 2, 4 … 60 s apart while the
    /// fit is rejected; none when given up or cancelled.
    static Task<std::optional<double>> cornerRadius(CornerSampler sampler, WindowNumber windowID, Pid pid);

    /// `start` with its answer limited to `answerLimit` seconds on `queue`:
    /// the awaiting `task::reply` then gets none. A later answer is ignored.
    template <class T>
    static std::function<void(std::function<void(T)>)> limited(MainQueue& queue,
                                                             std::function<void(std::function<void(T)>)> start);

private:
    static Task<std::optional<Image>> captureImageWith(ScreenCapture& capture, MainQueue& queue,
                                                       const BenchSwitches& switches, Logger& logger,
                                                       ShareableWindow window, int width, bool ignoringShadows);

    ScreenCapture& capture_;
    MainQueue& queue_;
    const BenchSwitches& switches_;
    Logger& logger_;
    Graphics& graphics_;
};

template <class T>
std::function<void(std::function<void(T)>)> WindowCaptureService::limited(
    MainQueue& queue, std::function<void(std::function<void(T)>)> start) {
    return [&queue, start = std::move(start)](std::function<void(T)> done) {
        struct Pending {
            std::function<void(T)> done;
            WorkItem limit;
        };
        auto pending = std::make_shared<Pending>();
        pending->done = std::move(done);
        // Dropping the awaiter's callback unanswered resumes it with none.
        pending->limit = queue.after(answerLimit, [weak = std::weak_ptr<Pending>(pending)] {
            if (const auto held = weak.lock()) held->done = nullptr;
        });
        start([pending](T value) {
            auto done = std::exchange(pending->done, nullptr);
            pending->limit.cancel();
            if (done) done(std::move(value));
        });
    };
}

}  // namespace kestrune
