/*
 * Works on plain lists of window numbers and keeps no state, so every result follows from the
 * arguments. insertionIndex turns the focused window and a sibling offset into an index, and
 * pendingInsert uses that index to rewrite an order unless its source is authoritative.
 * prewarmOrder and retainedOrderSource choose and keep the source value that pendingInsert
 * branches on.
 */
#include "KestruneRules/Strip/StripPlacement.hpp"

#include <algorithm>

namespace kestrune {

std::string_view toString(StripPlacement::PlacementMode mode) {
    return mode == StripPlacement::PlacementMode::end ? "end" : "after-focused";
}

std::optional<StripPlacement::PlacementMode> parsePlacementMode(std::string_view text) {
    if (text == "after-focused") return StripPlacement::PlacementMode::afterFocused;
    if (text == "end") return StripPlacement::PlacementMode::end;
    return std::nullopt;
}

std::size_t StripPlacement::insertionIndex(std::span<const std::uint32_t> order,
                                           std::optional<std::uint32_t> focusedID, std::int64_t siblingOffset,
                                           PlacementMode mode) {
    const std::size_t count = order.size();
    if (mode == PlacementMode::end || !focusedID) return count;
    const auto found = std::find(order.begin(), order.end(), *focusedID);
    if (found == order.end()) return count;
    // Saturating: the offset only ever walks towards the end of the order.
    const auto after = static_cast<std::size_t>(found - order.begin()) + 1;
    // Negative offsets count as zero; cast unclamped, they would become huge and send the window
    // to the end.
    const auto offset = static_cast<std::uint64_t>(std::max<std::int64_t>(siblingOffset, 0));
    // Comparing with the room left avoids an overflowing sum. With five windows, focus at index 1
    // and offset 2, the result is 4; offset 3 gives 5, the end.
    if (offset >= count - after) return count;
    return after + static_cast<std::size_t>(offset);
}

StripPlacement::PendingInsert StripPlacement::pendingInsert(std::span<const std::uint32_t> order,
                                                            FirstVisitOrderSource source, std::uint32_t windowID,
                                                            bool moved, std::optional<std::uint32_t> focusedID,
                                                            std::int64_t siblingOffset, PlacementMode mode) {
    const bool present = std::find(order.begin(), order.end(), windowID) != order.end();
    std::vector<std::uint32_t> result(order.begin(), order.end());
    if (source == FirstVisitOrderSource::authoritative) return {std::move(result), !present};
    if (!moved && present) return {std::move(result), false};
    // Removed before the index is computed, because the index must fit the shortened list. A moved
    // window that is itself focused is then not found and goes to the end.
    std::erase(result, windowID);
    const std::size_t at = insertionIndex(result, focusedID, siblingOffset, mode);
    result.insert(result.begin() + static_cast<std::ptrdiff_t>(at), windowID);
    return {std::move(result), true};
}

StripPlacement::Prewarm StripPlacement::prewarmOrder(const std::optional<std::vector<std::uint32_t>>& saved,
                                                     std::span<const std::uint32_t> live,
                                                     const std::optional<std::vector<std::uint32_t>>& pending,
                                                     std::optional<FirstVisitOrderSource> source) {
    if (source) return {*source, pending};
    // The saved order is used only when there is neither a pending order nor a live window.
    if (!pending && live.empty()) return {FirstVisitOrderSource::automatic, saved};
    return {FirstVisitOrderSource::authoritative, pending};
}

std::optional<StripPlacement::FirstVisitOrderSource> StripPlacement::retainedOrderSource(
    std::optional<FirstVisitOrderSource> source, bool hasPendingOrder, bool hasVisited) {
    if (!hasVisited) return source;
    if (source == FirstVisitOrderSource::automatic && hasPendingOrder) return FirstVisitOrderSource::automatic;
    return std::nullopt;
}

}  // namespace kestrune
