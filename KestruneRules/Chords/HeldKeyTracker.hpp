#pragma once

// Which commands' hot keys are physically down, so a lesson is credited only once its
// keys are released.

#include "KestruneRules/Chords/LessonTrigger.hpp"

#include <set>
#include <string>

namespace kestrune {

struct HeldKeyTracker {
    std::set<std::string> held;

    void press(const std::string& commandID) { held.insert(commandID); }
    void release(const std::string& commandID) { held.erase(commandID); }
    void reset() { held.clear(); }
    bool isHeld(const std::string& commandID) const { return held.contains(commandID); }

    /// No modifier key is down and, for a command trigger, that command's key is not held.
    bool canCredit(const LessonTrigger& trigger, bool modifiersUp) const;

    friend bool operator==(const HeldKeyTracker&, const HeldKeyTracker&) = default;
};

}  // namespace kestrune
