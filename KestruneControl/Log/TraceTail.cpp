/*
 * Stores entries as one run of bytes plus a list of end offsets. The offsets count from the first
 * byte ever appended, so a trim removes from the front of both deques and moves dropped_ forward
 * without rewriting the offsets that remain.
 */
#include "KestruneControl/Log/TraceTail.hpp"

#include <algorithm>
#include <iterator>

namespace kestrune {

void TraceTail::add(std::string_view entry) {
    bytes_.insert(bytes_.end(), entry.begin(), entry.end());
    ends_.push_back(dropped_ + bytes_.size());
}

void TraceTail::append(std::string_view text) {
    if (text.find('\n') == std::string_view::npos) {
        add(text);
    } else {
        std::size_t start = 0;
        for (auto end = text.find('\n'); end != std::string_view::npos; end = text.find('\n', start)) {
            add(text.substr(start, end + 1 - start));
            start = end + 1;
        }
        // Text after the last line feed is kept as its own entry rather than dropped.
        if (start < text.size()) add(text.substr(start));
    }
    // With capacity 3, six entries stay and the seventh triggers a trim of four, leaving three.
    // The first test keeps the unsigned subtraction from wrapping, and subtracting avoids doubling
    // a huge capacity.
    if (ends_.size() > capacity_ && ends_.size() - capacity_ > capacity_) {
        const std::size_t count = ends_.size() - capacity_;
        const std::uint64_t through = ends_[count - 1];
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(through - dropped_));
        ends_.erase(ends_.begin(), ends_.begin() + static_cast<std::ptrdiff_t>(count));
        dropped_ = through;
    }
}

std::vector<std::string> TraceTail::entriesFrom(std::size_t first) const {
    std::vector<std::string> out;
    out.reserve(ends_.size() - first);
    for (std::size_t i = first; i < ends_.size(); ++i) {
        // An entry begins where the one before it ended. With ends 7 and 12 and dropped_ 3, the
        // second entry is bytes 4 to 8 of bytes_.
        const std::uint64_t begin = i == 0 ? dropped_ : ends_[i - 1];
        const auto from = bytes_.begin() + static_cast<std::ptrdiff_t>(begin - dropped_);
        out.emplace_back(from, from + static_cast<std::ptrdiff_t>(ends_[i] - begin));
    }
    return out;
}

std::vector<std::string> TraceTail::lines() const { return entriesFrom(0); }

std::vector<std::string> TraceTail::snapshot() const {
    return entriesFrom(ends_.size() - std::min(capacity_, ends_.size()));
}

}  // namespace kestrune
