#pragma once

// The coach panel's card, 560 wide, dark: the title and the Exit button,
// the instruction (or the note), and by mode the lesson (the halves'
// keycaps lit live from the monitor, "Change…", the step and Back / Skip
// Step), the shortcut recorder with its warning and choices, the warm-up's
// jumps and "Continue with Current Windows", or "Done" when there is
// nothing to practise with. Each control calls one model callback, when set.

#include "Kestrune/Onboarding/CoachModel.hpp"
#include "Kestrune/Onboarding/SpokenChord.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <string>

namespace kestrune {

struct CoachView {
    static constexpr double width = 560, padding = 24, cornerRadius = 16;
    static constexpr const char* warmupText = "Use any two windows you already work with.";
    static constexpr const char* noWindowsText =
        "There are no windows to practice with yet. You can replay the tour from General settings.";

    const CoachModel& model;

    /// "coach.half.<i>": a half's keycap row (or its "No shortcut").
    static std::string halfID(std::size_t index) { return "coach.half." + std::to_string(index); }
    /// "coach.jump.<id>".
    static std::string jumpID(std::int64_t id) { return "coach.jump." + std::to_string(id); }
    static std::string spokenChord(const KeyChord& chord) { return kestrune::spokenChord(chord); }

    ViewNode body(const ViewEnvironment& environment) const;

private:
    ViewNode header(const ViewEnvironment& environment) const;
    ViewNode lesson(const ViewEnvironment& environment) const;
    ViewNode recordingBlock(const CoachModel::Recording& recording, const ViewEnvironment& environment) const;
    ViewNode warmup(const ViewEnvironment& environment) const;
    ViewNode noWindows(const ViewEnvironment& environment) const;
    std::vector<ViewNode> halfItems(const ViewEnvironment& environment) const;
};

}  // namespace kestrune
