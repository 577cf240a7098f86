#pragma once

// The keyboard pane of the Settings window, built with the key bindings
// (observed), the hooks and the window's model. So far it shows nothing.

#include "Kestrune/Keybindings/KeybindingStore.hpp"
#include "Kestrune/Preferences/PreferenceHooks.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <memory>

namespace kestrune {

class PreferencesModel;

class KeybindingEditorView {
public:
    static constexpr const char* paneID = "keybindings";

    KeybindingEditorView(std::shared_ptr<KeybindingStore> keybindings, PreferenceHooks hooks, PreferencesModel& model)
        : keybindings(std::move(keybindings)), hooks(std::move(hooks)), model(model) {}

    const std::shared_ptr<KeybindingStore> keybindings;
    const PreferenceHooks hooks;
    PreferencesModel& model;

    ViewNode node(const ViewEnvironment&) const {
        ViewNode pane;
        pane.kind = ViewNode::Kind::vstack;
        pane.id = paneID;
        pane.fillsWidth = true;
        pane.fillsHeight = true;
        return pane;
    }
};

}  // namespace kestrune
