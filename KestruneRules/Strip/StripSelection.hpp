#pragma once

// The multi-selection of windows in a strip, and 1-based positions.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <vector>

namespace kestrune {

class StripSelection {
public:
    StripSelection() = default;

    /// Ascending, each once.
    const std::vector<std::uint32_t>& ids() const { return ids_; }
    std::optional<std::uint32_t> anchorID() const { return anchorID_; }
    bool isEmpty() const { return ids_.empty(); }
    std::size_t count() const { return ids_.size(); }
    bool contains(std::uint32_t id) const { return std::binary_search(ids_.begin(), ids_.end(), id); }

    /// Just this window, which becomes the anchor.
    void selectOnly(std::uint32_t id);
    /// Removes a selected window (dropping the anchor if it was that one), or adds one as the anchor.
    void toggle(std::uint32_t id);
    /// Adds every window between the anchor and `id` in the order; without an anchor, or
    /// when either is missing from the order, selects only `id`.
    void extendRange(std::uint32_t id, std::span<const std::uint32_t> order);
    void clear();
    /// Replaces a selected old window number with its new one; the anchor follows.
    void reKeyed(std::uint32_t from, std::uint32_t to);

    /// The windows an action on `anchor` applies to: the selection in strip order when
    /// `anchor` is part of a larger selection, else just `anchor`.
    std::vector<std::uint32_t> targets(std::uint32_t anchor, std::span<const std::uint32_t> order) const;
    std::vector<std::uint32_t> ordered(std::span<const std::uint32_t> order) const;
    /// Only the windows still present; the anchor survives only when present.
    StripSelection pruned(const std::set<std::uint32_t>& present) const;

    friend bool operator==(const StripSelection&, const StripSelection&) = default;

private:
    // A sorted vector, not a set: a shift-click across a long strip selects
    // every window in one go, and a node apiece made that grow faster than
    // the strip.
    std::vector<std::uint32_t> ids_;
    std::optional<std::uint32_t> anchorID_;
};

struct CanvasSelection {
    /// `n` − 1 for 1 ≤ n ≤ count; absent otherwise.
    static std::optional<std::int64_t> index(std::int64_t forNth, std::int64_t count);
};

}  // namespace kestrune
