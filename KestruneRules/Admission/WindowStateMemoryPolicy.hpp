#pragma once

#include <optional>
#include <string_view>

namespace kestrune {

/// Whether a freshly observed window state must be written to memory again.
struct WindowStateMemoryPolicy {
    /// The part of a window's state whose change makes a rewrite necessary;
    /// it views the records it is made from, which outlive the comparison.
    struct Fields {
        double width = 0;
        std::optional<double> savedWidth;
        bool isFloating = false;
        bool autoStretched = false;
        std::string_view bundleID;
        bool seeded = false;
        friend bool operator==(const Fields&, const Fields&) = default;
    };

    /// True when nothing is stored, a field changed (a width that is not a
    /// number differs from everything), or the stored record is at least
    /// `refreshInterval` old.
    static bool shouldRewrite(const std::optional<Fields>& stored, double storedUpdatedAt, const Fields& incoming,
                              double now, double refreshInterval);
};

}  // namespace kestrune
