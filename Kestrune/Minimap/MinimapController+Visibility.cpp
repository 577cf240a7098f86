/*
 * Decides when each minimap is on screen and runs its fades. A wake, hover or interaction shows
 * the slot; once no hold is left, scheduleFadeOut arms a timer, and fadeTimerFired either ends in
 * fadeOut or waits longer. shown says what the panel is meant to be, while generation goes up as
 * visibility or a hold changes, so that older timers and fade completions find themselves
 * outdated. Disabling, suspension and gesture hiding skip the fade and take panels off at once.
 * wireVisibility connects a model's handlers to these steps.
 */
#include "Kestrune/Minimap/MinimapController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Minimap/ScrollPanel.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"

#include <cmath>

namespace kestrune {

namespace {

constexpr double minimapFadeInSeconds = 0.1;
constexpr double minimapFadeOutSeconds = 0.45;
constexpr double minimapDefaultFadeDelay = 2;
constexpr double minimapShortestFadeDelay = 0.1;
// Beyond this a delay never ends within a run; a larger one would overflow the real clock's timers.
constexpr double minimapLongestFadeDelay = 1e9;
// A wake of a panel already shown asks for a refresh at most this often.
constexpr double minimapNudgeInterval = 5;
constexpr double minimapStripNamingTipSeconds = 5;
constexpr const char* minimapStripNamingTipShownKey = "minimapStripNamingTipShown";
// NSWindow.AnimationBehavior.none.
constexpr std::int64_t minimapNoAnimation = 2;

std::string minimapEnabledKey(const std::string& displayUUID) {
    return "displays." + displayUUID + ".minimap-enabled";
}

}  // namespace

// Takes an explicit whole or decimal number and falls back to the default for anything else. 0
// becomes 0.1, and infinity becomes minimapLongestFadeDelay.
double MinimapController::fadeDelay() const {
    if (!config_) return minimapDefaultFadeDelay;
    const auto read = ConfigKeyPath::get(config_->config, "minimap.fade-delay");
    if (!read || !read->explicit_) return minimapDefaultFadeDelay;
    double delay = minimapDefaultFadeDelay;
    if (read->value.kind() == JSONValue::Kind::Int)
        delay = static_cast<double>(*read->value.intValue());
    else if (read->value.kind() == JSONValue::Kind::Double)
        delay = *read->value.doubleValue();
    // Tested before the bounds, because NaN compares false with every number and would pass
    // through both max and min.
    if (std::isnan(delay)) return minimapDefaultFadeDelay;
    return std::min(std::max(delay, minimapShortestFadeDelay), minimapLongestFadeDelay);
}

double MinimapController::uptime() const { return context_ ? context_->host().mainQueue().now() : 0; }

// The pointer is borrowed from slots_ and lasts only as long as the slot is kept alive; an unknown
// display gives nullptr.
MinimapController::Slot* MinimapController::find(const std::string& displayUUID) const {
    const auto found = slots_.find(displayUUID);
    return found == slots_.end() ? nullptr : found->second.get();
}

// Call after shown has changed: the set is rebuilt from the slots, and the window preview is then
// asked whether it may stay.
void MinimapController::notifyShownDisplays() {
    if (callbacks.onShownDisplaysChanged) {
        std::set<std::string> shown;
        for (const auto& [display, slot] : slots_)
            if (slot->shown) shown.insert(display);
        callbacks.onShownDisplaysChanged(shown);
    }
    if (windowPreview && windowPreview->canShow && !windowPreview->canShow()) windowPreview->hide();
}

bool MinimapController::heldByPreviews(const Slot& slot) const {
    if (previewController.isHolding(slot.uuid)) return true;
    return windowPreview && slot.panel && windowPreview->pointerIsOnPopover(slot.panel->windowNumber());
}

void MinimapController::hideWindowPreviewFrom(const Slot& slot) {
    if (windowPreview && slot.panel && windowPreview->sourceWindow &&
        windowPreview->sourceWindow == slot.panel->windowNumber())
        windowPreview->hide();
}

void MinimapController::hidePreviews() {
    previewController.hide();
    for (const auto& [uuid, slot] : slots_) hideWindowPreviewFrom(*slot);
}

void MinimapController::endViewDrags(MinimapModel& model) {
    model.setDraggingIndex(std::nullopt);
    model.setStripDrag(std::nullopt);
    model.endLaneHeightDrag();
}

// Fading.

bool MinimapController::wakeIfEnabled(const std::string& displayUUID) {
    // true says the wake was accepted, not that the panel is visible: a display without a slot is
    // noted in pendingWake_, and fadeIn still does nothing while suspended or gesture-hidden.
    if (!isEnabled(displayUUID)) return false;
    ++wakes[displayUUID];
    Slot* slot = find(displayUUID);
    if (!slot) {
        pendingWake_.insert(displayUUID);
        return true;
    }
    // An explicit wake overrides a session close, which cancelFade respects.
    slot->sessionClosed = false;
    fadeIn(*slot);
    return true;
}

void MinimapController::fadeIn(const std::string& displayUUID) {
    if (Slot* slot = find(displayUUID)) fadeIn(*slot);
}

void MinimapController::fadeIn(Slot& slot) {
    if (!isEnabled(slot.uuid) || suspended_ || gestureHidden_) return;
    // On a panel already shown this restarts the delay: the new generation outdates the earlier
    // timer and scheduleFadeOut arms another.
    ++slot.generation;
    const bool wasShown = slot.shown;
    if (!wasShown) {
        slot.shown = true;
        notifyShownDisplays();
        if (slot.panel) {
            // A fade-out under way starts over from nothing.
            slot.panel->setAlphaValue(0);
            slot.panel->orderFrontRegardless();
            slot.panel->animateAlpha(1, minimapFadeInSeconds);
        }
        log("minimap: fade in ", slot);
    }
    offerStripNamingTip(slot);
    scheduleFadeOut(slot);
    const double now = uptime();
    // A panel just shown asks at once. For others, after a nudge at 100 s a wake at 103 s is quiet
    // and one at 106 s asks again. lastShownNudge_ is shared by all displays.
    if (wasShown && now - lastShownNudge_ <= minimapNudgeInterval) return;
    lastShownNudge_ = now;
    // A dormant panel's state was not built meanwhile: ask for one.
    if (callbacks.onNudge) callbacks.onNudge();
}

void MinimapController::scheduleFadeOut(Slot& slot) {
    if (alwaysShowOn() || slot.interacting || slot.hovering || heldByPreviews(slot)) return;
    if (!context_) return;
    // Arming leaves the generation alone, so a timer already pending for it still fires at its own
    // time. Callers that want the full delay from now move the generation first.
    const std::int64_t generation = slot.generation;
    std::weak_ptr<MinimapController*> weakSelf = self_;
    std::weak_ptr<Slot> weakSlot;
    if (const auto found = slots_.find(slot.uuid); found != slots_.end()) weakSlot = found->second;
    // Never cancelled: a visibility change moves the generation on and the timer finds itself stale.
    context_->host().mainQueue().after(fadeDelay(), [weakSelf, weakSlot, generation] {
        const auto self = weakSelf.lock();
        const auto held = weakSlot.lock();
        if (!self || !held || held->generation != generation) return;
        (*self)->fadeTimerFired(*held);
    });
}

void MinimapController::fadeTimerFired(Slot& slot) {
    // Whatever ends a hold arms the fade-out again.
    if (slot.interacting || slot.hovering || heldByPreviews(slot)) return;
    // While the frozen quick-jump key names this display, the panel stays and the question is put
    // again after another full delay.
    if (quickJumpFrozenKey) {
        if (const auto key = quickJumpFrozenKey(); key && key->displayUUID == slot.uuid) {
            scheduleFadeOut(slot);
            return;
        }
    }
    fadeOut(slot, false);
}

void MinimapController::fadeOut(Slot& slot, bool force) {
    if (!slot.shown) return;
    if (!force && (slot.interacting || slot.hovering || heldByPreviews(slot))) return;
    previewController.hide(slot.uuid);
    hideWindowPreviewFrom(slot);
    log("minimap: fade out ", slot);
    const std::int64_t generation = ++slot.generation;
    // Goes false as the fade begins, not when it ends, which is how cancelFade recognises a panel
    // it can bring back.
    slot.shown = false;
    slot.model->setShowStripNamingTip(false);
    notifyShownDisplays();
    if (!slot.panel) return;
    std::weak_ptr<MinimapController*> weakSelf = self_;
    std::weak_ptr<Slot> weakSlot;
    if (const auto found = slots_.find(slot.uuid); found != slots_.end()) weakSlot = found->second;
    slot.panel->animateAlpha(0, minimapFadeOutSeconds, [weakSelf, weakSlot, generation] {
        const auto self = weakSelf.lock();
        const auto held = weakSlot.lock();
        // A later change wins over this completion: a panel brought back in mid-fade must not be
        // ordered out.
        if (!self || !held || held->generation != generation || held->shown) return;
        // A slot pruned meanwhile is no longer the controller's.
        const auto found = (*self)->slots_.find(held->uuid);
        if (found == (*self)->slots_.end() || found->second != held) return;
        (*self)->previewController.hide(held->uuid);
        (*self)->hideWindowPreviewFrom(*held);
        held->panel->orderOut();
    });
}

// Brings back a panel that is fading or gone, unless something keeps it away. It arms no fade-out
// of its own; endInteraction and the end of a hover do that.
void MinimapController::cancelFade(Slot& slot) {
    if (slot.shown || slot.sessionClosed || suspended_ || gestureHidden_ || !isEnabled(slot.uuid)) return;
    slot.shown = true;
    notifyShownDisplays();
    ++slot.generation;
    if (slot.panel) {
        slot.panel->orderFrontRegardless();
        // From where the fade-out stands: it reverses without a flash.
        slot.panel->animateAlpha(1, minimapFadeInSeconds);
    }
    offerStripNamingTip(slot);
    log("minimap: cancel fade ", slot);
}

void MinimapController::closeForSession(const std::string& displayUUID) {
    previewController.hide(displayUUID);
    Slot* slot = find(displayUUID);
    if (!slot || !slot->shown) return;
    endViewDrags(*slot->model);
    // abandonPanelDrag can end the interaction and so arm a fade-out timer. Clearing the holds and
    // calling fadeOut come after it, and fadeOut's new generation outdates that timer.
    abandonPanelDrag(*slot);
    slot->sessionClosed = true;
    slot->interacting = false;
    slot->hovering = false;
    log("minimap: session close ", *slot);
    fadeOut(*slot, true);
}

// Enabling and always-show.

void MinimapController::setMinimapEnabled(bool enabled, const std::string& displayUUID) {
    if (config_) config_->set(minimapEnabledKey(displayUUID), JSONValue(enabled));
    log(LogLevel::info,
        "minimap: display " + displayUUID.substr(0, 8) + " enabled=" + (enabled ? "true" : "false"));
    if (enabled) return;
    pendingWake_.erase(displayUUID);
    previewController.hide(displayUUID);
    Slot* slot = find(displayUUID);
    if (!slot) return;
    hideWindowPreviewFrom(*slot);
    endViewDrags(*slot->model);
    abandonPanelDrag(*slot);
    // Outdates pending timers and the completion of a running fade.
    ++slot->generation;
    slot->shown = false;
    slot->interacting = false;
    slot->hovering = false;
    slot->sessionClosed = false;
    slot->model->setShowStripNamingTip(false);
    if (slot->panel) slot->panel->orderOut();
    notifyShownDisplays();
    // Set back once the panel is ordered out, so the jump to full opacity is not seen.
    if (slot->panel) slot->panel->setAlphaValue(1);
}

void MinimapController::closeDisabledDisplays() {
    // Names are gathered first because setMinimapEnabled calls out to handlers, which might change
    // slots_ during the walk.
    std::vector<std::string> disabled;
    for (const auto& [display, slot] : slots_)
        if (!isEnabled(display)) disabled.push_back(display);
    for (const std::string& display : disabled) setMinimapEnabled(false, display);
}

// With always-show on, session closes of enabled displays are lifted and fadeIn arms no timer.
// With it off, closed panels stay closed, and the other enabled ones are shown and start their
// delay.
void MinimapController::applyAlwaysShow() {
    const bool always = alwaysShowOn();
    for (auto& [display, slot] : slots_)
        if (slot->model->alwaysShow() != always) slot->model->setAlwaysShow(always);
    // The copies keep the slots alive and the loop valid if a callback reached from fadeIn alters
    // slots_.
    std::vector<std::shared_ptr<Slot>> all;
    for (const auto& [display, slot] : slots_) all.push_back(slot);
    for (const std::shared_ptr<Slot>& slot : all) {
        if (!isEnabled(slot->uuid)) continue;
        if (always)
            slot->sessionClosed = false;
        else if (slot->sessionClosed)
            continue;
        fadeIn(*slot);
    }
}

void MinimapController::toggleAlwaysShow() {
    if (config_) config_->set("minimap.always-show", JSONValue(!alwaysShowOn()));
    applyAlwaysShow();
}

// Suspension and gesture hiding.

void MinimapController::setSuspended(bool suspended) {
    // Set before the loop, so that nothing called from it can fade a panel in again. Lifting the
    // suspension shows nothing by itself; that takes a later wake.
    suspended_ = suspended;
    if (!suspended) return;
    std::vector<std::shared_ptr<Slot>> all;
    for (const auto& [display, slot] : slots_) all.push_back(slot);
    for (const std::shared_ptr<Slot>& slot : all) {
        pendingWake_.erase(slot->uuid);
        previewController.hide(slot->uuid);
        hideWindowPreviewFrom(*slot);
        abandonPanelDrag(*slot);
        // Comes after abandonPanelDrag, which may have armed a fade-out timer through
        // endInteraction.
        ++slot->generation;
        endViewDrags(*slot->model);
        slot->shown = false;
        slot->interacting = false;
        slot->hovering = false;
        slot->model->setShowStripNamingTip(false);
        if (slot->panel) {
            slot->panel->orderOut();
            slot->panel->setAlphaValue(1);
        }
    }
    notifyShownDisplays();
}

void MinimapController::setGestureHidden(bool hidden) {
    if (hidden == gestureHidden_) return;
    gestureHidden_ = hidden;
    // Only always-show brings panels back here; otherwise they wait for a later wake.
    if (!hidden) {
        if (alwaysShowOn()) applyAlwaysShow();
        return;
    }
    std::vector<std::shared_ptr<Slot>> all;
    for (const auto& [display, slot] : slots_) all.push_back(slot);
    for (const std::shared_ptr<Slot>& slot : all) {
        previewController.hide(slot->uuid);
        hideWindowPreviewFrom(*slot);
        abandonPanelDrag(*slot);
        ++slot->generation;
        slot->shown = false;
        slot->interacting = false;
        slot->hovering = false;
        if (slot->panel) {
            // Gone at once, without the platform's closing animation.
            const std::int64_t behavior = slot->panel->animationBehavior();
            slot->panel->setAnimationBehavior(minimapNoAnimation);
            slot->panel->orderOut();
            slot->panel->setAnimationBehavior(behavior);
            slot->panel->setAlphaValue(1);
        }
    }
    // The panels leave the screen before the drag goes on.
    if (context_) context_->host().panels().flush();
    notifyShownDisplays();
}

// Interaction and hover.

void MinimapController::beginInteraction(const std::string& displayUUID) {
    if (callbacks.onGestureActive) callbacks.onGestureActive(true);
    interactingUUIDs.insert(displayUUID);
    // Keeps windowPreviewMove from opening a preview until the last interaction ends.
    stripInteracting = true;
    if (windowPreview) windowPreview->hide();
    Slot* slot = find(displayUUID);
    if (!slot) return;
    cancelFade(*slot);
    if (!slot->interacting) {
        slot->interacting = true;
        ++slot->generation;
    }
}

void MinimapController::endInteraction(const std::string& displayUUID) {
    interactingUUIDs.erase(displayUUID);
    stripInteracting = !interactingUUIDs.empty();
    // With two displays interacting, the end of the first leaves the gesture active; the end of
    // the second reports false.
    if (interactingUUIDs.empty() && callbacks.onGestureActive) callbacks.onGestureActive(false);
    Slot* slot = find(displayUUID);
    if (!slot || !slot->interacting) return;
    slot->interacting = false;
    ++slot->generation;
    scheduleFadeOut(*slot);
}

void MinimapController::hoverChanged(const std::string& displayUUID, bool entered) {
    Slot* slot = find(displayUUID);
    if (!slot) return;
    if (entered) cancelFade(*slot);
    slot->hovering = entered;
    // Moves on both ways: entering outdates a pending timer, and leaving gives the panel a full
    // delay from that moment.
    ++slot->generation;
    if (!entered) scheduleFadeOut(*slot);
}

// The strip-naming tip.

void MinimapController::offerStripNamingTip(Slot& slot) {
    // Only offers the tip. The flag is stored by stripNamingTipDisplayed, so an offer that was
    // never displayed can be repeated. The model must have lanes enabled and at least one lane.
    MinimapModel& model = *slot.model;
    if (!slot.shown || !slot.panel || !slot.panel->isVisible() || model.collapsed() || model.showStripNamingTip())
        return;
    if (!model.state().lanesEnabled || model.state().lanes.empty() || !context_) return;
    const auto flag = context_->host().defaults().userDefaults().standard()->object(minimapStripNamingTipShownKey);
    // A missing flag, or one that is not a boolean, counts as not yet shown.
    if (flag && flag->asBool() && *flag->asBool()) return;
    model.setShowStripNamingTip(true);
}

void MinimapController::stripNamingTipDisplayed(const std::string& displayUUID) {
    Slot* slot = find(displayUUID);
    if (!slot || !slot->shown || !slot->panel || !slot->panel->isVisible() || slot->model->collapsed() ||
        !slot->model->showStripNamingTip() || !context_)
        return;
    context_->host().defaults().userDefaults().standard()->setBool(minimapStripNamingTipShownKey, true);
    // Several shown panels may hold the offer; the first to display it takes it from the rest.
    for (auto& [display, other] : slots_)
        if (other.get() != slot && other->model->showStripNamingTip()) other->model->setShowStripNamingTip(false);
    std::weak_ptr<MinimapModel> weakModel = slot->model;
    context_->host().mainQueue().after(minimapStripNamingTipSeconds, [weakModel] {
        if (const auto model = weakModel.lock()) model->setShowStripNamingTip(false);
    });
}

// Each handler reaches the controller through a weak handle and names the display by UUID, so the
// slot is looked up when the handler runs. Once the handle has expired a handler does nothing, and
// a slot replaced meanwhile is still found.
void MinimapController::wireVisibility(MinimapModel& model, const std::string& displayUUID) {
    std::weak_ptr<MinimapController*> weak = self_;
    const auto with = [weak, displayUUID](auto step) {
        return [weak, displayUUID, step](auto... arguments) {
            if (const auto self = weak.lock()) step(**self, displayUUID, arguments...);
        };
    };
    model.onHoverChange = with([](MinimapController& c, const std::string& d, bool in) { c.hoverChanged(d, in); });
    model.onInteractionBegan = with([](MinimapController& c, const std::string& d) { c.beginInteraction(d); });
    model.onInteractionEnded = with([](MinimapController& c, const std::string& d) { c.endInteraction(d); });
    model.onClose = with([](MinimapController& c, const std::string& d) { c.closeForSession(d); });
    model.onToggleAutoHide = with([](MinimapController& c, const std::string&) { c.toggleAlwaysShow(); });
    model.onStripNamingTipDisplayed =
        with([](MinimapController& c, const std::string& d) { c.stripNamingTipDisplayed(d); });
    model.onDragMouse = with([](MinimapController& c, const std::string& d, Point at) { c.dragPanel(d, at); });
    model.onDragEnd = with([](MinimapController& c, const std::string& d) { c.endPanelDrag(d); });
    model.onToggleCollapse = with([](MinimapController& c, const std::string& d) { c.toggleCollapse(d); });
    model.onLanePreviewHeight =
        with([](MinimapController& c, const std::string& d, double delta) { c.previewLaneHeight(d, delta); });
}

}  // namespace kestrune
