#pragma once

// What the Settings window shows, shared by its root view and every pane:
// the current tab, the running applications the rules pane offers, a
// section to bring into view once, and whether the window is on screen.
// Each setter announces a change only when the value differs. Main thread.

#include "Kestrune/Preferences/AppChoice.hpp"
#include "Kestrune/Preferences/PreferencesWindowController.hpp"
#include "Kestrune/Views/ObservableModel.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class PreferencesModel final : public ObservableModel {
public:
    using Tab = PreferencesWindowController::Tab;

    PreferencesModel() = default;

    Tab tab() const { return tab_; }
    void setTab(Tab tab) { publish(tab_, tab); }
    const std::vector<AppChoice>& runningApps() const { return runningApps_; }
    void setRunningApps(std::vector<AppChoice> apps) { publish(runningApps_, std::move(apps)); }
    /// "limelight" or "border": the Limelight & Border pane scrolls there once and clears it.
    const std::optional<std::string>& scrollTarget() const { return scrollTarget_; }
    void setScrollTarget(std::optional<std::string> target) { publish(scrollTarget_, std::move(target)); }
    bool isVisible() const { return isVisible_; }
    void setIsVisible(bool visible) { publish(isVisible_, visible); }

private:
    Tab tab_ = Tab::general;
    std::vector<AppChoice> runningApps_;
    std::optional<std::string> scrollTarget_;
    bool isVisible_ = false;
};

}  // namespace kestrune
