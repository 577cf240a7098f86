#pragma once

// The window-rules pane of the Settings window, built with the rules
// (observed), the Apply and settings-changed callbacks, whether it is on
// screen (the window visible on the Rules tab) and the running applications
// it offers. Its own selection and refresh counter live as long as the pane.
// So far it shows nothing, and the running applications it offers are none.

#include "Kestrune/Preferences/AppChoice.hpp"
#include "Kestrune/Store/RulesStore.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "Platform/Workspace/Workspace.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class RulesEditorView {
public:
    static constexpr const char* paneID = "rules";

    RulesEditorView(std::shared_ptr<RulesStore> store, std::function<void()> onApply, std::function<void()> onSettingsChanged)
        : store(std::move(store)), onApply(std::move(onApply)), onSettingsChanged(std::move(onSettingsChanged)) {}

    /// The running applications that may own manageable windows, as choices.
    static std::vector<AppChoice> runningAppChoices(Workspace&) { return {}; }

    const std::shared_ptr<RulesStore> store;
    const std::function<void()> onApply;
    const std::function<void()> onSettingsChanged;
    /// Handed in at each build of the window's root.
    bool isVisible = false;
    std::vector<AppChoice> runningApps;

    /// The rule selected (its id); none at first.
    std::optional<std::string> selection;
    std::int64_t refreshTick = 0;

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
