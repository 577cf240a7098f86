#pragma once

// The tile frame meter: while a measurement captures the screen, the moments
// at which motion was asked for ("key", "scroll", "resize"), so that the
// frames that follow can be timed against them. Captures come with the
// meter's measurements; until one runs, marks record nothing.
// A member of the process context. Any thread: one lock guards the state,
// held only for the bookkeeping.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

class TileFrameMeter {
public:
    struct Mark {
        /// System uptime when the motion was requested.
        double time = 0;
        std::string kind;
        friend bool operator==(const Mark&, const Mark&) = default;
    };

    /// Appends a mark at `now` while capturing; otherwise nothing.
    void mark(std::string_view kind, double now);
    /// Set by a measurement's capture task while it runs.
    void setCapturing(bool capturing);
    bool capturing() const;
    /// A copy of the marks, taken under the lock.
    std::vector<Mark> marks() const;

private:
    mutable std::mutex mutex_;
    bool capturing_ = false;
    std::vector<Mark> marks_;
};

}  // namespace kestrune
