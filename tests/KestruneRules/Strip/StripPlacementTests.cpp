#include "KestruneRules/Strip/StripPlacement.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace strip_placement_tests {

using namespace kestrune;

using Mode = StripPlacement::PlacementMode;
using Source = StripPlacement::FirstVisitOrderSource;
using Order = std::vector<std::uint32_t>;

TEST(StripPlacement, ModesReadTheirRawTexts) {
    EXPECT_EQ(parsePlacementMode("after-focused"), Mode::afterFocused);
    EXPECT_EQ(parsePlacementMode("end"), Mode::end);
    EXPECT_EQ(parsePlacementMode("afterFocused"), std::nullopt);
    EXPECT_EQ(parsePlacementMode("End"), std::nullopt);
    for (Mode mode : StripPlacement::allPlacementModes) EXPECT_EQ(parsePlacementMode(toString(mode)), mode);
}

TEST(StripPlacement, InsertionIndex) {
    const Order order{1, 2, 3};
    constexpr auto huge = std::numeric_limits<std::int64_t>::max();
    struct Row {
        const char* what;
        std::optional<std::uint32_t> focused;
        std::int64_t offset;
        Mode mode;
        std::size_t expected;
    };
    const Row rows[] = {
        {"right after", 2, 0, Mode::afterFocused, 2},
        {"sibling offset", 2, 1, Mode::afterFocused, 3},
        {"offset past the end", 2, 5, Mode::afterFocused, 3},
        {"offset that would overflow", 2, huge, Mode::afterFocused, 3},
        {"negative offset counts as 0", 2, -4, Mode::afterFocused, 2},
        {"lowest offset", 1, std::numeric_limits<std::int64_t>::min(), Mode::afterFocused, 1},
        {"focused not present", 9, 0, Mode::afterFocused, 3},
        {"no focus", std::nullopt, 0, Mode::afterFocused, 3},
        {"end", 1, 0, Mode::end, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(StripPlacement::insertionIndex(order, row.focused, row.offset, row.mode), row.expected);
    }
    EXPECT_EQ(StripPlacement::insertionIndex({}, 1, 0, Mode::afterFocused), 0u);
}

TEST(StripPlacement, PendingInsert) {
    using P = StripPlacement::PendingInsert;
    EXPECT_EQ(StripPlacement::pendingInsert(Order{1, 2}, Source::authoritative, 3, true, 1, 0, Mode::afterFocused),
              (P{{1, 2}, true}));
    EXPECT_EQ(StripPlacement::pendingInsert(Order{1, 2}, Source::authoritative, 2, true, 1, 0, Mode::afterFocused),
              (P{{1, 2}, false}));
    EXPECT_EQ(StripPlacement::pendingInsert(Order{1, 2, 3}, Source::automatic, 3, false, 1, 0, Mode::afterFocused),
              (P{{1, 2, 3}, false}));
    EXPECT_EQ(StripPlacement::pendingInsert(Order{1, 2, 3}, Source::automatic, 3, true, 1, 0, Mode::afterFocused),
              (P{{1, 3, 2}, true}));
    // Duplicates are collapsed; a moved window that is itself focused goes to the end.
    EXPECT_EQ(StripPlacement::pendingInsert(Order{3, 1, 3, 2}, Source::automatic, 3, true, 3, 0, Mode::afterFocused),
              (P{{1, 2, 3}, true}));
    EXPECT_EQ(StripPlacement::pendingInsert(Order{1, 2}, Source::automatic, 7, false, 1, 0, Mode::end),
              (P{{1, 2, 7}, true}));
}

TEST(StripPlacement, PrewarmAndRetainedSource) {
    using W = StripPlacement::Prewarm;
    const std::optional<Order> saved = Order{4, 5};
    EXPECT_EQ(StripPlacement::prewarmOrder(saved, {}, std::nullopt, std::nullopt), (W{Source::automatic, saved}));
    EXPECT_EQ(StripPlacement::prewarmOrder(saved, Order{9}, std::nullopt, std::nullopt),
              (W{Source::authoritative, std::nullopt}));
    EXPECT_EQ(StripPlacement::prewarmOrder(saved, {}, Order{1}, std::nullopt), (W{Source::authoritative, Order{1}}));
    EXPECT_EQ(StripPlacement::prewarmOrder(saved, Order{9}, Order{1}, Source::automatic),
              (W{Source::automatic, Order{1}}));
    EXPECT_EQ(StripPlacement::prewarmOrder(saved, {}, std::nullopt, Source::authoritative),
              (W{Source::authoritative, std::nullopt}));

    EXPECT_EQ(StripPlacement::retainedOrderSource(Source::authoritative, true, true), std::nullopt);
    EXPECT_EQ(StripPlacement::retainedOrderSource(Source::automatic, true, true), Source::automatic);
    EXPECT_EQ(StripPlacement::retainedOrderSource(Source::automatic, false, true), std::nullopt);
    for (auto source : {std::optional<Source>{}, std::optional{Source::automatic}, std::optional{Source::authoritative}}) {
        EXPECT_EQ(StripPlacement::retainedOrderSource(source, false, false), source);
    }
}

}  // namespace strip_placement_tests
