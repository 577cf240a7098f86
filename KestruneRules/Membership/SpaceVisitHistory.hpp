#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace kestrune {

/// The most recently visited spaces, newest first, each at most once.
class SpaceVisitHistory {
public:
    /// A capacity below 2 is raised to 2.
    explicit SpaceVisitHistory(std::int64_t capacity);

    const std::vector<std::uint64_t>& stack() const { return stack_; }
    std::int64_t capacity() const { return capacity_; }
    std::optional<std::uint64_t> currentSpaceID() const;
    std::optional<std::uint64_t> previousSpaceID() const;

    void recordVisit(std::uint64_t spaceID);
    /// Removes a space that no longer exists.
    void forget(std::uint64_t spaceID);

    friend bool operator==(const SpaceVisitHistory&, const SpaceVisitHistory&) = default;

private:
    std::vector<std::uint64_t> stack_;
    std::int64_t capacity_;
};

}  // namespace kestrune
