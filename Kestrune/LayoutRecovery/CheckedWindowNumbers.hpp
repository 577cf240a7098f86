#pragma once

// The windows whose element last answered the window's own number to a
// checkpoint capture. A window's number changes only with its element, and an
// element goes only with a notification of its window, so the answers stand
// until any window notification lets them all go: a capture with none since
// reads no window's number again.

#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace kestrune {

class CheckedWindowNumbers {
public:
    /// Whether the element was found to be the window's own since the last let-go.
    bool holds(WindowNumber window, const AXElement& element) const {
        // Asked mostly in the order noted: the entry after the last one found is tried first.
        auto found = checked_.begin() + static_cast<std::ptrdiff_t>(std::min(next_, checked_.size()));
        if (found == checked_.end() || found->first != window)
            found = std::lower_bound(checked_.begin(), checked_.end(), window,
                                     [](const Entry& entry, WindowNumber key) { return entry.first < key; });
        if (found == checked_.end() || found->first != window) return false;
        next_ = static_cast<std::size_t>(found - checked_.begin()) + 1;
        return found->second == element;
    }
    /// Notes the windows a capture found to answer their own numbers.
    void note(std::vector<std::pair<WindowNumber, AXElement>>& found) {
        if (found.empty()) return;
        std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
        std::vector<Entry> merged;
        merged.reserve(checked_.size() + found.size());
        // The fresh answer of a window wins over the one held.
        std::size_t i = 0;
        for (const Entry& entry : found) {
            while (i < checked_.size() && checked_[i].first < entry.first) merged.push_back(checked_[i++]);
            while (i < checked_.size() && checked_[i].first == entry.first) ++i;
            if (merged.empty() || merged.back().first != entry.first) merged.push_back(entry);
            else merged.back() = entry;
        }
        merged.insert(merged.end(), checked_.begin() + static_cast<std::ptrdiff_t>(i), checked_.end());
        checked_ = std::move(merged);
        next_ = 0;
    }
    void letGo() {
        checked_.clear();
        next_ = 0;
    }
    bool empty() const { return checked_.empty(); }

private:
    using Entry = std::pair<WindowNumber, AXElement>;
    /// By window number, one entry each.
    std::vector<Entry> checked_;
    mutable std::size_t next_ = 0;
};

}  // namespace kestrune
