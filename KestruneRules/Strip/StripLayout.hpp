#pragma once

// Geometry of one strip on one display: the tile band, packing, scroll bounds,
// the focus offset, and the plan that places, trims or parks every column.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Strip/Axis.hpp"
#include "KestruneRules/Strip/CenteringMode.hpp"
#include "KestruneRules/Strip/PeekTailMode.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <variant>
#include <vector>

namespace kestrune {

struct StripLayout {
    struct Configuration {
        double innerGap = 0;
        double outerGapHorizontal = 0;
        double outerGapVertical = 0;
        /// Smallest main extent that must be on the visible frame for a column to be placed.
        double minVisibleMain = 0;
        /// Smallest share of a column that must stay home when it runs onto a neighbour.
        double neighborMinHomeFraction = 0;
        /// Added to the home fraction for a column parked already, so it does not flip.
        double neighborHysteresis = 0;
        /// Points of a parked window left inside the visible frame.
        double parkSliver = 0;
        CenteringMode centeringMode = CenteringMode::alwaysCenter;
        PeekTailMode peekTailMode = PeekTailMode::park;
        /// Read by the lane rules only.
        double minLaneCross = 0;
        friend bool operator==(const Configuration&, const Configuration&) = default;
    };

    struct Display {
        std::uint32_t id = 0;
        Rect visibleFrameTopLeftCG;
        Rect fullFrameTopLeftCG;
        Axis axis;
        friend bool operator==(const Display&, const Display&) = default;
    };

    /// One column of the strip, identified by its window.
    struct Slot {
        std::uint32_t id = 0;
        double width = 0;
        double minMain = 0;
        double minCross = 0;
        double canvasX = 0;
        bool wasParked = false;
        std::optional<Point> parkedOrigin;
        std::optional<Rect> lastManagedRect;

        /// The larger of `width` and `minMain`.
        double effectiveWidth() const { return width > minMain ? width : minMain; }
        friend bool operator==(const Slot&, const Slot&) = default;
    };

    struct Strip {
        std::vector<Slot> slots;
        std::optional<std::uint32_t> focusedID;
        double scrollOffset = 0;
        std::optional<std::set<std::uint32_t>> heldGroup;
        friend bool operator==(const Strip&, const Strip&) = default;
    };

    struct Bounds {
        double min = 0;
        double max = 0;
        /// Raises to `min`, then lowers to `max`; so min above max clamps everything to max.
        double clamp(double value) const {
            double r = value > min ? value : min;
            if (max < r) r = max;
            return r;
        }
        friend bool operator==(const Bounds&, const Bounds&) = default;
    };

    struct Input {
        Strip strip;
        Display display;
        std::vector<Display> allDisplays;
        Configuration configuration;
        friend bool operator==(const Input&, const Input&) = default;
    };

    struct ParkPlan {
        Size size;
        std::optional<Point> keepOrigin;
        std::vector<Point> attemptOrigins;
        Point fallbackOrigin;
        std::optional<Rect> physicalDisplay;
        std::optional<double> maxPhysicalSliver;

        bool hasNoSpot() const { return !keepOrigin && attemptOrigins.empty(); }
        friend bool operator==(const ParkPlan&, const ParkPlan&) = default;
    };

    /// Show the window at `target`.
    struct Place {
        Rect target;
        /// Less of the target is on the visible frame than the column's extent, by more than 0.5.
        bool clipped = false;
        /// The target is shorter than the column's logical extent by more than 0.5.
        bool trimmed = false;
        /// Present exactly when trimmed: where to park if the application refuses the trim.
        std::optional<ParkPlan> trimFailurePark;
        friend bool operator==(const Place&, const Place&) = default;
    };

    /// Move the window off-screen as the plan says.
    struct Park {
        ParkPlan plan;
        friend bool operator==(const Park&, const Park&) = default;
    };

    using Disposition = std::variant<Place, Park>;

    struct ItemPlan {
        /// Made whole, so that a plan can make each item in its place.
        template <class Made>
        ItemPlan(std::uint32_t id, const Rect& logicalFrame, Made&& disposition)
            : id(id), logicalFrame(logicalFrame), disposition(std::forward<Made>(disposition)) {}
        std::uint32_t id = 0;
        Rect logicalFrame;
        Disposition disposition;
        friend bool operator==(const ItemPlan&, const ItemPlan&) = default;
    };

    struct Plan {
        double effectiveScrollOffset = 0;
        std::vector<ItemPlan> items;
        friend bool operator==(const Plan&, const Plan&) = default;
    };

    struct FrameWritePlan {
        Point safeStart;
        bool endWithResize = false;
        friend bool operator==(const FrameWritePlan&, const FrameWritePlan&) = default;
    };

    // Band, packing, bounds and focus.

    static Rect tileBand(const Display& display, const Configuration& configuration);
    static double usableMain(const Display& display, const Configuration& configuration);
    static double tileCross(const Display& display, const Configuration& configuration);
    /// Rewrites every slot's `canvasX`: each column follows the previous one and a gap.
    static Strip packStrip(Strip strip, const Configuration& configuration);
    static Bounds scrollBounds(const Strip& strip, const Display& display,
                               const Configuration& configuration);
    static double focusOffset(const Strip& strip, const Display& display,
                              const Configuration& configuration);
    /// The frame the column of `id` would take if it were focused now; absent when not in the strip.
    static std::optional<Rect> focusedFrame(std::uint32_t id, const Strip& strip, const Display& display,
                                            const Configuration& configuration);
    /// The frame of each slot with that slot focused, in slot order, in one
    /// walk; an id's first entry is its `focusedFrame`.
    static std::vector<std::pair<std::uint32_t, Rect>> focusedFrames(const Strip& strip, const Display& display,
                                                                     const Configuration& configuration);
    /// The configuration with `centeringMode` replaced when a mode is given.
    static Configuration configuration(Configuration configuration, std::optional<CenteringMode> centering);

    // Plan, parking and frame writes.

    static Plan plan(const Input& input, bool fullSizePresentation, bool hostAll,
                     const std::set<std::uint32_t>& unpresented);
    static ParkPlan parkPlan(const Slot& slot, const Display& display,
                             std::span<const Rect> neighborFullFramesTopLeftCG,
                             const Configuration& configuration, bool parkedOriginIsCurrent,
                             std::optional<Rect> physicalDisplay);
    /// Six origins, each leaving `parkSliver` points of the window inside the visible frame.
    static std::array<Point, 6> parkCandidates(const Display& display, Size size,
                                               const Configuration& configuration);
    static bool overflowBordersNeighbor(const Rect& rect, const Display& display,
                                        std::span<const Rect> neighborFullFramesTopLeftCG);
    static Rect confinedFrame(const Rect& rect, const Display& display,
                              std::span<const Rect> neighborFullFramesTopLeftCG);
    static bool isNeighborFree(const Rect& rect, std::span<const Rect> neighborFullFramesTopLeftCG);
    static bool realizedTrimNeedsParking(const Rect& observed, const Display& display,
                                         std::span<const Rect> neighborFullFramesTopLeftCG);
    static bool portraitTrimRemainsRefused(Size requested, std::optional<Size> observed);
    /// `currentMainExtent` is called at most once, and only when the plan needs it.
    static FrameWritePlan frameWritePlan(const Rect& target, const Display& display,
                                         const std::function<double()>& currentMainExtent);

private:
    // The park plan of a trimmed window: no keep step, no physical display.
    static ParkPlan trimFailurePark(const Slot& slot, const Display& display, std::span<const Rect> neighbors,
                                    const Configuration& configuration);
};

}  // namespace kestrune
