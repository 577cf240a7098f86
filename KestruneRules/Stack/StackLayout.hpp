#pragma once

// Geometry of a stack column: the card and content box, the children's heights,
// scrolling between children, and how each child is clipped and placed.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Stack/StackEdit.hpp"
#include "KestruneRules/Strip/StripLayout.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <vector>

namespace kestrune {

struct StackLayout {
    static constexpr double cardInset = 4;
    static constexpr double padding = 8;
    static constexpr double crossInset = 24;
    static constexpr double gutter = 26;
    static constexpr double fitHeightTolerance = 0.0001;
    /// How far a real height may exceed the asked one and still be taken; also the
    /// smallest scroll range that counts.
    static constexpr double overflowTolerance = 12;
    /// Room for the shadow when no shadow policy is given.
    static constexpr double shadowMargin = 32;

    using HeightAnswer = StackEdit::HeightAnswer;
    using StackMap = StackEdit::StackMap;

    struct Child {
        std::uint32_t id = 0;
        /// The user's share of the column (0 to 1); absent takes an equal share.
        std::optional<double> fraction;
        double minCross = 0;
        friend bool operator==(const Child&, const Child&) = default;
    };

    struct FullHeightToggle {
        std::optional<double> fraction;
        std::optional<double> savedFraction;
        /// A saved absent fraction is still a saved value.
        bool hasSavedFraction = false;
        friend bool operator==(const FullHeightToggle&, const FullHeightToggle&) = default;
    };

    enum class SizeAnswer { exact, real, minimum };

    /// The stack column seen as a one-row strip along its cross axis.
    struct ColumnStrip {
        StripLayout::Strip strip;
        StripLayout::Display display;
        StripLayout::Configuration configuration;
        friend bool operator==(const ColumnStrip&, const ColumnStrip&) = default;
    };

    enum class PlacementGate { present, native, hold };

    // Card, content box and heights.

    static Rect card(const Rect& column);
    static Rect contentBox(const Rect& column, bool overflows);
    static double mainInset(bool overflows);
    static double defaultShare(std::int64_t childCount);
    static std::vector<double> childHeights(std::span<const Child> children, double columnCross, double gap);
    /// Heights in whole points that fill the floored available length exactly.
    static std::vector<double> fitChildHeights(std::span<const Child> children, double columnCross, double gap);
    static bool fits(std::span<const double> heights, double columnCross, double gap);
    /// How many leading children fit the column (at least 1 when there are any).
    static std::int64_t fittingPrefix(std::span<const Child> children, double columnCross, double gap,
                                      std::span<const std::optional<HeightAnswer>> real);
    static std::vector<double> realHeights(std::span<const double> planned,
                                           std::span<const std::optional<HeightAnswer>> real, double askedTolerance);
    static SizeAnswer fitSizeAnswer(double asked, double got);
    static SizeAnswer sizeAnswer(double asked, double got);
    static double scrollRange(double content, double viewport);
    static double fraction(double forCross, double columnCross, double gap);
    static FullHeightToggle fullHeightToggle(std::optional<double> fraction, double defaultFraction,
                                             std::optional<double> savedFraction, bool hasSavedFraction);

    // Scrolling. A stack scroll offset is the distance from the first child's top to
    // the viewport's top, 0 at the top.

    static ColumnStrip columnStrip(std::span<const std::uint32_t> ids, std::span<const double> heights,
                                   std::optional<std::uint32_t> focusedID, double offset, double columnCross,
                                   const StripLayout::Configuration& configuration);
    static std::vector<double> tops(std::span<const double> heights, double gap);
    static StripLayout::Bounds bounds(std::span<const double> heights, double columnCross,
                                      const StripLayout::Configuration& configuration);
    static double revealOffset(std::span<const double> heights, std::int64_t focused, double offset,
                               double columnCross, const StripLayout::Configuration& configuration);
    /// Always a child's top; may lie past the bounds when the last children are short.
    static double snappedOffset(std::span<const double> heights, std::int64_t focused, double offset,
                                double columnCross, const StripLayout::Configuration& configuration);
    static double shownExtent(std::span<const double> heights, std::int64_t index, double offset,
                              double columnCross, double gap);
    static std::optional<std::int64_t> shownChild(std::int64_t nearest, std::span<const double> heights,
                                                  double offset, double columnCross, double gap, double floor);
    static std::int64_t arrivalChild(std::optional<std::int64_t> remembered, std::span<const double> heights,
                                     double offset, double columnCross, double gap, double floor);

    // Placement.

    /// The windows grown to whole stack columns.
    static std::set<std::uint32_t> wholeColumns(const std::set<std::uint32_t>& windows, const StackMap& stackOf);
    static PlacementGate placementGate(std::uint32_t window, const std::set<std::uint32_t>& plannedNative,
                                       const std::set<std::uint32_t>& backedOff, const StackMap& stackOf);
};

}  // namespace kestrune
