/*
 * Forwards the float recall commands to a FloatRecallCommands built for each call, so its own
 * members can't carry the switcher's place from one cycle step to the next.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/FloatingWindows/FloatRecallCommands.hpp"

namespace kestrune {

std::vector<std::shared_ptr<ManagedWindow>> WindowManager::recallCandidates(Canvas& canvas) {
    return FloatRecallCommands(*this).candidates(canvas);
}

bool WindowManager::recallFloat() { return FloatRecallCommands(*this).recall(); }

bool WindowManager::cycleFloatSwitcher(std::int64_t step) { return FloatRecallCommands(*this).cycleSwitcher(step); }

}  // namespace kestrune
