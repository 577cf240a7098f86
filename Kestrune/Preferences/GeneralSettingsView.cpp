#include "Kestrune/Preferences/GeneralSettingsView.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Onboarding/SetupGateController.hpp"
#include "Kestrune/Preferences/PreferencesModel.hpp"
#include "Kestrune/Preferences/SettingReading.hpp"
#include "Kestrune/Shell/DockControl.hpp"
#include "Kestrune/Shell/TweakServices.hpp"
#include "Platform/LoginItems/LoginItems.hpp"
#include "Platform/Notifications/NotificationCenter.hpp"
#include "Platform/Workspace/Workspace.hpp"
#include "Platform/Workspace/WorkspaceNotifications.hpp"

namespace kestrune {

namespace {

// SMAppService.Status.enabled: the only status that counts as on.
constexpr std::int64_t loginStatusEnabled = 1;
constexpr double dockApplyDelay = 0.3;

}  // namespace

GeneralSettingsView::GeneralSettingsView(std::function<void()> settingsChanged, PreferenceHooks preferenceHooks,
                                         PreferencesModel& preferencesModel, ProcessContext* context)
    : onSettingsChanged(std::move(settingsChanged)),
      hooks(std::move(preferenceHooks)),
      model(preferencesModel),
      context_(context) {
    if (!context_) return;
    Host& host = context_->host();
    // The border's accent is the system's at the moment it is asked for.
    settings_ = std::make_shared<Settings>(context_->sharedConfigStore(), host.defaults().userDefaults().standard(),
                                           AccentColor([&host] { return host.workspace().appearance().accent; }));
    reloadFromConfig();
}

void GeneralSettingsView::reloadFromConfig() {
    if (!context_) return;
    const KestruneConfig& config = context_->configStore().config;
    using R = SettingReading;
    innerGap = R::readNumber(config, "layout.inner-gap", 8.0);
    outerGapH = R::readNumber(config, "layout.outer-gap-horizontal", 0);
    outerGapV = R::readNumber(config, "layout.outer-gap-vertical", 0);
    minimapAlwaysShow = R::readBool(config, "minimap.always-show", false);
    minimapWakeOnNavigation = R::readBool(config, "minimap.wake-on-navigation", true);
    minimapWakeOnExternalFocus = R::readBool(config, "minimap.wake-on-external-focus", true);
    minimapFadeDelay = R::readNumber(config, "minimap.fade-delay", 2.0);
    minimapScrollInvert = R::readBool(config, "minimap.scroll-invert", false);
    switcherOnAllDisplays = R::readBool(config, "switcher.on-all-displays", false);
    windowPreviewsEnabled = R::readBool(config, "previews.enabled", false);
    windowPreviewSize = R::readPreviewSize(config, WindowPreviewSize::large);
    windowPreviewHoverDelay = R::readNumber(config, "previews.hover-delay", 0.5);
    autoNameDesktops = R::readBool(config, "desktops.auto-name", false);
    autoNameUsesLLM = R::readBool(config, "desktops.auto-name-llm", true);
    menuBarShowsDesktopName = R::readBool(config, "menu-bar.show-desktop-name", true);
    desktopSwitchOverlay = R::readBool(config, "desktops.switch-overlay", true);
    missionControlLabels = R::readBool(config, "desktops.mission-control-labels", true);
    refreshOpenAtLogin();
}

void GeneralSettingsView::refreshOpenAtLogin() {
    if (context_) openAtLogin = context_->host().loginItems().status() == loginStatusEnabled;
}

void GeneralSettingsView::settingsDidChange() {
    if (!model.isVisible()) return;
    ++refreshTick;
    reloadFromConfig();
    if (onStateChange) onStateChange();
}

void GeneralSettingsView::bumpRefreshTick() {
    if (!model.isVisible()) return;
    ++refreshTick;
    if (onStateChange) onStateChange();
}

void GeneralSettingsView::visibilityChanged(bool visible) {
    if (!visible) return;
    ++refreshTick;
    reloadFromConfig();
    if (context_) requiredAccessReady = SetupGateController::requirementsMet(*context_);
    if (onStateChange) onStateChange();
}

void GeneralSettingsView::appDidBecomeActive() {
    if (!model.isVisible() || model.tab() != Tab::general || !context_) return;
    requiredAccessReady = SetupGateController::requirementsMet(*context_);
    if (onStateChange) onStateChange();
}

void GeneralSettingsView::tabChanged(Tab tab) {
    if (tab != Tab::general || !context_) return;
    requiredAccessReady = SetupGateController::requirementsMet(*context_);
    if (onStateChange) onStateChange();
}

void GeneralSettingsView::dockDelayChanged(double seconds) {
    if (!context_) return;
    ConfigStore& store = context_->configStore();
    store.set("system.dock-reveal-delay", JSONValue(seconds));
    store.set("system.instant-dock", JSONValue(true));
    if (!editingDockDelay) scheduleDockApply();
}

void GeneralSettingsView::dockDelayEditingChanged(bool editing) {
    editingDockDelay = editing;
    dockApplyWork.cancel();
    if (!editing) scheduleDockApply();
}

void GeneralSettingsView::scheduleDockApply() {
    if (!context_) return;
    dockApplyWork.cancel();
    std::weak_ptr<GeneralSettingsView*> weak = self_;
    dockApplyWork = context_->host().mainQueue().after(dockApplyDelay, [weak] {
        if (const auto self = weak.lock()) (**self).applyDockTimingsNow();
    });
}

void GeneralSettingsView::applyDockTimingsNow() {
    if (!context_) return;
    Host& host = context_->host();
    applyDockTimings(TweakServices{*settings_, host.defaults(), host.processInfo(), context_->logger()});
}

void GeneralSettingsView::labsScratchpadChanged(bool on) {
    const bool accepted = hooks.setLabsScratchpad && hooks.setLabsScratchpad(on);
    scratchpadDisableRefused = !accepted;
    if (onStateChange) onStateChange();
}

std::shared_ptr<PreferencesNumberField::State> GeneralSettingsView::numberField(const std::string& id) {
    std::shared_ptr<PreferencesNumberField::State>& kept = numberFields_.of(id);
    if (!kept) kept = std::make_shared<PreferencesNumberField::State>();
    return kept;
}

NumberFormat GeneralSettingsView::numberFormat(int minimumFractionDigits, int maximumFractionDigits) const {
    NumberFormat format;
    if (context_) format.locale = context_->host().processInfo().locale();
    format.minimumFractionDigits = minimumFractionDigits;
    format.maximumFractionDigits = maximumFractionDigits;
    return format;
}

double GeneralSettingsView::helpWidth() const {
    // The form's insets (20 each side) and a row's (10 each side).
    return std::max(120.0, paneWidth - 60);
}

ViewNode GeneralSettingsView::node(const ViewEnvironment& environment) {
    ViewForm form;
    form.id = formID;
    const Tab current = model.tab();
    form.sections = tabSections(current, environment);
    numberFields_.sweep();
    ViewNode pane = form.node(environment);
    pane.fillsWidth = true;
    pane.fillsHeight = true;

    // The state handlers first, then the scroll triggers, in this order.
    std::weak_ptr<GeneralSettingsView*> weak = self_;
    const auto with = [weak](auto action) {
        return [weak, action] {
            if (const auto self = weak.lock()) action(**self);
        };
    };
    const auto scrollSoon = [weak](GeneralSettingsView& self) {
        const auto& target = self.model.scrollTarget();
        if (!target || tab(*target) != self.model.tab() || !self.context_) return;
        self.context_->host().mainQueue().async([weak, target = *target] {
            if (const auto alive = weak.lock()) (*alive)->consumeScrollTarget(target);
        });
    };
    pane.onAppear = with([scrollSoon](GeneralSettingsView& self) {
        self.refreshOpenAtLogin();
        scrollSoon(self);
    });
    pane.observes.push_back({std::string(userDefaultsDidChangeNotification),
                             with([](GeneralSettingsView& self) { self.settingsDidChange(); }),
                             ViewObservation::Center::defaultCenter});
    pane.observes.push_back({std::string(didChangeScreenParametersNotification),
                             with([](GeneralSettingsView& self) { self.bumpRefreshTick(); })});
    // The number rows format in the current locale: a change rebuilds them.
    pane.observes.push_back({std::string(currentLocaleDidChangeNotification),
                             with([](GeneralSettingsView& self) { self.bumpRefreshTick(); }),
                             ViewObservation::Center::defaultCenter});
    pane.observes.push_back({std::string(applicationDidBecomeActiveNotification),
                             with([](GeneralSettingsView& self) { self.appDidBecomeActive(); })});
    pane.watches.push_back({"visible", model.isVisible() ? "1" : "0",
                            with([](GeneralSettingsView& self) { self.visibilityChanged(self.model.isVisible()); })});
    const std::string tabKey = std::to_string(static_cast<int>(current));
    pane.watches.push_back({"tab", tabKey, with([](GeneralSettingsView& self) { self.tabChanged(self.model.tab()); })});
    pane.watches.push_back({"scrollTarget", model.scrollTarget().value_or(std::string("\x01none")), with(scrollSoon)});
    pane.watches.push_back({"scrollTab", tabKey, with(scrollSoon)});
    return pane;
}

}  // namespace kestrune
