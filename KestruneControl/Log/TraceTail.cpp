#include "KestruneControl/Log/TraceTail.hpp"

#include <algorithm>
#include <iterator>

namespace kestrune {

void TraceTail::append(std::string_view text) {
    if (text.find('\n') == std::string_view::npos) {
        lines_.emplace_back(text);
    } else {
        std::size_t start = 0;
        for (auto end = text.find('\n'); end != std::string_view::npos; end = text.find('\n', start)) {
            lines_.emplace_back(text.substr(start, end + 1 - start));
            start = end + 1;
        }
        // Text after the last line feed is kept as its own entry rather than dropped.
        if (start < text.size()) {
            lines_.emplace_back(text.substr(start));
        }
    }
    if (lines_.size() > capacity_ && lines_.size() - capacity_ > capacity_) {
        lines_.erase(lines_.begin(), lines_.end() - static_cast<std::ptrdiff_t>(capacity_));
    }
}

std::vector<std::string> TraceTail::snapshot() const {
    const auto count = std::min(capacity_, lines_.size());
    return {lines_.end() - static_cast<std::ptrdiff_t>(count), lines_.end()};
}

}  // namespace kestrune
