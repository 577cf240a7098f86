#include "Kestrune/TileHosting/ParkedCarry.hpp"

#include "Kestrune/SpaceMover/SpaceMover.hpp"

#include <algorithm>
#include <span>

namespace kestrune {

bool operator==(const ParkedCarry& a, const ParkedCarry& b) {
    const auto live = [](const auto& storage, std::size_t count) { return std::span(storage).first(count); };
    return a.memos_ == b.memos_ && a.kept_ == b.kept_ && a.where_ == b.where_ && a.pass_ == b.pass_ &&
           std::ranges::equal(live(a.moves_, a.carried_), live(b.moves_, b.carried_)) &&
           std::ranges::equal(live(a.movedWindows_, a.carried_), live(b.movedWindows_, b.carried_)) &&
           a.notGlided_ == b.notGlided_ && a.failed_ == b.failed_ && a.stamp_ == b.stamp_ &&
           a.stampsDiffer_ == b.stampsDiffer_;
}

void ParkedCarry::grow(std::size_t most) {
    moves_.resize(most);
    movedWindows_.resize(most);
}

void ParkedCarry::open(const Pass& pass) {
    if (where_ != pass.where) {
        memos_.clear();
        where_ = pass.where;
    }
    pass_ = pass;
}

std::vector<std::pair<WindowNumber, ParkedCarry::Memo>>::iterator ParkedCarry::place(WindowNumber window) {
    return std::lower_bound(memos_.begin(), memos_.end(), window,
                            [](const auto& entry, WindowNumber number) { return entry.first < number; });
}

ParkedCarry::Memo* ParkedCarry::find(WindowNumber window) {
    if (next_ < memos_.size() && memos_[next_].first == window) return &memos_[next_++].second;
    const auto found = place(window);
    if (found == memos_.end() || found->first != window) return nullptr;
    next_ = static_cast<std::size_t>(found - memos_.begin()) + 1;
    return &found->second;
}

void ParkedCarry::keep(WindowNumber window, Memo memo) {
    if (!pass_) return;
    stamp(memo.pins);
    // Kept along the strip, most often in window order: at the end, unsearched.
    const auto at = memos_.empty() || memos_.back().first < window ? memos_.end() : place(window);
    if (at != memos_.end() && at->first == window)
        at->second = std::move(memo);
    else
        memos_.emplace(at, window, std::move(memo));
    kept_.push_back(window);
}

void ParkedCarry::forget(WindowNumber window) {
    if (const auto at = place(window); at != memos_.end() && at->first == window) memos_.erase(at);
}

void ParkedCarry::countNotGlided(const char* reason, std::int64_t count) {
    // The reasons are the placement's own constants: one entry a reason.
    const auto found = std::find_if(notGlided_.begin(), notGlided_.end(),
                                    [&](const auto& entry) { return entry.first == reason; });
    if (found != notGlided_.end())
        found->second += count;
    else
        notGlided_.emplace_back(reason, count);
}

void ParkedCarry::restamp(SpaceMover& mover) {
    // The pass's own placements change pins after some memos were kept or
    // carried (a host coming into view gives its pin up): a memo whose own
    // pin stands as it left it (or, kept in view, that still has none) is
    // kept on the count as the pass ends. Any other change, or one after
    // the pass, still sends every host through its checks.
    const std::uint64_t now = mover.pinChanges();
    // Every memo the pass kept or carried stands on the count it ends with.
    if (!stampsDiffer_ && (!stamp_ || *stamp_ == now)) return;
    const auto owed = [&](WindowNumber window) {
        const Memo* memo = find(window);
        return memo && memo->pins != now;
    };
    const auto moved = std::span<const WindowNumber>(movedWindows_).first(carried_);
    if (std::none_of(kept_.begin(), kept_.end(), owed) && std::none_of(moved.begin(), moved.end(), owed)) return;
    mover.withRegistry([&](const TileTransforms& registry) {
        const auto restampOne = [&](WindowNumber window) {
            Memo* memo = find(window);
            if (!memo || memo->pins == now) return;
            const auto pin = registry.pinned.find(memo->host.space);
            const bool stands =
                memo->inView ? pin == registry.pinned.end() : pin != registry.pinned.end() && pin->second.identityIssued;
            if (stands) memo->pins = now;
        };
        for (WindowNumber window : kept_) restampOne(window);
        for (WindowNumber window : moved) restampOne(window);
        return true;
    });
}

void ParkedCarry::close(SpaceMover& mover, std::map<std::string, std::int64_t, std::less<>>& notGlided) {
    pass_.reset();
    if (carried_ > 0) {
        mover.updatePinnedTranslations(std::span<const PinnedTranslation>(moves_).first(carried_), failed_);
        for (SpaceId space : failed_)
            for (std::size_t i = 0; i < carried_; ++i)
                if (moves_[i].space == space) forget(movedWindows_[i]);
    }
    restamp(mover);
    stamp_.reset();
    stampsDiffer_ = false;
    kept_.clear();
    carried_ = 0;
    for (const auto& [reason, count] : notGlided_) {
        auto found = notGlided.find(std::string_view(reason));
        if (found == notGlided.end()) found = notGlided.emplace(std::string(reason), 0).first;
        found->second += count;
    }
    notGlided_.clear();
}

}  // namespace kestrune
