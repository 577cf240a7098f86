#pragma once

// The tour's fixed script: five lessons in order, each with the line and the
// commands the finish card shows for it and a plan function that fits a step
// to the practice situation, or gives none when the lesson cannot be practised
// there.

#include "KestruneRules/Onboarding/PracticeContext.hpp"
#include "KestruneRules/Onboarding/StepPlan.hpp"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

struct OnboardingLesson {
    /// Stable: the saved tour and the finish card name lessons by it.
    std::string id;
    std::string summaryTitle;
    std::vector<std::string> summaryCommandIDs;
    /// Pure; safe on any thread.
    std::optional<StepPlan> (*plan)(const PracticeContext&);
};

struct OnboardingScript {
    /// "moveAlong", "resize", "overview", "strips", "switcher"; built once, never changed.
    static const std::vector<OnboardingLesson>& lessons();
    /// The first lesson with exactly this id (into `lessons()`), or null.
    static const OnboardingLesson* lesson(std::string_view id);
    /// Every command id the script can name: the summaries and the plans of two
    /// probe situations. Computed on each call.
    static std::set<std::string> referencedCommandIDs();
};

}  // namespace kestrune
