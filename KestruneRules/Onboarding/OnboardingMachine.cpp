#include "KestruneRules/Onboarding/OnboardingMachine.hpp"

#include "KestruneRules/Onboarding/OnboardingScript.hpp"

#include <algorithm>

namespace kestrune {

std::string TourEvent::describe() const {
    struct Describe {
        std::string operator()(const Step& step) const { return "step(" + step.plan.lessonID + ")"; }
        std::string operator()(const HalfDone& half) const { return "halfDone(" + std::to_string(half.index) + ")"; }
        std::string operator()(const StepDone&) const { return "stepDone"; }
        std::string operator()(const Finished&) const { return "finished"; }
        std::string operator()(const Ignored&) const { return "ignored"; }
    };
    return std::visit(Describe{}, value);
}

namespace {
std::optional<StepPlan> planAt(std::int64_t position, const PracticeContext& context) {
    return OnboardingScript::lessons()[static_cast<std::size_t>(position)].plan(context);
}
}  // namespace

OnboardingMachine::OnboardingMachine()
    : lessonCount_(static_cast<std::int64_t>(OnboardingScript::lessons().size())) {}

TourEvent OnboardingMachine::show(std::int64_t position, StepPlan plan) {
    shown_.push_back(position);
    index_ = position;
    plan_ = plan;
    halvesDone_ = 0;
    return TourEvent::step(std::move(plan));
}

TourEvent OnboardingMachine::advance(std::int64_t from, const PracticeContext& context) {
    for (std::int64_t i = std::max<std::int64_t>(from, 0); i < lessonCount_; ++i)
        if (auto plan = planAt(i, context)) return show(i, std::move(*plan));
    // `shown` and `index` stay as they were.
    plan_.reset();
    halvesDone_ = 0;
    finished_ = true;
    return TourEvent::finished();
}

TourEvent OnboardingMachine::start(const PracticeContext& context) {
    shown_.clear();
    finished_ = false;
    return advance(0, context);
}

TourEvent OnboardingMachine::confirm(const LessonTrigger& trigger) {
    if (!plan_ || halvesDone_ < 0 || halvesDone_ >= static_cast<std::int64_t>(plan_->halves.size()))
        return TourEvent::ignored();
    // Strictly in order: a trigger a later half waits for is not credited early.
    if (!(plan_->halves[static_cast<std::size_t>(halvesDone_)].trigger == trigger)) return TourEvent::ignored();
    const std::int64_t done = halvesDone_++;
    if (halvesDone_ < static_cast<std::int64_t>(plan_->halves.size())) return TourEvent::halfDone(done);
    return TourEvent::stepDone();
}

TourEvent OnboardingMachine::next(const PracticeContext& context) {
    if (finished_) return TourEvent::ignored();
    return advance(index_ + 1, context);
}

TourEvent OnboardingMachine::back(const PracticeContext& context) {
    if (finished_ || shown_.size() < 2) return TourEvent::ignored();
    std::vector<std::int64_t> earlier(shown_.begin(), shown_.end() - 1);
    while (!earlier.empty()) {
        const std::int64_t target = earlier.back();
        earlier.pop_back();
        if (auto plan = planAt(target, context)) {
            // The lessons passed over have no plan now and leave `shown`.
            shown_ = std::move(earlier);
            return show(target, std::move(*plan));
        }
    }
    return TourEvent::ignored();
}

TourEvent OnboardingMachine::reevaluate(const PracticeContext& context) {
    if (finished_ || index_ < 0) return TourEvent::ignored();
    if (auto plan = planAt(index_, context)) {
        // Even an equal plan starts its halves over.
        plan_ = *plan;
        halvesDone_ = 0;
        return TourEvent::step(std::move(*plan));
    }
    if (!shown_.empty()) shown_.pop_back();
    return advance(index_ + 1, context);
}

OnboardingMachine::Progress OnboardingMachine::progress(const PracticeContext& context) const {
    Progress result;
    result.position = static_cast<std::int64_t>(shown_.size());
    result.total = result.position;
    if (index_ < 0) return result;
    for (std::int64_t i = index_ + 1; i < lessonCount_; ++i)
        if (planAt(i, context)) ++result.total;
    return result;
}

std::optional<OnboardingMachine::Snapshot> OnboardingMachine::snapshot() const {
    if (finished_ || index_ < 0) return std::nullopt;
    Snapshot saved;
    const auto& lessons = OnboardingScript::lessons();
    for (const std::int64_t position : shown_) saved.shownLessonIDs.push_back(lessons[static_cast<std::size_t>(position)].id);
    saved.halvesDone = halvesDone_;
    saved.plan = plan_;
    return saved;
}

TourEvent OnboardingMachine::resume(const Snapshot& saved, const PracticeContext& context, bool sameContext) {
    const auto& lessons = OnboardingScript::lessons();
    std::vector<std::int64_t> positions;
    for (const auto& id : saved.shownLessonIDs)
        if (const auto* lesson = OnboardingScript::lesson(id)) positions.push_back(lesson - lessons.data());
    if (positions.empty()) return start(context);

    const std::int64_t last = positions.back();
    positions.pop_back();
    shown_ = std::move(positions);
    finished_ = false;
    auto fresh = planAt(last, context);
    if (!fresh) return advance(last + 1, context);

    shown_.push_back(last);
    index_ = last;
    // A stored plan with no halves is no step to go on with; a stored count is
    // kept inside the plan whatever was saved, so the last half is at most
    // still to do.
    const auto& stored = saved.plan;
    if (sameContext && stored && stored->lessonID == fresh->lessonID && !stored->halves.empty()) {
        plan_ = stored;
        halvesDone_ = std::clamp<std::int64_t>(saved.halvesDone, 0, static_cast<std::int64_t>(stored->halves.size()) - 1);
        return TourEvent::step(*stored);
    }
    plan_ = fresh;
    halvesDone_ = 0;
    return TourEvent::step(std::move(*fresh));
}

}  // namespace kestrune
