#pragma once

// The application and window switcher's one owner: its model, the jump
// state, the memory of the application and window it took focus from, and
// the callbacks (SwitcherCallbacks) through which it reaches the window
// manager. The rebuild of the model from a fresh snapshot is
// SwitcherController+Rebuild; the closures `make` installs on the model,
// which forward the views' requests and refresh after them, are
// SwitcherController (its core ones) and +Wiring. Showing and hiding are
// +Show, its panels +Panels, the commands' entry routines +Entry, the local
// event monitor +Monitor and the hover preview +Preview. Made by `make`, held
// by a shared pointer: the closures it hands out hold it weakly. Main thread.
//
// Committing and cancelling are +Commit, jump-label typing +Jump. The canvas
// board comes later: until then `toggleInfiniteCanvas` does nothing.

#include "Kestrune/QuickJumpController/QuickJumpKeyboard.hpp"
#include "Kestrune/QuickJumpController/QuickJumpSnapshot.hpp"
#include "Kestrune/Switcher/SwitcherCallbacks.hpp"
#include "Kestrune/Switcher/SwitcherModel.hpp"
#include "Kestrune/Switcher/SwitcherPresentation.hpp"
#include "Kestrune/Switcher/SwitcherSelectionResult.hpp"
#include "Kestrune/Switcher/SwitcherTarget.hpp"
#include "KestruneRules/Chords/KeyModifiers.hpp"
#include "KestruneRules/Switcher/SwitcherJump.hpp"
#include "KestruneRules/Switcher/SwitcherSearch.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Platform/Graphics/InputEvents.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Panels/PanelEvent.hpp"
#include "Platform/Workspace/RunningApp.hpp"
#include "Platform/Workspace/Workspace.hpp"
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

class FirstMouseHostingView;
class KeyablePanel;
class ProcessContext;
class SwitcherView;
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
    /// The pointer rests on a window card (true) or left it: the hover
    /// preview, where the card's display shows its minimap (+Preview).
    void windowHoverChanged(const SwitcherWindow& window, bool hovering);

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
    // The quick-jump and command-bridge hooks (+Hooks).
    /// The desktop the cursor is on; none while hidden or with nothing selected.
    std::optional<SpaceKey> quickJumpDesktopKey() const;
    /// A label map of that desktop's targets the quick-jump check accepts; none while hidden or without one.
    std::optional<QuickJumpSnapshot> spatialJumpMap(const std::string& displayUUID, SpaceId space,
                                                    const std::set<int>& available);
    /// Commits a window picked by its label, when it is still there for that desktop.
    void quickJumpSelect(WindowNumber window, const std::string& displayUUID, SpaceId space);
    /// Logs a shown float switcher's ids and cursor after a keeping rebuild.
    void floatSwitcherDump();
    /// Logs how a full rebuild's windows rank for `query`; `mode` overrides the setting.
    void switcherMatch(const std::string& query, std::optional<SwitcherSearch::Mode> mode);
    /// Commits the window after a full rebuild, neither showing nor hiding; false when it is not listed.
    bool switcherSelect(WindowNumber window);
    /// Appends each utility window to the current desktop of its monitor,
    /// as a window of `ownApp`; without one there it is left out.
    static void insertUtilityWindows(const std::vector<KestruneUtilityWindow>& windows, SwitcherSnapshot& snapshot,
                                     const RunningApp& ownApp);
    /// The monitor whose full frame holds the centre, else the one it
    /// overlaps most (a later one only when strictly more); none without monitors.
    static std::optional<std::size_t> monitorIndex(const Rect& frame, const SwitcherSnapshot& snapshot);

    // Showing and hiding (SwitcherController+Show).
    /// Opens the switcher on the display under the pointer (with the
    /// setting, on every display), in jump mode or not; `keepScope`: the
    /// float scope just set stays; `canvas`: the board of all Desktops.
    /// While shown it only changes the mode.
    void show(bool jump, bool keepScope, bool canvas);
    /// Closes the panels; with `restoreFocus` the application and window it
    /// took focus from get it back; with `notify`, `onClosed` hears of it.
    /// While hidden it only clears the drags, the selection and the monitor.
    void hide(bool restoreFocus, bool notify);
    /// The key panel, else the pointer display's, else the first by display
    /// UUID; none without panels.
    std::shared_ptr<KeyablePanel> activePanel() const;

    // The commands' entry routines (+Entry); a direction of 0 or more is forward.
    /// Shows the switcher, or moves its cursor; a float switcher shown is re-shown whole.
    void toggleOrCycle(std::int64_t direction);
    /// Shows the switcher on `scope`, re-shows an unscoped one on it, or moves a scoped one's cursor.
    void showFloats(std::function<std::set<WindowNumber>()> scope, std::int64_t direction);
    /// Hides and shows again on `scope` (none: unscoped), keeping the focus to hand back.
    void reshow(std::function<std::set<WindowNumber>()> scope, bool jump, bool canvas);

    // The panels (+Panels).
    /// One panel for each display, framed to its screen; the others ordered out and dropped.
    void syncPanels(const std::vector<DisplayInfo>& displays);
    std::shared_ptr<KeyablePanel> makePanel(const std::string& displayUUID);

    /// The local event monitor's handler while shown (+Monitor): the event
    /// to go on with, none to swallow it.
    std::optional<MonitorEvent> handleLocalEvent(const MonitorEvent& event);

    // Jump-label mode (+Jump).
    /// Reads the layout, freezes the targets and labels every window: the
    /// current desktop of `displayUUID` (its Space `space`) by keys alone,
    /// other desktops by their number first, full-screen desktops, unplaced
    /// windows and desktops whose number an earlier one has by "0".
    void buildJumpMap(const std::string& displayUUID, std::optional<SpaceId> space);
    /// The frozen labels whose keys are usable now, nothing typed.
    void rebuildJumpSequence();
    /// Sets the mode unless a desktop name is edited, dropping what was typed and what waits.
    void resetJump(SwitcherJump::Mode mode);
    /// A key-down offered before the key mapping; true when it was taken.
    bool handleJumpKey(const PanelEvent& event);
    std::optional<SwitcherJump::Token> jumpToken(const PanelEvent& event) const;
    /// A key came up; once none is held, what waited for it runs.
    void jumpKeyReleased(std::uint16_t keyCode);
    /// Commits a labelled window once every key is up, if it is still the window labelled.
    void commitJump(WindowNumber window);
    /// Clears what was typed, else closes the switcher as a cancel does.
    void cancelJump();
    /// The labels, the matches and the prefix, each stored only when it changed.
    void publishJumpState();
    /// The layout or the quick-jump modifiers changed: jump mode closes (on release), search mode reads the layout again later.
    void jumpKeyboardChanged();

    // Commit and cancel (+Commit).
    /// Commits the window shown by a card; in jump mode a jump click.
    void clickSelectWindow(WindowNumber window) { model.clickSelectWindow(window); }
    /// Commits a desktop whatever the mode.
    void clickSelectDesktop(SpaceId space) { model.clickSelectDesktop(space); }

    // The canvas presentation (+Canvas).
    /// Opens the camera on the display's board and watches activations.
    void beginCanvas(const DisplayInfo& display);
    /// The program's own activation arms the dismissal; another's, once armed, hides.
    void canvasAppActivated(const WorkspaceNotification& note);
    /// Opens the canvas, cancels it, or turns a shown card into it on one display.
    void toggleCanvas();
    /// A scroll or pinch on the canvas pans or zooms its camera; true when taken.
    bool handleBoardEvent(const PanelEvent& event, const std::shared_ptr<KeyablePanel>& panel);

    /// None when made without one.
    ProcessContext* context() const { return context_; }

private:
    /// The model's callbacks, in the order of its table.
    void installModelCallbacks();
    /// The forwarding closures (SwitcherController+Wiring).
    void installForwarding();
    // The model's commit and cancel (+Commit): they wait while jump keys are held.
    void commitWindow(const SwitcherTarget& target);
    void finishWindowCommit(const SwitcherTarget& target);
    /// The canvas's commit of this very window; its completion closes the presentation.
    void commitExact(const SwitcherTarget& target);
    void exactCommitEnded(SwitcherSelectionResult result, const std::optional<RunningApp>& app,
                          std::optional<WindowNumber> window);
    void commitDesktop(const SwitcherDesktopTarget& target);
    void cancel();
    void editRules();
    /// Gives focus back to `app` as it now stands and its window; false when it is gone.
    bool handFocusBack(const std::optional<RunningApp>& app, std::optional<WindowNumber> window);
    /// Forgets held keys that are up now; whether any is still held.
    bool jumpKeysHeld();
    /// The current layout's glyphs; a layout read before with the same
    /// keyboard type is not translated again (its keys do not change).
    void readJumpKeyboard();
    struct JumpGlyphsRead {
        KeyboardLayout layout;
        std::uint32_t keyboardType = 0;
        QuickJumpKeyboard keyboard;
    };
    /// The last layout read; forgotten when the layout changes.
    std::optional<JumpGlyphsRead> jumpGlyphsRead_;
    /// What the jump labels are made from: each desktop's prefix, lanes and
    /// auxiliary windows (the "0" group last) and the usable keys.
    struct JumpMapInputs {
        struct Bank {
            std::string prefix;
            std::vector<std::vector<std::uint32_t>> lanes;
            std::vector<std::uint32_t> auxiliary;
            friend bool operator==(const Bank&, const Bank&) = default;
        };
        std::vector<Bank> banks;
        std::set<int> usable;
        friend bool operator==(const JumpMapInputs&, const JumpMapInputs&) = default;
    };
    struct JumpMapMade {
        JumpMapInputs inputs;
        std::vector<SwitcherJump::Entry> entries;
    };
    /// The last labels made and their inputs.
    std::optional<JumpMapMade> jumpMapMade_;
    /// The frozen targets of the last show, whose nodes the next one reuses.
    std::map<WindowNumber, SwitcherTarget> spareFrozenTargets_;
    KeyModifiers jumpModifierSet() const;
    /// The key indices the layout types that no global hot key takes with the quick-jump modifiers.
    std::set<int> jumpUsableKeys() const;
    std::string jumpLabelText(const std::vector<SwitcherJump::Token>& tokens) const;
    /// The display under the pointer, else the first.
    std::optional<DisplayInfo> activeDisplay(const std::vector<DisplayInfo>& displays) const;
    /// Maximum width and height and the full-height switch, from the configuration.
    void readCardSettings(const DisplayInfo& display);

    ProcessContext* context_;
    /// What each panel shows, by display UUID; dropped with its panel.
    struct PanelViews {
        std::shared_ptr<FirstMouseHostingView> hosting;
        std::shared_ptr<SwitcherView> root;
    };
    std::map<std::string, PanelViews> panelViews_;
};

}  // namespace kestrune
