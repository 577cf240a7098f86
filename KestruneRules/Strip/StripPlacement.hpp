#pragma once

// Where a window that joins a strip goes in the strip's window order, and how a
// desktop's pending first-visit order takes new windows.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kestrune {

struct StripPlacement {
    enum class PlacementMode { afterFocused, end };

    static constexpr std::array<PlacementMode, 2> allPlacementModes{PlacementMode::afterFocused,
                                                                    PlacementMode::end};

    /// Where a pending first-visit order came from.
    enum class FirstVisitOrderSource {
        /// Placement may insert and move windows in it.
        automatic,
        /// The order stands; placement does not rearrange it.
        authoritative,
    };

    struct PendingInsert {
        std::vector<std::uint32_t> order;
        /// The placement mode decided the window's place.
        bool usesPlacementMode = false;
        friend bool operator==(const PendingInsert&, const PendingInsert&) = default;
    };

    struct Prewarm {
        FirstVisitOrderSource source = FirstVisitOrderSource::automatic;
        std::optional<std::vector<std::uint32_t>> order;
        friend bool operator==(const Prewarm&, const Prewarm&) = default;
    };

    /// The index (0 through the order's count) at which a new window goes.
    static std::size_t insertionIndex(std::span<const std::uint32_t> order, std::optional<std::uint32_t> focusedID,
                                      std::int64_t siblingOffset, PlacementMode mode);
    static PendingInsert pendingInsert(std::span<const std::uint32_t> order, FirstVisitOrderSource source,
                                       std::uint32_t windowID, bool moved, std::optional<std::uint32_t> focusedID,
                                       std::int64_t siblingOffset, PlacementMode mode);
    static Prewarm prewarmOrder(const std::optional<std::vector<std::uint32_t>>& saved,
                                std::span<const std::uint32_t> live,
                                const std::optional<std::vector<std::uint32_t>>& pending,
                                std::optional<FirstVisitOrderSource> source);
    static std::optional<FirstVisitOrderSource> retainedOrderSource(std::optional<FirstVisitOrderSource> source,
                                                                    bool hasPendingOrder, bool hasVisited);
};

/// The raw text ("after-focused", "end").
std::string_view toString(StripPlacement::PlacementMode mode);
/// Exactly one of the two raw texts; absent otherwise.
std::optional<StripPlacement::PlacementMode> parsePlacementMode(std::string_view text);

}  // namespace kestrune
