#include "Kestrune/Onboarding/OnboardingCoordinator.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Platform/Graphics/InputEvents.hpp"

#include <algorithm>

// What completes a lesson half: a command of the plan performed by the user,
// the zoom overview opening and closing, or a switcher commit; credited only
// once the keys are up, then the success beat and the move to the next step.

namespace kestrune {

namespace {

bool tourOriginCounts(CommandOrigin origin) {
    return origin == CommandOrigin::hotkey || origin == CommandOrigin::menu || origin == CommandOrigin::bridge;
}

const LessonTrigger tourOverviewOpened = LessonTrigger::command("toggleZoomOverview");

}  // namespace

void OnboardingCoordinator::commandPerformed(const CommandIdentity& command, bool executed, CommandOrigin origin) {
    if (!active || inWarmup || !machine.plan() || !executed || !tourOriginCounts(origin)) return;
    const std::string id = command.id();
    const auto& halves = machine.plan()->halves;
    if (std::none_of(halves.begin(), halves.end(), [&](const LessonHalf& half) { return half.commandID == id; })) return;
    if (recordingCommand || triggersPaused) return;
    // The command's own effect on the Strip is no change of the practice situation.
    practice = practiceSnapshot().identity;
    observeTrigger(LessonTrigger::command(id));
}

void OnboardingCoordinator::switcherCommitted() {
    if (active && !inWarmup) observeTrigger(LessonTrigger::switcherCommit());
}

void OnboardingCoordinator::overviewVisibilityChanged(bool shown) {
    if (!active || inWarmup || !machine.plan() || machine.plan()->lessonID != "overview" || recordingCommand ||
        triggersPaused)
        return;
    if (shown) {
        if (machine.halvesDone() == 0) observeTrigger(tourOverviewOpened);
        return;
    }
    // Opened and closed before the keys were let go: the opening counts first.
    if (machine.halvesDone() == 0 && pendingTrigger == tourOverviewOpened) {
        cancelPendingTrigger();
        creditTrigger(tourOverviewOpened);
    }
    if (machine.halvesDone() == 1) observeTrigger(LessonTrigger::overviewClosed());
}

void OnboardingCoordinator::observeTrigger(const LessonTrigger& trigger) {
    if (recordingCommand || triggersPaused || !machine.plan()) return;
    const auto& halves = machine.plan()->halves;
    const std::int64_t done = machine.halvesDone();
    if (done < 0 || done >= static_cast<std::int64_t>(halves.size())) return;
    if (halves[static_cast<std::size_t>(done)].trigger != trigger) return;
    practice = practiceSnapshot().identity;
    cancelPendingTrigger();
    pendingTrigger = trigger;
    const std::weak_ptr<OnboardingCoordinator> weak = weak_from_this();
    const std::int64_t started = generation;
    releaseTimer = context().host().mainQueue().repeating(releaseSeconds, [weak, started, trigger] {
        if (const auto self = weak.lock()) self->releaseTick(started, trigger);
    });
}

bool OnboardingCoordinator::modifiersUp() const {
    constexpr std::uint64_t held =
        modifierFlag::shift | modifierFlag::control | modifierFlag::option | modifierFlag::command;
    return (context().host().graphics().modifierFlags() & held) == 0;
}

void OnboardingCoordinator::releaseTick(std::int64_t tickGeneration, const LessonTrigger& trigger) {
    if (tickGeneration != generation) return;
    const bool up = modifiersUp();
    const double now = context().host().mainQueue().now();
    if (!up) modifiersUpSince_.reset();
    else if (!modifiersUpSince_) modifiersUpSince_ = now;
    // A release the hot keys never reported leaves the command held: with every
    // modifier up for a second in a row the chord cannot still be down.
    const bool lostRelease = up && now - *modifiersUpSince_ >= releaseBackstopSeconds - 1e-9;
    if (!context().hotkeys().heldKeys.canCredit(trigger, up) && !lostRelease) return;
    cancelPendingTrigger();
    creditTrigger(trigger);
}

void OnboardingCoordinator::creditTrigger(const LessonTrigger& trigger) {
    const std::string lesson = machine.plan() ? machine.plan()->lessonID : std::string("-");
    const TourEvent event = machine.confirm(trigger);
    context().logger().log(LogLevel::info,
                           "onboarding: " + lesson + " " + trigger.describe() + " → " + event.describe());
    if (std::holds_alternative<TourEvent::HalfDone>(event.value)) {
        model().setHalvesDone(static_cast<int>(machine.halvesDone()));
        saveState();
    } else if (std::holds_alternative<TourEvent::StepDone>(event.value)) {
        CoachModel& m = model();
        m.setHalvesDone(static_cast<int>(machine.halvesDone()));
        if (!context().host().workspace().appearance().reduceMotion) m.setFlashTick(m.flashTick() + 1);
        advancePending = true;
        scheduleAdvance();
    }
}

void OnboardingCoordinator::scheduleAdvance() {
    const std::weak_ptr<OnboardingCoordinator> weak = weak_from_this();
    const std::int64_t scheduled = generation;
    context().host().mainQueue().after(beatSeconds, [weak, scheduled] {
        if (const auto self = weak.lock()) self->advanceAfterBeat(scheduled);
    });
}

void OnboardingCoordinator::advanceAfterBeat(std::int64_t beatGeneration) {
    if (!active || beatGeneration != generation || !advancePending || recordingCommand) return;
    advancePending = false;
    const PracticeSnapshot now = practiceSnapshot();
    const PracticeContext& c = now.context;
    const TourEvent event = machine.next(c);
    context().logger().log(LogLevel::info, "onboarding: next with windows=" + std::to_string(c.windows) +
                                               " columns=" + std::to_string(c.columns) +
                                               " focused=" + (c.hasFocusedWindow ? "true" : "false") +
                                               " strips=" + describe(c.stripMove) + " → " + event.describe());
    if (const auto* step = std::get_if<TourEvent::Step>(&event.value)) {
        const OnboardingMachine::Progress progress = machine.progress(c);
        announce("Done. Step " + std::to_string(progress.position) + " of " + std::to_string(progress.total) + ": " +
                 step->plan.title + ".");
        showStep(step->plan, c);
        return;
    }
    announce("Done.");
    if (std::holds_alternative<TourEvent::Finished>(event.value)) finish();
}

void OnboardingCoordinator::announce(const std::string& text) {
    if (panel) context().host().panels().announce(panel->id(), text, AnnouncementPriority::high);
}

}  // namespace kestrune
