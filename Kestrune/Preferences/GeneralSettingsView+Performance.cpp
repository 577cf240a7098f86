#include "Kestrune/Preferences/GeneralSettingsView.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Preferences/SettingBinding.hpp"
#include "Kestrune/Preferences/SettingReading.hpp"
#include "Kestrune/Preferences/SettingRows.hpp"

// The Advanced tab's "Performance" and "Experimental" sections. The two
// system switches hand their value to the hooks, which store the key and
// apply it; the switches show what is stored at each build. The on-device
// naming switch edits its mirror, usable only while Desktops are named
// automatically.

namespace kestrune {

namespace {

// A switch whose value goes to its hook; the shown value is read afresh, on when unset.
ViewBinding<bool> performanceHooked(std::shared_ptr<ConfigStore> store, std::string key,
                                    std::function<void(bool)> hook) {
    return {[store, key] { return SettingReading::readBool(store->config, key, true); },
            [hook = std::move(hook)](bool on) {
                if (hook) hook(on);
            }};
}

}  // namespace

std::vector<ViewNode> GeneralSettingsView::performanceRows(const ViewEnvironment& environment) {
    (void)refreshTick;
    std::vector<ViewNode> rows;
    if (!context_) return rows;
    const std::string prefix = "settings.advanced.";
    const std::shared_ptr<ConfigStore> store = context_->sharedConfigStore();
    const double width = helpWidth();
    rows.push_back(SettingRows::settingSwitch(
        prefix + "preventAppNap", "Prevent App Nap",
        "Keeps macOS from slowing Kestrune in the background, for the smoothest motion. Uses slightly more energy.",
        performanceHooked(store, "system.prevent-app-nap", hooks.appNapToggle), width, environment));
    rows.push_back(SettingRows::settingSwitch(
        prefix + "computerUseCompatibility", "Computer Use Compatibility",
        "Off saves CPU on hidden Electron and Chromium windows; AI agents such as ChatGPT and Codex then cannot act "
        "on them until they are shown.",
        performanceHooked(store, "system.computer-use-compatibility", hooks.computerUseCompatibilityToggle), width,
        environment));
    return rows;
}

std::vector<ViewNode> GeneralSettingsView::experimentalRows(const ViewEnvironment& environment) {
    std::vector<ViewNode> rows;
    if (!context_) return rows;
    rows.push_back(SettingRows::settingSwitch(
        "settings.advanced.autoNameUsesLLM", "Describe activity with an on-device model",
        "When no project is found, an on-device model names the Desktop's activity. Needs Apple Intelligence; "
        "otherwise a simple label is used. Applies only while Desktops are named automatically.",
        SettingBinding::mirror(autoNameUsesLLM, context_->sharedConfigStore(), "desktops.auto-name-llm", true,
                               onSettingsChanged),
        helpWidth(), environment, autoNameDesktops));
    return rows;
}

}  // namespace kestrune
