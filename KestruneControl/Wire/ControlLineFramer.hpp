#pragma once

// Cuts one connection's byte stream into request lines and caps their length.
//
// A line ends at a line feed; one carriage return right before it is dropped.
// Empty lines are skipped. A line longer than maxLineBytes is never delivered:
// it yields one overflow event, and the rest of it (up to and including its line
// feed) is thrown away without being buffered. The framer holds at most
// maxLineBytes plus one read's bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

struct ControlLineFramer {
    struct Event {
        enum class Kind { line, overflow };
        Kind kind = Kind::line;
        /// The line's bytes (line events only).
        std::string bytes;

        static Event line(std::string bytes) { return {Kind::line, std::move(bytes)}; }
        static Event overflow() { return {Kind::overflow, {}}; }
        friend bool operator==(const Event&, const Event&) = default;
    };

    explicit ControlLineFramer(int64_t maxLineBytes) : maxLineBytes_(maxLineBytes) {}

    /// The events that the bytes of one read complete, in stream order.
    std::vector<Event> feed(std::string_view bytes);
    /// The same, appended to `events` (lets a caller reuse one vector).
    void feed(std::string_view bytes, std::vector<Event>& events);

    int64_t maxLineBytes() const { return maxLineBytes_; }
    const std::string& buffer() const { return buffer_; }
    bool inOverflow() const { return inOverflow_; }

private:
    std::string buffer_;
    bool inOverflow_ = false;
    int64_t maxLineBytes_;
};

}  // namespace kestrune
