/*
 * Keeps one panel per display in step with the displays passed in, and builds the view tree inside
 * each. syncPanels first drops the panels whose display is gone, then makes or reframes one for
 * each display that remains. makePanel wires a new panel's callbacks to the controller and its one
 * model, and records the views in panelViews_ under the uuid that panels uses, so the two maps
 * have to change together. The callbacks lock weak references on each call and do nothing, or
 * answer false or nullopt, once their target is gone.
 */
#include "Kestrune/Switcher/SwitcherController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Previews/WindowPreviewPopoverController.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "Kestrune/Switcher/FirstMouseHostingView.hpp"
#include "Kestrune/Switcher/KeyablePanel.hpp"
#include "Kestrune/SwitcherView/SwitcherView.hpp"

#include <algorithm>

// One switcher panel a display shown on: made once, framed to its display's
// screen at every show, ordered out at hide and kept until a show leaves its
// display out.

namespace kestrune {
namespace {

// Joins all Spaces, ignored by the window cycle, beside full-screen windows.
constexpr std::uint32_t switcherPanelCollection = 321;
// NSWindow.Level.popUpMenu.
constexpr std::int32_t switcherPanelLevel = 101;

}  // namespace

void SwitcherController::syncPanels(const std::vector<DisplayInfo>& displays) {
    for (auto at = panels.begin(); at != panels.end();) {
        const bool kept = std::any_of(displays.begin(), displays.end(),
                                      [&](const DisplayInfo& display) { return display.uuid == at->first; });
        if (kept) {
            ++at;
            continue;
        }
        // Runs while at->second still points at the panel, because a preview opened from it is
        // recognised by that panel's window number.
        if (windowPreview && windowPreview->sourceWindow == at->second->windowNumber()) windowPreview->hide();
        at->second->panels().orderOut(at->second->id());
        panelViews_.erase(at->first);
        at = panels.erase(at);
    }
    for (const DisplayInfo& display : displays) {
        // Indexing inserts a null pointer for a new display. If makePanel then fails, the entry is
        // erased again, because other loops over panels dereference each one unchecked.
        std::shared_ptr<KeyablePanel>& panel = panels[display.uuid];
        if (!panel) panel = makePanel(display.uuid);
        if (!panel) {
            panels.erase(display.uuid);
            continue;
        }
        // Applied to existing panels as well as new ones, so a display whose frame changed since
        // the last call gets a panel and hosting view of the new size.
        panel->panels().setFrame(panel->id(), display.screen.frame, true);
        if (const auto views = panelViews_.find(display.uuid); views != panelViews_.end() && views->second.hosting)
            views->second.hosting->setSize(display.screen.frame.size);
    }
}

std::shared_ptr<KeyablePanel> SwitcherController::makePanel(const std::string& displayUUID) {
    // Without a context there is no host to make a panel from; syncPanels takes the null as a sign
    // to leave this display out.
    if (!context_) return nullptr;
    Host& host = context_->host();
    PanelOptions options;
    // Only a starting size: syncPanels sets the display's real frame as soon as this method
    // returns.
    options.frame = Rect{0, 0, 800, 600};
    options.level = switcherPanelLevel;
    options.opaque = false;
    options.hasShadow = false;
    options.hidesOnDeactivate = false;
    options.acceptsMouseMoved = true;
    options.collection = switcherPanelCollection;
    options.appearance = "NSAppearanceNameDarkAqua";
    auto panel = KeyablePanel::make(host.panels(), options);
    context_->skyLight().enableCursorInBackground();

    // The controller owns the panel through its map, so a strong capture in the panel's callbacks
    // would form a cycle and keep both alive.
    const std::weak_ptr<SwitcherController> weak = weak_from_this();
    const std::weak_ptr<KeyablePanel> weakPanel = panel;
    panel->onKey = [weak](const SwitcherKey& key) {
        if (const auto self = weak.lock()) self->model.handleKey(key);
    };
    panel->onBoardEvent = [weak, weakPanel](const PanelEvent& event) {
        const auto self = weak.lock();
        const auto held = weakPanel.lock();
        return self && held && self->handleBoardEvent(event, held);
    };
    panel->onQuickJumpEvent = [weak](const PanelEvent& event) {
        const auto self = weak.lock();
        return self && self->handleJumpKey(event);
    };
    panel->onKeyRelease = [weak](std::uint16_t keyCode) {
        if (const auto self = weak.lock()) self->jumpKeyReleased(keyCode);
    };
    panel->onQuickJumpCancel = [weak] {
        const auto self = weak.lock();
        // The cancel is claimed only in jump mode and while no space is being edited; otherwise
        // false is returned and the jump is left as it is.
        if (!self || self->model.editingSpaceID() || self->model.mode() != SwitcherJump::Mode::jump) return false;
        self->cancelJump();
        return true;
    };

    auto root = std::make_shared<SwitcherView>(model, displayUUID);
    root->logger = &context_->logger();
    root->settings = std::make_shared<Settings>(context_->sharedConfigStore(), host.defaults().userDefaults().standard());
    root->observeDefaults(host.notificationCenter());
    root->textSystem = &context_->textSystem();
    // This closure and those for the cursor and mouse location hold references into the host,
    // which therefore has to outlive the view.
    root->clock = [&info = host.processInfo()] { return info.wallClock(); };
    root->osMajor = host.processInfo().osVersion().major;
    root->setCursor = [&graphics = host.graphics()](CursorKind kind) { graphics.setCursor(kind); };
    root->dateFormat = SnoozeDateFormat{host.processInfo().timeZone(), host.processInfo().locale()};
    root->mouseLocation = [&graphics = host.graphics()]() -> std::optional<Point> {
        return graphics.mouseLocationBottomLeft();
    };
    root->stripMenuDialogs.askText = [weak](const AlertDescription& alert, const std::string& text,
                                            const std::string& placeholder) -> std::optional<std::string> {
        // The handler is looked up on each call, so it may be set or replaced after the panel is
        // made; with none set the answer is nullopt.
        const auto self = weak.lock();
        return self && self->askStripText ? self->askStripText(alert, text, placeholder) : std::nullopt;
    };
    root->stripMenuDialogs.pickIcon = [weak](const std::string& current) -> std::optional<std::string> {
        const auto self = weak.lock();
        return self && self->pickStripIcon ? self->pickStripIcon(current) : std::nullopt;
    };
    auto hosting = std::make_shared<FirstMouseHostingView>(context_->viewCommits(), context_->logger(),
                                                           context_->textSystem(), panel->id(),
                                                           [root](Size size) { return root->body(size); });
    hosting->host().onPreferences = [root](const ViewPreferences& preferences, bool initial) {
        return root->preferencesChanged(preferences, initial);
    };
    // The model lives as long as the controller that holds it.
    hosting->cursorModel = std::shared_ptr<SwitcherModel>(shared_from_this(), &model);
    // Makes the panel under the pointer the key one, so keyboard input follows the pointer from
    // display to display. The check skips a panel that is already key.
    hosting->onMouseEntered = [weakPanel] {
        const auto held = weakPanel.lock();
        if (held && !held->panels().isKey(held->id())) held->panels().makeKey(held->id());
    };
    hosting->setSize(options.frame.size);
    // Held weakly because the model keeps this callback in its list; it does nothing once the
    // hosting view is gone.
    const std::weak_ptr<FirstMouseHostingView> weakHosting = hosting;
    model.willChange.push_back([weakHosting] {
        if (const auto held = weakHosting.lock()) held->modelWillChange();
    });
    // The camera is no published property: its changes (a pan, a zoom, the
    // selection followed) build the panels again all the same.
    model.camera.onChange = [weak] {
        // Each new panel assigns this handler again, replacing the last. Because it walks
        // panelViews_, the latest one serves every display.
        if (const auto self = weak.lock())
            for (const auto& [display, views] : self->panelViews_)
                if (views.hosting) views.hosting->modelWillChange();
    };
    panel->onEvent = [weakHosting](const PanelEvent& event) {
        const auto held = weakHosting.lock();
        return held && held->handle(event);
    };
    // This entry is what holds the views, as the panel's onEvent has only a weak reference. Both
    // pointers are moved from here, so nothing below may use them.
    panelViews_[displayUUID] = PanelViews{std::move(hosting), std::move(root)};
    return panel;
}

}  // namespace kestrune
