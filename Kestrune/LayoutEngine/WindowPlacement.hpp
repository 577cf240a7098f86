#pragma once

// Window placement: the one pass that turns a canvas into real window
// positions on one display. It plans the canvas with the strip and lane
// rules, expands stack columns into their children, then parks what the plan
// parks and writes what it places, each with read-back; when a window
// answered with a size limit the model did not know, it packs and runs once
// more. Main thread only; the callbacks run inside the pass.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/LayoutEngine/FrameWriteServices.hpp"
#include "KestruneRules/Strip/StripLayout.hpp"

#include <functional>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace kestrune {

struct PlacementRequest {
    /// The caller presents the window itself at its home frame; true: handled.
    using PresentHome = std::function<bool(ManagedWindow& window, const Rect& logical, const Rect& home)>;
    using WindowTest = std::function<bool(ManagedWindow& window)>;
    /// An item and its window, which the pass's list of tiled windows holds.
    using Pair = std::pair<const StripLayout::ItemPlan*, ManagedWindow*>;
    /// Moves, before any window is placed, the windows it can take whole
    /// without their placement, and sets `taken[i]` for each `pairs[i]` it moved.
    using Carry = std::function<void(std::span<const Pair> pairs, std::vector<char>& taken)>;

    /// Windows the caller realises itself.
    Canvas::WindowSet hosted;
    /// Permits skipping unchanged windows and position-only writes; never reruns.
    bool allowSlide = false;
    bool verifyBeforeWrite = false;
    bool hostAll = false;
    Canvas::WindowSet unpresented;
    PresentHome presentHome;
    /// Asked before a window is parked natively; false leaves it where it is.
    WindowTest beforePark;
    /// False skips the window for this pass.
    WindowTest shouldPlace;
    /// Asked once the plan is paired with the windows.
    Carry carry;
    bool mayRerun = false;
    /// The caller normalised the board just now and nothing since could change it.
    bool boardNormalised = false;
    /// The canvas's tiled windows as the caller holds them for the pass: read
    /// in place of a copy while, the board normalised, they are still the
    /// canvas's tiled windows in its order.
    const Canvas::WindowList* tiled = nullptr;
};

/// What a pass reads of its process besides the writing services.
struct PlacementEnvironment {
    /// currentLayoutConfiguration, taken by the caller.
    StripLayout::Configuration configuration;
    Logger& logger;
    /// New stack ids for stack splits.
    Canvas::MakeUUID newID;
    /// The "prehome" switch when forced on or off; absent: it follows hostAll.
    std::optional<bool> prehome;
};

void placeWindows(const FrameWriteServices& services, const PlacementEnvironment& environment, Canvas& canvas,
                  const DisplayInfo& display, std::span<const DisplayInfo> allDisplays,
                  const PlacementRequest& request);

/// With lanes on and stacks present, the left edge each stack head's column
/// takes when focused, in `stackHomeX`.
void recordStackHomes(Canvas& canvas, const std::vector<StripLayout::Slot>& slots,
                      const StripLayout::Display& display, const StripLayout::Configuration& configuration);

/// Whether any window's learned limits differ from the snapshot taken before
/// the pass (paired by position, up to the shorter list).
struct SizeLimits {
    std::optional<double> minMain;
    std::optional<double> maxMain;
    std::optional<double> minCross;
    friend bool operator==(const SizeLimits&, const SizeLimits&) = default;
};
bool sizeLimitsChanged(const Canvas::WindowList& tiled, const std::vector<SizeLimits>& snapshot);

/// Each plan item with the tiled window of its id, in item order; items and
/// windows without a partner are left out. `positions`, when given, takes
/// each pair's place of its window in `tiled`.
std::vector<PlacementRequest::Pair> pairByWindowID(const std::vector<StripLayout::ItemPlan>& items,
                                                   const Canvas::WindowList& tiled,
                                                   std::vector<std::uint32_t>* positions = nullptr);

}  // namespace kestrune
