#pragma once

// The practice tour, as far as the application shell drives it: starting or
// resuming it, ending it, its status-menu entries, the zoom overview's news
// and the callbacks it reaches the shell by; and the coach panel it shows
// the tour in, with its model and the finish card. The tour's own steps
// come with the onboarding subsystem; until then each call tells `onStep`
// what was asked.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/Onboarding/CoachModel.hpp"
#include "Kestrune/Onboarding/CoachPanel.hpp"
#include "Kestrune/Onboarding/CoachView.hpp"
#include "Kestrune/Onboarding/FinishWindowController.hpp"
#include "Kestrune/Onboarding/PracticeIdentity.hpp"
#include "Kestrune/Preferences/PreferencesWindowController.hpp"
#include "KestruneRules/Chords/KeyChord.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "Platform/Defaults/UserDefaults.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class OnboardingBackdrop;
class ProcessContext;

class OnboardingCoordinator {
public:
    /// The least the panel is high, and the height it is measured in.
    static constexpr double coachMinHeight = 120, coachMeasureHeight = 10000;

    OnboardingCoordinator(ProcessContext& context, std::shared_ptr<OnboardingBackdrop> backdrop);
    ~OnboardingCoordinator();
    OnboardingCoordinator(const OnboardingCoordinator&) = delete;
    OnboardingCoordinator& operator=(const OnboardingCoordinator&) = delete;

    const std::shared_ptr<OnboardingBackdrop> backdrop;
    std::function<void(const std::string&)> onStep;
    /// Opens the preferences on a tab (by its name).
    std::function<void(PreferencesWindowController::Tab)> onOpenSettings;
    std::function<void(bool)> setHotkeysSuspended;
    /// Whether registering that chord for that command failed.
    std::function<bool(const CommandIdentity&, const KeyChord&)> registrationRefused;
    bool tourActive = false;

    /// The live keyboard of the coach's keycaps.
    const std::shared_ptr<GhostKeysMonitor> monitor;
    /// The coach panel while a tour shows it, and its content.
    std::unique_ptr<CoachPanel> panel;
    ViewWindowHost* host() { return panel ? &panel->host() : nullptr; }
    /// Made on first use.
    CoachModel& model();
    FinishWindowController& finishCard();

    /// The display the tour practises on; none until the practice Strip is tracked.
    std::optional<DisplayInfo> tourDisplay() const;

    /// Builds the panel once per tour, lays it out and orders it front without making it key.
    void showCoachPanel();
    /// A new panel of the coach view.
    std::unique_ptr<CoachPanel> makeCoachPanel(const CoachView& view);
    /// Lays the panel out now and once more on the next main-queue turn.
    void refreshCoachPanel();
    /// Sizes the panel to its content (at least 120 high) and centres it
    /// inside the visible frame of the tour's screen, else the main one.
    void layoutCoachPanel();

    /// The saved tour under "onboardingTourState"; none when absent, not data or not a saved tour.
    static std::optional<SavedState> loadSavedState(const UserDefaults& defaults) {
        const PlistValue* value = defaults.find("onboardingTourState");
        if (!value || !value->asData()) return std::nullopt;
        return SavedState::decoded(*value->asData());
    }
    /// Starts the tour afresh or resumes it at its saved step.
    void startOrResume(bool fresh) {
        tourActive = true;
        note(std::string("OnboardingCoordinator.startOrResume") + (fresh ? " fresh" : " resume"));
    }
    void exitTour() {
        tourActive = false;
        note("OnboardingCoordinator.exitTour");
    }
    /// The tour's status-menu entries; empty while no tour runs.
    std::vector<std::string> tourMenuItems() const {
        return tourActive ? std::vector<std::string>{"Exit Tour"} : std::vector<std::string>{};
    }
    /// The zoom overview opened or closed.
    void noteZoomOverview(bool open) { note(std::string("OnboardingCoordinator.noteZoomOverview ") + (open ? "open" : "closed")); }

private:
    void note(const std::string& text) const {
        if (onStep) onStep(text);
    }
    /// Builds the panel's tree again on the next main-queue turn, once however many changes come first.
    void rebuildCoachSoon();

    ProcessContext& context_;
    std::unique_ptr<CoachModel> model_;
    std::unique_ptr<FinishWindowController> finishCard_;
    std::unique_ptr<CoachView> view_;
    bool rebuildPending_ = false;
    std::shared_ptr<OnboardingCoordinator*> self_ = std::make_shared<OnboardingCoordinator*>(this);
};

}  // namespace kestrune
