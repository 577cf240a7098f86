/*
 * Switches a canvas between separate lanes and one strip, as strip availability and the direction
 * of the main axis demand. Calling foldLanes again under the same conditions does nothing, because
 * both directions first check lanesEnabled.
 */
#include "Kestrune/Lanes/LaneMode.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Lanes/LaneAvailability.hpp"
#include "Kestrune/LayoutEngine/StackFitting.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

namespace kestrune {

void LaneMode::foldLanes(Canvas& canvas, const DisplayInfo& display) {
    const bool available = LaneAvailability(manager_).stripsAvailable();
    const bool horizontal = display.mainAxis.isHorizontal();
    if (available && horizontal) {
        if (!canvas.lanesEnabled) turnOn(canvas, [&] { manager_.placeSmartStripMembers(canvas, display); });
        return;
    }
    if (!canvas.lanesEnabled) return;
    const std::size_t folded = fold(canvas);
    // Folding one lane or none merges nothing, so only two or more are logged.
    if (folded >= 2)
        manager_.context().logger().log(LogLevel::info, "lanes: off on " + describeSpaceKey(canvas.key) + " \u2192 " +
                                                            std::to_string(folded) + " lanes folded into one strip");
}

std::size_t LaneMode::fold(Canvas& canvas) {
    // Read before the lanes are disabled, so it counts those that existed going in.
    const std::size_t count = canvas.laneOrder.size();
    canvas.disableLanes();
    return count;
}

// An absent held set or latch erases the active lane's entry, so no older value survives under
// that lane.
void LaneMode::keepOnActiveLane(Canvas& canvas, double offset, const std::optional<Canvas::WindowSet>& held,
                                const std::optional<SoloWidth::Latch>& latch) {
    const LaneID active = canvas.activeLane();
    canvas.laneScroll[active] = offset;
    if (held)
        canvas.laneHeld[active] = *held;
    else
        canvas.laneHeld.erase(active);
    if (latch)
        canvas.soloLatch[active] = *latch;
    else
        canvas.soloLatch.erase(active);
}

}  // namespace kestrune
