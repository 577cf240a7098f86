#pragma once

// The content of the Settings window: a sidebar of the tabs in three
// sections, a divider, and the detail area with the current tab's title
// above its pane. The five panes are built with the root and stay in the
// tree; only the current tab's shows, takes clicks, is enabled and is read
// by assistive software (the keyboard pane also only while the window is on
// screen). The General form is held to the panes' area (the one the
// controller gives the keyboard pane), so a tab taller than the window
// scrolls. Picking a row drops a scroll target `show` left, then sets the
// tab. The view hears the application's hide (the window is off screen)
// and unhide (it is on screen again as far as the window really shows).
// It keeps no state of its own: everything follows the model.

#include "Kestrune/KeybindingEditorView/KeybindingEditorView.hpp"
#include "Kestrune/Onboarding/PermissionsSettingsView.hpp"
#include "Kestrune/Preferences/AboutView.hpp"
#include "Kestrune/Preferences/GeneralSettingsView.hpp"
#include "Kestrune/Preferences/PreferenceHooks.hpp"
#include "Kestrune/Preferences/PreferencesModel.hpp"
#include "Kestrune/Preferences/PreferencesWindowController.hpp"
#include "Kestrune/RulesEditorView/RulesEditorView.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <functional>
#include <memory>
#include <string>

namespace kestrune {

class ProcessContext;

class PreferencesRootView {
public:
    using Tab = PreferencesWindowController::Tab;
    /// The panes, stacked in this order (the first at the bottom).
    enum class Pane { general, rules, keyboard, permissions, about };

    static constexpr const char* rootID = "preferences";
    static constexpr const char* sidebarID = "preferences.sidebar";
    static constexpr const char* titleID = "preferences.title";
    static constexpr double sidebarWidth = 212;
    static constexpr double titleHeight = 52;

    PreferencesRootView(std::shared_ptr<RulesStore> store, std::shared_ptr<KeybindingStore> keybindings,
                        std::function<void()> onApply, std::function<void()> onSettingsChanged, PreferenceHooks hooks,
                        PreferencesModel& model, ProcessInfo& process, ProcessContext* context = nullptr);
    PreferencesRootView(const PreferencesRootView&) = delete;
    PreferencesRootView& operator=(const PreferencesRootView&) = delete;

    const std::shared_ptr<RulesStore> store;
    const std::shared_ptr<KeybindingStore> keybindings;
    const std::function<void()> onApply;
    const std::function<void()> onSettingsChanged;
    const PreferenceHooks hooks;
    PreferencesModel& model;
    /// Whether the window really shows (visible and not miniaturized), read
    /// when the application is unhidden; none: it does not.
    std::function<bool()> windowShown;

    /// The pane a tab shows.
    static Pane pane(Tab tab);
    /// The id of the node that holds a pane in the stack.
    static std::string paneID(Pane pane);
    /// The id of a tab's row in the sidebar.
    static std::string rowID(Tab tab);

    GeneralSettingsView& generalPane() { return general_; }
    RulesEditorView& rulesPane() { return rules_; }
    KeybindingEditorView& keyboardPane() { return keyboard_; }
    PermissionsSettingsView& permissionsPane() { return permissions_; }
    AboutView& aboutPane() { return about_; }

    ViewNode body(const ViewEnvironment& environment);

private:
    ViewNode sidebar(const ViewEnvironment& environment) const;
    ViewNode detail(const ViewEnvironment& environment);

    ProcessInfo& process_;
    GeneralSettingsView general_;
    RulesEditorView rules_;
    KeybindingEditorView keyboard_;
    PermissionsSettingsView permissions_;
    AboutView about_;
};

}  // namespace kestrune
