#pragma once

#include <cstdint>
#include <map>

namespace kestrune {

/// Per-process back-off after accessibility reads that timed out: 0.5 s,
/// doubling to at most 4 s; only a success clears it. The owner keeps one
/// value and mutates it in place.
class AXRetryBackoff {
public:
    static constexpr double initialDelay = 0.5;
    static constexpr double maxDelay = 4.0;

    AXRetryBackoff() = default;

    /// True while `now` is strictly before the process's `until`.
    bool isWaiting(std::int32_t pid, double now) const;
    void note(std::int32_t pid, bool timedOut, double now);
    void forget(std::int32_t pid);

    friend bool operator==(const AXRetryBackoff&, const AXRetryBackoff&) = default;

private:
    struct Entry {
        double until = 0;
        double delay = 0;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    std::map<std::int32_t, Entry> entries_;
};

}  // namespace kestrune
