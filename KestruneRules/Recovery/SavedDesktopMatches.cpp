/*
 * Walks the checkpoint's canvases and the remembered entries side by side in key order, so one
 * pass finds additions, edits and removals, then redoes the pairing only if a candidate changed.
 */
#include "KestruneRules/Recovery/SavedDesktopMatches.hpp"

namespace kestrune {

void SavedDesktopMatches::update(const StampedMap<std::string, LayoutRecovery::Canvas>& canvases,
                                 const std::vector<LayoutRecovery::Desktop>& current) {
    // The first call must count as a change even with no live desktops, because current_ starts
    // out empty and would compare equal.
    bool changed = !made_ || current != current_;
    if (changed) {
        current_ = current;
        canvases_.clear();
    }
    auto seen = canvases_.begin();
    auto stamp = canvases.stamps().begin();
    for (const auto& [key, canvas] : canvases) {
        const MapStamp written = (stamp++)->second;
        while (seen != canvases_.end() && seen->first < key) {
            changed |= seen->second.couldMatch;
            seen = canvases_.erase(seen);
        }
        const bool known = seen != canvases_.end() && seen->first == key;
        if (known && (seen->second.stamp == written || seen->second.desktop == canvas.desktop)) {
            seen->second.stamp = written;
            ++seen;
            continue;
        }
        Seen next{written, canvas.desktop, LayoutRecovery::couldMatch(canvas.desktop, current_)};
        // The old answer counts too: a desktop that stops being a candidate has to leave saved_.
        changed |= next.couldMatch || (known && seen->second.couldMatch);
        if (known) seen->second = std::move(next);
        else seen = canvases_.emplace_hint(seen, key, std::move(next));
        ++seen;
    }
    for (; seen != canvases_.end(); seen = canvases_.erase(seen)) changed |= seen->second.couldMatch;
    made_ = true;
    if (!changed) return;
    saved_.clear();
    for (const auto& [key, entry] : canvases_)
        if (entry.couldMatch) saved_.push_back(entry.desktop);
    matched_ = LayoutRecovery::matches(saved_, current_);
}

}  // namespace kestrune
