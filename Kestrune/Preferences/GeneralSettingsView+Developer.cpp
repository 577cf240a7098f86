#include "Kestrune/Preferences/GeneralSettingsView.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/FrameMeterHUD.hpp"
#include "Kestrune/Preferences/SettingRows.hpp"
#include "Platform/Defaults/UserDefaults.hpp"

// The Developer tab's "Diagnostics" section: the on-screen frame meter's
// switch, there only with the command bridge on. The hook writes the
// default; the switch reads it back.

namespace kestrune {

std::vector<ViewNode> GeneralSettingsView::developerDiagnosticsRows(const ViewEnvironment& environment) {
    (void)refreshTick;
    std::vector<ViewNode> rows;
    if (!context_ || !context_->bridgeEnabled()) return rows;
    ProcessContext* context = context_;
    std::weak_ptr<GeneralSettingsView*> weak = self_;
    ViewBinding<bool> shown{
        [context] {
            return context->bridgeEnabled() &&
                   context->host().defaults().userDefaults().standard()->boolForKey(FrameMeterHUD::defaultsKey);
        },
        [weak, toggle = hooks.frameMeterToggle](bool on) {
            if (toggle) toggle(on);
            if (const auto self = weak.lock(); self && (**self).onStateChange) (**self).onStateChange();
        }};
    rows.push_back(SettingRows::settingSwitch(
        "settings.developer.frameMeter", "Show on-screen frame meter",
        "Measures how smoothly content moves on the main display using screen capture. For testing; uses some CPU "
        "while shown.",
        std::move(shown), helpWidth(), environment));
    return rows;
}

}  // namespace kestrune
