/*
 * Runs one presentation of the switcher from opening to closing, with `visible`, `previousApp` and
 * `previousWindowID` as the state that ties the two ends together. `show` picks the display under
 * the pointer, records the focus, sizes and fills the model, and only then puts the panels up and
 * builds the jump labels. `hide` clears that state and passes the recorded focus to
 * `handFocusBack`, which looks the application up again before activating it. A `show` while
 * already shown does not repeat the opening: it changes the mode, or goes through `reshow` when a
 * float scope has to be dropped.
 */
#include "Kestrune/Switcher/SwitcherController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Previews/WindowPreviewPopoverController.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "Kestrune/Switcher/KeyablePanel.hpp"

#include <algorithm>
#include <cmath>
#include <string>

// The switcher opens: it captures the focus it will hand back, reads the
// card's settings, rebuilds its model, covers the pointer's display (or every
// display) with its panels and takes the keyboard. It closes: the panels are
// ordered out and kept, and focus goes back to where it was.

namespace kestrune {
namespace {

// Left mouse down, key down, key up and flags changed.
constexpr std::uint64_t switcherMonitorMask = 0x1C02;
constexpr std::uint64_t switcherOptionFlag = 0x80000;
// NSApplication.ActivationOptions: all windows, and ignoring other applications.
constexpr std::uint32_t switcherActivateAllWindows = 1;
constexpr std::uint32_t switcherActivateIgnoringOthers = 2;

// An explicit finite number of the configuration, else `fallback`.
double switcherSettingNumber(const KestruneConfig& config, std::string_view key, double fallback) {
    const auto read = ConfigKeyPath::get(config, key);
    // A value not marked explicit is treated like a missing one, so the caller's `fallback`
    // applies.
    if (!read || !read->explicit_) return fallback;
    const auto number = read->value.doubleValue();
    // A value that is no number, or is NaN or infinite, also gives `fallback`, so the card limits
    // read through here stay finite.
    return number && std::isfinite(*number) ? *number : fallback;
}

bool switcherSettingFlag(const KestruneConfig& config, std::string_view key) {
    const auto read = ConfigKeyPath::get(config, key);
    if (!read || !read->explicit_) return false;
    return read->value.boolValue().value_or(false);
}

// Half-open, as the pointer's display is found.
bool switcherFrameHolds(const Rect& frame, Point point) {
    // With one display spanning x 0 to 1440 and its neighbour starting at 1440, a pointer at
    // exactly 1440 belongs to the neighbour only; closed ranges would let both claim it.
    return point.x >= frame.minX() && point.x < frame.maxX() && point.y >= frame.minY() && point.y < frame.maxY();
}

}  // namespace

// Empty only for an empty list: a pointer inside no frame, or a missing context, gives the first
// display. `show` relies on this when it dereferences the result.
std::optional<DisplayInfo> SwitcherController::activeDisplay(const std::vector<DisplayInfo>& displays) const {
    if (displays.empty()) return std::nullopt;
    if (context_) {
        const Point pointer = context_->host().graphics().mouseLocationBottomLeft();
        for (const DisplayInfo& display : displays)
            if (switcherFrameHolds(display.screen.frame, pointer)) return display;
    }
    return displays.front();
}

// Needs a context; `show` returns early without one, before it gets here.
void SwitcherController::readCardSettings(const DisplayInfo& display) {
    const KestruneConfig& config = context_->configStore().config;
    model.setMaxWidth(switcherSettingNumber(config, "switcher.max-width", 960));
    model.setMaxHeight(switcherSettingNumber(config, "switcher.max-height", 720));
    model.setFullHeight(switcherSettingFlag(config, "switcher.full-height"));

    const Rect frame = display.screen.frame;
    const Rect visibleFrame = display.screen.visibleFrame;
    // The order is top, left, bottom, right, with y growing upwards, so the top inset comes from
    // the two maxY values. For a 1440 by 900 frame at the origin and a visible frame from y 70 to
    // 875, top is 25 and bottom 70. The clamp gives 0 where the visible frame reaches past the
    // full one.
    model.safeInsets = SwitcherCardSizing::Insets{std::max(0.0, frame.maxY() - visibleFrame.maxY()),
                                                  std::max(0.0, visibleFrame.minX() - frame.minX()),
                                                  std::max(0.0, visibleFrame.minY() - frame.minY()),
                                                  std::max(0.0, frame.maxX() - visibleFrame.maxX())};
    model.panelSize = frame.size;
    // Uses the insets and panel size stored just above, so it has to follow them.
    const Size available = SwitcherCardSizing::availableArea(model.panelSize, model.safeInsets, 40, SwitcherModel::cardFloor);
    model.setSizePreset(SwitcherCardSizing::detect(model.cardSizeLimits(), available, SwitcherModel::cardPresetSizes()));
}

void SwitcherController::show(bool jump, bool keepScope, bool canvas) {
    // The caller did not ask to keep the float scope. A shown switcher is reopened without it,
    // since its cards were built for that scope; a hidden one just forgets it.
    if (!keepScope && floatScope) {
        if (visible) {
            reshow(nullptr, jump, canvas);
            return;
        }
        floatScope = nullptr;
    }
    const SwitcherJump::Mode mode = jump ? SwitcherJump::Mode::jump : SwitcherJump::Mode::search;
    if (visible) {
        resetJump(mode);
        return;
    }
    if (!context_) return;
    const std::vector<DisplayInfo> displays = DisplayInfo::all(context_->displayModel());
    if (displays.empty()) return;
    Host& host = context_->host();
    const std::weak_ptr<SwitcherController> weak = weak_from_this();

    // The model is a member of the controller, so a strong capture here would be a cycle that
    // keeps the controller alive.
    model.onSelectionChanged = [weak](const StripSelection& selection) {
        const auto self = weak.lock();
        if (self && self->onSelectionChanged) self->onSelectionChanged(selection);
    };
    optionHeld = (host.graphics().modifierFlags() & switcherOptionFlag) != 0;
    // Installed once and kept until `hide` removes it. Once the controller is gone the handler
    // passes events on unchanged.
    if (!mouseDownMonitor)
        mouseDownMonitor = host.graphics().addLocalMonitor(
            switcherMonitorMask, [weak](const MonitorEvent& event) -> std::optional<MonitorEvent> {
                const auto self = weak.lock();
                if (!self) return event;
                return self->handleLocalEvent(event);
            });
    const DisplayInfo active = *activeDisplay(displays);

    // Must be read before the activation further down, which asks for this program to come to the
    // front and would make it the application recorded.
    previousApp = host.workspace().frontmostApplication();
    previousWindowID = std::nullopt;
    if (previousApp)
        if (const auto focused = context_->axClient().frontmostFocusedWindow();
            focused && focused->application.pid == previousApp->pid) {
            const auto number = host.accessibility().windowNumber(focused->window);
            if (number.error == axError::success && number.number != 0)
                previousWindowID = static_cast<WindowNumber>(number.number);
        }
    const Settings settings(context_->sharedConfigStore(), host.defaults().userDefaults().standard());
    model.setJumpKeycapStyle(settings.switcherJumpKeycapStyle());
    readCardSettings(active);
    model.setSizeHover(false);
    model.hoverCursor = std::nullopt;
    model.setPresentation(SwitcherPresentation::card);
    if (canvas) beginCanvas(active);

    refreshSnapshot(false);
    // Seeded after the rebuild, so the selection is set on the fresh snapshot's model; without a
    // seed it starts empty.
    model.setSelection(selectionSeed ? selectionSeed() : StripSelection{});
    if (model.onSelectionChanged) model.onSelectionChanged(model.selection());

    std::vector<DisplayInfo> covered{active};
    // The canvas stays on the active display even when the setting asks for all of them.
    if (!canvas && switcherSettingFlag(context_->configStore().config, "switcher.on-all-displays")) covered = displays;
    syncPanels(covered);
    Workspace& workspace = host.workspace();
    workspace.activate(workspace.currentApplication().pid, switcherActivateIgnoringOthers);
    Panels& platform = host.panels();
    for (const auto& [uuid, panel] : panels) {
        // Every panel is ordered front, but only the one on the pointer's display is made key, as
        // one panel takes the typing.
        if (uuid == active.uuid) platform.makeKey(panel->id());
        platform.orderFront(panel->id());
    }

    ++presentationGeneration;
    visible = true;
    if (canvas && onCanvasChanged) onCanvasChanged(true);
    model.setMode(mode);
    model.onSelectMode = [weak](SwitcherJump::Mode selected) {
        if (const auto self = weak.lock()) self->resetJump(selected);
    };
    model.onJumpClick = [weak](WindowNumber window) {
        if (const auto self = weak.lock()) self->commitJump(window);
    };
    // Comes after the mode is set and before `refreshJumpLabels`, which in jump mode publishes
    // what is built here.
    buildJumpMap(active.uuid, context_->skyLight().managedDisplayCurrentSpace(active.uuid));
    if (onInputOwnershipChanged) onInputOwnershipChanged(true);
    refreshJumpLabels();
    if (onQuickJumpContextChanged) onQuickJumpContextChanged();
    context_->logger().log(LogLevel::info, "switcher shown: " + std::to_string(model.targets.size()) +
                                               " windows across " + std::to_string(model.snapshot().monitors.size()) +
                                               " monitors on " + std::to_string(panels.size()) + " display(s)");
}

void SwitcherController::hide(bool restoreFocus, bool notify) {
    // These resets and the monitor's removal stand before the `visible` check, so they also run
    // for a switcher that is already hidden.
    model.setStripDrag(std::nullopt);
    model.setDraggingWindow(std::nullopt);
    model.setDropBeforeID(std::nullopt);
    model.setDropTargetSpaceID(std::nullopt);
    model.clearSelection();
    if (onSelectionChanged) onSelectionChanged(std::nullopt);
    if (mouseDownMonitor) {
        if (context_) context_->host().graphics().removeMonitor(*mouseDownMonitor);
        mouseDownMonitor = std::nullopt;
    }
    if (!visible) return;

    // Cleared before any of the callbacks below, so one that asks `quickJumpMapActive` gets false,
    // and a follow-up refresh falling due later does nothing but forget its waiting flag.
    visible = false;
    floatScope = nullptr;
    jumpSequence = std::nullopt;
    jumpKeyboard = std::nullopt;
    frozenJumpEntries.clear();
    spareFrozenTargets_ = std::move(frozenJumpTargets);
    // A moved-from map is valid but its contents are unspecified, so it is emptied explicitly.
    frozenJumpTargets.clear();
    frozenJumpUtilities.clear();
    model.setHoveredJumpID(std::nullopt);
    jumpDown.clear();
    pendingJumpID = std::nullopt;
    pendingJumpCancel = false;
    pendingReleaseAction = nullptr;
    if (onInputOwnershipChanged) onInputOwnershipChanged(false);
    refreshJumpLabels();
    if (onQuickJumpContextChanged) onQuickJumpContextChanged();

    for (const auto& [uuid, panel] : panels) {
        // Only a preview that hangs on one of these panels is closed, because the preview is
        // shared with other chrome.
        if (windowPreview && windowPreview->sourceWindow == panel->windowNumber()) windowPreview->hide();
        panel->panels().orderOut(panel->id());
    }
    if (model.presentation() == SwitcherPresentation::canvas) {
        model.setPresentation(SwitcherPresentation::card);
        canvasActivationObserver = std::nullopt;
        if (onCanvasChanged) onCanvasChanged(false);
    }

    // True only when focus was to be restored and there was no running application to take it.
    // With `restoreFocus` false the hand-back is skipped and `gone` is false.
    const bool gone = restoreFocus && !handFocusBack(previousApp, previousWindowID);
    if (notify && onClosed) onClosed(gone);
    // Forgotten last: the hand-back reads both, and `onClosed` can still see them.
    previousApp = std::nullopt;
    previousWindowID = std::nullopt;
}

bool SwitcherController::handFocusBack(const std::optional<RunningApp>& app, std::optional<WindowNumber> window) {
    // Asked afresh: the record captured at show says only how it was then.
    if (!app || !context_) return false;
    Workspace& workspace = context_->host().workspace();
    const auto now = workspace.application(app->pid);
    if (!now || now->terminated) return false;
    // The exact window is tried first; if there is none, or the callback is unset or declines, the
    // application is activated with all its windows. The result true means the application was
    // still running, not that the activation took effect.
    const bool restored = window && onRestoreFocus && onRestoreFocus(*window, now->pid);
    if (!restored) workspace.activate(now->pid, switcherActivateAllWindows);
    return true;
}

std::shared_ptr<KeyablePanel> SwitcherController::activePanel() const {
    if (panels.empty()) return nullptr;
    for (const auto& [uuid, panel] : panels)
        if (panel->panels().isKey(panel->id())) return panel;
    // With no key panel the pointer decides, but its display may have no panel when the switcher
    // covers one display only, hence the last fallback.
    if (context_)
        if (const auto display = activeDisplay(DisplayInfo::all(context_->displayModel())))
            if (const auto found = panels.find(display->uuid); found != panels.end()) return found->second;
    return panels.begin()->second;
}

}  // namespace kestrune
