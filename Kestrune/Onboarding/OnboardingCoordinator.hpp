#pragma once

// The practice tour, as far as the application shell drives it: starting or
// resuming it, ending it, its status-menu entries, the zoom overview's news
// and the callbacks it reaches the shell by. The tour itself comes with the
// onboarding subsystem; until then each call tells `onStep` what was asked.

#include "Kestrune/Preferences/PreferencesWindowController.hpp"
#include "KestruneRules/Chords/KeyChord.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "Platform/Defaults/UserDefaults.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class OnboardingCoordinator {
public:
    std::function<void(const std::string&)> onStep;
    /// Opens the preferences on a tab (by its name).
    std::function<void(PreferencesWindowController::Tab)> onOpenSettings;
    std::function<void(bool)> setHotkeysSuspended;
    /// Whether registering that chord for that command failed.
    std::function<bool(const CommandIdentity&, const KeyChord&)> registrationRefused;
    bool tourActive = false;

    /// The saved tour under "onboardingTourState"; none when absent or not data.
    static std::optional<PlistData> loadSavedState(const UserDefaults& defaults) {
        const PlistValue* value = defaults.find("onboardingTourState");
        if (!value || !value->asData()) return std::nullopt;
        return *value->asData();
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
};

}  // namespace kestrune
