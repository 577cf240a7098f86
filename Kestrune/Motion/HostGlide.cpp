/*
 * Holds the staging, query and stop side of the glide, and the placing of riders. A staged host is
 * recorded twice, in a main-thread map with the details and in a locked set that other threads can
 * ask, so dropping one means clearing both. Stopping a host raises its generation and releasing a
 * rider raises its epoch; writes already planned carry the old numbers and are skipped when their
 * turn comes. Queries read what the driver last recorded under the same lock.
 */
#include "Kestrune/Motion/HostGlide.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Motion/HostGlideDrivers.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

HostGlide::HostGlide(ProcessContext& context)
    : context_(context), lock_(std::shared_ptr<Mutex>(context.host().sync().makeMutex())) {}

HostGlide::~HostGlide() {
    // Driver threads end with their handles, whatever they were doing; the
    // parked driver, which waits for its next glide outside the run loop,
    // is told to leave first, or its handle would wait for it for ever.
    dropParkedDriver();
    // This runs in the destructor body, so the guarded state and the other members still exist
    // while the threads are stopped and their handles dropped.
    for (auto& [thread, finished] : threads_) thread->stop();
    threads_.clear();
}

double HostGlide::uptime() const { return context_.host().processInfo().uptime(); }

// Without a target the rider keeps its distance to the host: origin (10, 20) taken at offset (100,
// 0) becomes (40, 20) at offset (130, 0).
Point HostGlide::Rider::position(Point offset) const {
    if (!target) return Point{origin.x + (offset.x - at.x), origin.y + (offset.y - at.y)};
    return StackLayout::rideOrigin(origin, *target, at, to, offset);
}

bool HostGlide::Rider::place(HostGlide& glide, Point p) const {
    ProcessContext& context = glide.context();
    if (!space) {
        // A missing function moves nothing; the ride counts as placed all the same.
        context.skyLight().moveWindow(window, p);
        return true;
    }
    SpaceMover& mover = context.spaceMover();
    // The Space is moved by minus the distance from home: with home (20, 30) and p (50, 30) the
    // translation is (-30, 0).
    const auto transform = AffineTransform::translation(-(p.x - home.x), -(p.y - home.y));
    if (!clipSize) {
        mover.setTransform(*space, transform);
        return true;
    }
    const Rect clip = StackLayout::displayClip(Rect{p, *clipSize}, clipBounds);
    // The shape is tried only when the pin could be undone, and the Space moves only if both
    // succeed.
    const bool shaped = mover.withRegistry([&](TileTransforms& registry) {
        return mover.unpinEmptyClip(*space, registry, true) && mover.setShape(*space, clip);
    });
    if (shaped) {
        mover.setTransform(*space, transform);
        return true;
    }
    // With its clip refused, the rider's Space is hidden instead of being moved under a clip that
    // does not fit. The false result makes carryRiders mark the window as failed.
    const SpaceId hidden[] = {*space};
    mover.hideSpaces(hidden);
    context.logger().log(LogLevel::warn, "stacks: scrollbar glide clip refused wid=" + std::to_string(window));
    return false;
}

// Letting go of the lock also clears the still flag, so isInMotion starts to look at the state.
// Staging a host again replaces its earlier entry, and the screen of the latest call serves for
// all staged hosts.
void HostGlide::stage(SpaceId space, Staged move, Screen screen) {
    {
        Locked state(*this);
        state->stagedSpaces.insert(space);
    }
    staged_.insert_or_assign(space, std::move(move));
    stagedScreen_ = std::move(screen);
}

std::optional<std::pair<Point, Point>> HostGlide::inFlightFrame(SpaceId space) {
    Locked state(*this);
    const auto move = state->moves.find(space);
    if (move == state->moves.end()) return std::nullopt;
    const auto current = state->current.find(space);
    // Before a position has been computed for the move, the host counts as standing at the start
    // of its leg.
    return std::pair{current != state->current.end() ? current->second : move->second.from, move->second.to};
}

// A host can still be owed a write after its move is gone, and that counts as motion. An entry of
// 0 in pendingWrites does not.
bool HostGlide::inMotionLocked(SpaceId space) {
    Locked state(*this);
    const auto owed = state->pendingWrites.find(space);
    return state->stagedSpaces.count(space) || state->moves.count(space) ||
           (owed != state->pendingWrites.end() && owed->second > 0);
}

bool HostGlide::anyInMotion(std::span<const SpaceId> spaces) {
    // The flag is stored each time the lock is let go, so it answers for the state as last left,
    // without waiting for a driver in the middle of a write.
    if (still_.load(std::memory_order_acquire)) return false;
    Locked state(*this);
    return std::any_of(spaces.begin(), spaces.end(), [&](SpaceId space) {
        const auto owed = state->pendingWrites.find(space);
        return state->stagedSpaces.count(space) || state->moves.count(space) ||
               (owed != state->pendingWrites.end() && owed->second > 0);
    });
}

// Does not use the still flag as a shortcut, because that flag ignores a driver that runs with no
// host left.
bool HostGlide::isActive() {
    if (forcedActive_.load(std::memory_order_acquire)) return true;
    Locked state(*this);
    if (state->running || !state->stagedSpaces.empty() || !state->moves.empty()) return true;
    return std::any_of(state->pendingWrites.begin(), state->pendingWrites.end(),
                       [](const auto& entry) { return entry.second > 0; });
}

std::optional<Point> HostGlide::position(SpaceId space) {
    Locked state(*this);
    const auto move = state->moves.find(space);
    if (move == state->moves.end()) return std::nullopt;
    // The written offset comes first because it is what the window server was last given; the
    // computed one may be ahead of it.
    if (auto written = state->lastWritten.find(space); written != state->lastWritten.end()) return written->second;
    if (auto current = state->current.find(space); current != state->current.end()) return current->second;
    return move->second.from;
}

std::optional<Point> HostGlide::target(SpaceId space) {
    // A staged target wins over the move in flight, and is read without the lock because the
    // staged map belongs to the main thread.
    if (auto staged = staged_.find(space); staged != staged_.end()) return staged->second.to;
    Locked state(*this);
    const auto move = state->moves.find(space);
    if (move == state->moves.end()) return std::nullopt;
    return move->second.to;
}

void HostGlide::stopGlide(SpaceId space) {
    Locked state(*this);
    stopGlide(*state, space);
}

// A culled host gets its target now, since its frames were not written along the way; any other
// host stays at its last offset. These writes and the raised generation share one hold of the
// lock, so no planned write can slip in between. The generation rises even without a move. The
// main-thread staged entry is not touched here, which is why forget erases it first.
void HostGlide::stopGlide(Guarded& state, SpaceId space) {
    if (auto move = state.moves.find(space); move != state.moves.end()) {
        if (move->second.culled) writeTransform(space, move->second.to);
        if (move->second.clip)
            writeClipTraced(space, move->second.wid, StackLayout::displayClip(*move->second.clip, move->second.bounds));
    }
    state.lastClip.erase(space);
    state.stagedSpaces.erase(space);
    state.moves.erase(space);
    state.current.erase(space);
    state.lastWritten.erase(space);
    state.generation[space] += 1;
}

void HostGlide::forget(SpaceId space) {
    staged_.erase(space);
    stopGlide(space);
}

// A staged entry decides alone: if its target is too far off, the host is forgotten even when its
// current move ends near. With tolerance 1 and to at (200, 0), a target of (200.5, 0) is kept and
// (202, 0) is forgotten. A host with neither entry also gives true.
bool HostGlide::forgetUnlessBoundFor(SpaceId space, Point to, double tolerance) {
    const auto near = [&](Point p) { return std::abs(p.x - to.x) <= tolerance && std::abs(p.y - to.y) <= tolerance; };
    if (const auto staged = staged_.find(space); staged != staged_.end()) {
        if (near(staged->second.to)) return false;
        staged_.erase(staged);
        stopGlide(space);
        return true;
    }
    Locked state(*this);
    if (const auto move = state->moves.find(space); move != state->moves.end() && near(move->second.to)) return false;
    // The overload that takes the state is needed here, as this scope already holds the lock.
    stopGlide(*state, space);
    return true;
}

std::optional<Point> HostGlide::halt(SpaceId space) {
    staged_.erase(space);
    Locked state(*this);
    std::optional<Point> standing;
    // The offset is looked up in the same order as in position, and must be read before the
    // entries are erased below. Without a move the result is empty, but staged state is still
    // cleared and the generation still rises.
    if (auto move = state->moves.find(space); move != state->moves.end()) {
        if (auto written = state->lastWritten.find(space); written != state->lastWritten.end())
            standing = written->second;
        else if (auto current = state->current.find(space); current != state->current.end())
            standing = current->second;
        else
            standing = move->second.from;
    }
    state->lastClip.erase(space);
    state->stagedSpaces.erase(space);
    state->moves.erase(space);
    state->current.erase(space);
    state->lastWritten.erase(space);
    state->generation[space] += 1;
    return standing;
}

bool HostGlide::attach(Rider rider, SpaceId space) {
    Locked state(*this);
    // The window is released from every host first, so it rides with one at most. This happens
    // even when false is returned.
    const std::int64_t epoch = releaseRider(*state, rider.window);
    auto move = state->moves.find(space);
    if (move == state->moves.end()) return false;
    rider.epoch = epoch;
    move->second.riders.push_back(std::move(rider));
    return true;
}

// Erasing reaches only the riders held by moves. Copies inside writes already planned are caught
// by the epoch: after a rise from 4 to 5, carryRiders skips those that carry 4.
std::int64_t HostGlide::releaseRider(Guarded& state, WindowNumber window) {
    const std::int64_t epoch = ++state.riderEpochs[window];
    for (auto& [space, move] : state.moves)
        std::erase_if(move.riders, [&](const Rider& rider) { return rider.window == window; });
    return epoch;
}

std::optional<Point> HostGlide::riderOrigin(WindowNumber window) {
    Locked state(*this);
    auto found = state->riderOrigins.find(window);
    if (found == state->riderOrigins.end()) return std::nullopt;
    return found->second;
}

std::optional<HostGlide::Staged> HostGlide::staged(SpaceId space) const {
    auto found = staged_.find(space);
    if (found == staged_.end()) return std::nullopt;
    return found->second;
}

std::uint64_t HostGlide::commits() {
    Locked state(*this);
    return state->commits;
}

}  // namespace kestrune
