/*
 * Connects pointer gestures to the window manager and carries changes of their settings into the
 * running controllers. wirePointerControllers installs the callbacks, through which edge scroll
 * also reaches edge warp to cross at the end of a canvas. The setters store the value before they
 * push, because pushSnapshot is handed no value and would otherwise pass on the old state.
 * managerStarted switches on what the settings ask for once the window manager runs, and then
 * starts a tour that was waiting for it.
 */
#include "Kestrune/AppDelegate/AppDelegate.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/Switcher/KeyablePanel.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/JSON/JSONValue.hpp"
#include "KestruneRules/Switcher/SwitcherJump.hpp"

#include <cmath>
#include <limits>

// The pointer controllers' callbacks into the window manager, the setting
// handlers the preferences, the command bridge and the status menu share
// (each writes its setting and pushes it to the running controller), and what
// follows the window manager's start. Every callback holds the delegate
// weakly and does nothing, or answers false, once it is gone.

namespace kestrune {

namespace {

// NSApplication.ActivationOptions.activateIgnoringOtherApps.
constexpr std::uint32_t pointerActivation = 1u << 1;

}  // namespace

void AppDelegate::wirePointerControllers() {
    std::weak_ptr<AppDelegate> weak = weak_from_this();

    edgeWarp().onCarryWindow = [weak](DisplayId display, Point point) {
        if (auto self = weak.lock()) self->windowManager->edgeWarpCarry(display, point);
    };

    EdgeScrollController& scroll = edgeScroll();
    scroll.onScroll = [weak](const std::string& displayUUID, double delta) {
        if (auto self = weak.lock()) self->scrollCurrentCanvasBy(displayUUID, delta);
    };
    scroll.canScrollToward = [weak](const std::string& displayUUID, bool towardEnd) {
        auto self = weak.lock();
        return self && self->windowManager->canScrollCanvas(displayUUID, towardEnd);
    };
    scroll.onCrossAtEnd = [weak](DisplayId display, bool forward) {
        auto self = weak.lock();
        return self && self->edgeWarp().crossAtEnd(display, forward);
    };
    // setEdgeScrollEnabled calls this after its change, so edge warp's snapshot is taken with the
    // new edge scroll state.
    scroll.onEnabledChanged = [weak] {
        if (auto self = weak.lock()) self->edgeWarp().pushSnapshot();
    };

    ChordScrollController& chord = *chordScroll;
    chord.onScroll = [weak](const SpaceKey& key, double delta) {
        // Only while that Space is still the display's current one.
        if (auto self = weak.lock()) self->windowManager->chordScrollBy(delta, key);
    };
    chord.onStep = [weak](std::int64_t steps, std::optional<bool> horizontal, const SpaceKey& key) {
        auto self = weak.lock();
        if (!self) return;
        // performChordScrollSteps is given no Space, so the key is checked here: the pointer must
        // still be on the key's display, and that display must still show the key's Space. Steps
        // that arrive after a desktop switch or a move to another display are dropped.
        const auto pointer = DisplayInfo::underPointer(self->context_.displayModel());
        if (!pointer || pointer->uuid != key.displayUUID) return;
        if (self->context_.skyLight().managedDisplayCurrentSpace(key.displayUUID) != key.spaceID) return;
        self->windowManager->performChordScrollSteps(steps, horizontal);
    };
    chord.onZoom = [weak](const std::string& sample, const SpaceKey& key, double amount, Point point) {
        auto self = weak.lock();
        if (!self) return;
        if (self->context_.skyLight().managedDisplayCurrentSpace(key.displayUUID) != key.spaceID) return;
        // The copied shared pointer keeps the switcher alive through zoomGesture. Its visibility
        // is read beforehand, because the decision below depends on what was on screen when the
        // sample arrived.
        const std::shared_ptr<SwitcherController> switcher = self->windowManager->collaborators.switcher;
        const bool switcherShown = switcher && switcher->visible;
        std::optional<Pid> previousApp;
        std::optional<WindowNumber> previousWindow;
        // Both values are filled together. Without a previous app the window stays empty too, even
        // if the switcher has a previous window number.
        if (switcherShown && switcher->previousApp) {
            previousApp = switcher->previousApp->pid;
            previousWindow = switcher->previousWindowID;
        }
        const bool taken =
            self->windowManager->zoomGesture(sample, previousApp, previousWindow, amount, point);
        // Focus goes back to the switcher only when it was showing before the gesture and the
        // gesture was not taken.
        if (taken || !switcherShown) return;
        // The switcher stays the key window while the gesture passes it by.
        Workspace& workspace = self->context_.host().workspace();
        workspace.activate(workspace.currentApplication().pid, pointerActivation);
        if (const auto panel = switcher->activePanel()) {
            panel->panels().makeKey(panel->id());
            panel->panels().orderFront(panel->id());
        }
    };
}

void AppDelegate::settingsChanged() { windowManager->relayoutAllCanvases(); }

// The snapshot goes out before the tap thread starts, so the tap begins with the new setting.
// Switching off starts no thread and leaves the tap's state to updateTapEnabled, which runs in
// both directions.
void AppDelegate::setEdgeWarpEnabled(bool enabled) {
    settings->config()->set("mouse.edge-warp.enabled", JSONValue(enabled));
    EdgeWarpController& warp = edgeWarp();
    warp.pushSnapshot();
    if (enabled) warp.startTapThread();
    warp.updateTapEnabled();
}

void AppDelegate::setEdgeWarpVertical(bool vertical) {
    settings->config()->set("mouse.edge-warp.axis", JSONValue(vertical ? "vertical" : "horizontal"));
    edgeWarp().pushSnapshot();
}

void AppDelegate::setEdgeWarpDragCarry(bool enabled) {
    settings->config()->set("mouse.edge-warp.drag-carries-window", JSONValue(enabled));
    edgeWarp().pushSnapshot();
}

// This switch is kept in the user defaults, while the other edge warp setters write to config().
void AppDelegate::setEdgeWarpDebug(bool enabled) {
    settings->defaults()->setBool("edgeWarpDebug", enabled);
    edgeWarp().pushSnapshot();
}

// startHeartbeat receives the new state, so the one call serves for on and off. The callback is
// set by wirePointerControllers and is tested because this setter may run without it.
void AppDelegate::setEdgeScrollEnabled(bool enabled) {
    settings->config()->set("mouse.edge-scroll.enabled", JSONValue(enabled));
    EdgeScrollController& scroll = edgeScroll();
    scroll.startHeartbeat(enabled);
    if (scroll.onEnabledChanged) scroll.onEnabledChanged();
}

void AppDelegate::setChordScrollEnabled(bool enabled) { chordScroll->setEnabled(enabled); }

void AppDelegate::setChordScrollInvert(bool enabled) {
    settings->config()->set("mouse.chord-scroll.invert", JSONValue(enabled));
    chordScroll->pushSnapshot();
}

void AppDelegate::setChordScrollBase(std::optional<ChordModifierBase> base) {
    settings->setChordScrollBaseOverride(base);
    chordScroll->pushSnapshot();
    // Quick jump reads its modifiers from the chord-scroll settings.
    windowManager->quickJump().applySettings();
    windowManager->refreshQuickJumpLabels();
}

void AppDelegate::setShowShortcutKeys(bool show) {
    ghostKeys->setShowShortcutKeys(show);
}

void AppDelegate::scrollCurrentCanvasBy(const std::string& displayUUID, double delta) {
    windowManager->scrollCanvasBy(displayUUID, delta);
}

void AppDelegate::managerStarted() {
    WindowManager& manager = *windowManager;
    manager.quickJump().applySettings();
    manager.refreshQuickJumpLabels();

    // Edge warp and edge scroll start only when the file turns them on.
    EdgeWarpController& warp = edgeWarp();
    // Makes the same three calls in the same order as setEdgeWarpEnabled(true), without writing
    // the setting again. An absent setting reads as false and leaves edge warp off.
    if (settings->boolSetting("mouse.edge-warp.enabled", false)) {
        warp.pushSnapshot();
        warp.startTapThread();
        warp.updateTapEnabled();
    }
    EdgeScrollController& scroll = edgeScroll();
    if (settings->boolSetting("mouse.edge-scroll.enabled", false)) scroll.startHeartbeat(true);

    chordScroll->startIfEnabled();
    // The wiring comes before the tap thread starts, so that the first drag event finds its
    // callbacks in place.
    wireChordDrag();
    chordDrag->startTapThread();
    startPhysicalOverviewTap();

    missionControlLabels->applyConfiguration();
    limelightController->applyConfiguration(true);
    border->applyConfiguration();

    // Only a tour asked for before the start runs now; a start without one
    // (every returning user's) leaves the coordinator idle.
    if (tourRequestedOnStart) {
        // A saved state makes the argument false and the tour resumes; without one it is true and
        // the tour begins afresh.
        onboarding().startOrResume(!OnboardingCoordinator::loadSavedState(*settings->defaults()));
        // One request starts one tour: left set, the flag would open it again at a later start.
        tourRequestedOnStart = false;
    }

    showUnseenReleaseNotes();
}

}  // namespace kestrune
