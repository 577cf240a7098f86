/*
 * Wires quick jump, the switcher, the minimap and the key bindings to one another, and supplies
 * the window targets a jump can reach. quickJumpCanRun decides whether quick jump may run, and
 * quickJumpCapture takes its map from the visible switcher, the zoom session or the desktop under
 * the pointer, in that order. The manager's maps are requested with a test of whether that
 * situation still holds. Two checks keep chords apart: chordOccupied reports those bound to
 * commands, and switcherReservedChords lists those the switcher claims while it owns the input.
 */
#include "Kestrune/AppDelegate/AppDelegate.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/JSON/JSONValue.hpp"
#include "KestruneRules/Switcher/SwitcherJump.hpp"

#include <cmath>
#include <limits>
#include <variant>
// Quick jump and the key bindings: the switcher's reserved chords, the
// bindings' changes, and the snapshots and captures quick jump runs on.

namespace kestrune {

namespace {

/// Tab: the switcher's own key, never taken from its commands.
constexpr std::uint32_t quickJumpTabKeyCode = 48;

}  // namespace

void AppDelegate::wireQuickJump() {
    noteStep("wireQuickJump");
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    QuickJumpController& jump = windowManager->quickJump();
    // Quick jump's callbacks hold the switcher weakly and the switcher's hold quick jump weakly,
    // so the two can call each other without keeping each other alive. shared_from_this needs the
    // controller to be owned by a shared_ptr already.
    std::weak_ptr<QuickJumpController> weakJump = jump.shared_from_this();
    std::weak_ptr<SwitcherController> weakSwitcher = switcher;
    SwitcherCallbacks& slots = *switcher;

    keybindings->onChange = [weak] {
        if (auto self = weak.lock()) self->keybindingsChanged();
    };
    const auto utilityTargets = [weak](const DisplayInfo& display) {
        auto self = weak.lock();
        return self ? self->utilityJumpTargets(display) : std::map<WindowNumber, QuickJumpTarget>{};
    };
    windowManager->collaborators.utilityJumpTargets = utilityTargets;
    slots.utilityJumpTargets = utilityTargets;
    const auto occupied = [weak](const KeyChord& chord) {
        auto self = weak.lock();
        // A missing delegate counts as occupied, so no chord is taken that can no longer be
        // checked.
        return !self || self->chordOccupied(chord);
    };
    jump.occupied = occupied;
    jump.canRun = [weak] {
        auto self = weak.lock();
        return self && self->quickJumpCanRun();
    };
    jump.snapshot = [weak](const SpaceKey& key, const std::set<int>& available) -> std::optional<QuickJumpSnapshot> {
        auto self = weak.lock();
        return self ? self->quickJumpSnapshot(key, available) : std::nullopt;
    };
    jump.capture = [weak](const std::set<int>& available) -> std::optional<QuickJumpSnapshot> {
        auto self = weak.lock();
        return self ? self->quickJumpCapture(available) : std::nullopt;
    };
    jump.navigationAllowed = [weak] {
        auto self = weak.lock();
        return self && self->quickJumpNavigationAllowed();
    };
    const auto keyboardChanged = [weakSwitcher] {
        if (auto panel = weakSwitcher.lock()) panel->jumpKeyboardChanged();
    };
    jump.onKeyboardLayoutChanged = keyboardChanged;
    jump.onModifiersChanged = keyboardChanged;
    jump.onHeldKeyReleased = [weakSwitcher](std::uint16_t keyCode) {
        if (auto panel = weakSwitcher.lock()) panel->jumpKeyReleased(keyCode);
    };
    jump.onDesktopCapture = [weak](const SpaceKey& key) {
        auto self = weak.lock();
        if (!self) return;
        if (const auto& panels = self->windowManager->collaborators.minimap) panels->wakeIfEnabled(key.displayUUID);
    };
    // No value means no override, and the labels come from elsewhere. A visible switcher without
    // labels returns an empty map instead, which still is an override.
    jump.labelsOverride = [weakSwitcher]() -> std::optional<std::map<std::uint32_t, std::string>> {
        auto panel = weakSwitcher.lock();
        if (!panel || !panel->visible) return std::nullopt;
        const auto& labels = panel->model.jumpLabels();
        return std::map<std::uint32_t, std::string>(labels.begin(), labels.end());
    };
    slots.onJumpLabelsChanged = [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->windowManager->publishAllMinimaps();
        self->windowManager->refreshQuickJumpLabels();
    };
    // Input ownership and the reserved chords change together: chords are set aside while the
    // switcher owns the input and freed when it lets go.
    slots.onInputOwnershipChanged = [weak](bool owns) {
        auto self = weak.lock();
        if (!self) return;
        self->windowManager->quickJump().setSwitcherOwnsInput(owns);
        self->updateSwitcherReserved(owns);
    };
    jump.feedbackChanged = [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->windowManager->publishAllMinimaps();
        self->windowManager->refreshQuickJumpLabels();
        self->switcher->refreshJumpLabels();
        // Recomputed only while the switcher shows, so that feedback at other times does not
        // reserve chords for it.
        if (self->switcher->visible) self->updateSwitcherReserved(true);
    };
    switcher->quickJumpTargetIsValid = [weak](const SwitcherTarget& target) {
        auto self = weak.lock();
        return self && self->windowManager->isQuickJumpTargetValid(target);
    };
    slots.quickJumpLabels = [weakJump](const SpaceKey& key) {
        auto controller = weakJump.lock();
        return controller ? controller->labelMap(key, false) : std::map<std::uint32_t, std::string>{};
    };
    slots.quickJumpFrozenKey = [weakJump]() -> std::optional<SpaceKey> {
        auto controller = weakJump.lock();
        if (!controller || !controller->frozen()) return std::nullopt;
        return controller->frozen()->key;
    };
    // A display's minimap does not fade while a session runs on it.
    if (minimap) minimap->quickJumpFrozenKey = slots.quickJumpFrozenKey;
    slots.jumpOccupied = occupied;
    slots.onQuickJumpContextChanged = [weakJump] {
        auto controller = weakJump.lock();
        if (!controller || !controller->frozen()) return;
        // A session without a test, or whose test still passes, goes on. The reference points into
        // the frozen session, so it must not be used after endSession.
        const auto& valid = controller->frozen()->validContext;
        if (!valid || valid()) return;
        // Read before endSession, which may change it. If the keys are still down when the desktop
        // changes, the session ends and quick jump is blocked until they are released, so the same
        // hold does not open a new session on the next desktop.
        const bool held = controller->held();
        controller->endSession();
        if (held) controller->blockUntilRelease();
    };

    // Comes last, so that whatever applySettings asks for finds the callbacks in place.
    jump.applySettings();
    windowManager->refreshQuickJumpLabels();
}

void AppDelegate::updateSwitcherReserved(bool owns) {
    // The set is assigned first because updateEffectiveReserved takes no argument and works from
    // what is stored.
    hotkeys->switcherReserved = owns ? switcherReservedChords() : std::set<KeyChord>{};
    hotkeys->updateEffectiveReserved();
}

// Goes through the bindings and keeps the chords SwitcherJump::owns claims for the modifiers in
// use. The two float switcher commands are left out entirely, and a chord bound to several
// commands appears once in the set.
std::set<KeyChord> AppDelegate::switcherReservedChords() {
    const KeyModifiers held =
        ChordScroll::zoomModifiers(settings->chordScrollBase(), settings->chordScrollZoomModifier());
    std::set<KeyChord> reserved;
    for (const auto& [command, chords] : keybindings->allBindings()) {
        const auto kind = command.kind();
        if (kind == CommandIdentity::Kind::cycleFloatSwitcher || kind == CommandIdentity::Kind::cycleFloatSwitcherPrev)
            continue;
        const bool switcherOwn =
            kind == CommandIdentity::Kind::toggleSwitcher || kind == CommandIdentity::Kind::cycleSwitcherPrev;
        for (const KeyChord& chord : chords) {
            // Only the Tab chords of the switcher's own two commands are exempt. With
            // toggleSwitcher bound to Tab and to J, the Tab chord is skipped while the J chord
            // goes on to the test below; another command's Tab chord is tested as well.
            if (switcherOwn && chord.keyCode == quickJumpTabKeyCode) continue;
            if (SwitcherJump::owns(chord, held.rawValue)) reserved.insert(chord);
        }
    }
    return reserved;
}

// The order lets a changed binding win over quick jump. If a command is newly bound to a chord
// quick jump held, unregisterAll frees it, registerAll can take it for the command, and
// applySettings then finds it occupied. The reserved set is renewed before registerAll, and the
// labels are refreshed after both.
void AppDelegate::keybindingsChanged() {
    QuickJumpController& jump = windowManager->quickJump();
    jump.unregisterAll();
    if (switcher->visible) updateSwitcherReserved(true);
    hotkeys->registerAll();
    jump.applySettings();
    windowManager->refreshQuickJumpLabels();
    menuBar().refreshKeyEquivalents();
    chordScroll->pushSnapshot();
    chordDrag->publishState();
    onboarding().refreshHalfChords();
}

std::map<WindowNumber, QuickJumpTarget> AppDelegate::utilityJumpTargets(const DisplayInfo& display) {
    return utilityWindows.windows(display);
}

// Looks at the bindings, not at what is registered, so a chord counts as occupied even while the
// hot keys are suspended.
bool AppDelegate::chordOccupied(const KeyChord& chord) {
    for (const auto& [command, chords] : keybindings->allBindings())
        for (const KeyChord& bound : chords)
            if (bound.keyCode == chord.keyCode && bound.modifiers == chord.modifiers) return true;
    return false;
}

bool AppDelegate::quickJumpCanRun() {
    WindowManager& manager = *windowManager;
    if (!manager.startup.started || !manager.isSessionActive() || manager.tileHosting.tileOverviewHeld ||
        hotkeys->isRecordingShortcut)
        return false;
    // The switcher or a zoom session is enough by itself. Otherwise the display under the pointer
    // must show a Space of type user; an unknown display or Space refuses.
    if (switcher->visible || manager.zoom) return true;
    const auto display = DisplayInfo::underPointer(context_.displayModel());
    if (!display) return false;
    const auto space = context_.skyLight().managedDisplayCurrentSpace(display->uuid);
    return space && context_.skyLight().spaceType(*space) == std::optional(SpaceType::user);
}

std::optional<QuickJumpSnapshot> AppDelegate::quickJumpSnapshot(const SpaceKey& key, const std::set<int>& available) {
    // The manager's map is preferred and the switcher's is the fallback. The request names its
    // Space by key, so the validity test passed here is simply true.
    if (auto targets = windowManager->quickJumpTargets(key.displayUUID, key.spaceID, available, nullptr, [] { return true; }))
        return targets;
    return switcher->spatialJumpMap(key.displayUUID, key.spaceID, available);
}

std::optional<QuickJumpSnapshot> AppDelegate::quickJumpCapture(const std::set<int>& available) {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    if (switcher->visible) {
        // The desktop the switcher's cursor is on: the manager's map of it, else the switcher's own.
        // Either way a pick is committed through the switcher, while it still shows.
        const auto key = switcher->quickJumpDesktopKey();
        // A visible switcher without a desktop gives no map at all, instead of falling through to
        // the desktop behind it.
        if (!key) return std::nullopt;
        std::weak_ptr<SwitcherController> weakSwitcher = switcher;
        const auto select = [weakSwitcher, key = *key](WindowNumber window) {
            if (const auto shown = weakSwitcher.lock()) shown->quickJumpSelect(window, key.displayUUID, key.spaceID);
        };
        const auto showing = [weakSwitcher] {
            const auto shown = weakSwitcher.lock();
            return shown && shown->visible;
        };
        if (auto targets = windowManager->quickJumpTargets(key->displayUUID, key->spaceID, available, select, showing))
            return targets;
        return switcher->spatialJumpMap(key->displayUUID, key->spaceID, available);
    }
    if (const auto& zoom = windowManager->zoom) {
        // Key and generation are copied because the session may be gone when the test runs. The
        // generation tells it from a later one: a map captured at generation 4 is no longer valid
        // once a session with generation 5 is open, although there is a zoom session again.
        const SpaceKey key = zoom->key;
        const int generation = zoom->generation;
        return windowManager->quickJumpTargets(key.displayUUID, key.spaceID, available, nullptr, [weak, generation] {
            auto self = weak.lock();
            return self && self->windowManager->zoom && self->windowManager->zoom->generation == generation;
        });
    }
    const auto display = DisplayInfo::underPointer(context_.displayModel());
    if (!display) return std::nullopt;
    const auto space = context_.skyLight().managedDisplayCurrentSpace(display->uuid);
    if (!space) return std::nullopt;
    const std::string uuid = display->uuid;
    const SpaceId captured = *space;
    // This map holds only while neither the switcher nor a zoom session has appeared and the
    // display still shows the captured Space. Moving the pointer to another display does not end
    // it, because the test uses the copied display identifier.
    return windowManager->quickJumpTargets(uuid, captured, available, nullptr, [weak, uuid, captured] {
        auto self = weak.lock();
        return self && !self->switcher->visible && !self->windowManager->zoom &&
               self->context_.skyLight().managedDisplayCurrentSpace(uuid) == std::optional(captured);
    });
}

bool AppDelegate::quickJumpNavigationAllowed() {
    // Typed labels jump only on a zoomed-out board that is not already leaving.
    const auto& zoom = windowManager->zoom;
    // A missing session gives false before the camera is read. A scale of 0.5 passes, while 1 does
    // not.
    return zoom && zoom->camera.scale < 1 && std::holds_alternative<ZoomSession::Arrival::Stay>(zoom->arrival);
}
}  // namespace kestrune
