/*
 * Combines the modifier state with the held command ids to decide whether a lesson may be
 * credited.
 */
#include "KestruneRules/Chords/HeldKeyTracker.hpp"

namespace kestrune {

bool HeldKeyTracker::canCredit(const LessonTrigger& trigger, bool modifiersUp) const {
    if (!modifiersUp) return false;
    if (const auto* command = std::get_if<LessonTrigger::Command>(&trigger.value)) return !isHeld(command->commandID);
    return true;
}

}  // namespace kestrune
