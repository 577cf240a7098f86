/*
 * Turns staged host moves into a running glide, or into one jump when they measure more than the
 * configured cap. glide() has gatherRiders() take retargeted moves out of the shared state and ask
 * the rider source, with the lock released, which windows to carry; it then stores the new moves
 * under the lock and restarts their common clock. A glide already running picks them up at its
 * next step, otherwise one starts on a fresh or parked thread. Raised generations void the
 * landings of older moves, raised epochs the riders no longer carried.
 */
#include "Kestrune/Motion/HostGlideDrivers.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneRules/Strip/TilePresentation.hpp"

#include <cmath>

namespace kestrune {

namespace {

// A move in flight that a re-stage leaves alone: the same target within 1 pt,
// the same clip and the same plan.
bool keepsMove(const HostGlide::Move& move, const HostGlide::Staged& staged) {
    return std::abs(move.to.x - staged.to.x) <= 1 && std::abs(move.to.y - staged.to.y) <= 1 &&
           move.clip == staged.shape && move.child == staged.child;
}

// A window whose epoch was never raised has no entry and counts as epoch 0, so a rider made with
// epoch 0 is live until the first raise.
bool riderIsLive(const HostGlide::Guarded& state, const HostGlide::Rider& rider) {
    const auto epoch = state.riderEpochs.find(rider.window);
    return rider.epoch == (epoch == state.riderEpochs.end() ? 0 : epoch->second);
}

}  // namespace

std::pair<std::map<SpaceId, std::vector<HostGlide::Rider>>, std::map<SpaceId, HostGlide::Move>>
HostGlide::gatherRiders() {
    // Without a source nothing is taken out of the state, and glide() finds the old moves still in
    // place.
    if (!riderSource) return {};
    std::map<SpaceId, Move> retargeted;
    std::map<SpaceId, Span> spans;
    {
        Locked state(*this);
        for (const auto& [space, staged] : staged_) {
            auto move = state->moves.find(space);
            if (move == state->moves.end()) {
                spans.emplace(space, Span{staged.from, staged.to});
                continue;
            }
            if (keepsMove(move->second, staged)) continue;
            state->generation[space] += 1;
            // The latest known place wins: the last written offset, else the computed current one,
            // else the move's own start. The new move has to begin there or the host would jump.
            Point start = move->second.from;
            if (auto current = state->current.find(space); current != state->current.end()) start = current->second;
            if (auto written = state->lastWritten.find(space); written != state->lastWritten.end())
                start = written->second;
            Move taken = std::move(move->second);
            taken.from = start;
            retargeted.emplace(space, std::move(taken));
            // Removed so that step() writes no further frame for the host while the source works
            // from the start found here.
            state->moves.erase(move);
            spans.emplace(space, Span{start, staged.to});
        }
    }
    return {riderSource(spans), std::move(retargeted)};
}

void HostGlide::glide() {
    if (staged_.empty() || !stagedScreen_) return;
    BenchSwitches& switches = context_.benchSwitches();
    const bool cull = switches.isOn(BenchSwitch::glidecull);
    std::vector<TilePresentation::StagedMove> measured;
    for (const auto& [space, staged] : staged_)
        measured.push_back({staged.native, staged.from, staged.to, staged.clip, staged.wid != 0});
    const double measure = TilePresentation::cutMeasure(measured, cull);
    const std::int64_t cap = context_.benchTuning().glideMax;
    // A cap below 1 turns the cut off. With a cap of 3000, a measure of 3000 still glides and 3001
    // is cut.
    if (cap >= 1 && measure > static_cast<double>(cap)) {
        cut(measure);
        return;
    }

    auto [riders, retargeted] = gatherRiders();
    const Screen screen = *stagedScreen_;
    Locked state(*this);
    bool changed = false;
    for (const auto& [space, staged] : staged_) {
        const auto carried = riders.find(space);
        const std::vector<Rider> rs = carried == riders.end() ? std::vector<Rider>{} : carried->second;
        const auto inFlight = state->moves.find(space);
        if (inFlight != state->moves.end() && keepsMove(inFlight->second, staged)) continue;
        const auto taken = retargeted.find(space);
        Point start = staged.from;
        if (taken != retargeted.end())
            start = taken->second.from;
        else if (auto current = state->current.find(space); current != state->current.end())
            start = current->second;
        // Only a host with wid 0 can be culled. step() gives it no frames and writes its target
        // once, at the end.
        const bool culled = staged.wid == 0 && cull &&
                            !TilePresentation::glidePathVisible(staged.native, start, staged.to, staged.clip);
        const std::vector<Rider>* old = taken != retargeted.end() ? &taken->second.riders
                                        : inFlight != state->moves.end() ? &inFlight->second.riders
                                                                         : nullptr;
        if (old)
            for (const Rider& rider : *old) {
                const bool kept = std::any_of(rs.begin(), rs.end(),
                                              [&](const Rider& next) { return next.window == rider.window; });
                // Raising the epoch makes the copies of a dropped rider dead. A copy that is dead
                // already is passed over, since another raise would kill a newer one made with the
                // present epoch.
                if (!kept && riderIsLive(*state, rider)) state->riderEpochs[rider.window] += 1;
            }
        std::optional<Point> viewportFrom;
        bool fromWindow = false;
        if (staged.viewportWindow) {
            for (const auto& [host, list] : riders) {
                for (const Rider& rider : list)
                    if (rider.window == *staged.viewportWindow) {
                        // A viewport window that rides along sets the start from its origin, 8
                        // further on both axes: (100, 50) gives (108, 58). Failing that, its last
                        // recorded origin serves the same way, and then the child's own viewport
                        // box.
                        viewportFrom = Point{rider.origin.x + 8, rider.origin.y + 8};
                        fromWindow = true;
                        break;
                    }
                if (fromWindow) break;
            }
            if (!fromWindow)
                if (auto origin = state->riderOrigins.find(*staged.viewportWindow); origin != state->riderOrigins.end()) {
                    viewportFrom = Point{origin->second.x + 8, origin->second.y + 8};
                    fromWindow = true;
                }
        }
        if (!fromWindow && staged.child && staged.child->viewport) viewportFrom = staged.child->viewport->box.origin;
        state->moves[space] = Move{start,          staged.to,         culled,  staged.shape, staged.child, viewportFrom,
                                   staged.clip,    staged.wid,        staged.native.origin, rs};
        state->current[space] = start;
        changed = true;
    }
    // Cleared in the same hold that stored the moves. step() ends the glide when it finds both
    // tables empty, so a gap between the two could end it before the new moves are seen.
    for (const auto& [space, staged] : staged_) state->stagedSpaces.erase(space);
    staged_.clear();
    if (!changed) return;

    // The moves share one start time and duration, so those left alone above are rebased too: a
    // move from 0 to 100 that stands at 40 goes on as 40 to 100 over the full new duration.
    for (auto& [space, move] : state->moves) {
        const auto current = state->current.find(space);
        const Point now = current != state->current.end() ? current->second : move.from;
        // Has to come before `from` changes, because the viewport's present place is worked out
        // along the old path.
        if (move.viewportFrom && move.child && move.child->viewport)
            move.viewportFrom =
                StackLayout::rideOrigin(*move.viewportFrom, move.child->viewport->box.origin, move.from, move.to, now);
        move.from = now;
        state->generation[space] += 1;
    }
    state->commits += 1;
    state->began = uptime();
    state->duration =
        static_cast<double>(navigationGlideMilliseconds(context_.benchTuning(), context_.displayModel().settings())) /
        1000;
    state->firstWriteOwed = true;
    // The running glide reads the new moves at its next step but keeps the pacing and pixel scale
    // it was started with.
    if (state->running) return;

    state->running = true;
    Pacing pacing = Pacing::forRate(screen.maximumFramesPerSecond, context_.benchTuning().glidePhase);
    pacing.hold = switches.isOn(BenchSwitch::glidehold);
    pacing.stackHold = switches.isOn(BenchSwitch::glidestackhold);
    pacing.stackGroup = switches.isOn(BenchSwitch::glidestackgroup);
    pacing.linkTiming = switches.isOn(BenchSwitch::glidelink);
    state->snapScale = switches.isOn(BenchSwitch::glidesnap) ? screen.backingScaleFactor : 0;
    const bool vsync = switches.isOn(BenchSwitch::glidevsync);
    if (vsync && switches.isOn(BenchSwitch::glidepersist)) {
        // Queued with the state lock held. The parked driver releases its queue lock before it
        // runs a glide, so it does not wait for the state while holding the queue.
        parkedDriver(screen).enqueue(pacing);
        return;
    }
    std::shared_ptr<VsyncLink> link;
    // Shared because a std::function needs a copyable closure, and that closure has to keep the
    // link alive until the glide returns.
    if (vsync)
        link = std::make_shared<VsyncLink>(context_.host().displayLink(), screen.number.value_or(0));
    spawnDriver([this, pacing, link](RunLoop& loop) { runGlide(pacing, link.get(), false, loop); });
}

// Carries the staged moves out as one jump, without frames: it decides under the lock, writes with
// it released, then settles the counts. The raised generations void landings that a running step()
// has already noted, and the emptied move table lets that glide end.
void HostGlide::cut(double measure) {
    std::map<SpaceId, Point> finals;
    std::map<SpaceId, std::pair<Rect, WindowNumber>> clips;
    std::vector<std::pair<Rider, Point>> placements;
    {
        Locked state(*this);
        std::set<SpaceId> touched;
        for (const auto& [space, move] : state->moves) touched.insert(space);
        for (const auto& [space, staged] : staged_) touched.insert(space);
        for (SpaceId space : touched) state->generation[space] += 1;
        for (const auto& [space, staged] : staged_) finals[space] = staged.to;
        // A culled move has its target written only at its end, so it is given that write here
        // before the table is cleared.
        for (const auto& [space, move] : state->moves)
            if (move.culled && !staged_.count(space)) finals[space] = move.to;
        for (const auto& [space, staged] : staged_)
            if (staged.shape) clips[space] = {StackLayout::displayClip(*staged.shape, staged.clip), staged.wid};
        for (const auto& [space, move] : state->moves)
            if (move.culled && move.clip && !clips.count(space))
                clips[space] = {StackLayout::displayClip(*move.clip, move.bounds), move.wid};
        for (const auto& [space, move] : state->moves) {
            const auto final = finals.find(space);
            // Riders go where their host ends up: a newly staged target takes precedence over the
            // one the move was made for.
            const Point offset = final != finals.end() ? final->second : move.to;
            for (const Rider& rider : move.riders)
                if (riderIsLive(*state, rider)) placements.emplace_back(rider, rider.position(offset));
        }
        state->current.clear();
        state->moves.clear();
        state->lastClip.clear();
        // Counted before the lock is released, so hasLanded() refuses these spaces until the
        // writes below are made and the count is taken back.
        for (const auto& [space, offset] : finals) state->pendingWrites[space] += 1;
        for (const auto& [space, staged] : staged_) state->stagedSpaces.erase(space);
    }
    for (const auto& [space, offset] : finals) {
        writeTransform(space, offset);
        if (auto clip = clips.find(space); clip != clips.end())
            writeClipTraced(space, clip->second.second, clip->second.first);
    }
    for (const auto& [rider, origin] : placements) {
        // Placing runs without the lock. An origin is recorded only for a window that took it,
        // since glide() may later start a viewport from that record.
        const bool placed = rider.place(*this, origin);
        Locked state(*this);
        if (placed) {
            state->riderOrigins[rider.window] = origin;
        } else {
            state->failedRiders.insert(rider.window);
            state->riderOrigins.erase(rider.window);
        }
    }
    {
        Locked state(*this);
        for (const auto& [space, offset] : finals) state->pendingWrites[space] -= 1;
        state->commits += 1;
    }
    staged_.clear();
    context_.logger().log(LogLevel::info,
                          "HOSTGLIDE cut dx=" + std::to_string(static_cast<std::int64_t>(measure)) + " (over cap)");
}

}  // namespace kestrune
