#include "Kestrune/Onboarding/OnboardingCoordinator.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Keybindings/KeybindingStore.hpp"
#include "Kestrune/Onboarding/FinishRow.hpp"
#include "Kestrune/Onboarding/OnboardingBackdrop.hpp"
#include "Kestrune/Switcher/SwitcherController.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Onboarding/OnboardingScript.hpp"

#include <algorithm>

// The tour itself: starting or resuming it, showing a step, saving it, Back,
// Skip Step and Exit Tour, stopping and finishing, and its status-menu entries.

namespace kestrune {

namespace {

constexpr const char* coordinatorCompletedKey = "onboardingCompleted";
constexpr const char* coordinatorResumeStepKey = "onboardingResumeStep";
constexpr const char* coordinatorStateKey = "onboardingTourState";

}  // namespace

OnboardingCoordinator::OnboardingCoordinator(std::shared_ptr<WindowManager> windowManager,
                                             std::shared_ptr<KeybindingStore> keybindings,
                                             std::shared_ptr<SwitcherController> switcher,
                                             std::shared_ptr<OnboardingBackdrop> backdrop)
    : windowManager(std::move(windowManager)),
      keybindings(std::move(keybindings)),
      switcher(std::move(switcher)),
      backdrop(std::move(backdrop)),
      monitor(std::make_shared<GhostKeysMonitor>(context().host().graphics(), context().host().mainQueue())) {
    // A step whose command is unknown can never be completed by a command: say so once.
    for (const std::string& id : OnboardingScript::referencedCommandIDs())
        if (!CommandIdentity::fromID(id))
            context().logger().log(LogLevel::warn, "onboarding: the tour names unknown command id '" + id +
                                                       "' — that step will never complete");
}

OnboardingCoordinator::~OnboardingCoordinator() {
    pollTimer.cancel();
    releaseTimer.cancel();
    unpauseTimer.cancel();
    monitor->onChange = {};
    monitor->stop();
    panel.reset();
    retiredPanel_.reset();
}

ProcessContext& OnboardingCoordinator::context() const { return windowManager->context(); }

UserDefaults& OnboardingCoordinator::defaults() const { return *windowManager->settings().defaults(); }

CoachModel& OnboardingCoordinator::model() {
    if (!model_) {
        model_ = std::make_unique<CoachModel>(monitor);
        const std::weak_ptr<OnboardingCoordinator> weak = weak_from_this();
        model_->willChange.push_back([weak] {
            if (const auto self = weak.lock()) self->rebuildCoachSoon();
        });
        const auto with = [weak](auto action) {
            return [weak, action] {
                if (const auto self = weak.lock()) action(*self);
            };
        };
        model_->onBack = with([](OnboardingCoordinator& self) { self.back(); });
        model_->onSkip = with([](OnboardingCoordinator& self) { self.skip(); });
        model_->onExit = with([](OnboardingCoordinator& self) { self.exit(); });
        model_->onChange = with([](OnboardingCoordinator& self) { self.beginRecording(std::nullopt); });
        model_->onContinueWithCurrentWindows = with([](OnboardingCoordinator& self) { self.continueWithCurrentWindows(); });
        model_->onCancelRecording = with([](OnboardingCoordinator& self) { self.endRecording(std::nullopt); });
        model_->onRecordingPrimary = with([](OnboardingCoordinator& self) { self.recordingPrimary(); });
        model_->onRecordingSecondary = with([](OnboardingCoordinator& self) { self.recordingSecondary(); });
        model_->onJump = [weak](std::int64_t id) {
            if (const auto self = weak.lock()) self->jump(id);
        };
        model_->onCapture = [weak](const KeyChord& chord, bool fnHeld) {
            if (const auto self = weak.lock()) self->captureChord(chord, fnHeld);
        };
    }
    return *model_;
}

FinishWindowController& OnboardingCoordinator::finishCard() {
    if (!finishCard_) finishCard_ = std::make_unique<FinishWindowController>(context(), backdrop);
    return *finishCard_;
}

std::optional<SavedState> OnboardingCoordinator::loadSavedState(const UserDefaults& defaults) {
    const PlistValue* value = defaults.find(coordinatorStateKey);
    if (!value || !value->asData()) return std::nullopt;
    return SavedState::decoded(*value->asData());
}

std::optional<SavedState> OnboardingCoordinator::loadSavedState() const { return loadSavedState(defaults()); }

bool OnboardingCoordinator::startOrResume(bool fresh) {
    if (onStep) onStep(std::string("OnboardingCoordinator.startOrResume") + (fresh ? " fresh" : " resume"));
    if (active) return false;
    const std::optional<SavedState> saved = loadSavedState();
    UserDefaults& store = defaults();
    const PlistValue* completed = store.find(coordinatorCompletedKey);
    if (!fresh && completed && completed->asBool() && *completed->asBool() && !saved) return false;

    active = true;
    ++generation;
    store.setObject(coordinatorResumeStepKey, PlistValue("tour"));
    wireMonitor();
    monitor->start();
    installHooks();
    showCoachPanel();
    backdrop->show(OnboardingBackdrop::Layer::behind, std::nullopt);
    startPollTimer();

    const PracticeSnapshot now = practiceSnapshot();
    if (saved && !fresh) {
        const bool sameContext = saved->practice && *saved->practice == now.identity;
        const TourEvent event = machine.resume(saved->snapshot, now.context, sameContext);
        const auto& shownIDs = saved->snapshot.shownLessonIDs;
        context().logger().log(LogLevel::info,
                               "onboarding: resumed at " + (shownIDs.empty() ? std::string("-") : shownIDs.back()));
        actOn(event, now.context);
    } else if (now.context.windows < 2) {
        enterWarmup();
    } else {
        actOn(machine.start(now.context), now.context);
    }
    context().logger().log(LogLevel::info, "onboarding: started (windows=" + std::to_string(now.context.windows) + ")");
    return true;
}

void OnboardingCoordinator::actOn(const TourEvent& event, const PracticeContext& context) {
    if (const auto* step = std::get_if<TourEvent::Step>(&event.value)) showStep(step->plan, context);
    else if (std::holds_alternative<TourEvent::Finished>(event.value)) finish();
}

void OnboardingCoordinator::wireMonitor() {
    if (monitor->onChange) return;
    const std::weak_ptr<OnboardingCoordinator> weak = weak_from_this();
    // The current half's keycaps follow the keyboard: at most one build a turn however fast it changes.
    monitor->onChange = [weak] {
        if (const auto self = weak.lock()) self->rebuildCoachSoon();
    };
}

void OnboardingCoordinator::installHooks() {
    const std::weak_ptr<OnboardingCoordinator> weak = weak_from_this();
    windowManager->collaborators.onCommandPerformed = [weak](const CommandIdentity& command, bool executed,
                                                             CommandOrigin origin) {
        if (const auto self = weak.lock()) self->commandPerformed(command, executed, origin);
    };
    if (switcher)
        switcher->onDidCommit = [weak] {
            if (const auto self = weak.lock()) self->switcherCommitted();
        };
}

void OnboardingCoordinator::removeHooks() {
    windowManager->collaborators.onCommandPerformed = {};
    if (switcher) switcher->onDidCommit = {};
}

void OnboardingCoordinator::startPollTimer() {
    pollTimer.cancel();
    const std::weak_ptr<OnboardingCoordinator> weak = weak_from_this();
    pollTimer = context().host().mainQueue().repeating(pollSeconds, [weak] {
        if (const auto self = weak.lock()) self->poll();
    });
}

void OnboardingCoordinator::showStep(const StepPlan& plan, const PracticeContext& context) {
    ++generation;
    advancePending = false;
    cancelPendingTrigger();
    inWarmup = false;
    endRecording(std::nullopt);
    bringPointerToTourDisplay();
    practice = practiceSnapshot().identity;
    const OnboardingMachine::Progress progress = machine.progress(context);

    CoachModel& m = model();
    m.setMode(CoachModel::Mode::lesson);
    m.setTitle(plan.title);
    m.setInstruction(plan.instruction);
    m.setHalfChords(halfChords(plan));
    m.setHalvesDone(static_cast<int>(machine.halvesDone()));
    m.setPosition(static_cast<int>(progress.position));
    m.setTotal(static_cast<int>(progress.total));
    m.setCanGoBack(machine.shown().size() > 1);
    m.setJumpTargets({});
    refreshCoachPanel();
    saveState();
}

void OnboardingCoordinator::cancelPendingTrigger() {
    releaseTimer.cancel();
    releaseTimer = {};
    pendingTrigger.reset();
    modifiersUpSince_.reset();
}

void OnboardingCoordinator::saveState() {
    const std::optional<OnboardingMachine::Snapshot> snapshot = machine.snapshot();
    if (!snapshot) return;
    const std::optional<PlistData> data = SavedState{*snapshot, practice}.encoded();
    if (!data) return;
    defaults().setObject(coordinatorStateKey, PlistValue(*data));
}

void OnboardingCoordinator::back() {
    if (!active || inWarmup) return;
    const PracticeSnapshot now = practiceSnapshot();
    actOn(machine.back(now.context), now.context);
}

void OnboardingCoordinator::skip() {
    if (!active) return;
    if (inWarmup) {
        continueWithCurrentWindows();
        return;
    }
    const PracticeSnapshot now = practiceSnapshot();
    actOn(machine.next(now.context), now.context);
}

void OnboardingCoordinator::exit() {
    if (!active) return;
    stop();
    backdrop->hide();
    defaults().setBool(coordinatorCompletedKey, true);
    context().logger().log(LogLevel::info, "onboarding: exited");
}

void OnboardingCoordinator::stop() {
    endRecording(std::nullopt);
    active = false;
    ++generation;
    advancePending = false;
    continuedWithCurrentWindows = false;
    cancelPendingTrigger();
    pollTimer.cancel();
    pollTimer = {};
    removeHooks();
    monitor->stop();
    if (panel) {
        context().host().panels().orderOut(panel->id());
        // The stop may come from a click the panel is still handling (Exit,
        // the last Skip Step): the panel and the view it builds go on a later turn.
        retiredPanel_ = std::move(panel);
        retiredView_ = std::move(view_);
        const std::weak_ptr<OnboardingCoordinator> weak = weak_from_this();
        context().host().mainQueue().async([weak] {
            if (const auto self = weak.lock()) {
                self->retiredPanel_.reset();
                self->retiredView_.reset();
            }
        });
    }
    panel.reset();
    view_.reset();
    practice.reset();
    machine = OnboardingMachine();
    UserDefaults& store = defaults();
    store.removeObject(coordinatorResumeStepKey);
    store.removeObject(coordinatorStateKey);
}

void OnboardingCoordinator::finish() {
    std::vector<std::string> shownIDs;
    const auto& lessons = OnboardingScript::lessons();
    for (const std::int64_t position : machine.shown())
        if (position >= 0 && position < static_cast<std::int64_t>(lessons.size()))
            shownIDs.push_back(lessons[static_cast<std::size_t>(position)].id);
    stop();
    defaults().setBool(coordinatorCompletedKey, true);
    if (shownIDs.empty()) {
        backdrop->hide();
        return;
    }
    finishCard().show(FinishRow::rows(shownIDs, *keybindings));
    context().logger().log(LogLevel::info, "onboarding: finished (" + std::to_string(shownIDs.size()) + " steps)");
}

std::vector<MenuBarController::TourMenuEntry> OnboardingCoordinator::menuEntries() {
    std::vector<MenuBarController::TourMenuEntry> entries;
    if (!active) return entries;
    const std::weak_ptr<OnboardingCoordinator> weak = weak_from_this();
    const auto with = [weak](auto action) -> std::function<void()> {
        return [weak, action] {
            if (const auto self = weak.lock()) action(*self);
        };
    };
    entries.push_back({"Back", !inWarmup && machine.shown().size() > 1, with([](OnboardingCoordinator& self) { self.back(); })});
    entries.push_back({"Skip Step", true, with([](OnboardingCoordinator& self) { self.skip(); })});
    entries.push_back({"Exit Tour", true, with([](OnboardingCoordinator& self) { self.exit(); })});
    if (inWarmup || !machine.plan()) return entries;

    // Each command with the first half that names it, so that an unknown id
    // earlier in the plan cannot shift which half a change records.
    std::vector<std::pair<CommandIdentity, std::int64_t>> commands;
    const auto& halves = machine.plan()->halves;
    for (std::size_t i = 0; i < halves.size(); ++i) {
        const auto command = CommandIdentity::fromID(halves[i].commandID);
        if (!command) continue;
        const bool listed = std::any_of(commands.begin(), commands.end(), [&](const auto& c) { return c.first == *command; });
        if (!listed) commands.emplace_back(*command, static_cast<std::int64_t>(i));
    }
    for (const auto& [command, half] : commands) {
        const std::string title =
            commands.size() == 1 ? std::string("Change Shortcut…") : "Change Shortcut for " + command.displayTitle() + "…";
        entries.push_back({title, true, with([half](OnboardingCoordinator& self) { self.beginRecording(half); })});
    }
    return entries;
}

void OnboardingCoordinator::refreshHalfChords() {
    if (!active || !machine.plan()) return;
    model().setHalfChords(halfChords(*machine.plan()));
    refreshCoachPanel();
}

std::vector<std::optional<KeyChord>> OnboardingCoordinator::halfChords(const StepPlan& plan) const {
    std::vector<std::optional<KeyChord>> chords;
    chords.reserve(plan.halves.size());
    for (const LessonHalf& half : plan.halves) {
        std::optional<KeyChord> chord;
        if (const auto command = CommandIdentity::fromID(half.commandID)) {
            const std::vector<KeyChord> current = currentChords(*command);
            if (!current.empty()) chord = current.front();
        }
        chords.push_back(chord);
    }
    return chords;
}

std::vector<KeyChord> OnboardingCoordinator::currentChords(const CommandIdentity& command) const {
    return keybindings->effectiveChords(command);
}

}  // namespace kestrune
