#pragma once

// The in-memory tail of recent log lines that a diagnostic request can dump.
// Entries are whole lines (each ends in "\n"); between `capacity` and twice
// `capacity` are kept, and trimming happens in bulk so an append stays cheap.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

class TraceTail {
public:
    explicit TraceTail(std::size_t capacity) : capacity_(capacity) {}

    std::size_t capacity() const { return capacity_; }
    /// Everything stored, oldest first (may be more than `capacity`).
    const std::vector<std::string>& lines() const { return lines_; }

    /// Adds a text: one entry per line it holds.
    void append(std::string_view text);

    /// The last `capacity` entries (all when fewer), oldest first.
    std::vector<std::string> snapshot() const;

    friend bool operator==(const TraceTail&, const TraceTail&) = default;

private:
    std::size_t capacity_;
    std::vector<std::string> lines_;
};

}  // namespace kestrune
