/*
 * Puts the planned writes of a frame onto the window server: container transforms, stack clips and
 * the riders that move along. One path takes the glide lock for each write, the other once for a
 * whole run, and the span and hold entry points choose between them. Both drop a write whose host
 * has been stopped since planning, then update the positions and clips that the queries and the
 * next frame read. Timings gather in the burst while the lock is held, and become log lines only
 * when the burst is logged.
 */
#include "Kestrune/Motion/HostGlide.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

namespace kestrune {

namespace {

// Stopping or halting a host raises its generation, so a write planned at 3 is dropped once the
// host is at 4. A host without an entry counts as 0, which matches a write's default.
bool writeIsStale(const HostGlide::Guarded& state, const HostGlide::Write& write) {
    return state.generationOf(write.space) != write.gen;
}

// Text beyond 255 characters is cut off. The values go through C varargs, so they must match the
// format exactly: callers pass c_str() for strings and cast sizes to int for %d.
std::string traceLine(const char* format, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// Half away from zero, to whole microseconds.
long long burstMicros(double fieldMs, double startMs) {
    // A field of 12.3456 ms with a start of 12 ms gives 345.6, logged as 346. A field still NaN,
    // such as stackFirst in a burst without stack writes, gives 0, because llround has no defined
    // result for it.
    const double micros = (fieldMs - startMs) * 1000;
    return std::isfinite(micros) ? std::llround(micros) : 0;
}

}  // namespace

// NaN marks a field not yet stamped, so the first start is kept while each later write moves the
// end. Writes at 5.0 to 5.2 and 5.3 to 5.6 leave first at 5.0 and last at 5.6.
void HostGlide::Burst::record(std::size_t index, bool stack, double start, double now) {
    if (std::isnan(first)) first = start;
    last = now;
    if (!stack) return;
    if (std::isnan(stackFirst)) stackFirst = start;
    stackLast = now;
    stackIndices.push_back(index);
}

void HostGlide::writeTransform(SpaceId space, Point offset) {
    // A translation that is not finite never reaches the window server.
    context_.spaceMover().setTransform(space, AffineTransform::translation(-offset.x, -offset.y));
}

// Undoing the pin and setting the shape share one hold of the registry lock. The outcome is not
// reported, so callers carry on the same way when the shape was not set.
void HostGlide::writeShape(SpaceId space, const Rect& rect) {
    SpaceMover& mover = context_.spaceMover();
    mover.withRegistry([&](TileTransforms& registry) {
        if (mover.unpinEmptyClip(space, registry, true)) mover.setShape(space, rect);
    });
}

// Compares areas, not edges. After 800 by 600, a clip of 800 by 599 shrinks (479200 against
// 480000), while an equal one does not; the half unit absorbs rounding. A host without a recorded
// clip counts as shrinking, so its first clip goes on before it moves.
bool HostGlide::clipShrinks(const Guarded& state, SpaceId space, const Rect& clip) const {
    const auto last = state.lastClip.find(space);
    if (last == state.lastClip.end()) return true;
    const double before = last->second.width() * last->second.height();
    return clip.width() * clip.height() < before - 0.5;
}

void HostGlide::writeClip(const Write& write, const Rect& rect, Burst& burst) {
    writeShape(write.space, rect);
    if (burst.traced) burst.notes.push_back({write.wid, "glide-clip", std::nullopt, rect, std::nullopt, uptime() * 1000});
}

// Each rider in a write is a copy made earlier, so its epoch is checked against the current one: a
// window released or attached again since then is skipped. A window without an entry counts as
// epoch 0, the default of a new rider.
void HostGlide::carryRiders(Guarded& state, const Write& write, Burst& burst) {
    for (const Rider& rider : write.riders) {
        const auto epoch = state.riderEpochs.find(rider.window);
        if (rider.epoch != (epoch == state.riderEpochs.end() ? 0 : epoch->second)) continue;
        const Point origin = rider.position(write.point);
        if (rider.place(*this, origin)) {
            state.riderOrigins[rider.window] = origin;
            if (burst.traced)
                burst.notes.push_back({rider.window, "panel-move", origin, std::nullopt, rider.label, uptime() * 1000});
        } else {
            // A refused rider loses its recorded origin, so riderOrigin no longer reports a place
            // where it is not shown.
            state.failedRiders.insert(rider.window);
            state.riderOrigins.erase(rider.window);
        }
    }
}

// The result is only the time spent waiting for the lock, also for a stale write. The burst is
// timed from t2, after that wait, so contention does not count as write time.
double HostGlide::write(const std::vector<Write>& writes, std::size_t index, Burst& burst) {
    const Write& one = writes[index];
    const double t0 = uptime();
    Locked state(*this);
    const double t1 = uptime();
    if (writeIsStale(*state, one)) return t1 - t0;
    const double t2 = uptime();
    const auto noteTransform = [&] {
        if (burst.traced)
            burst.notes.push_back({one.wid, "glide-transform", one.point, std::nullopt, std::nullopt, uptime() * 1000});
    };
    if (!one.clip) {
        writeTransform(one.space, one.point);
        if (one.wid != 0) noteTransform();
    } else {
        // A smaller clip goes on before the move and a larger one after it. Between the two calls
        // the host is thus shown under the smaller of the old and new clips.
        const bool shrinks = clipShrinks(*state, one.space, *one.clip);
        if (shrinks) writeClip(one, *one.clip, burst);
        writeTransform(one.space, one.point);
        noteTransform();
        if (!shrinks) writeClip(one, *one.clip, burst);
        state->lastClip[one.space] = *one.clip;
    }
    // Positions are recorded only while the host has a move, since stopping a glide clears these
    // entries and a late one would outlast it.
    if (state->moves.count(one.space)) {
        state->current[one.space] = one.point;
        state->lastWritten[one.space] = one.point;
    }
    carryRiders(*state, one, burst);
    burst.record(index, one.wid != 0, t2 * 1000, uptime() * 1000);
    return t1 - t0;
}

// Works in passes over the half-open range from..to: shrinking clips, every transform, the riders,
// then growing clips. The hosts of a run therefore move right after one another, with no clip
// calls in between. One hold of the lock covers all passes, so the staleness check made at the
// start stays true to the end.
double HostGlide::writeRun(const std::vector<Write>& writes, std::size_t from, std::size_t to, Burst& burst) {
    const double t0 = uptime();
    Locked state(*this);
    const double t1 = uptime();
    std::vector<std::size_t> kept;
    for (std::size_t i = from; i < to; ++i)
        if (!writeIsStale(*state, writes[i])) kept.push_back(i);
    const double t2 = uptime();
    std::vector<std::size_t> growing;
    for (std::size_t i : kept) {
        const Write& one = writes[i];
        if (!one.clip) continue;
        if (clipShrinks(*state, one.space, *one.clip))
            writeClip(one, *one.clip, burst);
        else
            growing.push_back(i);
    }
    for (std::size_t i : kept) {
        const Write& one = writes[i];
        writeTransform(one.space, one.point);
        if (state->moves.count(one.space)) {
            state->current[one.space] = one.point;
            state->lastWritten[one.space] = one.point;
        }
        if (burst.traced)
            burst.notes.push_back({one.wid, "glide-transform", one.point, std::nullopt, std::nullopt, uptime() * 1000});
    }
    for (std::size_t i : kept) carryRiders(*state, writes[i], burst);
    for (std::size_t i : growing) writeClip(writes[i], *writes[i].clip, burst);
    for (std::size_t i : kept) {
        // Clips are remembered only after all passes, so clipShrinks above compared against the
        // previous frame's clip.
        if (writes[i].clip) state->lastClip[writes[i].space] = *writes[i].clip;
        // All writes of the run share the start t2 and count as stack writes. If every write was
        // stale, nothing is recorded.
        burst.record(i, true, t2 * 1000, uptime() * 1000);
    }
    return t1 - t0;
}

// A group needs at least two writes; from 3 to 4 goes through write even when grouped. An empty
// range writes nothing and returns 0.
double HostGlide::writeSpan(const std::vector<Write>& writes, bool grouped, std::size_t from, std::size_t to,
                            Burst& burst) {
    if (grouped && to - from >= 2) return writeRun(writes, from, to, burst);
    double waited = 0;
    for (std::size_t i = from; i < to; ++i) waited += write(writes, i, burst);
    return waited;
}

void HostGlide::writeHeld(const std::vector<Write>& writes, const Pacing& pacing, Burst& burst, double& lockWait,
                          double& end) {
    if (pacing.stackGroup) burst.path = "grouped";
    std::size_t at = 0;
    while (at < writes.size()) {
        // Neighbouring stack children form one run, while a plain tile (wid 0) is a run of its
        // own. Wids 0, 7, 8, 0 split into 0..1, 1..3 and 3..4, and only the middle run can be
        // grouped.
        std::size_t runEnd = at + 1;
        if (writes[at].wid != 0)
            while (runEnd < writes.size() && writes[runEnd].wid != 0) ++runEnd;
        if (pacing.stackGroup && runEnd - at >= 2)
            lockWait += writeRun(writes, at, runEnd, burst);
        else
            for (std::size_t i = at; i < runEnd; ++i) lockWait += write(writes, i, burst);
        at = runEnd;
    }
    end = uptime();
}

// The shape is written whether or not tracing is on. There is no burst to collect a note here, so
// the line is logged at once.
void HostGlide::writeClipTraced(SpaceId space, WindowNumber wid, const Rect& rect) {
    writeShape(space, rect);
    if (!context_.stackTraceEnabled()) return;
    context_.logger().log(LogLevel::info,
                          traceLine("STACKTRACE t=%.3f wid=%u op=%s r=%.1f,%.1f,%.1f,%.1f", uptime() * 1000, wid,
                                    "glide-clip", rect.minX(), rect.minY(), rect.width(), rect.height()));
}

void HostGlide::logBurst(const Burst& burst, std::size_t writes, double startMs) {
    // Only a traced burst with at least one stack write is logged, which also guarantees that
    // front() and back() below have an element.
    if (!burst.traced || burst.stackIndices.empty()) return;
    Logger& logger = context_.logger();
    for (const Burst::Note& note : burst.notes) {
        std::string line = traceLine("STACKTRACE t=%.3f wid=%u op=%s", note.at, note.wid, note.op.c_str());
        if (note.point) line += traceLine(" p=%.1f,%.1f", note.point->x, note.point->y);
        if (note.rect)
            line += traceLine(" r=%.1f,%.1f,%.1f,%.1f", note.rect->minX(), note.rect->minY(), note.rect->width(),
                              note.rect->height());
        if (note.tag) line += " panel=" + *note.tag;
        logger.log(LogLevel::info, line);
    }
    // The stack range holds positions in the write list: indices 2, 3 and 4 print as 2-4. The four
    // times are offsets from startMs, not uptimes.
    logger.log(LogLevel::info,
               traceLine("STACKTRACE t=%.3f burst writes=%d stack=%d-%d first=%lldus last=%lldus stackFirst=%lldus "
                         "stackLast=%lldus held=%d path=%s",
                         startMs, static_cast<int>(writes), static_cast<int>(burst.stackIndices.front()),
                         static_cast<int>(burst.stackIndices.back()), burstMicros(burst.first, startMs),
                         burstMicros(burst.last, startMs), burstMicros(burst.stackFirst, startMs),
                         burstMicros(burst.stackLast, startMs), burst.held, burst.path.c_str()));
}

}  // namespace kestrune
