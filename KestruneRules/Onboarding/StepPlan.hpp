#pragma once

// One step of the practice tour as the coach shows it: a title, one sentence of
// instruction and the halves (at most two) the user does in order.

#include "KestruneRules/Chords/LessonTrigger.hpp"

#include <string>
#include <utility>
#include <vector>

namespace kestrune {

struct LessonHalf {
    /// The event that completes the half.
    LessonTrigger trigger;
    /// The command whose key chord the coach shows for the half.
    std::string commandID;

    LessonHalf(LessonTrigger trigger, std::string keys) : trigger(std::move(trigger)), commandID(std::move(keys)) {}
    /// Done by performing `commandID`, whose keys are shown.
    static LessonHalf command(const std::string& commandID) { return {LessonTrigger::command(commandID), commandID}; }

    friend bool operator==(const LessonHalf&, const LessonHalf&) = default;
};

struct StepPlan {
    std::string lessonID;
    std::string title;
    std::string instruction;
    std::vector<LessonHalf> halves;

    friend bool operator==(const StepPlan&, const StepPlan&) = default;
};

}  // namespace kestrune
