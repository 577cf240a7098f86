/*
 * Runs one recording at a time, open for as long as recordingCommand is set. captureChord passes
 * each typed chord to judgeChord, whose verdict ends the recording, shows a message, stores a
 * question in `undecided` or writes the chord through applyChord; the two button handlers answer
 * the stored question. Hotkeys are suspended throughout, except while applyChord tries out a new
 * chord. endRecording gives the focus back and keeps triggers paused until unpauseTick releases
 * them.
 */
#include "Kestrune/Onboarding/OnboardingCoordinator.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Keybindings/KeybindingStore.hpp"
#include "Kestrune/Onboarding/SystemSymbolicHotKeys.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Chords/OptionKeyConflicts.hpp"
#include "KestruneRules/Chords/ShortcutValidation.hpp"

#include <algorithm>

// Changing the shortcut of the command a lesson teaches without leaving the
// tour: the recorder in the coach panel, the judgement of the chord typed,
// the questions it may raise, the write and its check, and the way back.

namespace kestrune {

namespace {

/// NSApplication.ActivationOptions.activateIgnoringOtherApps.
constexpr std::uint32_t recordingActivation = 1u << 1;

bool recordingSameChord(const KeyChord& a, const KeyChord& b) {
    return a.keyCode == b.keyCode && a.modifiers == b.modifiers;
}

}  // namespace

// `half` names which of the lesson's halves to record; without it the first one not yet done is
// taken. With two halves both done the index 2 is clamped to 1, the last.
void OnboardingCoordinator::beginRecording(std::optional<std::int64_t> half) {
    if (!active || inWarmup || !machine.plan() || recordingCommand) return;
    const auto& halves = machine.plan()->halves;
    if (halves.empty()) return;
    std::int64_t index = half.value_or(machine.halvesDone());
    index = std::min(index, static_cast<std::int64_t>(halves.size()) - 1);
    if (index < 0) return;
    const auto command = CommandIdentity::fromID(halves[static_cast<std::size_t>(index)].commandID);
    // The last of the refusals. They all come before the first change of state, so a refused start
    // leaves no hotkeys suspended and no recorder open.
    if (!command || !panel) return;
    cancelPendingTrigger();
    recordingCommand = *command;
    undecided.reset();

    ProcessContext& process = context();
    Workspace& workspace = process.host().workspace();
    const Pid own = process.host().processInfo().ownPid();
    // Must be settled before this program is activated below, since after that the frontmost
    // application would be this one. endRecording activates the application remembered here.
    appBeforeRecording.reset();
    if (auto front = workspace.frontmostApplication(); front && front->pid != own) {
        appBeforeRecording = std::move(front);
    } else if (const auto display = DisplayInfo::underPointer(process.displayModel())) {
        // The user came from the status menu or the panel: the application of the practice window.
        if (const auto canvas = windowManager->currentCanvas(*display))
            if (const auto focused = canvas->first->focusedWindow()) appBeforeRecording = workspace.application(focused->pid);
    }

    if (setHotkeysSuspended) setHotkeysSuspended(true);
    CoachModel& m = model();
    m.setNote(std::nullopt);
    m.setRecording(CoachModel::Recording{command->displayTitle(), std::nullopt, std::nullopt, std::nullopt});
    refreshCoachPanel();

    // The panel may become key only during a recording; endRecording withdraws this again.
    panel->setAllowsKey(true);
    workspace.activate(own, recordingActivation);
    Panels& panels = process.host().panels();
    panels.makeKey(panel->id());
    panels.orderFront(panel->id());
    process.logger().log(LogLevel::info, "onboarding: recording " + command->id());
}

void OnboardingCoordinator::captureChord(const KeyChord& typed, bool fnHeld) {
    if (!recordingCommand) return;
    // Drops modifier bits outside the known set, which would otherwise make equal chords compare
    // as different.
    const KeyChord chord{typed.keyCode, typed.modifiers & KeyModifiers::all.rawValue};
    // A key repeat while the question stands asks nothing new.
    if (undecided && recordingSameChord(undecided->chord, chord)) return;
    RecordingJudgement judged = judgeChord(chord, fnHeld);
    if (std::holds_alternative<RecordingJudgement::Unchanged>(judged.value)) {
        endRecording(std::nullopt);
    } else if (auto* told = std::get_if<RecordingJudgement::Told>(&judged.value)) {
        setRecordingPrompt(std::move(told->message), std::nullopt, std::nullopt);
    } else if (auto* asked = std::get_if<RecordingJudgement::Asked>(&judged.value)) {
        undecided = std::move(asked->question);
        setRecordingPrompt(std::move(asked->message), std::move(asked->primary), std::move(asked->secondary));
    } else {
        applyChord(chord, *recordingCommand, std::nullopt);
    }
}

// Needs recordingCommand to be set, which captureChord checks, and changes nothing itself. The
// first verdict wins: unchanged, then the outcome of ShortcutValidation, then a clash with a typed
// character.
OnboardingCoordinator::RecordingJudgement OnboardingCoordinator::judgeChord(const KeyChord& chord, bool fnHeld) const {
    using Judgement = RecordingJudgement;
    const CommandIdentity command = *recordingCommand;
    const std::vector<KeyChord> current = currentChords(command);
    // Typing the command's first chord again just closes the recorder. With fn held it goes on, so
    // that the fn message can be given. A later chord of the same command also goes on, and
    // applyChord then moves it to the front.
    if (!current.empty() && recordingSameChord(current.front(), chord) && !fnHeld) return {Judgement::Unchanged{}};

    std::optional<CommandIdentity> owner;
    for (const auto& [other, chords] : keybindings->allBindings()) {
        // The command's own chords are no conflict; without this skip, retyping its second chord
        // would report the command as its own rival.
        if (other == command) continue;
        if (std::any_of(chords.begin(), chords.end(), [&](const KeyChord& c) { return recordingSameChord(c, chord); })) {
            owner = other;
            break;
        }
    }
    std::vector<ReservedChord> reserved = ReservedChords::macOS();
    std::vector<ReservedChord> system = systemSymbolicHotKeys(context().host().defaults());
    reserved.insert(reserved.end(), system.begin(), system.end());
    const ShortcutCheck check = ShortcutValidation::check(chord, fnHeld, owner ? std::optional(owner->id()) : std::nullopt,
                                                          reserved);

    const std::string typedText = chord.displayString();
    const auto ask = [&](KeybindingPending::Kind kind, std::string message, std::string primary, std::string secondary) {
        return Judgement{Judgement::Asked{Undecided{chord, std::move(kind)}, std::move(message), std::move(primary),
                                          std::move(secondary)}};
    };
    if (std::holds_alternative<ShortcutCheck::FnOrGlobe>(check.value))
        return {Judgement::Told{"Kestrune shortcuts can't use fn or Globe."}};
    if (std::holds_alternative<ShortcutCheck::NeedsModifier>(check.value))
        return {Judgement::Told{"Add ⌘, ⌥ or ⌃ to the shortcut."}};
    if (std::holds_alternative<ShortcutCheck::UsedBy>(check.value) && owner)
        return ask(UsedBy{*owner}, typedText + " is used by " + owner->displayTitle() + ". Use it here instead?",
                   "Use Here", "Try Again");
    // Here the primary button declines and the secondary one applies the chord, the reverse of the
    // other two questions; recordingPrimary and recordingSecondary both rely on this.
    if (const auto* taken = std::get_if<ShortcutCheck::Reserved>(&check.value)) {
        const std::string lead = "macOS uses " + typedText + " for " + taken->feature + ", so Kestrune would take it over. ";
        if (!current.empty()) {
            const std::string kept = current.front().displayString();
            return ask(Reserved{}, lead + "Try another shortcut, or keep " + kept + ".", "Keep " + kept,
                       "Use " + typedText + " Anyway");
        }
        return ask(Reserved{}, lead + "Try another shortcut.", "Try Again", "Use " + typedText + " Anyway");
    }
    if (const auto conflict = OptionKeyConflicts::conflict(chord))
        return ask(TypesCharacter{}, typedText + " also types " + conflict->produces + " in text fields. Use it anyway?",
                   "Use Anyway", "Try Again");
    return {Judgement::Applies{}};
}

void OnboardingCoordinator::recordingPrimary() {
    if (!recordingCommand || !undecided) return;
    // Taken out before acting, so a second press of either button finds no question and does
    // nothing.
    const Undecided choice = *std::exchange(undecided, std::nullopt);
    const CommandIdentity command = *recordingCommand;
    if (const auto* used = std::get_if<UsedBy>(&choice.kind)) {
        applyChord(choice.chord, command, used->owner);
    } else if (std::holds_alternative<Reserved>(choice.kind)) {
        // Matches the two wordings from judgeChord: "Keep" ends the recording with the old chord,
        // while "Try Again" clears the question and goes on listening.
        if (!currentChords(command).empty()) endRecording(std::nullopt);
        else setRecordingPrompt(std::nullopt, std::nullopt, std::nullopt);
    } else {
        applyChord(choice.chord, command, std::nullopt);
    }
}

// Applies the chord only for a reserved one ("Use Anyway"); for the other questions it means "Try
// Again" and the recording stays open.
void OnboardingCoordinator::recordingSecondary() {
    if (!recordingCommand || !undecided) return;
    const Undecided choice = *std::exchange(undecided, std::nullopt);
    if (std::holds_alternative<Reserved>(choice.kind)) applyChord(choice.chord, *recordingCommand, std::nullopt);
    else setRecordingPrompt(std::nullopt, std::nullopt, std::nullopt);
}

// Replaces the message and both buttons together and keeps the rest of the recording. Three empty
// values bring back the bare recorder.
void OnboardingCoordinator::setRecordingPrompt(std::optional<std::string> message, std::optional<std::string> primary,
                                               std::optional<std::string> secondary) {
    CoachModel& m = model();
    if (!m.recording()) return;
    CoachModel::Recording recording = *m.recording();
    recording.message = std::move(message);
    recording.primary = std::move(primary);
    recording.secondary = std::move(secondary);
    m.setRecording(std::move(recording));
    refreshCoachPanel();
}

// Writes the bindings first and then asks whether the registration was refused. A refusal restores
// the old chords of the command and of any owner, and the recording goes on; otherwise the
// configuration is saved and the recording ends.
void OnboardingCoordinator::applyChord(const KeyChord& chord, const CommandIdentity& command,
                                       const std::optional<CommandIdentity>& owner) {
    const auto without = [&](std::vector<KeyChord> chords) {
        std::erase_if(chords, [&](const KeyChord& c) { return recordingSameChord(c, chord); });
        return chords;
    };
    const std::vector<KeyChord> old = currentChords(command);
    std::vector<KeyChord> ownerOld;
    if (owner) {
        ownerOld = currentChords(*owner);
        // Taken from its owner first, so the chord is at no moment bound to both commands.
        keybindings->setChords(without(ownerOld), *owner);
    }
    // Only the first chord is replaced; the others follow without a duplicate. From A, B, C,
    // typing D gives D, B, C, and typing B gives B, C.
    std::vector<KeyChord> chords{chord};
    if (old.size() > 1) {
        const std::vector<KeyChord> rest = without(std::vector<KeyChord>(old.begin() + 1, old.end()));
        chords.insert(chords.end(), rest.begin(), rest.end());
    }
    keybindings->setChords(std::move(chords), command);
    // Hotkeys resume before registrationRefused is asked about the new chord; the refusal branch
    // suspends them again for the next attempt.
    if (setHotkeysSuspended) setHotkeysSuspended(false);

    ProcessContext& process = context();
    const std::string typedText = chord.displayString();
    if (registrationRefused && registrationRefused(command, chord)) {
        keybindings->setChords(old, command);
        if (owner) keybindings->setChords(ownerOld, *owner);
        if (setHotkeysSuspended) setHotkeysSuspended(true);
        process.logger().log(LogLevel::warn, "onboarding: registration refused for " + typedText + " on " + command.id());
        setRecordingPrompt("macOS didn't let Kestrune use " + typedText + ". Try another shortcut.", std::nullopt,
                           std::nullopt);
        return;
    }
    ConfigStore& config = *process.sharedConfigStore();
    // Nothing left to write counts as saved. A failed save does not undo the bindings, so the
    // chord stays in use and the note tells the user how long.
    const bool saved = config.isDirty() ? config.persist() : true;
    process.logger().log(LogLevel::info, "onboarding: " + command.id() + " → " + typedText +
                                             " saved=" + (saved ? "true" : "false"));
    endRecording(saved ? std::string("Saved.") : std::string("Couldn't save the shortcut. It works until Kestrune quits."));
}

// Closes the recording with or without a new chord; a call while none is open does nothing, so the
// hotkeys are not resumed twice.
void OnboardingCoordinator::endRecording(std::optional<std::string> note) {
    if (!recordingCommand) return;
    recordingCommand.reset();
    undecided.reset();
    if (setHotkeysSuspended) setHotkeysSuspended(false);
    if (panel) panel->setAllowsKey(false);
    CoachModel& m = model();
    m.setRecording(std::nullopt);
    if (active && machine.plan()) {
        m.setHalfChords(halfChords(*machine.plan()));
        refreshCoachPanel();
    }
    m.setNote(note);
    ProcessContext& process = context();
    MainQueue& queue = process.host().mainQueue();
    const std::weak_ptr<OnboardingCoordinator> weak = weak_from_this();
    if (note)
        queue.after(noteSeconds, [weak, shown = *note] {
            if (const auto self = weak.lock()) self->clearNote(shown);
        });
    refreshCoachPanel();
    // An advance that fell due during the recording is scheduled only now, so the lesson does not
    // change under the open recorder.
    if (advancePending) {
        process.logger().log(LogLevel::info, "onboarding: recording ended during the success beat → advancing");
        scheduleAdvance();
    }
    // Without an application to go back to, nothing else would become frontmost:
    // the pause then waits only for the keys.
    unpauseIgnoresFrontmost_ = !appBeforeRecording;
    if (appBeforeRecording) process.host().workspace().activate(appBeforeRecording->pid, 0);
    appBeforeRecording.reset();

    // Keys still held from typing the chord must not set off a lesson's trigger, so triggers wait
    // for unpauseTick.
    triggersPaused = true;
    // A timer left from an earlier recording is stopped first, so only one ticks.
    unpauseTimer.cancel();
    const Pid own = process.host().processInfo().ownPid();
    unpauseTimer = queue.repeating(unpauseSeconds, [weak, own] {
        if (const auto self = weak.lock()) self->unpauseTick(own);
    });
}

void OnboardingCoordinator::clearNote(const std::string& note) {
    CoachModel& m = model();
    // Clears only the text its timer was started for; a different, newer note stays.
    if (m.note() == note) m.setNote(std::nullopt);
}

// `pid` is this program's own. While the tour is active, triggers resume once the modifiers are up
// and, unless there was no application to return to, this program is no longer frontmost. Once it
// is inactive they resume at the next tick.
void OnboardingCoordinator::unpauseTick(Pid pid) {
    if (active) {
        if (!modifiersUp()) return;
        if (!unpauseIgnoresFrontmost_) {
            const auto front = context().host().workspace().frontmostApplication();
            if (front && front->pid == pid) return;
        }
    }
    triggersPaused = false;
    unpauseTimer.cancel();
    unpauseTimer = {};
}

}  // namespace kestrune
