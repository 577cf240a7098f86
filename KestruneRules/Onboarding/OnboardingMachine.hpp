#pragma once

// The tour's memory and its rules: which lesson is shown with which plan, the
// halves credited strictly in order, moving on and back, a changed practice
// situation, and a tour saved in an earlier run resumed. Every operation
// answers a TourEvent; what does not apply is `ignored` and changes nothing.

#include "KestruneRules/Chords/LessonTrigger.hpp"
#include "KestruneRules/Onboarding/PracticeContext.hpp"
#include "KestruneRules/Onboarding/StepPlan.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kestrune {

struct TourEvent {
    /// Show this plan as the current step.
    struct Step {
        StepPlan plan;
        friend bool operator==(const Step&, const Step&) = default;
    };
    /// The half at `index` was just done and at least one remains.
    struct HalfDone {
        std::int64_t index = 0;
        friend bool operator==(const HalfDone&, const HalfDone&) = default;
    };
    /// The last half of the current plan was just done.
    struct StepDone {
        friend bool operator==(const StepDone&, const StepDone&) = default;
    };
    /// No further lesson has a plan.
    struct Finished {
        friend bool operator==(const Finished&, const Finished&) = default;
    };
    struct Ignored {
        friend bool operator==(const Ignored&, const Ignored&) = default;
    };

    std::variant<Step, HalfDone, StepDone, Finished, Ignored> value;

    static TourEvent step(StepPlan plan) { return {Step{std::move(plan)}}; }
    static TourEvent halfDone(std::int64_t index) { return {HalfDone{index}}; }
    static TourEvent stepDone() { return {StepDone{}}; }
    static TourEvent finished() { return {Finished{}}; }
    static TourEvent ignored() { return {Ignored{}}; }

    /// The form the tour logs: step(resize), halfDone(0), stepDone, finished, ignored.
    std::string describe() const;

    friend bool operator==(const TourEvent&, const TourEvent&) = default;
};

class OnboardingMachine {
public:
    /// A tour in progress, as it is saved.
    struct Snapshot {
        std::vector<std::string> shownLessonIDs;
        std::int64_t halvesDone = 0;
        std::optional<StepPlan> plan;
        friend bool operator==(const Snapshot&, const Snapshot&) = default;
    };

    struct Progress {
        std::int64_t position = 0;
        std::int64_t total = 0;
        friend bool operator==(const Progress&, const Progress&) = default;
    };

    OnboardingMachine();

    const std::optional<StepPlan>& plan() const { return plan_; }
    std::int64_t halvesDone() const { return halvesDone_; }
    bool finished() const { return finished_; }
    /// Positions in the script of the lessons shown so far, in the order shown;
    /// while a step is shown the last is the current lesson.
    const std::vector<std::int64_t>& shown() const { return shown_; }
    /// The current lesson's position; -1 before the first step.
    std::int64_t index() const { return index_; }

    /// Begins the tour at the first lesson that has a plan.
    TourEvent start(const PracticeContext& context);
    /// Credits the next half when the trigger is the one it waits for.
    TourEvent confirm(const LessonTrigger& trigger);
    /// On to the next lesson that has a plan, whether or not the step is done.
    TourEvent next(const PracticeContext& context);
    /// Back to the most recent earlier lesson that has a plan now.
    TourEvent back(const PracticeContext& context);
    /// The current lesson's plan again for a changed situation; its halves start over.
    TourEvent reevaluate(const PracticeContext& context);
    Progress progress(const PracticeContext& context) const;
    /// None once finished or before the first step.
    std::optional<Snapshot> snapshot() const;
    /// Rebuilds a saved tour. In the same situation the stored plan comes back
    /// as saved with its last half at most still to do; otherwise the plan is
    /// made again from the start.
    TourEvent resume(const Snapshot& saved, const PracticeContext& context, bool sameContext);

    friend bool operator==(const OnboardingMachine& a, const OnboardingMachine& b) {
        return a.plan_ == b.plan_ && a.halvesDone_ == b.halvesDone_ && a.finished_ == b.finished_ &&
               a.shown_ == b.shown_ && a.index_ == b.index_;
    }

private:
    TourEvent advance(std::int64_t from, const PracticeContext& context);
    TourEvent show(std::int64_t position, StepPlan plan);

    std::optional<StepPlan> plan_;
    std::int64_t halvesDone_ = 0;
    bool finished_ = false;
    std::vector<std::int64_t> shown_;
    std::int64_t index_ = -1;
    std::int64_t lessonCount_;
};

}  // namespace kestrune
