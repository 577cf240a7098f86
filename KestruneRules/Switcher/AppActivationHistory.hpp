#pragma once

// The applications that became active, most recent first, each at most once,
// from which the previous application is read. The caller decides what to
// record.

#include <cstdint>
#include <optional>
#include <vector>

namespace kestrune {

class AppActivationHistory {
public:
    /// A capacity below 3 becomes 2.
    explicit AppActivationHistory(std::int64_t capacity);

    const std::vector<std::int32_t>& stack() const { return stack_; }
    std::int64_t capacity() const { return capacity_; }
    std::optional<std::int32_t> currentPID() const;
    std::optional<std::int32_t> previousPID() const;

    void recordActivation(std::int32_t pid);
    void forget(std::int32_t pid);

    friend bool operator==(const AppActivationHistory&, const AppActivationHistory&) = default;

private:
    std::vector<std::int32_t> stack_;
    std::int64_t capacity_;
};

}  // namespace kestrune
