#pragma once

// The Settings window, owned for the life of the process: a titled,
// resizable window floating above application windows on every Space,
// made once around the root view and only hidden when closed. `show` is the
// one way to open it, on a tab and with a section to scroll to; the model
// every pane reads lives here; and the window is published to the shell's
// utility-window registry through `onUtilityWindowChanged`, at once on key
// changes, `show`, `raise` and close (on the next turn), and at most once
// per 0.09 s, with a trailing call, while it is moved or resized. Deferred
// work holds the controller weakly and acts only while its deadline is the
// one stored. Main thread.

#include "Kestrune/Preferences/PreferenceHooks.hpp"
#include "Kestrune/Shell/KestruneUtilityWindow.hpp"
#include "Platform/Panels/Panels.hpp"
#include "Platform/Process/ProcessEnvironment.hpp"
#include "Platform/Queue/WorkItem.hpp"
#include "Platform/Workspace/WorkspaceSubscription.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

class KeybindingStore;
class PreferencesModel;
class PreferencesRootView;
class ProcessContext;
class RulesStore;
class ViewWindowHost;

class PreferencesWindowController {
public:
    /// The tabs in sidebar order; a tab's raw value is its title.
    enum class Tab { general, keyboard, layout, mouse, minimap, desktops, focus, rules, permissions, labs, advanced, about, developer };
    static constexpr std::array<Tab, 13> allCases{Tab::general,     Tab::keyboard, Tab::layout,   Tab::mouse,   Tab::minimap,
                                                  Tab::desktops,    Tab::focus,    Tab::rules,    Tab::permissions,
                                                  Tab::labs,        Tab::advanced, Tab::about,    Tab::developer};
    /// The tab's title, its raw value.
    static const char* title(Tab tab);
    /// The name of its system symbol image.
    static const char* symbol(Tab tab);
    /// The case's own lower-case name ("general", "mouse"), as logs and the
    /// command bridge's pane names spell it.
    static const char* caseName(Tab tab);
    /// Tab(rawValue:): the tab titled exactly `rawValue`; none for any other text.
    static std::optional<Tab> tab(std::string_view rawValue);

    struct SidebarSection {
        std::string title;
        std::vector<Tab> tabs;
        friend bool operator==(const SidebarSection&, const SidebarSection&) = default;
    };
    /// The sidebar's sections, with Developer only while the command bridge
    /// switch of `environment` is on; read anew on every call.
    static std::vector<SidebarSection> sidebarSections(const ProcessEnvironment& environment);

    static constexpr const char* windowTitle = "Kestrune Settings";
    static constexpr Size contentSize{920, 720};
    static constexpr Size minimumContentSize{840, 600};
    /// NSFloatingWindowLevel.
    static constexpr std::int32_t floatingLevel = 3;
    /// canJoinAllSpaces | fullScreenAuxiliary.
    static constexpr std::uint32_t collectionBehavior = 257;
    /// The least time between two calls of `onUtilityWindowChanged` on moves and resizes.
    static constexpr double republishInterval = 0.09;

    /// Builds the model, the root view and the window (hidden, centred on the main screen).
    PreferencesWindowController(ProcessContext& context, std::shared_ptr<RulesStore> rules,
                                std::shared_ptr<KeybindingStore> keybindings, PreferenceHooks hooks,
                                std::function<void()> onApply, std::function<void()> onSettingsChanged,
                                std::function<void()> onUtilityWindowChanged);
    ~PreferencesWindowController();
    PreferencesWindowController(const PreferencesWindowController&) = delete;
    PreferencesWindowController& operator=(const PreferencesWindowController&) = delete;

    /// The rules pane's Apply: the shell re-tiles.
    const std::function<void()> onApply;
    /// A pane wrote a setting: the shell re-applies changed settings.
    const std::function<void()> onSettingsChanged;
    /// The descriptor may have changed: the shell reads it again and republishes.
    const std::function<void()> onUtilityWindowChanged;

    PreferencesModel& model() { return *model_; }
    PreferencesRootView& rootView() { return *root_; }
    /// The window's view host (its content).
    ViewWindowHost& hosting() { return *hosting_; }
    PanelId window() const;

    /// Opens Settings: "limelight" or "border" as the target opens Limelight &
    /// Border scrolled there; else a tab (Developer only with the bridge
    /// switch on) with the target as given; neither keeps tab and target.
    void show(std::optional<Tab> tab, std::optional<std::string> scrollTarget);
    /// The window as the registry lists it (its title is never empty); none
    /// while it is closed, miniaturized or has no window number.
    std::optional<KestruneUtilityWindow> utilityWindowDescriptor();
    /// Brings the window forward when `windowID` is its number now; whether it did.
    bool raise(WindowNumber windowID);
    /// The window's ordinary close: hidden, kept for the next `show`.
    void close();

    // The window's delegate.
    void windowDidMove() { scheduleUtilityWindowRepublish(); }
    /// Also lays the pane out again at its new width.
    void windowDidResize();
    void windowDidBecomeKey();
    void windowDidResignKey() { republishUtilityWindowNow(); }
    void windowDidMiniaturize();
    void windowDidDeminiaturize();
    void windowWillClose();

private:
    void windowEvent(const PanelEvent& event);
    void bringForward();
    void scheduleUtilityWindowRepublish();
    void cancelUtilityWindowRepublish();
    void republishUtilityWindowNow();
    /// One rebuild of the window on the next turn, however many model writes came before it.
    void rebuildSoon();

    ProcessContext& context_;
    std::unique_ptr<PreferencesModel> model_;
    std::unique_ptr<PreferencesRootView> root_;
    std::optional<WorkItem> utilityWindowRepublishWork_;
    std::optional<double> utilityWindowRepublishDeadline_;
    std::optional<double> lastUtilityWindowRepublishAt_;
    bool rebuildPending_ = false;
    /// The window's build count at the last model change.
    std::uint64_t buildsWhenChanged_ = 0;
    std::optional<WorkspaceSubscription> moved_;
    std::optional<WorkspaceSubscription> resized_;
    /// Held weakly by deferred work and observers.
    std::shared_ptr<PreferencesWindowController*> self_ = std::make_shared<PreferencesWindowController*>(this);
    /// Last: it goes first, while what its tree is built from is still there.
    std::unique_ptr<ViewWindowHost> hosting_;
};

}  // namespace kestrune
