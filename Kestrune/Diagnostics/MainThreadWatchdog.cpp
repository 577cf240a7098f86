/*
 * Measures how long the main thread takes to answer a ping and logs what it was doing when the
 * answer is late. start() spawns the queue's thread, whose timer calls tick(); a tick either sends
 * a ping or looks into the one still out. pingReply() runs on the main thread, takes the time and
 * posts back to the queue whatever touches the ping's state. That round trip lets the state go
 * without a lock, so new code on the main thread must post too.
 */
#include "Kestrune/Diagnostics/MainThreadWatchdog.hpp"

#include "Kestrune/Diagnostics/StackFrameLine.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrune {

namespace {

// Only what a person writes as a decimal number: strtod alone would also take
// blanks, "inf", "nan" and hexadecimal.
bool isDecimalNumber(std::string_view text) {
    // The cursor that digits() moves along; each step below picks up where the last one stopped.
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        return i - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // Counts digits on both sides of the point, so "5." and ".5" pass while "." and "-" don't.
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    // Anything left over refuses the text: "120ms" stops at the "m".
    return i == text.size();
}

// Blanks separate the fields of the bench line, so a label such as "scan apps" has to become
// "scan_apps" to stay one value.
std::string blanksToUnderscores(std::string text) {
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

// Outermost first: "scan apps" then "ax:AXCopyMultiple" gives "scan apps > ax:AXCopyMultiple". An
// empty stack counts as "unmarked", so its ticks are tallied too.
std::string joinedLabels(const std::vector<std::string>& labels) {
    std::string text;
    for (const std::string& label : labels) {
        if (!text.empty()) text += " > ";
        text += label;
    }
    return text.empty() ? "unmarked" : text;
}

}  // namespace

MainThreadWatchdog::MainThreadWatchdog(MainThreadWatchdogServices services)
    : services_(std::move(services)),
      captureAfter_(captureAfterSeconds(services_.processInfo.environment().variable("KESTRUNE_STALL_STACK_MS"))) {}

MainThreadWatchdog::~MainThreadWatchdog() {
    // The waking observer posts to queue_, so the observers go before the queue is reset.
    for (const ObserverId id : observers_) services_.mainQueue.removeObserver(id);
    // Ends the queue's thread before the state its work reads.
    queue_.reset();
}

void MainThreadWatchdog::start() {
    if (queue_) return;
    MainQueue& main = services_.mainQueue;
    // The largest order puts this after the other observers of the same activity and the smallest
    // puts the next one before them, so their work counts as busy time, not waiting.
    observers_.push_back(main.addObserver(LoopActivity::beforeWaiting, std::numeric_limits<std::int64_t>::max(),
                                          [this] { mainThreadWaiting_.store(true, std::memory_order_relaxed); }));
    observers_.push_back(main.addObserver(LoopActivity::afterWaking, std::numeric_limits<std::int64_t>::min(), [this] {
        mainThreadWaiting_.store(false, std::memory_order_relaxed);
        // The exchange clears the flag as it reads it, so one slow-down posts one return to the
        // active period.
        if (timerSlowed_.exchange(false, std::memory_order_relaxed))
            queue_->post([this] { reschedule(activePeriod); });
    }));
    services_.sampler.start();
    const double startedAt = services_.processInfo.uptime();
    queue_ = services_.executors.spawnThread(services_.queueName, 0,
                                             [this, startedAt](RunLoop& loop) { run(loop, startedAt); });
}

void MainThreadWatchdog::run(RunLoop& loop, double startedAt) {
    loop_ = &loop;
    // Time spent starting the thread comes off the first delay: if it took 0.3 s, 0.7 s remain.
    // The max keeps a slower start from giving a negative delay.
    const double delay = std::max(0.0, startedAt + firstTickDelay - services_.processInfo.uptime());
    arm(delay);
    // The queue lives as long as the watchdog.
    while (true) loop.runOnce(std::numeric_limits<double>::infinity());
}

// Each tick arms the next. Nothing waits for a tick (a simulated Mac's idle
// wait does not count it, where a repeating timer would keep it from ever
// being idle); the pings it sends are ordinary work.
void MainThreadWatchdog::arm(double delay) {
    timer_ = loop_->afterForLooks(delay, [this] {
        // Cleared before each tick because a reschedule posted by the main thread sets it outside
        // a tick, and a stale true would leave the next timer unarmed.
        rearmed_ = false;
        tick();
        if (!rearmed_) arm(period_);
    });
}

void MainThreadWatchdog::reschedule(double period) {
    period_ = period;
    // Drops the pending turn, so waking from the 200 ms period doesn't have to wait it out before
    // the 20 ms one begins.
    timer_.cancel();
    arm(period);
    rearmed_ = true;
}

void MainThreadWatchdog::tick() {
    ticks_.fetch_add(1, std::memory_order_relaxed);
    const BenchSwitches& switches = services_.switches;
    const double now = services_.processInfo.uptime();
    if (inFlight_) {
        const double age = now - sentAt_;
        // One count for each tick that finds the ping out, keyed by the whole label stack, so the
        // counts show roughly where the time went.
        if (switches.isOn(BenchSwitch::benchlog) && age > 0.012)
            stallOps_[joinedLabels(services_.labels.snapshot())] += 1;
        // Tested on ticks alone, so with 0.12 s the capture comes at the first tick past 120 ms,
        // and once for each ping.
        if (!capturedThisStall_ && age > captureAfter_) {
            capturedThisStall_ = true;
            services_.logger.log(LogLevel::info, "MAINSTALL stack at +" +
                                                     std::to_string(static_cast<long long>(age * 1000)) + " ms:\n" +
                                                     captureStack());
        }
        // No second ping while one is out: the age keeps running from the first, and a long stall
        // doesn't pile up pings on the main queue.
        return;
    }
    if (switches.isOn(BenchSwitch::watchdogidle) && mainThreadWaiting_.load(std::memory_order_relaxed)) {
        // The flag lets the first idle tick alone reschedule; later ones return and are armed
        // again at the slower period_.
        if (switches.isOn(BenchSwitch::watchdogslow) && !timerSlowed_.load(std::memory_order_relaxed)) {
            timerSlowed_.store(true, std::memory_order_relaxed);
            reschedule(idlePeriod);
        }
        return;
    }
    inFlight_ = true;
    capturedThisStall_ = false;
    stallOps_.clear();
    sentAt_ = now;
    // The send time travels by value because sentAt_ belongs to the queue and the reply runs on
    // the main thread.
    services_.mainQueue.async([this, alive = std::weak_ptr<int>(alive_), sentAt = now] {
        if (alive.lock()) pingReply(sentAt);
    });
}

void MainThreadWatchdog::pingReply(double sentAt) {
    // A tick run alone, without the queue, sends pings nothing clears.
    if (!queue_) return;
    const double ms = (services_.processInfo.uptime() - sentAt) * 1000;
    // Posted because stallOps_ is the queue's own. A ping sent at 10.000 s and answered at 10.057
    // s is 57 ms late and gets both this line and the one below.
    if (services_.switches.isOn(BenchSwitch::benchlog) && ms >= 16)
        queue_->post([this, ms] { services_.logger.log(LogLevel::info, benchStallLine(ms, stallOps_)); });
    if (ms >= 50) {
        char text[64];
        std::snprintf(text, sizeof text, "MAINSTALL %.0f ms", ms);
        services_.logger.log(LogLevel::info, text);
        if (services_.navTrace.enabled()) services_.navTrace.noteStall(ms);
    }
    // After the line above, so it reads this ping's operations.
    queue_->post([this] { inFlight_ = false; });
}

std::string MainThreadWatchdog::captureStack() {
    const StackSampler::SampleResult result = services_.sampler.sample(frames_);
    std::string text;
    for (const std::string& line : stackLines(result, frames_)) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

std::vector<std::string> MainThreadWatchdog::stackLines(const StackSampler::SampleResult& result,
                                                        const StackSampler::Frames& frames) {
    if (!result.suspended) return {"(suspend failed)"};
    std::vector<std::string> lines;
    // Bounded by the buffer too, so a larger reported count can't read past the frames.
    const std::size_t count = std::min(result.count, frames.size());
    lines.reserve(count);
    for (std::size_t i = 0; i < count; ++i) lines.push_back(stackFrameLine(i, frames[i], lookUpSymbol(frames[i])));
    return lines;
}

double MainThreadWatchdog::captureAfterSeconds(const std::optional<std::string>& variable) {
    constexpr double fallback = 0.12;
    if (!variable || !isDecimalNumber(*variable)) return fallback;
    const double ms = std::strtod(variable->c_str(), nullptr);
    // "250" gives 0.25. "1e999" passes the text check but overflows to infinity, so it falls back.
    // A negative value makes the first tick that finds a ping out capture the stack.
    return std::isfinite(ms) ? ms / 1000 : fallback;
}

std::string MainThreadWatchdog::benchStallLine(double ms, const std::map<std::string, int>& stallOps) {
    std::vector<std::pair<std::string, int>> entries(stallOps.begin(), stallOps.end());
    // The map is in label order already; a stable sort by count keeps it among equals.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string op = "unsampled", ops;
    if (!entries.empty()) op = blanksToUnderscores(entries.front().first);
    for (std::size_t i = 0; i < std::min<std::size_t>(entries.size(), 4); ++i) {
        if (i > 0) ops += ',';
        ops += blanksToUnderscores(entries[i].first) + "*" + std::to_string(entries[i].second);
    }
    char number[64];
    std::snprintf(number, sizeof number, "%.1f", ms);
    return "BENCH stall ms=" + std::string(number) + " op=" + op + " ops=" + ops;
}

}  // namespace kestrune
