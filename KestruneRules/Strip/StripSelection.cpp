#include "KestruneRules/Strip/StripSelection.hpp"

#include <algorithm>

namespace kestrune {

void StripSelection::selectOnly(std::uint32_t id) {
    ids_ = {id};
    anchorID_ = id;
}

void StripSelection::toggle(std::uint32_t id) {
    if (ids_.erase(id) > 0) {
        if (anchorID_ == id) anchorID_.reset();
        return;
    }
    ids_.insert(id);
    anchorID_ = id;
}

void StripSelection::extendRange(std::uint32_t id, std::span<const std::uint32_t> order) {
    if (anchorID_) {
        const auto anchor = std::find(order.begin(), order.end(), *anchorID_);
        const auto target = std::find(order.begin(), order.end(), id);
        if (anchor != order.end() && target != order.end()) {
            const auto [first, last] = std::minmax(anchor, target);
            ids_.insert(first, last + 1);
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
    if (ids_.erase(from) > 0) ids_.insert(to);
    if (anchorID_ == from) anchorID_ = to;
}

std::vector<std::uint32_t> StripSelection::targets(std::uint32_t anchor, std::span<const std::uint32_t> order) const {
    const bool inOrder = std::find(order.begin(), order.end(), anchor) != order.end();
    if (ids_.size() > 1 && ids_.contains(anchor) && inOrder) return ordered(order);
    return {anchor};
}

std::vector<std::uint32_t> StripSelection::ordered(std::span<const std::uint32_t> order) const {
    std::vector<std::uint32_t> result;
    for (std::uint32_t id : order) {
        if (ids_.contains(id)) result.push_back(id);
    }
    return result;
}

StripSelection StripSelection::pruned(const std::set<std::uint32_t>& present) const {
    StripSelection result;
    for (std::uint32_t id : ids_) {
        if (present.contains(id)) result.ids_.insert(id);
    }
    if (anchorID_ && present.contains(*anchorID_)) result.anchorID_ = anchorID_;
    return result;
}

std::optional<std::int64_t> CanvasSelection::index(std::int64_t forNth, std::int64_t count) {
    if (forNth < 1 || forNth > count) return std::nullopt;
    return forNth - 1;
}

}  // namespace kestrune
