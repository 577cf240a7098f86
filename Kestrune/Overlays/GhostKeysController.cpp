/*
 * Ties the key monitor, the HUD panel and the stored setting together. Monitor changes and a
 * repeating timer both lead to a rebuild of the content, which calls view() for a fresh snapshot
 * each time. The object must be owned by a shared_ptr: the timer and the title lookup hold weak
 * references to it and do nothing without one.
 */
#include "Kestrune/Overlays/GhostKeysController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"

namespace kestrune {

GhostKeysController::GhostKeysController(ProcessContext& context)
    : context_(context),
      monitor_(std::make_shared<GhostKeysMonitor>(context.host().graphics(), context.host().mainQueue())) {
    monitor_->onChange = [this] { changed(); };
}

GhostKeysController::~GhostKeysController() {
    // monitor() hands out shared ownership, so the monitor can outlive this object; its callback
    // holds a plain this and has to be cleared.
    titleTimer_.cancel();
    monitor_->onChange = nullptr;
}

GhostKeysView GhostKeysController::view() const {
    GhostKeysView view = GhostKeysView::of(*monitor_);
    // The view may be kept after the controller is gone; the lookup then returns no title instead
    // of reaching a dead object.
    std::weak_ptr<const GhostKeysController> weak = weak_from_this();
    view.commandTitle = [weak](const KeyChord& chord) -> std::optional<std::string> {
        auto self = weak.lock();
        if (!self || !self->commandTitle) return std::nullopt;
        return self->commandTitle(chord);
    };
    Host& host = context_.host();
    view.secureInput = host.hotKeys().isSecureEventInputEnabled();
    view.osMajor = host.processInfo().osVersion().major;
    // Read at each build: the user may change either while the card shows.
    const Appearance appearance = host.workspace().appearance();
    view.reduceTransparency = appearance.reduceTransparency;
    view.accent = appearance.accent;
    return view;
}

void GhostKeysController::changed() {
    if (visible && content_) content_->rebuild();
}

void GhostKeysController::show() {
    note("GhostKeysController.show");
    // The shared work sits in showHUD so that setShowShortcutKeys and applyConfiguration record
    // their own step without also recording this one.
    showHUD();
}

void GhostKeysController::showHUD() {
    if (visible) return;
    visible = true;
    monitor_->start();
    Panels& panels = context_.host().panels();
    if (!panel_) {
        panel_ = std::make_unique<HUDPanel>(panels, Rect{0, 0, GhostKeysView::panelWidth, GhostKeysView::panelHeight});
        // content_ refers to *panel_. It is declared after panel_ in the class, so it is destroyed
        // first.
        content_ = std::make_unique<HUDPanelContent>(context_, *panel_, [this] { return view().build(); },
                                                     GhostKeysView::panelWidth);
    } else {
        content_->rebuild();
    }
    if (const auto screen = context_.host().workspace().mainScreen()) panel_->placeBottomCenter(*screen, bottomInset);
    panels.orderFrontRegardless(panel_->id());
    std::weak_ptr<GhostKeysController> weak = weak_from_this();
    titleTimer_.cancel();
    titleTimer_ = context_.host().mainQueue().repeating(titlePeriod, [weak] {
        if (auto self = weak.lock(); self && self->visible && self->content_) self->content_->rebuild();
    });
}

void GhostKeysController::hide() {
    if (!visible) return;
    visible = false;
    titleTimer_.cancel();
    monitor_->stop();
    if (panel_) {
        // visible is already false, so changed() ignores whatever the monitor reports while
        // stopping; this rebuild brings the card up to date before the panel goes out.
        content_->rebuild();
        context_.host().panels().orderOut(panel_->id());
    }
}

void GhostKeysController::setShowShortcutKeys(bool show) {
    note(std::string("GhostKeysController.setShowShortcutKeys ") + (show ? "true" : "false"));
    if (show) showHUD();
    else hide();
    context_.configStore().set(configKey, JSONValue(visible));
}

void GhostKeysController::applyConfiguration() {
    note("GhostKeysController.applyConfiguration");
    const auto read = ConfigKeyPath::get(context_.configStore().config, configKey);
    // A missing key, a value that was not set explicitly or one that is not a boolean all count as
    // off. Nothing is written back here, unlike in setShowShortcutKeys.
    const bool on = read && read->explicit_ && read->value.boolValue() == std::optional<bool>(true);
    if (on) showHUD();
    else hide();
}

}  // namespace kestrune
