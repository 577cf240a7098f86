#include "Kestrune/Motion/HostGlide.hpp"

#include "Kestrune/SpaceMover/SpaceMover.hpp"

#include <vector>

namespace kestrune {

void HostGlide::stage(SpaceId space, StagedHostMove move, Screen screen) {
    std::lock_guard guard(lock_);
    staged_.insert_or_assign(space, std::move(move));
    stagedScreen_ = std::move(screen);
}

void HostGlide::glide(SpaceMover& mover) {
    std::map<SpaceId, StagedHostMove> moves;
    {
        std::lock_guard guard(lock_);
        moves.swap(staged_);
    }
    // The mover takes its own lock: nothing of the glide's is held meanwhile.
    for (const auto& [space, move] : moves) {
        mover.translate(space, move.to.x, move.to.y);
        if (move.shape) mover.setShape(space, *move.shape);
    }
}

std::optional<Point> HostGlide::pendingTarget(SpaceId space) const {
    std::lock_guard guard(lock_);
    const auto found = staged_.find(space);
    if (found == staged_.end()) return std::nullopt;
    return found->second.to;
}

bool HostGlide::isInMotion(SpaceId space) const {
    std::lock_guard guard(lock_);
    return staged_.count(space) != 0;
}

void HostGlide::stopGlide(SpaceId space) {
    std::lock_guard guard(lock_);
    staged_.erase(space);
}

std::optional<StagedHostMove> HostGlide::staged(SpaceId space) const {
    std::lock_guard guard(lock_);
    const auto found = staged_.find(space);
    if (found == staged_.end()) return std::nullopt;
    return found->second;
}

std::optional<Screen> HostGlide::stagedScreen() const {
    std::lock_guard guard(lock_);
    return stagedScreen_;
}

}  // namespace kestrune
