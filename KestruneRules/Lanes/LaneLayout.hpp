#pragma once

#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Lanes/LaneBoard.hpp"
#include "KestruneRules/Lanes/LaneDirection.hpp"
#include "KestruneRules/Lanes/LaneID.hpp"
#include "KestruneRules/Lanes/LaneMembership.hpp"
#include "KestruneRules/Stack/StackID.hpp"
#include "KestruneRules/Strip/StripLayout.hpp"
#include "KestruneRules/Strip/StripPlacement.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <variant>
#include <vector>

namespace kestrune {

/// Lanes: several strips stacked across the strip's cross axis on one
/// desktop. Sizes lanes, cuts the tile band into one band per lane, scrolls
/// between lanes as a strip whose slots are the lanes, plans every lane's
/// strip, and moves windows between lanes. All rules are pure.
struct LaneLayout {
    using Configuration = StripLayout::Configuration;
    using Display = StripLayout::Display;

    struct Plan {
        double effectiveVerticalOffset = 0;
        std::map<LaneID, Rect> bands;
        std::map<LaneID, StripLayout::Plan> plans;
        friend bool operator==(const Plan&, const Plan&) = default;
    };

    /// The lanes of a board as one strip whose slot `i` is the lane at index `i`.
    struct VerticalStrip {
        StripLayout::Strip strip;
        Display display;
        Configuration configuration;
        friend bool operator==(const VerticalStrip&, const VerticalStrip&) = default;
    };

    enum class LanePosition { only, top, middle, bottom };

    /// Placed with this cross origin, overflowing its band on one side.
    struct Place {
        double crossOrigin = 0;
        friend bool operator==(const Place&, const Place&) = default;
    };
    struct Fits {
        friend bool operator==(const Fits&, const Fits&) = default;
    };
    /// The window cannot stay in this lane.
    struct Rehome {
        friend bool operator==(const Rehome&, const Rehome&) = default;
    };
    using CrossPlacement = std::variant<Place, Fits, Rehome>;

    struct HeightToggle {
        double fraction = 1;
        std::optional<double> saved;
        friend bool operator==(const HeightToggle&, const HeightToggle&) = default;
    };

    // Where a move goes.
    /// An existing lane, at this insertion index among its members.
    struct ToLane {
        LaneID lane;
        int64_t slot = 0;
        friend bool operator==(const ToLane&, const ToLane&) = default;
    };
    /// A new lane before `before`, or at the end when absent.
    struct NewLane {
        std::optional<LaneID> before;
        friend bool operator==(const NewLane&, const NewLane&) = default;
    };
    struct NewLaneBelow {
        friend bool operator==(const NewLaneBelow&, const NewLaneBelow&) = default;
    };
    struct NewLaneAbove {
        friend bool operator==(const NewLaneAbove&, const NewLaneAbove&) = default;
    };
    using Destination = std::variant<ToLane, NewLane, NewLaneBelow, NewLaneAbove>;

    struct Move {
        LaneMembership membership;
        LaneID targetLane;
        /// Where the moved windows start in the target lane's member list.
        int64_t insertionIndex = 0;
        std::optional<LaneID> createdLane;
        friend bool operator==(const Move&, const Move&) = default;
    };

    struct RefuseTallerThanLane {
        double window = 0;
        double band = 0;
        friend bool operator==(const RefuseTallerThanLane&, const RefuseTallerThanLane&) = default;
    };
    struct Admit {
        friend bool operator==(const Admit&, const Admit&) = default;
    };
    using Admission = std::variant<RefuseTallerThanLane, Admit>;

    /// The window stays, aligned at this cross origin, overflowing on the far side.
    struct Spill {
        double crossOrigin = 0;
        friend bool operator==(const Spill&, const Spill&) = default;
    };
    /// The lane grows to hold the window.
    struct Grows {
        friend bool operator==(const Grows&, const Grows&) = default;
    };
    using RefusalOutcome = std::variant<Spill, Grows, Rehome, Fits>;

    struct WindowCross {
        uint32_t windowID = 0;
        /// The window's smallest cross size.
        double cross = 0;
        friend bool operator==(const WindowCross&, const WindowCross&) = default;
    };
    struct Conflict {
        LaneID lane;
        uint32_t windowID = 0;
        friend bool operator==(const Conflict&, const Conflict&) = default;
    };

    // Bands and plans.

    static double laneCross(const LaneStrip& lane, double tileCross, const Configuration& configuration);
    static double fraction(double forCross, double tileCross, const Configuration& configuration);
    static double snappedFraction(double raw, const std::vector<double>& presets, std::optional<double> edgeDistance,
                                  double fullThreshold, double edgeTolerance, double presetTolerance);
    static HeightToggle fullHeightToggle(double fraction, std::optional<double> saved);
    static std::optional<double> savedHeight(double fraction, double startingFraction, std::optional<double> saved);
    /// A board must hold fewer than 2^32 lanes (checked: more stops the program).
    static VerticalStrip verticalStrip(const LaneBoard& board, const Display& display,
                                       const Configuration& configuration);
    static StripLayout::Bounds verticalBounds(const LaneBoard& board, const Display& display,
                                              const Configuration& configuration);
    static double verticalFocusOffset(const LaneBoard& board, const Display& display,
                                      const Configuration& configuration);
    static std::vector<Rect> bands(const LaneBoard& board, const Display& display, const Configuration& configuration,
                                   double verticalOffset);
    static Display laneDisplay(const Display& display, const Rect& band, const Configuration& configuration);
    static Plan plan(const LaneBoard& board, const Display& display, const std::vector<Display>& allDisplays,
                     const Configuration& configuration, bool fullSizePresentation, bool hostAll,
                     const std::set<uint32_t>& unpresented, std::optional<double> heldVerticalOffset);
    static LanePosition position(int64_t index, int64_t count);
    static CrossPlacement crossPlacement(double windowCross, const Rect& band, LanePosition position, Axis axis);

    // Moves, admission and refusals.

    /// `block` lists windows moved together (absent: the window alone).
    static std::optional<Move> move(uint32_t window, const Destination& destination, const LaneMembership& membership,
                                    const LaneID& newLaneID, const std::optional<std::vector<uint32_t>>& block);
    /// One lane up or down; past the first or last lane a new lane is made there.
    static std::optional<Move> move(uint32_t window, LaneDirection direction, const LaneMembership& membership,
                                    const LaneID& newLaneID, StripPlacement::PlacementMode placement);
    static Admission admission(double windowCross, double bandCross);
    static RefusalOutcome refusalOutcome(double windowCross, const Rect& band, double tileCross,
                                         LanePosition position, Axis axis);
    static std::optional<Conflict> middleRowConflict(const std::vector<LaneID>& order,
                                                     const std::map<LaneID, std::vector<WindowCross>>& minCross,
                                                     double tileCross);
    /// The window to focus when focus enters the lane.
    static std::optional<uint32_t> targetMember(const LaneStrip& lane, std::optional<uint32_t> remembered,
                                                std::optional<double> focusedMainCenter);
    /// Measured from the strip's scroll origin, not from the display.
    static double drawnMainCenter(const StripLayout::Slot& slot, const StripLayout::Strip& strip);
    static std::vector<LaneID> layoutOrder(const LaneMembership& membership, const std::set<uint32_t>& suspended);
    static std::optional<std::vector<LaneID>> reordered(const std::vector<LaneID>& order,
                                                        const std::vector<LaneID>& visible, const LaneID& source,
                                                        const std::optional<LaneID>& before);
    static std::optional<std::vector<LaneID>> reordered(const std::vector<LaneID>& order,
                                                        const std::vector<LaneID>& visible, const LaneID& source,
                                                        LaneDirection direction);
    static std::vector<LaneID> mergedOrder(const std::vector<LaneID>& first, const std::vector<LaneID>& second);
    static int64_t retainedInsertionIndex(int64_t visibleSlot, const std::vector<uint32_t>& visible,
                                          const std::vector<uint32_t>& retained,
                                          const std::map<uint32_t, StackID>& stackOf);
};

}  // namespace kestrune
