/*
 * Runs the Settings window and joins three flows around it. Changes in the model, the stores and
 * the panes end in `rebuildSoon`, which builds the view tree again on a later main-queue turn.
 * Panel events and workspace notifications reach the delegate methods, which keep the model's
 * visibility and the pane sizes current and tell the shell through `republishUtilityWindowNow`.
 * That callback carries no data: `utilityWindowDescriptor` works out the state when asked, and
 * `raise` accepts only the window number it reports. The model must exist before the root view and
 * the root view before the host, since each is built on the one before.
 */
#include "Kestrune/Preferences/PreferencesWindowController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/CommandBridge.hpp"
#include "Kestrune/Preferences/PreferencesModel.hpp"
#include "Kestrune/Preferences/PreferencesRootView.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Kestrune/Views/ViewWindowHost.hpp"

namespace kestrune {

namespace {

// NSApplication.ActivationOptions.activateIgnoringOtherApps.
constexpr std::uint32_t settingsActivation = 1u << 1;

struct TabInfo {
    const char* title;
    const char* symbol;
    const char* caseName;
};

// Indexed by the numeric value of `Tab`, so the rows must stay in the enum's order: `Tab::mouse`
// is 3 and reads the fourth row.
constexpr TabInfo settingsTabs[] = {
    {"General", "gearshape", "general"},
    {"Keyboard", "keyboard", "keyboard"},
    {"Layout", "rectangle.split.2x1", "layout"},
    {"Mouse & Trackpad", "computermouse", "mouse"},
    {"Minimap & Switcher", "map", "minimap"},
    {"Desktops", "square.grid.2x2", "desktops"},
    {"Limelight & Border", "viewfinder", "focus"},
    {"Rules", "ruler", "rules"},
    {"Permissions", "lock.shield", "permissions"},
    {"Labs", "flask", "labs"},
    {"Advanced", "slider.horizontal.3", "advanced"},
    {"About", "info.circle", "about"},
    {"Developer", "hammer", "developer"},
};
// Compares counts only. A tab added without its row stops the build, but the order of the rows has
// to be kept by hand.
static_assert(std::size(settingsTabs) == PreferencesWindowController::allCases.size());

PanelOptions settingsWindowOptions(Workspace& workspace) {
    PanelOptions options;
    options.title = PreferencesWindowController::windowTitle;
    const Size size = PreferencesWindowController::contentSize;
    // Without a main screen the area is the content size at the origin, so the centring below
    // yields an offset of zero.
    Rect area{0, 0, size.width, size.height};
    if (auto screen = workspace.mainScreen()) area = screen->visibleFrame;
    // Centres within the visible frame, keeping its origin. For a visible frame at 0,0 of 1440 by
    // 875, x is (1440 - 920) / 2 = 260 and y is (875 - 720) / 2 = 77.5.
    options.frame = Rect{area.origin.x + (area.size.width - size.width) / 2,
                         area.origin.y + (area.size.height - size.height) / 2, size.width, size.height};
    options.closable = true;
    options.miniaturizable = true;
    options.resizable = true;
    // The panel must survive its close, because `show` brings the same one forward again.
    options.releasedWhenClosed = false;
    options.minContentSize = PreferencesWindowController::minimumContentSize;
    options.level = PreferencesWindowController::floatingLevel;
    options.joinsAllSpaces = true;
    options.collection = PreferencesWindowController::collectionBehavior;
    return options;
}

// The detail area's width in the window's content.
double paneWidthOf(PanelId panel, Panels& panels) {
    // At the initial width of 920 this is 920 - 212 - 1 = 707. The clamp keeps the result from
    // going negative in a very narrow window.
    return std::max(0.0, panels.contentRect(panel).width() - PreferencesRootView::sidebarWidth - 1);
}

/// The keyboard pane's area: the detail less its title bar.
Size keyboardPaneSizeOf(PanelId panel, Panels& panels) {
    const Rect content = panels.contentRect(panel);
    // At the initial content size of 920 by 720 this is 707 by 668, since the title bar takes 52
    // of the height.
    return {paneWidthOf(panel, panels), std::max(0.0, content.height() - PreferencesRootView::titleHeight)};
}

}  // namespace

const char* PreferencesWindowController::title(Tab tab) { return settingsTabs[static_cast<int>(tab)].title; }
const char* PreferencesWindowController::symbol(Tab tab) { return settingsTabs[static_cast<int>(tab)].symbol; }
const char* PreferencesWindowController::caseName(Tab tab) { return settingsTabs[static_cast<int>(tab)].caseName; }

std::optional<PreferencesWindowController::Tab> PreferencesWindowController::tab(std::string_view rawValue) {
    // Compares the text itself, case included: "Rules" finds a tab, while "rules", a case name,
    // finds none.
    for (const Tab candidate : allCases)
        if (rawValue == title(candidate)) return candidate;
    return std::nullopt;
}

std::vector<PreferencesWindowController::SidebarSection> PreferencesWindowController::sidebarSections(
    const ProcessEnvironment& environment) {
    std::vector<SidebarSection> sections{
        {"Workspace",
         {Tab::general, Tab::keyboard, Tab::layout, Tab::mouse, Tab::minimap, Tab::desktops, Tab::focus, Tab::rules}},
        {"Access", {Tab::permissions}},
        {"Kestrune", {Tab::labs, Tab::advanced, Tab::about}},
    };
    // Appends to whichever section is last, so Developer follows About only while the Kestrune
    // section stays at the end of the list.
    if (CommandBridge::enabled(environment)) sections.back().tabs.push_back(Tab::developer);
    return sections;
}

PreferencesWindowController::PreferencesWindowController(ProcessContext& context, std::shared_ptr<RulesStore> rules,
                                                         std::shared_ptr<KeybindingStore> keybindings,
                                                         PreferenceHooks hooks, std::function<void()> apply,
                                                         std::function<void()> settingsChanged,
                                                         std::function<void()> utilityWindowChanged)
    : onApply(std::move(apply)),
      onSettingsChanged(std::move(settingsChanged)),
      onUtilityWindowChanged(std::move(utilityWindowChanged)),
      context_(context),
      model_(std::make_unique<PreferencesModel>()) {
    Host& host = context.host();
    root_ = std::make_unique<PreferencesRootView>(rules, keybindings, onApply, onSettingsChanged, std::move(hooks),
                                                  *model_, host.processInfo(), &context);
    // Callbacks hold a weak pointer to the small shared cell that stores `this`, not a bare
    // `this`. Once the controller and its `self_` are gone the lock fails and a late callback does
    // nothing.
    std::weak_ptr<PreferencesWindowController*> weak = self_;
    const auto changed = [weak] {
        if (const auto self = weak.lock()) (*self)->rebuildSoon();
    };
    model_->willChange.push_back(changed);
    // Either store may be null here; it then simply brings no change notices.
    if (rules) rules->willChange.push_back(changed);
    if (keybindings) keybindings->willChange.push_back(changed);

    // The host's body builder keeps this raw pointer, so `root_` has to outlive `hosting_`.
    PreferencesRootView* root = root_.get();
    hosting_ = std::make_unique<ViewWindowHost>(context, settingsWindowOptions(host.workspace()),
                                                [root](const ViewEnvironment& environment) { return root->body(environment); });
    hosting_->onWindowEvent = [weak](const PanelEvent& event) {
        if (const auto self = weak.lock()) (*self)->windowEvent(event);
    };
    GeneralSettingsView& pane = root_->generalPane();
    pane.onStateChange = changed;
    pane.scrollTo = [weak](const std::string& target) {
        if (const auto self = weak.lock()) (*self)->hosting_->view().scrollTo(GeneralSettingsView::formID, target);
    };
    pane.paneWidth = paneWidthOf(hosting_->panel(), host.panels());
    root_->keyboardPane().onStateChange = changed;
    root_->keyboardPane().paneSize = keyboardPaneSizeOf(hosting_->panel(), host.panels());
    // The rules pane has the keyboard pane's area.
    root_->rulesPane().onStateChange = changed;
    root_->rulesPane().paneSize = root_->keyboardPane().paneSize;
    PermissionsSettingsView& permissions = root_->permissionsPane();
    permissions.onStateChange = changed;
    // Read after `paneWidth` is set, the same order `windowDidResize` uses.
    permissions.rowWidth = pane.helpWidth();
    root_->windowShown = [weak] {
        const auto self = weak.lock();
        if (!self) return false;
        Panels& panels = (*self)->context_.host().panels();
        const PanelId panel = (*self)->window();
        return panels.isVisible(panel) && !panels.isMiniaturized(panel);
    };
    // Moves and resizes come as the window's notifications.
    const auto onWindow = [weak](void (PreferencesWindowController::*handler)()) {
        return [weak, handler](const WorkspaceNotification& note) {
            const auto self = weak.lock();
            // The observer filters by window number, so notes about other windows do not reach the
            // handler.
            if (!self || note.window != (*self)->hosting_->windowNumber()) return;
            ((*self)->*handler)();
        };
    };
    moved_ = host.workspace().observe(windowDidMoveNotification, onWindow(&PreferencesWindowController::windowDidMove));
    resized_ =
        host.workspace().observe(windowDidResizeNotification, onWindow(&PreferencesWindowController::windowDidResize));
}

// Pending work is cancelled first, then the host goes while the root view, the model and the
// observers' subscriptions still exist.
PreferencesWindowController::~PreferencesWindowController() {
    cancelUtilityWindowRepublish();
    hosting_.reset();
}

PanelId PreferencesWindowController::window() const { return hosting_->panel(); }

void PreferencesWindowController::windowEvent(const PanelEvent& event) {
    switch (event.kind) {
        case PanelEvent::Kind::becameKey: windowDidBecomeKey(); break;
        case PanelEvent::Kind::resignedKey: windowDidResignKey(); break;
        case PanelEvent::Kind::didMiniaturize: windowDidMiniaturize(); break;
        case PanelEvent::Kind::didDeminiaturize: windowDidDeminiaturize(); break;
        case PanelEvent::Kind::willClose: windowWillClose(); break;
        default: break;
    }
}

void PreferencesWindowController::show(std::optional<Tab> tab, std::optional<std::string> scrollTarget) {
    // These two targets win over the `tab` argument: `show(Tab::rules, "border")` opens the focus
    // tab. With no tab, any other target is dropped and the model keeps what it had.
    if (scrollTarget && (*scrollTarget == "limelight" || *scrollTarget == "border")) {
        model_->setTab(Tab::focus);
        model_->setScrollTarget(std::move(scrollTarget));
    } else if (tab) {
        const bool bridgeEnabled = CommandBridge::enabled(context_.host().processInfo().environment());
        // The switch is read on each call, so a request for Developer lands on General while the
        // bridge is off.
        model_->setTab(*tab == Tab::developer && !bridgeEnabled ? Tab::general : *tab);
        model_->setScrollTarget(std::move(scrollTarget));
    }
    // Taken anew at each opening, so the rules pane's choices reflect the applications running
    // now.
    model_->setRunningApps(RulesEditorView::runningAppChoices(context_.axClient(), context_.host().workspace(),
                                                              context_.host().processInfo().locale()));
    model_->setIsVisible(true);
    bringForward();
    // Comes after `bringForward`, because the descriptor is empty until the panel is visible.
    republishUtilityWindowNow();
}

std::optional<KestruneUtilityWindow> PreferencesWindowController::utilityWindowDescriptor() {
    // `hosting_` is null while the destructor tears the host down, and a call arriving then gets
    // no descriptor.
    if (!hosting_) return std::nullopt;
    Host& host = context_.host();
    Panels& panels = host.panels();
    const PanelId panel = window();
    if (!panels.isVisible(panel) || panels.isMiniaturized(panel)) return std::nullopt;
    const WindowNumber number = panels.windowNumber(panel);
    if (number == 0) return std::nullopt;
    Workspace& workspace = host.workspace();
    KestruneUtilityWindow descriptor;
    descriptor.id = number;
    descriptor.title = windowTitle;
    descriptor.appName = "Kestrune";
    descriptor.icon = workspace.icon(workspace.currentApplication().pid);
    if (!descriptor.icon) descriptor.icon = workspace.iconForFile(host.processInfo().bundle().bundlePath);
    // The registry speaks top-left coordinates.
    descriptor.frame = flipped(panels.frame(panel), primaryScreenHeight(workspace));
    descriptor.isFocused = panels.isKey(panel);
    return descriptor;
}

bool PreferencesWindowController::raise(WindowNumber windowID) {
    // Because the descriptor is empty for a closed or miniaturized window, `raise` refuses those
    // too and does not restore them.
    const auto descriptor = utilityWindowDescriptor();
    // A raise action that outlived its window does nothing.
    if (!descriptor || descriptor->id != windowID) return false;
    bringForward();
    republishUtilityWindowNow();
    return true;
}

void PreferencesWindowController::close() { context_.host().panels().close(window()); }

void PreferencesWindowController::windowDidBecomeKey() {
    model_->setIsVisible(true);
    republishUtilityWindowNow();
}

void PreferencesWindowController::windowDidMiniaturize() { model_->setIsVisible(false); }

void PreferencesWindowController::windowDidDeminiaturize() { model_->setIsVisible(true); }

void PreferencesWindowController::windowWillClose() {
    model_->setIsVisible(false);
    // Drops a trailing publish left from a move or resize; the one queued below takes its place.
    cancelUtilityWindowRepublish();
    // By the next turn the window is gone from the screen, so the shell drops its entry.
    std::weak_ptr<PreferencesWindowController*> weak = self_;
    context_.host().mainQueue().async([weak] {
        if (const auto self = weak.lock()) (*self)->republishUtilityWindowNow();
    });
}

void PreferencesWindowController::bringForward() {
    Host& host = context_.host();
    Workspace& workspace = host.workspace();
    Panels& panels = host.panels();
    workspace.activate(workspace.currentApplication().pid, settingsActivation);
    panels.makeKey(window());
    panels.orderFront(window());
    // Fronts the window whether or not the application is active, so it does not depend on the
    // activation above having taken effect.
    panels.orderFrontRegardless(window());
}

// Limits publishing during a drag. With the last publish at 10.00, a move at 10.03 sets a timer of
// 0.06 for 10.09; another at 10.05 replaces it with 0.04, still for 10.09. Further moves therefore
// do not push the publish back. A move at 10.20, or the first one ever, publishes at once.
void PreferencesWindowController::scheduleUtilityWindowRepublish() {
    MainQueue& queue = context_.host().mainQueue();
    const double now = queue.now();
    if (lastUtilityWindowRepublishAt_) {
        const double remaining = *lastUtilityWindowRepublishAt_ + republishInterval - now;
        if (remaining > 0) {
            if (utilityWindowRepublishWork_) utilityWindowRepublishWork_->cancel();
            utilityWindowRepublishWork_.reset();
            const double deadline = now + remaining;
            utilityWindowRepublishDeadline_ = deadline;
            std::weak_ptr<PreferencesWindowController*> weak = self_;
            utilityWindowRepublishWork_ = queue.after(remaining, [weak, deadline] {
                const auto self = weak.lock();
                // A superseded or cancelled item, even one already dequeued, does nothing.
                if (!self || (*self)->utilityWindowRepublishDeadline_ != deadline) return;
                (*self)->republishUtilityWindowNow();
            });
            return;
        }
    }
    republishUtilityWindowNow();
}

void PreferencesWindowController::cancelUtilityWindowRepublish() {
    if (utilityWindowRepublishWork_) utilityWindowRepublishWork_->cancel();
    utilityWindowRepublishWork_.reset();
    // An empty deadline differs from any stored number, which stops an item that `cancel` came too
    // late for.
    utilityWindowRepublishDeadline_.reset();
}

// Immediate and delayed publishes all pass through here. Cancelling first prevents a second,
// trailing call, and the new time stamp makes the next move wait a full interval even after a key
// change.
void PreferencesWindowController::republishUtilityWindowNow() {
    cancelUtilityWindowRepublish();
    lastUtilityWindowRepublishAt_ = context_.host().mainQueue().now();
    if (onUtilityWindowChanged) onUtilityWindowChanged();
}

void PreferencesWindowController::windowDidResize() {
    GeneralSettingsView& pane = root_->generalPane();
    const double width = paneWidthOf(window(), context_.host().panels());
    const Size keyboardSize = keyboardPaneSizeOf(window(), context_.host().panels());
    // Compared apart from the width below, because a change of height alone alters this size but
    // not `paneWidth`. When both differ, the two requests still give a single rebuild.
    if (keyboardSize != root_->keyboardPane().paneSize) {
        root_->keyboardPane().paneSize = keyboardSize;
        root_->rulesPane().paneSize = keyboardSize;
        rebuildSoon();
    }
    if (width != pane.paneWidth) {
        pane.paneWidth = width;
        root_->permissionsPane().rowWidth = pane.helpWidth();
        rebuildSoon();
    }
    // Runs even when no pane size changed, since the published frame may have.
    scheduleUtilityWindowRepublish();
}

void PreferencesWindowController::rebuildSoon() {
    // Told before the write: a build after this one (a click's) already shows it.
    if (hosting_) buildsWhenChanged_ = hosting_->view().builds();
    // The build count above is recorded before this return, so a write that follows a build but
    // precedes the queued turn still gets its rebuild.
    if (rebuildPending_) return;
    rebuildPending_ = true;
    std::weak_ptr<PreferencesWindowController*> weak = self_;
    context_.host().mainQueue().async([weak] {
        const auto self = weak.lock();
        if (!self) return;
        PreferencesWindowController& controller = **self;
        // Cleared before the rebuild, so a change made while building can queue another one.
        controller.rebuildPending_ = false;
        // If the count was 7 at the last change and a click has since built the tree, it reads 8
        // and the rebuild is skipped; if it is still 7, the tree is stale and is built now.
        if (controller.hosting_ && controller.hosting_->view().builds() == controller.buildsWhenChanged_)
            controller.hosting_->rebuild();
    });
}

}  // namespace kestrune
