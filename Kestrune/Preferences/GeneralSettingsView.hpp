#pragma once

// The settings pane behind nine of the Settings window's tabs (General,
// Layout, Mouse & Trackpad, Minimap & Switcher, Desktops, Limelight &
// Border, Labs, Advanced, Developer). It is built once with the window's
// root and keeps its view state for the life of the window: the mirrors of
// seventeen configuration keys (loaded by the reading rule, changed only by
// their controls and by `reloadFromConfig`), the login item's state, the
// last required-access answer, the refresh counter the sections read so a
// change rebuilds them, and the Dock-delay and Scratchpad row state. Its
// form hears the settings-changed notification, screen changes, the
// application's activation and the model's visibility and tab; every
// handler looks at `model.isVisible` when it runs, so a hidden window
// catches up when it shows again. Main thread.

#include "Kestrune/Preferences/NumberFormat.hpp"
#include "Kestrune/Preferences/PreferenceHooks.hpp"
#include "Kestrune/Preferences/PreferencesNumberField.hpp"
#include "Kestrune/Preferences/PreferencesWindowController.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "Kestrune/Store/SettingsEnums.hpp"
#include "Kestrune/Views/ViewBinding.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewForm.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "Kestrune/Views/ViewStateMap.hpp"
#include "Platform/Queue/WorkItem.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestrune {

class PreferencesModel;
class ProcessContext;
struct DisplayInfo;

class GeneralSettingsView {
public:
    using Tab = PreferencesWindowController::Tab;
    static constexpr const char* formID = "settings.form";
    /// The width of the pane at the window's first size (920 less the sidebar and its divider).
    static constexpr double defaultPaneWidth = 707;

    /// One connected display in per-display rows: its UUID and "Display N — Portrait|Landscape".
    struct DisplayRow {
        std::string uuid;
        std::string label;
        friend bool operator==(const DisplayRow&, const DisplayRow&) = default;
    };

    /// Without a process (a picture of the window alone) the pane reads no
    /// setting and shows empty sections.
    GeneralSettingsView(std::function<void()> onSettingsChanged, PreferenceHooks hooks, PreferencesModel& model,
                        ProcessContext* context = nullptr);
    GeneralSettingsView(const GeneralSettingsView&) = delete;
    GeneralSettingsView& operator=(const GeneralSettingsView&) = delete;

    const std::function<void()> onSettingsChanged;
    const PreferenceHooks hooks;
    PreferencesModel& model;

    // --- The mirrors, in the order they are read.
    double innerGap = 8;
    double outerGapH = 0;
    double outerGapV = 0;
    bool minimapAlwaysShow = false;
    bool minimapWakeOnNavigation = true;
    bool minimapWakeOnExternalFocus = true;
    double minimapFadeDelay = 2;
    bool minimapScrollInvert = false;
    bool switcherOnAllDisplays = false;
    bool windowPreviewsEnabled = false;
    WindowPreviewSize windowPreviewSize = WindowPreviewSize::large;
    double windowPreviewHoverDelay = 0.5;
    /// None until the first required-access check.
    std::optional<bool> requiredAccessReady;
    bool autoNameDesktops = false;
    bool autoNameUsesLLM = true;
    bool menuBarShowsDesktopName = true;
    bool desktopSwitchOverlay = true;
    bool missionControlLabels = true;
    bool openAtLogin = false;
    /// Only grows; the sections read it, so a raise rebuilds them.
    std::uint64_t refreshTick = 0;
    bool scratchpadDisableRefused = false;
    bool editingDockDelay = false;
    WorkItem dockApplyWork;

    /// The pane's state changed: the window builds again (set by the controller).
    std::function<void()> onStateChange;
    /// Brings the form's section of this id to the top of its scroll view (set by the controller).
    std::function<void(const std::string& target)> scrollTo;
    /// The width the pane is laid out in; help texts wrap within it.
    double paneWidth = defaultPaneWidth;

    // --- State and its handlers.
    /// Reads the seventeen mirrors by the reading rule, then the login item.
    void reloadFromConfig();
    void refreshOpenAtLogin();
    /// The settings-changed notification: while visible, a raise and a reload.
    void settingsDidChange();
    /// A screen change: while visible, a raise.
    void bumpRefreshTick();
    void visibilityChanged(bool visible);
    void appDidBecomeActive();
    void tabChanged(Tab tab);
    /// The Dock reveal delay's slider moved.
    void dockDelayChanged(double seconds);
    void dockDelayEditingChanged(bool editing);
    void scheduleDockApply();
    /// The Labs Scratchpad switch: the hook's refusal is remembered.
    void labsScratchpadChanged(bool on);

    // --- The form.
    ViewNode node(const ViewEnvironment& environment);
    /// The sections of a tab, as the form shows them.
    std::vector<ViewForm::Section> tabSections(Tab tab, const ViewEnvironment& environment);
    /// The tab a scroll target belongs to: `focus` for "limelight" and "border".
    static std::optional<Tab> tab(const std::string& scrollTarget);
    /// The deferred scroll: while the model still asks for `target` on its
    /// tab, brings it to the top and clears the request.
    void consumeScrollTarget(const std::string& target);

    // --- Shared row pieces.
    /// The connected displays from left to right, afresh on every call.
    std::vector<DisplayRow> displayRows() const;
    static std::vector<DisplayRow> displayRows(std::span<const DisplayInfo> displays);
    /// The width a help text wraps in: the form's row less its insets.
    double helpWidth() const;
    /// The user's number format, in the current locale.
    NumberFormat numberFormat(int minimumFractionDigits, int maximumFractionDigits) const;

    /// A `Settings` property the General pane's app-icon rows bind.
    template <class T>
    struct SettingsProperty {
        T (Settings::*get)() const;
        void (Settings::*set)(T);
    };
    /// The property's value from the shared settings; a write assigns it and
    /// then tells the application (`hooks.onAppIconsChanged`).
    template <class T>
    ViewBinding<T> appIconBinding(SettingsProperty<T> property) const;

    // --- The General tab's rows.
    std::vector<ViewNode> everydaySection(const ViewEnvironment& environment);
    std::vector<ViewNode> menuBarSection(const ViewEnvironment& environment);
    /// "Show on", the maximum, "Group by app" and "Icon style": greyed when app icons are explicitly off.
    ViewNode appIconOptions(const ViewEnvironment& environment);
    std::vector<ViewNode> moreSection(const ViewEnvironment& environment);
    /// "Checking…", "Ready" or "Needs attention", and "Review…".
    ViewNode requiredAccessStatus(const ViewEnvironment& environment);
    /// "Open at Login" changed: registers or unregisters, then shows what the system did.
    void openAtLoginChanged(bool on);
    /// A caption under a title: 11 points, secondary, wrapping onto as many lines as it needs.
    ViewNode caption(const std::string& id, const std::string& text, const ViewEnvironment& environment) const;
    /// Drops a pending scroll target, then shows the tab.
    void selectTab(Tab tab);
    /// A link button "In <tab title>…" that selects the tab.
    ViewNode tabLink(Tab tab, const ViewEnvironment& environment);

    // --- The Layout tab's rows.
    std::vector<ViewNode> gapsRows(const ViewEnvironment& environment);

    const std::shared_ptr<Settings>& settings() const { return settings_; }
    ProcessContext* context() const { return context_; }

private:
    /// `selectTab(tab)` while the pane is there.
    std::function<void()> selecting(Tab tab);

    ProcessContext* context_;
    std::shared_ptr<Settings> settings_;
    /// The number fields' typed text, kept while they are in the tree.
    ViewStateMap<PreferencesNumberField::State> numberFields_;
    std::shared_ptr<GeneralSettingsView*> self_ = std::make_shared<GeneralSettingsView*>(this);
};

/// The seven app-icon properties of the General pane's Menu Bar rows.
namespace AppIconProperties {
inline constexpr GeneralSettingsView::SettingsProperty<bool> enabled{&Settings::appIconsEnabled,
                                                                     &Settings::setAppIconsEnabled};
inline constexpr GeneralSettingsView::SettingsProperty<bool> showNumber{&Settings::menuBarShowNumber,
                                                                        &Settings::setMenuBarShowNumber};
inline constexpr GeneralSettingsView::SettingsProperty<bool> showCount{&Settings::menuBarShowCount,
                                                                       &Settings::setMenuBarShowCount};
inline constexpr GeneralSettingsView::SettingsProperty<AppIconsShowOnToken> showOn{&Settings::appIconsShowOn,
                                                                                   &Settings::setAppIconsShowOn};
inline constexpr GeneralSettingsView::SettingsProperty<std::int64_t> max{&Settings::appIconsMax,
                                                                         &Settings::setAppIconsMax};
inline constexpr GeneralSettingsView::SettingsProperty<bool> groupByApp{&Settings::appIconsGroupByApp,
                                                                        &Settings::setAppIconsGroupByApp};
inline constexpr GeneralSettingsView::SettingsProperty<AppIconsStyleToken> style{&Settings::appIconsStyle,
                                                                                 &Settings::setAppIconsStyle};
}  // namespace AppIconProperties

}  // namespace kestrune
