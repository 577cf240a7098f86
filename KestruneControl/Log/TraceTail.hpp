#pragma once

// The in-memory tail of recent log lines that a diagnostic request can dump.
// Entries are whole lines (each ends in "\n"); between `capacity` and twice
// `capacity` are kept, and trimming happens in bulk so an append stays cheap.
// The entries' bytes lie one after another in small blocks that the trim gives
// back and later appends take again: a full tail costs about its text, where a
// string per line costs about twice that and a growing buffer leaves the old
// ones behind.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

class TraceTail {
public:
    explicit TraceTail(std::size_t capacity) : capacity_(capacity) {}

    std::size_t capacity() const { return capacity_; }
    /// Everything stored, oldest first (may be more than `capacity`).
    std::vector<std::string> lines() const;

    /// Adds a text: one entry per line it holds.
    void append(std::string_view text);

    /// The last `capacity` entries (all when fewer), oldest first.
    std::vector<std::string> snapshot() const;

    friend bool operator==(const TraceTail&, const TraceTail&) = default;

private:
    void add(std::string_view entry);
    std::vector<std::string> entriesFrom(std::size_t first) const;

    std::size_t capacity_;
    std::deque<char> bytes_;
    /// Where each entry ends, counted in bytes ever appended.
    std::deque<std::uint64_t> ends_;
    /// Bytes ever appended before `bytes_`'s first.
    std::uint64_t dropped_ = 0;
};

}  // namespace kestrune
