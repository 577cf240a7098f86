#pragma once

// The application and window switcher, as far as the window manager wires it
// so far: the two questions it asks of the manager. The panels, model and
// commit come with the switcher.

#include "Kestrune/Switcher/SwitcherPresentation.hpp"
#include "Kestrune/Switcher/SwitcherTarget.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>

namespace kestrune {

class SwitcherController {
public:
    std::function<bool(WindowNumber)> isManagedWindow;
    /// The Space of the window's tile host; absent when it has none.
    std::function<std::optional<SpaceId>(WindowNumber)> hostedHome;
    /// Cancelled: the previous focus (window, pid) is handed back; true when
    /// it was, so the switcher does not re-activate the application itself.
    std::function<bool(WindowNumber, Pid)> onRestoreFocus;
    /// Closed; true when focus was to be restored but the previous application is gone.
    std::function<void(bool)> onClosed;
    /// Whether a card quick jump may act on still denotes the same live window in the same place.
    std::function<bool(const SwitcherTarget&)> quickJumpTargetIsValid;
    /// The switcher's panel is open.
    bool visible = false;
    /// Its model's presentation: cards, or the canvas board.
    SwitcherPresentation presentation = SwitcherPresentation::card;
    /// A settings change waits for the drag in the panel to end.
    bool refreshPending = false;
    /// A card is dragged or a strip-reorder preview shows.
    bool dragging = false;
    /// Fresh snapshots taken for the open panel.
    int snapshotRefreshes = 0;
    /// The application and window that were frontmost when it opened.
    std::optional<Pid> previousApp;
    std::optional<WindowNumber> previousWindow;
    /// Times its active panel was made key and ordered front.
    int panelRaises = 0;
    void makeActivePanelKeyAndFront() { ++panelRaises; }

    // What the commands ask of it; nothing shows until the panels exist.
    /// Shows the switcher, or moves its selection by `direction`.
    void step(std::int64_t /*direction*/) {}
    /// Jump mode is the first flag, the board of all Desktops the last.
    void show(bool, bool, bool) {}
    /// While set, the switcher lists only the windows it answers, asked
    /// afresh whenever the switcher reads it.
    std::function<std::set<WindowNumber>()> floatScope;
    /// Steps of the selection through the float-scoped list since it opened;
    /// the panel's list comes with the panels.
    std::int64_t floatSelection = 0;
    /// Opens the switcher on `scope`, re-opens an unscoped open one on it, or
    /// moves the selection of a scoped one (forward for a step of 0 or more).
    void cycleFloats(std::int64_t step, std::function<std::set<WindowNumber>()> scope) {
        if (visible && floatScope) {
            floatSelection += step >= 0 ? 1 : -1;
            return;
        }
        floatScope = std::move(scope);
        floatSelection = 0;
        visible = true;
    }
    void toggleInfiniteCanvas() {}
    /// Closes the panel; without `restoreFocus` the previous application is
    /// not handed focus back.
    void hide(bool restoreFocus) {
        if (!visible) return;
        visible = false;
        floatScope = nullptr;
        lastHideRestoredFocus = restoreFocus;
    }
    /// Whether the last `hide` handed focus back.
    std::optional<bool> lastHideRestoredFocus;
    /// With `fresh`, a new snapshot; the model it rebuilds comes with the panels.
    void refreshSnapshot(bool fresh) {
        if (fresh) ++snapshotRefreshes;
    }
    /// After a settings change: a closed panel needs nothing, a drag would lose
    /// its card under a rebuilt model so it waits, otherwise a fresh snapshot now.
    void refreshForSettingsChange() {
        refreshPending = visible && dragging;
        if (visible && !dragging) refreshSnapshot(true);
    }
};

}  // namespace kestrune
