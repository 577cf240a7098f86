/*
 * Keeps the selected ids sorted and unique, which the binary searches and the union rely on, so
 * every change must preserve that order. The anchor is held apart from the ids and marks where
 * extendRange starts. Strip order is not stored; callers pass it in, and ordered filters it by
 * membership.
 */
#include "KestruneRules/Strip/StripSelection.hpp"

#include <algorithm>
#include <iterator>

namespace kestrune {

void StripSelection::selectOnly(std::uint32_t id) {
    ids_ = {id};
    anchorID_ = id;
}

void StripSelection::toggle(std::uint32_t id) {
    const auto at = std::lower_bound(ids_.begin(), ids_.end(), id);
    if (at != ids_.end() && *at == id) {
        ids_.erase(at);
        // The other windows stay selected without an anchor, so a following extendRange selects
        // only its own id.
        if (anchorID_ == id) anchorID_.reset();
        return;
    }
    ids_.insert(at, id);
    anchorID_ = id;
}

void StripSelection::extendRange(std::uint32_t id, std::span<const std::uint32_t> order) {
    if (anchorID_) {
        const auto anchor = std::find(order.begin(), order.end(), *anchorID_);
        const auto target = std::find(order.begin(), order.end(), id);
        if (anchor != order.end() && target != order.end()) {
            // The anchor may lie on either side of the target, and both ends are included. In
            // order 7, 3, 9, 5 with anchor 9 and id 3, the run is 3, 9.
            const auto [first, last] = std::minmax(anchor, target);
            std::vector<std::uint32_t> run(first, last + 1);
            // The run comes in strip order, but set_union needs both inputs ascending.
            std::sort(run.begin(), run.end());
            std::vector<std::uint32_t> merged;
            merged.reserve(ids_.size() + run.size());
            std::set_union(ids_.begin(), ids_.end(), run.begin(), run.end(), std::back_inserter(merged));
            // An order naming a window twice still selects it once.
            merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
            ids_ = std::move(merged);
            return;
        }
    }
    selectOnly(id);
}

void StripSelection::clear() {
    ids_.clear();
    anchorID_.reset();
}

void StripSelection::reKeyed(std::uint32_t from, std::uint32_t to) {
    if (const auto at = std::lower_bound(ids_.begin(), ids_.end(), from); at != ids_.end() && *at == from) {
        ids_.erase(at);
        // When the new number is already selected, the two entries become one and the count drops.
        if (const auto into = std::lower_bound(ids_.begin(), ids_.end(), to); into == ids_.end() || *into != to)
            ids_.insert(into, to);
    }
    if (anchorID_ == from) anchorID_ = to;
}

std::vector<std::uint32_t> StripSelection::targets(std::uint32_t anchor, std::span<const std::uint32_t> order) const {
    const bool inOrder = std::find(order.begin(), order.end(), anchor) != order.end();
    // Selected windows missing from the order are left out, but the inOrder test ensures that the
    // result still holds the anchor.
    if (ids_.size() > 1 && contains(anchor) && inOrder) return ordered(order);
    return {anchor};
}

std::vector<std::uint32_t> StripSelection::ordered(std::span<const std::uint32_t> order) const {
    std::vector<std::uint32_t> result;
    for (std::uint32_t id : order) {
        if (contains(id)) result.push_back(id);
    }
    return result;
}

StripSelection StripSelection::pruned(const std::set<std::uint32_t>& present) const {
    StripSelection result;
    for (std::uint32_t id : ids_) {
        if (present.contains(id)) result.ids_.push_back(id);
    }
    if (anchorID_ && present.contains(*anchorID_)) result.anchorID_ = anchorID_;
    return result;
}

std::optional<std::int64_t> CanvasSelection::index(std::int64_t forNth, std::int64_t count) {
    if (forNth < 1 || forNth > count) return std::nullopt;
    return forNth - 1;
}

}  // namespace kestrune
