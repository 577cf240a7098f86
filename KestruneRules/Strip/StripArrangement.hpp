#pragma once

// The arrange command: the selected columns (all when nothing is selected) become one
// contiguous block of equal widths that exactly fills the band. Also carries a strip's
// held groups through column changes and restores them when an edit is undone.

#include "KestruneRules/Lanes/LaneID.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <variant>
#include <vector>

namespace kestrune {

struct StripArrangement {
    /// One column of the strip as the arrange rule sees it.
    struct Window {
        std::uint32_t id = 0;
        double mainExtent = 0;
        std::vector<std::uint32_t> windowIDs;

        Window() = default;
        /// Without window ids the column holds just `id`.
        Window(std::uint32_t id, double mainExtent, std::optional<std::vector<std::uint32_t>> windowIDs = std::nullopt)
            : id(id), mainExtent(mainExtent), windowIDs(windowIDs ? std::move(*windowIDs) : std::vector{id}) {}
        friend bool operator==(const Window&, const Window&) = default;
    };

    struct Band {
        double usableMain = 0;
        double innerGap = 0;
        double minMain = 0;

        /// How many columns of at least `minMain` fit the band with their gaps; at least 1.
        std::int64_t maxMembers() const;
        friend bool operator==(const Band&, const Band&) = default;
    };

    struct Plan {
        std::vector<std::uint32_t> order;
        std::vector<std::uint32_t> members;
        double memberExtent = 0;
        /// Where the block starts, measured from the strip's first column.
        double blockStart = 0;
        std::uint32_t anchorID = 0;
        friend bool operator==(const Plan&, const Plan&) = default;
    };

    /// More columns than fit; `fitting` is how many would.
    struct OverCap {
        std::int64_t fitting = 0;
        friend bool operator==(const OverCap&, const OverCap&) = default;
    };
    /// Fewer than two columns to arrange.
    struct TooFew {
        friend bool operator==(const TooFew&, const TooFew&) = default;
    };
    using Refusal = std::variant<OverCap, TooFew>;
    using Result = std::variant<Plan, Refusal>;

    /// The held groups of one canvas.
    struct Holds {
        std::map<LaneID, std::set<std::uint32_t>> lanes;
        std::optional<std::set<std::uint32_t>> plain;
        std::map<std::uint32_t, double> retired;
        friend bool operator==(const Holds&, const Holds&) = default;
    };

    using Columns = std::vector<std::vector<std::uint32_t>>;

    /// `selected` ascending, as a selection keeps its ids; empty takes every column.
    static Result plan(std::span<const Window> strip, std::span<const std::uint32_t> selected,
                       std::optional<std::uint32_t> focusedID, const Band& band);
    static std::int64_t memberCount(std::span<const Window> strip, std::span<const std::uint32_t> selected);
    /// The held group in terms of the new columns; absent when it cannot be carried over.
    static std::optional<std::set<std::uint32_t>> remappedHold(const std::set<std::uint32_t>& held,
                                                              const Columns& from, const Columns& to);
    static Holds restoringHolds(const Holds& before, const Holds& after, const Columns& columnsBefore,
                                const Holds& current, const Columns& columnsNow);
};

}  // namespace kestrune
