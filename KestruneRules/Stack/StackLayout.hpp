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

    /// How one child of a stack sees its viewport; made by `hostedPlan`.
    struct ChildViewport {
        Rect box;
        /// The backdrop card, when the child's clip must stay inside it.
        std::optional<Rect> card;
        double outer = 0;
        double sibling = 0;
        bool siblingAbove = false;
        bool siblingBelow = false;

        /// The child's clip with the viewport's box moved to `origin`, limited to the display.
        Rect shape(const Rect& drawn, Point origin, const Rect& display) const;
        friend bool operator==(const ChildViewport&, const ChildViewport&) = default;
    };

    /// One stack child for one layout pass.
    struct ChildPlan {
        std::uint32_t id = 0;
        /// Where the window is drawn at the current offset; may lie outside the viewport.
        Rect drawn;
        /// The part of `drawn` inside the viewport and the clip; absent below 1 × 1.
        std::optional<Rect> visible;
        /// Where the window goes when placed outside a tile host.
        Rect native;
        /// The container's clip, limited to the display; absent when nothing shows.
        std::optional<Rect> shape;
        /// The clip before the display limit, moved during a glide.
        std::optional<Rect> glideShape;
        std::optional<ChildViewport> viewport;

        ChildPlan() = default;
        /// Without a glide shape the visible part serves; the shape is it limited to `display`.
        ChildPlan(std::uint32_t id, Rect drawn, std::optional<Rect> visible, Rect native,
                  std::optional<Rect> glideShape, const Rect& display, std::optional<ChildViewport> viewport);
        friend bool operator==(const ChildPlan&, const ChildPlan&) = default;
    };

    /// Room left for window shadows in child clips.
    struct ShadowPolicy {
        double outer = 0;
        /// When absent, `outer` serves between siblings.
        std::optional<double> sibling;
        /// Room between siblings is half their gap, whatever `sibling` says.
        bool halfGap = false;
        /// Child clips stay inside the stack's card.
        bool clampCut = false;

        static ShadowPolicy shipped() { return ShadowPolicy{64, 64, false, true}; }
        static ShadowPolicy legacy(double margin) { return ShadowPolicy{margin, margin, false, false}; }
        double siblingMargin(double gap) const;
        /// "legacy", or "outer:sibling[:clamp|noclamp]" with finite numbers (a negative
        /// sibling asks for half the gap); absent for anything else.
        static std::optional<ShadowPolicy> parse(std::string_view text);
        friend bool operator==(const ShadowPolicy&, const ShadowPolicy&) = default;
    };

    struct LegacyPlacement {
        std::uint32_t id = 0;
        std::optional<Rect> placed;
        friend bool operator==(const LegacyPlacement&, const LegacyPlacement&) = default;
    };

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

    // Clips, glide clips and shadows.

    /// The rectangle on the display; a 1 × 1 rectangle at the display's corner when
    /// less than a point of it is there. Never empty.
    static Rect displayClip(const Rect& rect, const Rect& display);
    static std::optional<Rect> visibleRect(const Rect& rect, const Rect& box, const Rect& clip);
    /// The visible part grown by shadow room where the window itself ends, then limited
    /// to the card's clip and the display. May be empty.
    static Rect childClip(const Rect& visible, const Rect& frame, double outer, double sibling, bool siblingAbove,
                          bool siblingBelow, const std::optional<Rect>& card, const Rect& display);
    /// The card inset so that its corners lie on its rounded-corner arcs.
    static Rect cardClip(const Rect& card);
    static Rect glideClip(const ChildPlan& child, Point current, Point target, Point viewportOrigin,
                          const Rect& display);
    static Rect glideClip(const Rect& finalClip, Point current, Point target, const Rect& display);
    static bool parkFrameIsSafe(const Rect& frame, const Rect& physicalDisplay, double sliver, double tolerance);
    static Rect clipRect(const Rect& visible, const Rect& frame, double margin, const Rect& display);
    /// Moves from `start` towards `target` as far as `at` has come from `from` towards `to`.
    static Point rideOrigin(Point start, Point target, Point from, Point to, Point at);
    /// The frame pushed inside the visible frame as far as it goes, top-left first.
    static Rect nativeFrame(const Rect& drawn, const Rect& visibleFrame);
    /// Plans the children that have both an id and a height.
    static std::vector<ChildPlan> hostedPlan(std::span<const std::uint32_t> ids, std::span<const double> heights,
                                             const Rect& box, double offset, double gap, const Rect& visibleFrame,
                                             const Rect& clip, double shadowMargin,
                                             const std::optional<ShadowPolicy>& shadow,
                                             std::optional<double> homeX);
    /// Places only the children that lie wholly in the viewport.
    static std::vector<LegacyPlacement> legacyPlan(std::span<const std::uint32_t> ids,
                                                   std::span<const double> heights, const Rect& box, double offset,
                                                   double gap);
};

}  // namespace kestrune
