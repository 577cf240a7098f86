#pragma once

// The guided tour on the user's own windows: it owns the tour's state
// machine, the coach panel and its model, the finish card and the tour saved
// in the user defaults; it measures the practice Strip and watches it once a
// second, holds a warm-up while fewer than two windows are there, turns
// performed commands, switcher commits and the zoom overview into lesson
// triggers credited once the keys are up, and runs a shortcut change inside
// the tour. Delayed work (the poll, the release check, the success beat, the
// unpause check) holds the coordinator weakly and, where it can go stale,
// the `generation` of its start. Held by a `std::shared_ptr`; main thread.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/KeybindingEditorView/ShortcutAddition.hpp"
#include "Kestrune/MenuBar/MenuBarController.hpp"
#include "Kestrune/Onboarding/CoachModel.hpp"
#include "Kestrune/Onboarding/CoachPanel.hpp"
#include "Kestrune/Onboarding/CoachView.hpp"
#include "Kestrune/Onboarding/FinishWindowController.hpp"
#include "Kestrune/Onboarding/PracticeIdentity.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "KestruneControl/Commands/CommandOrigin.hpp"
#include "KestruneRules/Chords/KeyChord.hpp"
#include "KestruneRules/Chords/LessonTrigger.hpp"
#include "KestruneRules/Onboarding/OnboardingJumpTargets.hpp"
#include "KestruneRules/Onboarding/OnboardingMachine.hpp"
#include "Platform/Defaults/UserDefaults.hpp"
#include "Platform/Queue/WorkItem.hpp"
#include "Platform/Workspace/RunningApp.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace kestrune {

class Canvas;
class KeybindingStore;
class OnboardingBackdrop;
class ProcessContext;
class SwitcherController;
class TileHostRegistry;
class WindowManager;

class OnboardingCoordinator : public std::enable_shared_from_this<OnboardingCoordinator> {
public:
    /// The least the panel is high, and the height it is measured in.
    static constexpr double coachMinHeight = 120, coachMeasureHeight = 10000;
    static constexpr double pollSeconds = 1.0, releaseSeconds = 0.05, beatSeconds = 0.4, noteSeconds = 2.0,
                            unpauseSeconds = 0.1;
    /// A lost key release: the modifiers up this long in a row credit anyway.
    static constexpr double releaseBackstopSeconds = 1.0;

    struct WarmupTarget {
        std::uint64_t spaceID = 0;
        std::int64_t number = 0;
        std::int64_t count = 0;
        friend bool operator==(const WarmupTarget&, const WarmupTarget&) = default;
    };

    /// Why a captured chord waits for the user's choice: the keyboard pane's reasons.
    using UsedBy = KeybindingPending::UsedBy;
    using Reserved = KeybindingPending::Reserved;
    using TypesCharacter = KeybindingPending::TypesCharacter;
    struct Undecided {
        KeyChord chord;
        KeybindingPending::Kind kind;
        friend bool operator==(const Undecided&, const Undecided&) = default;
    };
    /// What a chord typed into the coach's recorder comes to, in the order
    /// the rules ask: the current shortcut typed again ends the change as it
    /// was; a refusal is told with the recorder kept ready; a doubt is a
    /// question; anything else applies.
    struct RecordingJudgement {
        struct Unchanged {
            friend bool operator==(const Unchanged&, const Unchanged&) = default;
        };
        struct Told {
            std::string message;
            friend bool operator==(const Told&, const Told&) = default;
        };
        struct Asked {
            Undecided question;
            std::string message;
            std::string primary;
            std::string secondary;
            friend bool operator==(const Asked&, const Asked&) = default;
        };
        struct Applies {
            friend bool operator==(const Applies&, const Applies&) = default;
        };
        std::variant<Unchanged, Told, Asked, Applies> value;
        friend bool operator==(const RecordingJudgement&, const RecordingJudgement&) = default;
    };

    /// The practice situation and its identity, from one reading of the practice canvas.
    struct PracticeSnapshot {
        PracticeContext context;
        PracticeIdentity identity;
    };

    /// Checks the script's command ids against the commands (a warning per unknown id).
    OnboardingCoordinator(std::shared_ptr<WindowManager> windowManager, std::shared_ptr<KeybindingStore> keybindings,
                          std::shared_ptr<SwitcherController> switcher, std::shared_ptr<OnboardingBackdrop> backdrop);
    ~OnboardingCoordinator();
    OnboardingCoordinator(const OnboardingCoordinator&) = delete;
    OnboardingCoordinator& operator=(const OnboardingCoordinator&) = delete;

    const std::shared_ptr<WindowManager> windowManager;
    const std::shared_ptr<KeybindingStore> keybindings;
    const std::shared_ptr<SwitcherController> switcher;
    const std::shared_ptr<OnboardingBackdrop> backdrop;
    /// Told of each start or resume asked for, for the shell's record.
    std::function<void(const std::string&)> onStep;
    /// Stops (true) or restores (false) the system hot keys.
    std::function<void(bool)> setHotkeysSuspended;
    /// Whether registering that chord for that command failed.
    std::function<bool(const CommandIdentity&, const KeyChord&)> registrationRefused;

    /// The live keyboard of the coach's keycaps.
    const std::shared_ptr<GhostKeysMonitor> monitor;
    /// The coach panel while a tour shows it, and its content.
    std::unique_ptr<CoachPanel> panel;
    ViewWindowHost* host() { return panel ? &panel->host() : nullptr; }
    /// Made on first use, with every control's callback set.
    CoachModel& model();
    FinishWindowController& finishCard();

    OnboardingMachine machine;
    bool active = false;
    std::optional<PracticeIdentity> practice;
    bool advancePending = false;
    bool inWarmup = false;
    bool continuedWithCurrentWindows = false;
    std::vector<WarmupTarget> warmupTargets;
    WorkItem pollTimer;
    std::optional<LessonTrigger> pendingTrigger;
    WorkItem releaseTimer;
    std::int64_t generation = 0;
    std::optional<CommandIdentity> recordingCommand;
    std::optional<Undecided> undecided;
    std::optional<RunningApp> appBeforeRecording;
    bool triggersPaused = false;
    WorkItem unpauseTimer;

    // ---- The tour (OnboardingCoordinator.cpp).
    /// The saved tour under "onboardingTourState"; none when absent, not data or not a saved tour.
    static std::optional<SavedState> loadSavedState(const UserDefaults& defaults);
    std::optional<SavedState> loadSavedState() const;
    /// Starts the tour afresh or resumes it at its saved step; whether one was started or resumed.
    bool startOrResume(bool fresh);
    void back();
    void skip();
    void exit();
    /// Ends the tour without a word: also the shell's replay.
    void stop();
    void finish();
    /// The tour's status-menu entries; empty while no tour runs.
    std::vector<MenuBarController::TourMenuEntry> menuEntries();
    /// The key bindings changed: the coach's keycaps follow.
    void refreshHalfChords();
    /// The first current chord of each half's command; none for an unknown or unbound one.
    std::vector<std::optional<KeyChord>> halfChords(const StepPlan& plan) const;
    std::vector<KeyChord> currentChords(const CommandIdentity& command) const;
    void showStep(const StepPlan& plan, const PracticeContext& context);
    void cancelPendingTrigger();
    void saveState();

    // ---- The coach panel (+Coach).
    /// Builds the panel once per tour, lays it out and orders it front without making it key.
    void showCoachPanel();
    /// A new panel of the coach view.
    std::unique_ptr<CoachPanel> makeCoachPanel(const CoachView& view);
    /// Lays the panel out now and once more on the next main-queue turn.
    void refreshCoachPanel();
    /// Sizes the panel to its content (at least 120 high) and centres it
    /// inside the visible frame of the tour's screen, else the main one.
    void layoutCoachPanel();

    // ---- The practice Strip (+Practice).
    /// The current Desktop with the most tiled windows; none when no canvas holds one.
    std::optional<DisplayInfo> tourDisplay();
    std::optional<std::pair<std::shared_ptr<Canvas>, DisplayInfo>> practiceCanvas();
    PracticeSnapshot practiceSnapshot();
    void bringPointerToTourDisplay();
    void poll();
    void enterWarmup();
    /// Other Desktops of the display under the pointer worth a jump, most windows first.
    std::vector<WarmupTarget> findWarmupTargets();
    /// One dictionary of the window list; none when a needed field is missing or of another kind.
    static std::optional<OnboardingJumpTargets::Row> windowListRow(const PlistValue& entry);
    bool mayManageUntracked(const OnboardingJumpTargets::Row& row, bool manageAccessory);
    std::unordered_map<std::uint32_t, std::uint64_t> hostedWindows(const TileHostRegistry& hosts);
    void continueWithCurrentWindows();
    void jump(std::int64_t index);

    // ---- Triggers and advancing (+Triggers).
    void commandPerformed(const CommandIdentity& command, bool executed, CommandOrigin origin);
    void switcherCommitted();
    void overviewVisibilityChanged(bool shown);
    void observeTrigger(const LessonTrigger& trigger);
    void releaseTick(std::int64_t tickGeneration, const LessonTrigger& trigger);
    void creditTrigger(const LessonTrigger& trigger);
    void scheduleAdvance();
    void advanceAfterBeat(std::int64_t beatGeneration);
    /// Spoken on the coach panel; nothing without one.
    void announce(const std::string& text);

    // ---- The shortcut change (+Recording).
    /// Records the shortcut of a half's command; none: the current half.
    void beginRecording(std::optional<std::int64_t> half);
    void captureChord(const KeyChord& chord, bool fnHeld);
    /// The judgement of a chord (its modifiers already masked) for the
    /// command being recorded, which there must be; it changes nothing.
    RecordingJudgement judgeChord(const KeyChord& chord, bool fnHeld) const;
    void recordingPrimary();
    void recordingSecondary();
    void setRecordingPrompt(std::optional<std::string> message, std::optional<std::string> primary,
                            std::optional<std::string> secondary);
    void applyChord(const KeyChord& chord, const CommandIdentity& command, const std::optional<CommandIdentity>& owner);
    void endRecording(std::optional<std::string> note);
    void clearNote(const std::string& note);
    void unpauseTick(Pid pid);

private:
    ProcessContext& context() const;
    UserDefaults& defaults() const;
    void actOn(const TourEvent& event, const PracticeContext& context);
    void startPollTimer();
    void installHooks();
    void removeHooks();
    /// The four device-independent modifiers are all up.
    bool modifiersUp() const;
    /// Builds the panel's tree again on the next main-queue turn, once however many changes come first.
    void rebuildCoachSoon();
    void wireMonitor();

    std::unique_ptr<CoachModel> model_;
    std::unique_ptr<FinishWindowController> finishCard_;
    std::unique_ptr<CoachView> view_;
    /// The panel and view a stop let go of, kept to the next main-queue
    /// turn: the stop may come from a click the panel is still handling.
    std::unique_ptr<CoachPanel> retiredPanel_;
    std::unique_ptr<CoachView> retiredView_;
    bool rebuildPending_ = false;
    /// Since when the release check has seen the modifiers up without a break (uptime).
    std::optional<double> modifiersUpSince_;
    /// No application was there to go back to after the last change: the pause ends once the keys are up.
    bool unpauseIgnoresFrontmost_ = false;
    /// The backstop menu's window level, read once.
    std::optional<std::int64_t> backstopLevel_;
};

}  // namespace kestrune
