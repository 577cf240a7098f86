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
#include "KestruneControl/Replies/ConfigDiagnostic.hpp"
#include "Platform/Queue/WorkItem.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestrune {

class CLIInstaller;
class ConfigStore;
class PreferencesModel;
class ProcessContext;
struct DisplayInfo;
struct KestruneConfig;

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
    std::vector<ViewNode> movementRows(const ViewEnvironment& environment);
    /// The scroll mode picker only with two or more displays.
    std::vector<ViewNode> movingRows(const ViewEnvironment& environment);
    /// "Synced Strips" only with two or more displays.
    std::vector<ViewNode> stripRows(const ViewEnvironment& environment);
    std::vector<ViewNode> newWindowsRows(const ViewEnvironment& environment);
    /// An orientation picker per display, left to right, then the caption.
    std::vector<ViewNode> layoutDisplaysRows(const ViewEnvironment& environment);

    // --- The Mouse & Trackpad tab's rows.
    /// Which of the tab's dependent rows show, as the configuration and the displays stand.
    struct MousePresence {
        /// "mouse.edge-scroll.enabled" explicitly true.
        bool speed = false;
        /// The "Displays" section: two or more displays.
        bool displays = false;
        /// "Wrap direction" and the carry switch: "mouse.edge-warp.enabled" explicitly true.
        bool warpOptions = false;
        /// The gesture's rows: "mouse.chord-scroll.enabled" not explicitly false.
        bool gesture = false;
        /// The navigate sensitivity row: the gesture on and its action `navigate`.
        bool navigateSensitivity = false;
        friend bool operator==(const MousePresence&, const MousePresence&) = default;
    };
    static MousePresence mousePresence(const KestruneConfig& config, ChordScrollAction action,
                                       std::size_t displayCount);
    /// The navigate sensitivity slider for a swipe step: (240 − step) ÷ 200 within 0…1 (NaN: 0).
    static double navStepSlider(double step);
    /// The swipe step for a slider value on the 0.01 grid: 240 − 200 × value.
    static double navStep(double slider);
    /// Whether the base already holds the modifier's key.
    static bool zoomModifierConflicts(ChordModifierBase base, ChordScroll::ZoomModifier modifier);
    /// "Hold ⌥⇧⌘ and scroll to zoom, …", with why Shift stands in when the modifier conflicts.
    static std::string zoomModifierCaption(ChordModifierBase base, ChordScroll::ZoomModifier current);
    std::vector<ViewNode> screenEdgesRows(const ViewEnvironment& environment);
    std::vector<ViewNode> draggingRows(const ViewEnvironment& environment);
    std::vector<ViewNode> mouseDisplaysRows(const ViewEnvironment& environment);
    std::vector<ViewNode> gesturesRows(const ViewEnvironment& environment);

    // --- The Advanced tab's "Config file" and "Command-line tool" sections, and the Developer tab.
    /// What the "Config file" section reads of the store.
    struct ConfigFileState {
        std::vector<ConfigDiagnostic> diagnostics;
        bool runningOnDefaults = false;
        bool onDiskUnparseable = false;
        std::optional<std::string> movedAsidePath;
        static ConfigFileState of(const ConfigStore& store);
    };
    /// Which of the section's rows, notes and notice show, in their order.
    struct ConfigFileRows {
        bool hasError = false;
        /// One per error.
        std::vector<std::string> errorNotes;
        std::optional<std::string> notice;
        /// The moved-aside file's full path.
        std::optional<std::string> movedAside;
        /// "Warning: " and the text, one per warning.
        std::vector<std::string> warningNotes;
        friend bool operator==(const ConfigFileRows&, const ConfigFileRows&) = default;
    };
    /// "line L, column C: " before the message, "config parse error: " taken out of it.
    static std::string diagnosticText(const ConfigDiagnostic& diagnostic);
    static ConfigFileRows configFileRows(const ConfigFileState& state);
    std::vector<ViewNode> configFileSection(const ViewEnvironment& environment);
    /// The section for a file at `path` showing `shown` (the store's, or any state to picture).
    std::vector<ViewNode> configFileSection(const std::string& path, const ConfigFileRows& shown,
                                            const ViewEnvironment& environment);
    void openConfigFile();
    void revealConfigFile();
    void reloadConfig();
    /// Asks first; on "Reset" moves the file aside and runs on defaults, then refreshes every pane.
    void confirmResetAllSettings();

    /// The command-line tool's row: its text, whether "Install…" shows, the note under it.
    struct CommandLineToolRow {
        std::string text;
        bool installButton = false;
        std::optional<std::string> note;
        friend bool operator==(const CommandLineToolRow&, const CommandLineToolRow&) = default;
    };
    /// From the installed link path as the user reads it (none: not installed).
    static CommandLineToolRow cliRow(const std::optional<std::string>& linkPath);
    std::vector<ViewNode> commandLineToolRows(const ViewEnvironment& environment);
    /// Starts the install task and returns; nothing while one runs.
    void installCommandLineTool();
    /// The installer the section asks; the program's own unless a test set one.
    std::shared_ptr<CLIInstaller> cliInstaller;
    /// An install task runs: "Install…" is disabled.
    bool installingCommandLineTool = false;
    /// The frame-meter switch, with the command bridge on.
    std::vector<ViewNode> developerDiagnosticsRows(const ViewEnvironment& environment);

    // --- The Limelight & Border tab's rows.
    /// The Limelight section's header.
    static std::string limelightHeader();
    /// "46%" for 0.456: the value × 100 rounded, then "%" ("0%" when not finite).
    static std::string intensityText(double value);
    /// What the intensity slider stores: on the grid of hundredths, within 0…1 (NaN: 0).
    static double intensityWritten(double slider);
    /// What the thickness stores: within 1…20.
    static double borderWidthWritten(double points);
    /// What the fallback radius stores: within 0…40.
    static double cornerRadiusWritten(double points);
    std::vector<ViewNode> limelightRows(const ViewEnvironment& environment);
    /// The switch, then the style block only while "border.enabled" is explicitly true.
    std::vector<ViewNode> borderRows(const ViewEnvironment& environment);

    // --- The Minimap & Switcher tab's rows.
    /// "2.0 s".
    static std::string fadeDelayText(double seconds, const NumberFormat& format);
    std::vector<ViewNode> minimapRows(const ViewEnvironment& environment);
    /// "Show on " and the row's label, over "displays.<UUID>.minimap-enabled".
    ViewNode minimapDisplayToggle(const DisplayRow& row, const ViewEnvironment& environment);
    /// One `minimapDisplayToggle` per display.
    std::vector<ViewNode> minimapDisplaysRows(const ViewEnvironment& environment);
    std::vector<ViewNode> switcherRows(const ViewEnvironment& environment);
    std::vector<ViewNode> windowPreviewsRows(const ViewEnvironment& environment);

    // --- The Desktops tab's rows.
    std::vector<ViewNode> switchingRows(const ViewEnvironment& environment);
    std::vector<ViewNode> namesRows(const ViewEnvironment& environment);

    // --- The Advanced tab's "Fine tuning", "macOS tweaks", "Performance" and "Experimental" sections, and the Labs tab.
    /// An item of the "Gesture keys" picker: none follows the shortcut style.
    struct GestureKeysItem {
        std::string title;
        std::optional<ChordModifierBase> base;
        friend bool operator==(const GestureKeysItem&, const GestureKeysItem&) = default;
    };
    /// "Follow shortcut style", then each base as "Name (glyphs)".
    static std::vector<GestureKeysItem> gestureKeysItems();
    struct GlideItem {
        std::string title;
        double seconds = 0;
        friend bool operator==(const GlideItem&, const GlideItem&) = default;
    };
    /// The "Glide speed" picker's items and the seconds selected.
    struct GlideSelection {
        std::vector<GlideItem> items;
        double selected = 0;
        friend bool operator==(const GlideSelection&, const GlideSelection&) = default;
    };
    /// For the stored seconds (none: not set, 0.22): within 0.05…0.6, a
    /// preset within 1e-9, else one more item "Custom (S s)" for it.
    static GlideSelection glideSelection(std::optional<double> stored);
    /// What the multiplier stores for a value: not finite 1.5, 0 or less 0.
    static double edgeScrollMultiplierWritten(double value);
    /// What the trigger band stores: not finite 30, else within 4…200.
    static double edgeScrollBandWritten(double value);
    std::vector<ViewNode> fineTuningRows(const ViewEnvironment& environment);
    std::vector<ViewNode> macOSTweaksSection(const ViewEnvironment& environment);
    /// The Dock field's commit: a finite delay not below 0 is written and applied at once.
    void dockDelayTyped(double seconds);
    /// Hands the Dock back its own timings, at once; the delay stays stored.
    void restoreDockTimings();
    /// Brings the Dock in line with the configuration now.
    void applyDockTimingsNow();
    std::vector<ViewNode> performanceRows(const ViewEnvironment& environment);
    std::vector<ViewNode> experimentalRows(const ViewEnvironment& environment);
    std::vector<ViewNode> labsRows(const ViewEnvironment& environment);

    const std::shared_ptr<Settings>& settings() const { return settings_; }
    ProcessContext* context() const { return context_; }

private:
    /// `selectTab(tab)` while the pane is there.
    std::function<void()> selecting(Tab tab);

    ProcessContext* context_;
    std::shared_ptr<Settings> settings_;
    /// The number fields' typed text, kept while they are in the tree.
    ViewStateMap<std::shared_ptr<PreferencesNumberField::State>> numberFields_;
    /// The kept state of the number field `id`, made the first time.
    std::shared_ptr<PreferencesNumberField::State> numberField(const std::string& id);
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
