/*
 * Computes and writes one frame of the glide in three stages. Under the lock, step() places the
 * moves for the frame's time, orders the writes and counts them as pending; with the lock released
 * it sends them; under the lock again it takes the counts back and retires moves that have reached
 * their end. Generations noted in the first stage tell the third whether a move was replaced in
 * between. Retired spaces go to the main queue, where reportLandings() checks them once more
 * before it calls onLanding.
 */
#include "Kestrune/Motion/HostGlide.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneRules/Strip/GlideOrder.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace kestrune {

namespace {

// Halves away from zero, onto the display's pixel grid.
double snapToPixels(double value, double scale) { return std::round(value * scale) / scale; }

}  // namespace

bool HostGlide::step(const Pacing& pacing, TickStats& stats, double at, double frame) {
    BenchSwitches& switches = context_.benchSwitches();
    const bool benchlog = switches.isOn(BenchSwitch::benchlog);
    const double t0 = uptime();
    const double gapMs = (t0 - stats.lastTick) * 1000;
    // The first gap runs from the start of the glide and not from a step, so the list leaves it
    // out.
    if (benchlog && stats.ticks >= 1) stats.gapsMs.push_back(gapMs);
    stats.worstGapMs = std::max(stats.worstGapMs, gapMs);
    stats.lastTick = t0;

    std::vector<Write> writes;
    std::map<SpaceId, std::int64_t> landing;
    bool carriesFirstWrite = false;
    double lockWait = 0;
    {
        const double before = uptime();
        Locked state(*this);
        lockWait += uptime() - before;

        // `at` may lie ahead of now, which places the hosts for the moment the frame shows. A zero
        // duration or a NaN counts as finished, so such a glide ends without waiting.
        double p = state->duration > 0 ? std::min((at - state->began) / state->duration, 1.0) : 1.0;
        if (std::isnan(p)) p = 1;
        // Eases in and out: p = 0.25 gives 0.0625 * 2.5, about 0.156, so a move from 0 to 200
        // stands at 31.25.
        const double e = p * p * (3 - 2 * p);

        Point travel;
        for (const auto& [space, move] : state->moves) {
            travel.x += move.to.x - move.from.x;
            travel.y += move.to.y - move.from.y;
        }
        // The summed travel of the moves picks the axis, a tie going to the horizontal; its signed
        // length is what the write order is based on.
        const bool horizontal = std::abs(travel.x) >= std::abs(travel.y);
        const double lead = horizontal ? travel.x : travel.y;

        std::vector<Write> planned;
        std::vector<GlideOrder::Item> items;
        std::vector<Write> finals;
        for (const auto& [space, move] : state->moves) {
            const std::int64_t gen = state->generationOf(space);
            if (move.culled) {
                // A culled host waits for the end and then gets one write, without riders, after
                // the ordered ones.
                if (p < 1) continue;
                std::optional<Rect> clip;
                if (move.clip) clip = StackLayout::displayClip(*move.clip, move.bounds);
                finals.push_back(Write{space, move.to, gen, clip, move.wid, {}});
                continue;
            }
            Point q{move.from.x + (move.to.x - move.from.x) * e, move.from.y + (move.to.y - move.from.y) * e};
            // Snapping stops at p = 1, so the last write is the exact target. Before that, at
            // scale 2, 31.25 becomes round(62.5) / 2 = 31.5.
            const bool snapped = state->snapScale > 0 && p < 1;
            if (snapped) q = Point{snapToPixels(q.x, state->snapScale), snapToPixels(q.y, state->snapScale)};
            if (snapped) {
                const auto written = state->lastWritten.find(space);
                // A slow move can round to the same pixel in two frames running; the second write
                // is saved, as it would leave the host where it is.
                if (written != state->lastWritten.end() && written->second.x == q.x && written->second.y == q.y) {
                    state->current[space] = q;
                    continue;
                }
            }
            std::optional<Rect> clip;
            if (move.clip) {
                if (move.child && move.child->viewport) {
                    const Point box = move.child->viewport->box.origin;
                    const Point viewport =
                        StackLayout::rideOrigin(move.viewportFrom.value_or(box), box, move.from, move.to, q);
                    clip = StackLayout::glideClip(*move.child, q, move.to, viewport, move.bounds);
                } else {
                    clip = StackLayout::glideClip(*move.clip, q, move.to, move.bounds);
                }
            }
            planned.push_back(Write{space, q, gen, clip, move.wid, move.riders});
            const double edge = horizontal ? q.x + move.native.x : q.y + move.native.y;
            items.push_back(GlideOrder::Item{edge, move.wid != 0, space});
        }
        // Items and planned writes were added in pairs, so an index into one fits the other.
        for (const std::int64_t index : GlideOrder::order(items, lead))
            writes.push_back(std::move(planned[static_cast<std::size_t>(index)]));
        for (Write& final : finals) writes.push_back(std::move(final));

        for (const Write& one : writes) state->pendingWrites[one.space] += 1;
        if (state->firstWriteOwed && !writes.empty()) {
            state->firstWriteOwed = false;
            carriesFirstWrite = true;
        }
        if (p >= 1)
            for (const auto& [space, move] : state->moves) landing.emplace(space, state->generationOf(space));
    }

    const double w0 = uptime();
    double w1 = w0;
    Burst burst;
    burst.traced = context_.stackTraceEnabled();
    if (pacing.hold) {
        context_.skyLight().withUpdatesDisabled([&] { writeHeld(writes, pacing, burst, lockWait, w1); });
    } else {
        if (pacing.stackGroup) burst.path = "grouped";
        if (pacing.stackHold) burst.path += "+held";
        std::size_t start = 0;
        while (start < writes.size()) {
            std::size_t end = start + 1;
            // Neighbouring writes with a nonzero wid form one span, and a write with wid 0 stands
            // alone: wids 0, 7, 9, 0 give three spans, the middle one of two writes. Only spans of
            // at least two are held or grouped.
            if (writes[start].wid != 0)
                while (end < writes.size() && writes[end].wid != 0) ++end;
            if (pacing.stackHold && end - start >= 2) {
                burst.held += 1;
                context_.skyLight().withUpdatesDisabled(
                    [&] { lockWait += writeSpan(writes, pacing.stackGroup, start, end, burst); });
            } else if (pacing.stackGroup && end - start >= 2) {
                lockWait += writeRun(writes, start, end, burst);
            } else {
                for (std::size_t i = start; i < end; ++i) lockWait += write(writes, i, burst);
            }
            start = end;
        }
        w1 = uptime();
    }
    logBurst(burst, writes.size(), w0 * 1000);

    std::map<SpaceId, std::int64_t> landed;
    bool done = false;
    {
        const double before = uptime();
        Locked state(*this);
        lockWait += uptime() - before;
        for (const Write& one : writes) state->pendingWrites[one.space] -= 1;
        for (const auto& [space, gen] : landing) {
            // The space was staged anew or cut while the writes were out, say from generation 4 to
            // 5. What the tables hold now belongs to the newer one and is left alone.
            if (state->generationOf(space) != gen) continue;
            landed.emplace(space, gen);
            state->moves.erase(space);
            state->current.erase(space);
            state->lastWritten.erase(space);
            state->lastClip.erase(space);
        }
        done = state->moves.empty() && state->stagedSpaces.empty();
        // Set in the same hold as the test, so glide() either finds this run going and leaves its
        // moves to it, or finds it over and starts another. With a gap between, new moves could be
        // left without a thread.
        state->running = !done;
    }
    // The task runs later on the main queue, when this object may be gone; the weak reference
    // tells.
    if (!landed.empty())
        context_.host().mainQueue().async([this, alive = std::weak_ptr<int>(alive_), landed] {
            if (alive.lock()) reportLandings(landed);
        });

    if (switches.isOn(BenchSwitch::navtrace)) {
        NavTrace& trace = context_.navTrace();
        if (carriesFirstWrite) trace.markFirstWrite();
        trace.noteTick(static_cast<int>(writes.size()), w1 - w0, lockWait, frame);
    }

    stats.ticks += 1;
    const double writeMs = (w1 - w0) * 1000;
    if (benchlog) {
        stats.burstsMs.push_back(writeMs);
        stats.maxWrites = std::max(stats.maxWrites, static_cast<int>(writes.size()));
    }
    stats.worstWriteMs = std::max(stats.worstWriteMs, writeMs);
    stats.worstTickMs = std::max(stats.worstTickMs, (uptime() - t0) * 1000);
    return done;
}

// At rest means the same generation, nothing in flight or staged, and no write still owed; a space
// without a counter owes none.
bool HostGlide::hasLanded(const Guarded& state, SpaceId space, std::int64_t gen) const {
    const auto owed = state.pendingWrites.find(space);
    return state.generationOf(space) == gen && !state.moves.count(space) && !state.stagedSpaces.count(space) &&
           (owed == state.pendingWrites.end() || owed->second == 0);
}

void HostGlide::reportLandings(const std::map<SpaceId, std::int64_t>& landed) {
    for (const auto& [space, gen] : landed) {
        bool passes = false;
        {
            Locked state(*this);
            passes = hasLanded(*state, space, gen);
        }
        // Called with the lock released, so the callback can stage and glide again without waiting
        // for a lock its own thread holds.
        if (passes && onLanding) onLanding(space);
    }
}

}  // namespace kestrune
