#pragma once

// A shown hover target outlives the pointer leaving it by a short grace, so
// that a pointer crossing a gap between zones does not flicker the cursor.
// The caller keeps the deadline and hands it back on its next evaluation.

#include <optional>

namespace kestrune {

struct HoverExitGrace {
    static constexpr double grace = 0.12;

    template <class T>
    struct Resolution {
        std::optional<T> target;
        std::optional<double> deadline;
        friend bool operator==(const Resolution&, const Resolution&) = default;
    };

    template <class T>
    static Resolution<T> resolve(const std::optional<T>& shown, const std::optional<T>& candidate,
                                 std::optional<double> deadline, double now) {
        if (!shown) return {candidate, std::nullopt};
        if (candidate && *candidate == *shown) return {candidate, std::nullopt};
        if (!deadline) return {shown, now + grace};
        if (*deadline <= now) return {candidate, std::nullopt};
        return {shown, deadline};
    }
};

}  // namespace kestrune
