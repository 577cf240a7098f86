/*
 * Runs one glide on its driver thread by calling step() until it answers done, then logs what the
 * ticks measured. With a working display link the callbacks do the stepping and the loop fills in
 * when they stall; without one the thread sleeps between steps. The frame and its statistics live
 * on runGlide's stack, so the callback that refers to them is cleared before the method returns.
 */
#include "Kestrune/Motion/HostGlideDrivers.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneRules/Bench/BenchSummary.hpp"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace kestrune {

void HostGlide::runGlide(const Pacing& pacing, VsyncLink* link, bool parked, RunLoop& loop) {
    TickStats stats;
    stats.lastTick = uptime();
    if (link && !parked) link->attach(loop);
    if (link && link->hasLink()) {
        Frame frame;
        frame.lastFire = uptime();
        frame.stallLimit = 4 * pacing.interval;
        link->onFrame = [&](double timestamp, double target) { vsyncFrame(frame, timestamp, target, pacing, stats); };
        link->start();
        while (!frame.done) {
            loop.runOnce(frame.stallLimit);
            const double now = uptime();
            if (frame.done) break;
            // A wait that ran to its limit has waited the whole of it: no frame came.
            if (now - frame.lastFire >= frame.stallLimit) {
                // No callback for four frame lengths, about 33 ms at 120 fps: one step is taken on
                // the clock, so a silent link cannot leave the glide hanging.
                stats.clockTicks += 1;
                frame.lastFire = now;
                frame.done = step(pacing, stats, now, pacing.interval);
            }
        }
        if (parked) {
            // A parked link is only paused, for the next glide to start again; a glide's own link
            // ends with it.
            link->pause();
            link->onFrame = nullptr;
        } else {
            link->onFrame = nullptr;
            link->invalidate();
        }
    } else {
        Executors& executors = context_.host().executors();
        for (;;) {
            const double start = uptime();
            if (step(pacing, stats, start, pacing.interval)) break;
            const double elapsed = uptime() - start;
            // Only the rest of the interval is slept: of 8.3 ms, a step of 3 ms leaves 5.3 ms, and
            // a step that overruns is followed at once by the next.
            if (elapsed < pacing.interval) executors.sleep(pacing.interval - elapsed);
        }
    }
    logCompletion(pacing, stats, link != nullptr);
}

void HostGlide::logCompletion(const Pacing& pacing, const TickStats& stats, bool vsync) {
    Logger& logger = context_.logger();
    char line[512];
    std::snprintf(line, sizeof line,
                  "HOSTGLIDE done ticks=%d clockTicks=%d vsync=%d hold=%d worstWriteMs=%.2f worstTickMs=%.2f "
                  "worstGapMs=%.1f",
                  stats.ticks, stats.clockTicks, vsync ? 1 : 0, pacing.hold ? 1 : 0, stats.worstWriteMs,
                  stats.worstTickMs, stats.worstGapMs);
    logger.log(LogLevel::info, line);
    BenchSwitches& switches = context_.benchSwitches();
    if (switches.isOn(BenchSwitch::navtrace)) context_.navTrace().endGlide(stats.ticks);
    if (!switches.isOn(BenchSwitch::benchlog)) return;
    const double intervalMs = pacing.interval * 1000;
    // At 60 fps a gap is late above 25 ms and a burst split above about 8.3 ms.
    const auto late = std::count_if(stats.gapsMs.begin(), stats.gapsMs.end(),
                                    [&](double gap) { return gap > 1.5 * intervalMs; });
    const auto split = std::count_if(stats.burstsMs.begin(), stats.burstsMs.end(),
                                     [&](double burst) { return burst > 0.5 * intervalMs; });
    std::snprintf(line, sizeof line,
                  "BENCH glide ticks=%d hosts=%d interval_ms=%s burst_ms=%s late=%d split=%d refresh_ms=%.2f "
                  "stackgroup=%d stackhold=%d",
                  stats.ticks, stats.maxWrites, BenchSummary(stats.gapsMs).field().c_str(),
                  BenchSummary(stats.burstsMs).field().c_str(), static_cast<int>(late), static_cast<int>(split),
                  intervalMs, pacing.stackGroup ? 1 : 0, pacing.stackHold ? 1 : 0);
    logger.log(LogLevel::info, line);
}

}  // namespace kestrune
