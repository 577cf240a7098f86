#pragma once

// The application and window switcher's one owner: its model, the jump
// state, the memory of the application and window it took focus from, and
// the callbacks (SwitcherCallbacks) through which it reaches the window
// manager. The rebuild of the model from a fresh snapshot is
// SwitcherController+Rebuild; the closures `make` installs on the model,
// which forward the views' requests and refresh after them, are
// SwitcherController (its core ones) and +Wiring. Made by `make`, held by a
// shared pointer: the closures it hands out hold it weakly. Main thread.
//
// Showing, hiding and the panels come with the switcher's panels; until then
// `show`, `step` and `toggleInfiniteCanvas` do nothing and `hide` only
// forgets that it was shown.

#include "Kestrune/QuickJumpController/QuickJumpKeyboard.hpp"
#include "Kestrune/QuickJumpController/QuickJumpSnapshot.hpp"
#include "Kestrune/Switcher/SwitcherCallbacks.hpp"
#include "Kestrune/Switcher/SwitcherModel.hpp"
#include "Kestrune/Switcher/SwitcherPresentation.hpp"
#include "Kestrune/Switcher/SwitcherTarget.hpp"
#include "KestruneRules/Switcher/SwitcherJump.hpp"
#include "Platform/Graphics/InputEvents.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Workspace/RunningApp.hpp"
#include "Platform/Workspace/WorkspaceSubscription.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrune {

class KeyablePanel;
class ProcessContext;
class WindowPreviewPopoverController;

class SwitcherController : public SwitcherCallbacks, public std::enable_shared_from_this<SwitcherController> {
    struct Made {
        explicit Made() = default;
    };

public:
    /// Without a process context nothing is captured (a rebuild loads an
    /// empty snapshot) and nothing is queued for later.
    static std::shared_ptr<SwitcherController> make(ProcessContext* context);
    SwitcherController(Made, ProcessContext* context);
    SwitcherController(const SwitcherController&) = delete;
    SwitcherController& operator=(const SwitcherController&) = delete;

    SwitcherModel model;
    // Jump-label mode.
    std::optional<SwitcherJump::Sequence> jumpSequence;
    std::optional<QuickJumpKeyboard> jumpKeyboard;
    std::vector<SwitcherJump::Entry> frozenJumpEntries;
    std::map<WindowNumber, SwitcherTarget> frozenJumpTargets;
    std::map<WindowNumber, QuickJumpTarget> frozenJumpUtilities;
    /// Jump keys held down.
    std::set<std::uint16_t> jumpDown;
    std::optional<WindowNumber> pendingJumpID;
    bool pendingJumpCancel = false;
    /// Runs once the last held jump key is released.
    std::function<void()> pendingReleaseAction;
    /// One a display shown on, by display UUID; kept between presentations.
    std::map<std::string, std::shared_ptr<KeyablePanel>> panels;
    /// The application and window that were frontmost when it opened.
    std::optional<WindowNumber> previousWindowID;
    std::optional<RunningApp> previousApp;
    /// The switcher is shown.
    bool visible = false;
    /// The hover preview shared with the other chrome.
    std::shared_ptr<WindowPreviewPopoverController> windowPreview;
    /// Grows at every show; a late completion of an older one is ignored.
    std::uint64_t presentationGeneration = 0;
    std::optional<MonitorId> mouseDownMonitor;
    /// Option was held at show and has not been released since.
    bool optionHeld = false;
    /// A refresh waits for the drag in the panel to end.
    bool refreshPending = false;
    std::optional<WorkspaceSubscription> canvasActivationObserver;
    bool canvasOwnsActivation = false;

    /// Captures a snapshot and rebuilds the model from it; with `keep` the
    /// query and the cursor survive.
    void refreshSnapshot(bool keep);
    /// The rebuild from a captured snapshot: utility windows, snoozes,
    /// hosted placement, canvas order, lanes, drag sets, the float scope and
    /// group locations, then the model's load.
    void rebuild(SwitcherSnapshot snapshot, bool keep);
    /// A shown switcher is rebuilt keeping its query, unless a drag would
    /// lose its card under it (then `refreshPending` waits for its end).
    void refreshForSettingsChange() { followUpRefresh(); }
    void snoozesChanged() { refreshForSettingsChange(); }
    void groupsChanged() { refreshForSettingsChange(); }
    /// Stores `groupPresentation` where it differs from the model's.
    void refreshGroupPresentation();
    /// Outside jump mode, empties a leftover label table; jump mode builds its labels with its keys.
    void refreshJumpLabels();
    /// While shown, two keeping refreshes 0.4 s and 1.2 s from now; they cannot be cancelled.
    void scheduleFollowUpRefresh();
    /// A keeping rebuild, unless hidden (then it only forgets a waiting
    /// refresh) or a drag is in progress (then it waits for its end).
    void followUpRefresh();
    /// The pointer rests on a window card (true) or left it; the hover
    /// preview comes with the panels.
    void windowHoverChanged(const SwitcherWindow& /*window*/, bool /*hovering*/) {}

    // Quick jump over a shown switcher's windows.
    /// Whether the captured target still stands for the same live window in
    /// the same place: shown, its application running, the window of the
    /// same process on the Space and display of the map, as full-screen as
    /// it was, `quickJumpTargetIsValid` agreeing and the same element.
    std::function<bool()> quickJumpEntryValid(SwitcherTarget captured, std::string displayUUID, SpaceId space);
    /// Hands the pick to `quickJumpSelect`.
    std::function<void()> quickJumpEntrySelect(WindowNumber window, std::string displayUUID, SpaceId space);
    /// The switcher is shown; false once it is gone.
    std::function<bool()> quickJumpMapActive();
    /// Commits a window picked by its label; quick jump over the switcher comes later.
    void quickJumpSelect(WindowNumber /*window*/, const std::string& /*displayUUID*/, SpaceId /*space*/) {}
    /// Appends each utility window to the current desktop of its monitor,
    /// as a window of `ownApp`; without one there it is left out.
    static void insertUtilityWindows(const std::vector<KestruneUtilityWindow>& windows, SwitcherSnapshot& snapshot,
                                     const RunningApp& ownApp);
    /// The monitor whose full frame holds the centre, else the one it
    /// overlaps most (a later one only when strictly more); none without monitors.
    static std::optional<std::size_t> monitorIndex(const Rect& frame, const SwitcherSnapshot& snapshot);

    // What the commands ask of it; nothing shows until the panels exist.
    /// Times its active panel was made key and ordered front.
    int panelRaises = 0;
    void makeActivePanelKeyAndFront() { ++panelRaises; }
    /// Shows the switcher, or moves its selection by `direction`.
    void step(std::int64_t /*direction*/) {}
    /// Jump mode is the first flag, the board of all Desktops the last.
    void show(bool, bool, bool) {}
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
    /// not handed focus back; with `notify`, `onClosed` hears of it.
    void hide(bool restoreFocus, bool notify);
    /// Whether the last `hide` handed focus back.
    std::optional<bool> lastHideRestoredFocus;

    /// None when made without one.
    ProcessContext* context() const { return context_; }

private:
    /// The model's callbacks, in the order of its table.
    void installModelCallbacks();
    /// The forwarding closures (SwitcherController+Wiring).
    void installForwarding();
    void commitWindow(const SwitcherTarget& target);
    void commitDesktop(const SwitcherDesktopTarget& target);
    void cancel();
    void editRules();

    ProcessContext* context_;
};

}  // namespace kestrune
