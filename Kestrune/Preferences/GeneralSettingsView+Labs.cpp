#include "Kestrune/Preferences/GeneralSettingsView.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Preferences/SettingRows.hpp"
#include "Platform/Defaults/UserDefaults.hpp"

// The Labs tab: the Scratchpad and Smart Strips switches over the flags in
// the standard defaults. The Scratchpad's hook stores its flag and may
// refuse (a window that cannot go back); the switch then shows the flag
// still on, with the notice, until a later change is taken.

namespace kestrune {

std::vector<ViewNode> GeneralSettingsView::labsRows(const ViewEnvironment& environment) {
    (void)refreshTick;
    std::vector<ViewNode> rows;
    if (!context_) return rows;
    const std::string prefix = "settings.labs.";
    const std::shared_ptr<Settings> settings = settings_;
    const double width = helpWidth();
    std::weak_ptr<GeneralSettingsView*> weak = self_;
    rows.push_back(caption(prefix + "caption", "Experimental features that are still being polished", environment));
    rows.push_back(SettingRows::settingSwitch(
        prefix + "scratchpad", "Scratchpad", "Keep windows in a strip you can show from any Desktop.",
        {[settings] { return settings->labsScratchpadEnabled(); },
         [weak](bool on) {
             if (const auto self = weak.lock()) (**self).labsScratchpadChanged(on);
         }},
        width, environment));
    if (scratchpadDisableRefused)
        rows.push_back(caption(prefix + "scratchpadRefused",
                               "Some windows couldn\xE2\x80\x99t be returned to the Desktop. Scratchpad is still on.",
                               environment));
    rows.push_back(SettingRows::settingSwitch(
        prefix + "smartStrips", "Smart Strips", "Open matching windows in named strips on their current Desktop.",
        {[settings] { return settings->labsSmartStripsEnabled(); },
         [settings, changed = hooks.onLabsSmartStripsChanged](bool on) {
             // Stored even when it is what absence means.
             settings->defaults()->setBool("labsSmartStripsEnabled", on);
             if (changed) changed();
         }},
        width, environment));
    return rows;
}

}  // namespace kestrune
