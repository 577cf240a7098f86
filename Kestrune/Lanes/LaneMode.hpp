#pragma once

// Keeps a canvas's lane mode in step with where strips are available: lanes
// turn on for a horizontal display that can hold strips, and fold into one
// strip where it cannot or where the main axis is vertical. Turning lanes on
// creates no lane; folding keeps only the active lane's scroll offset and held
// set. Main thread only.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"

namespace kestrune {

class WindowManager;

class LaneMode {
public:
    explicit LaneMode(WindowManager& manager) : manager_(manager) {}

    void foldLanes(Canvas& canvas, const DisplayInfo& display);

    /// Lanes on: the single strip's scroll offset, held group and the default
    /// lane's solo latch go to the active lane once the arrangement is seated.
    /// `seat` places what must be placed before the arrangement is normalised.
    template <class Seat>
    static void turnOn(Canvas& canvas, Seat&& seat) {
        const double offset = canvas.storedScrollOffset;
        const auto held = canvas.storedHeldGroup;
        std::optional<SoloWidth::Latch> latch;
        if (const auto found = canvas.soloLatch.find(LaneID::defaultLane()); found != canvas.soloLatch.end())
            latch = found->second;
        canvas.storedHeldGroup.reset();
        canvas.lanesEnabled = true;
        seat();
        canvas.normalizeArrangement();
        if (canvas.laneOrder.empty()) return;
        keepOnActiveLane(canvas, offset, held, latch);
    }
    /// Lanes off; the number of lanes folded.
    static std::size_t fold(Canvas& canvas);

private:
    static void keepOnActiveLane(Canvas& canvas, double offset, const std::optional<Canvas::WindowSet>& held,
                                 const std::optional<SoloWidth::Latch>& latch);

    WindowManager& manager_;
};

}  // namespace kestrune
