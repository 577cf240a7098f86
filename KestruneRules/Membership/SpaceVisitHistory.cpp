/*
 * Keeps visited spaces in a vector whose front is the current one and whose second entry is the
 * one before it.
 */
#include "KestruneRules/Membership/SpaceVisitHistory.hpp"

#include <algorithm>

namespace kestrune {

SpaceVisitHistory::SpaceVisitHistory(std::int64_t capacity) : capacity_(std::max<std::int64_t>(capacity, 2)) {}

std::optional<std::uint64_t> SpaceVisitHistory::currentSpaceID() const {
    if (stack_.empty()) return std::nullopt;
    return stack_[0];
}

std::optional<std::uint64_t> SpaceVisitHistory::previousSpaceID() const {
    if (stack_.size() < 2) return std::nullopt;
    return stack_[1];
}

void SpaceVisitHistory::recordVisit(std::uint64_t spaceID) {
    if (!stack_.empty() && stack_.front() == spaceID) return;
    // Erasing before inserting keeps each id single: with 3, 5, 7 held, a visit to 5 gives 5, 3,
    // 7. Only a new id can then exceed the capacity and push out the oldest.
    std::erase(stack_, spaceID);
    stack_.insert(stack_.begin(), spaceID);
    if (static_cast<std::uint64_t>(stack_.size()) > static_cast<std::uint64_t>(capacity_))
        stack_.resize(static_cast<std::size_t>(capacity_));
}

void SpaceVisitHistory::forget(std::uint64_t spaceID) { std::erase(stack_, spaceID); }

}  // namespace kestrune
