#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/FloatingWindows/FloatZOrderPoll.hpp"

// The float poll and the raise of floats above the strip: entry points into FloatZOrderPoll.

namespace kestrune {

void WindowManager::floatPollTick() { FloatZOrderPoll(*this).tick(); }
void WindowManager::raiseFloatsAboveStrip(FloatPollTick& tick, const std::optional<std::set<WindowNumber>>& only) {
    FloatZOrderPoll(*this).raiseAboveStrip(tick, only);
}
void WindowManager::raiseFloats(const Canvas& canvas, const DisplayInfo& display, FloatPollTick& tick,
                                const std::optional<std::set<WindowNumber>>& only) {
    FloatZOrderPoll(*this).raise(canvas, display, tick, only);
}
void WindowManager::floatZOrderDump() { FloatZOrderPoll(*this).dump(); }

}  // namespace kestrune
