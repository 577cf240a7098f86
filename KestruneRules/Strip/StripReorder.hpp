#pragma once

// Order rewriting shared by every strip edit: applying a target order to the items
// that take part, moving one item or a block, rebasing a remembered order, and the
// insertion gap while an item is dragged. Generic over the item type.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kestrune {

struct StripReorder {
    /// Reorders the items that satisfy `isManaged` by their identity's first position in
    /// `targetOrder` (unranked ones after, in list order); other items keep their index.
    template <typename Item, typename IdOf, typename Managed, typename Id>
    static std::vector<Item> applyOrder(const std::vector<Item>& items, IdOf id, Managed isManaged,
                                        const std::vector<Id>& targetOrder) {
        std::unordered_map<Id, std::size_t> rank;
        for (std::size_t i = 0; i < targetOrder.size(); ++i) rank.try_emplace(targetOrder[i], i);
        std::vector<std::size_t> slots;
        std::vector<std::pair<std::size_t, std::size_t>> ranked;  // (rank, index)
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!isManaged(items[i])) continue;
            slots.push_back(i);
            const auto found = rank.find(id(items[i]));
            ranked.emplace_back(found == rank.end() ? std::numeric_limits<std::size_t>::max() : found->second, i);
        }
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Item> result = items;
        for (std::size_t k = 0; k < slots.size(); ++k) result[slots[k]] = items[ranked[k].second];
        return result;
    }

    /// Moves the managed item at `from` to `to` (both counted among managed items);
    /// unchanged when either is out of range or they are equal.
    template <typename Item, typename Managed>
    static std::vector<Item> reorderManaged(const std::vector<Item>& items, Managed isManaged, std::int64_t from,
                                            std::int64_t to) {
        std::vector<std::size_t> slots;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (isManaged(items[i])) slots.push_back(i);
        }
        const auto count = static_cast<std::int64_t>(slots.size());
        if (from < 0 || from >= count || to < 0 || to >= count || from == to) return items;
        std::vector<Item> managed;
        managed.reserve(slots.size());
        for (std::size_t slot : slots) managed.push_back(items[slot]);
        Item moving = managed[static_cast<std::size_t>(from)];
        managed.erase(managed.begin() + from);
        managed.insert(managed.begin() + to, std::move(moving));
        std::vector<Item> result = items;
        for (std::size_t k = 0; k < slots.size(); ++k) result[slots[k]] = managed[k];
        return result;
    }

    /// Moves `moved` before `before`, or to the end when `before` is absent or gone.
    template <typename Item>
    static std::vector<Item> placeBefore(const std::vector<Item>& order, const Item& moved,
                                         const std::optional<Item>& before) {
        std::vector<Item> result;
        result.reserve(order.size() + 1);
        for (const Item& item : order) {
            if (!(item == moved)) result.push_back(item);
        }
        auto at = result.end();
        if (before) at = std::find(result.begin(), result.end(), *before);
        result.insert(at, moved);
        return result;
    }

    /// Moves the members, as one block, before `before` (at the end when it is absent,
    /// a member, or not in the order). Members missing from the order join the block's end.
    template <typename Item>
    static std::vector<Item> placeBlockBefore(const std::vector<Item>& order, const std::vector<Item>& members,
                                              const std::optional<Item>& before) {
        if (members.empty()) return order;
        const std::unordered_set<Item> memberSet(members.begin(), members.end());
        std::vector<Item> block;
        std::vector<Item> rest;
        std::unordered_set<Item> present;
        for (const Item& item : order) {
            if (memberSet.contains(item)) {
                block.push_back(item);
                present.insert(item);
            } else {
                rest.push_back(item);
            }
        }
        for (const Item& member : members) {
            if (!present.contains(member)) block.push_back(member);
        }
        auto at = rest.end();
        if (before && !memberSet.contains(*before)) at = std::find(rest.begin(), rest.end(), *before);
        rest.insert(at, block.begin(), block.end());
        return rest;
    }

    /// Moves the order's members, as one block, to the gap index `gap` of the order.
    template <typename Item, typename Set>
    static std::vector<Item> moveBlock(const std::vector<Item>& order, const Set& members, std::int64_t gap) {
        std::vector<Item> block;
        std::vector<Item> rest;
        for (const Item& item : order) (members.contains(item) ? block : rest).push_back(item);
        if (block.empty()) return order;
        const std::size_t boundedGap = gap < 0 ? 0 : std::min(static_cast<std::size_t>(gap), order.size());
        std::size_t before = 0;
        for (std::size_t i = 0; i < boundedGap; ++i) {
            if (members.contains(order[i])) ++before;
        }
        const std::size_t at = std::min(boundedGap - before, rest.size());
        rest.insert(rest.begin() + static_cast<std::ptrdiff_t>(at), block.begin(), block.end());
        return rest;
    }

    /// The current order with the remembered-only items put back beside their remembered
    /// neighbours; absent when every remembered item is current.
    template <typename Item>
    static std::optional<std::vector<Item>> rebased(const std::vector<Item>& remembered,
                                                    const std::vector<Item>& current) {
        const std::unordered_set<Item> now(current.begin(), current.end());
        return rebased(remembered, current, [&now](const Item& i) { return now.contains(i); });
    }

    /// `rebased` with the caller's test for an item of `current`, for callers
    /// with a cheaper one than a hash set.
    template <typename Item, typename IsCurrent>
    static std::optional<std::vector<Item>> rebased(const std::vector<Item>& remembered,
                                                    const std::vector<Item>& current, IsCurrent isCurrent) {
        if (std::all_of(remembered.begin(), remembered.end(), isCurrent)) return std::nullopt;
        // Only items with something before them get a run.
        std::unordered_map<Item, std::vector<Item>> runs;
        std::vector<Item> run;
        for (const Item& item : remembered) {
            if (!isCurrent(item)) {
                run.push_back(item);
            } else if (!run.empty()) {
                auto& attached = runs[item];
                attached.insert(attached.end(), run.begin(), run.end());
                run.clear();
            }
        }
        std::vector<Item> result;
        result.reserve(current.size() + remembered.size());
        for (const Item& item : current) {
            if (!runs.empty())
                if (auto found = runs.find(item); found != runs.end()) {
                    result.insert(result.end(), found->second.begin(), found->second.end());
                    runs.erase(found);  // a repeated current item takes its run once
                }
            result.push_back(item);
        }
        result.insert(result.end(), run.begin(), run.end());
        return result;
    }

    /// The gap (0 through count) the dragged item at `from` would drop into.
    template <typename T>
    static std::int64_t insertionGap(std::span<const T> restCenters, std::int64_t from, const T& center,
                                     const T& leftEdge, const T& rightEdge) {
        std::int64_t gap = 0;
        for (std::size_t k = 0; k < restCenters.size(); ++k) {
            const auto i = static_cast<std::int64_t>(k);
            const T& c = restCenters[k];
            const bool before = i < from ? c <= leftEdge : i == from ? c < center : c < rightEdge;
            if (before) ++gap;
        }
        return gap;
    }

    /// The dragged item's final index for a gap.
    static std::int64_t dropTarget(std::int64_t from, std::int64_t gap) { return from < gap ? gap - 1 : gap; }
};

}  // namespace kestrune
