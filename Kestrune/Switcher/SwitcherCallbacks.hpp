#pragma once

// The switcher controller's callback fields: how it reaches the window
// manager and the delegate, which bind them once at launch. Each answers its
// neutral value (false, none, zero, empty) when what it reaches is gone, and
// an unset one counts the same. Kept apart from the controller so that the
// manager's headers stay light.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/Groups/WindowGroupMenuActions.hpp"
#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/MenuBar/StripCenteringMenuState.hpp"
#include "Kestrune/MenuBar/StripMenuDialogs.hpp"
#include "Kestrune/MenuBar/StripMenuState.hpp"
#include "Kestrune/MenuBar/StripOrderMenuState.hpp"
#include "Kestrune/Minimap/StripReorderRequest.hpp"
#include "Kestrune/Minimap/WindowRuleState.hpp"
#include "Kestrune/QuickJumpController/QuickJumpSnapshot.hpp"
#include "Kestrune/Shell/KestruneUtilityWindow.hpp"
#include "Kestrune/Switcher/SwitcherDesktopTarget.hpp"
#include "Kestrune/Switcher/SwitcherReorder.hpp"
#include "Kestrune/Switcher/SwitcherSelectionResult.hpp"
#include "Kestrune/Switcher/SwitcherStripModels.hpp"
#include "Kestrune/Switcher/SwitcherTarget.hpp"
#include "Kestrune/SwitcherSnapshot/SwitcherSnapshot.hpp"
#include "Kestrune/WindowActions/RuleOverrideCommand.hpp"
#include "KestruneRules/Chords/KeyChord.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"
#include "KestruneRules/Lanes/LaneLayout.hpp"
#include "KestruneRules/Strip/StripSelection.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

struct SwitcherCallbacks {
    using WindowIDs = std::vector<WindowNumber>;

    // Jump labels, the keyboard and focus.
    std::function<std::map<WindowNumber, QuickJumpTarget>(const DisplayInfo&)> utilityJumpTargets;
    /// The switcher took (true) or gave back the keyboard.
    std::function<void(bool)> onInputOwnershipChanged;
    /// Cancelled: the previous focus (window, pid) is handed back; true when
    /// it was, so the switcher does not re-activate the application itself.
    std::function<bool(WindowNumber, Pid)> onRestoreFocus;
    /// Closed; true when focus was to be restored but the previous application is gone.
    std::function<void(bool)> onClosed;
    /// The canvas presentation shows (true) or closed (false).
    std::function<void(bool)> onCanvasChanged;
    std::function<void()> onJumpLabelsChanged;
    std::function<std::map<std::uint32_t, std::string>(const SpaceKey&)> quickJumpLabels;
    std::function<std::optional<SpaceKey>()> quickJumpFrozenKey;
    /// Whether a card quick jump may act on still denotes the same live window in the same place.
    std::function<bool(const SwitcherTarget&)> quickJumpTargetIsValid;
    std::function<void()> onQuickJumpContextChanged;
    std::function<bool(const KeyChord&)> jumpOccupied;
    /// Whether a display shows its minimap; never unset.
    std::function<bool(const std::string&)> isMinimapShown = [](const std::string&) { return false; };

    // Commits.
    std::function<void(const SwitcherTarget&)> onCommit;
    std::function<void(const SwitcherTarget&, SwitcherSelectionCompletion)> onCommitExact;
    /// True when the switch was started.
    std::function<bool(const SwitcherDesktopTarget&)> onCommitDesktop;
    std::function<void()> onDidCommit;

    // Reorders and lanes.
    std::function<void(const SwitcherReorder&)> onReorder;
    /// The flag: from dragging a strip (else a one-row step of its menu).
    std::function<bool(const StripReorderRequest&, bool)> onStripReorder;
    std::function<bool(const StripReorderRequest&, bool)> canStripReorder;
    /// Display, Space, window, destination and its index among an existing strip's tiled windows.
    std::function<bool(const std::string&, SpaceId, WindowNumber, const LaneLayout::Destination&, std::int64_t)>
        onLaneDrop;
    std::function<LaneDropAdmission(const std::string&, SpaceId, WindowNumber, const LaneLayout::Destination&,
                                    std::int64_t)>
        laneDropAdmission;

    // What the rebuild asks of the window manager.
    /// The order a Desktop will have, pending order first.
    std::function<WindowIDs(const SpaceKey&)> canvasOrder;
    std::function<std::vector<SwitcherLane>(const SpaceKey&)> canvasLanes;
    /// The lane row of each window on a Desktop; its process tells a reused number apart.
    std::function<std::map<WindowNumber, std::int64_t>(const std::vector<SwitcherWindow>&, const SpaceKey&)>
        previewLaneRows;
    /// The Desktop that tiles the window.
    std::function<std::optional<SpaceKey>(WindowNumber)> canvasHome;
    std::function<std::optional<SpaceId>(WindowNumber)> minimizedHome;
    std::function<std::vector<SwitcherMinimizedEntry>()> minimizedEntries;
    /// The window's snooze deadline, by its number and process.
    std::function<std::optional<std::chrono::system_clock::time_point>(WindowNumber, Pid)> snoozedDeadline;
    std::function<WindowIDs(const SpaceKey&)> canvasFloats;
    std::function<bool(WindowNumber)> isManagedWindow;
    /// The Space of the window's tile host; absent when it has none.
    std::function<std::optional<SpaceId>(WindowNumber)> hostedHome;
    std::function<std::vector<KestruneUtilityWindow>()> utilityWindows;
    /// The windows a Desktop offers to close; 0 for none.
    std::function<std::int64_t(const std::string&, SpaceId)> closableWindowCount;

    // Desktop names and rules.
    std::function<std::optional<std::string>(SpaceId)> nameForSpace;
    std::function<bool(SpaceId)> isAINameForSpace;
    std::function<std::optional<std::string>(SpaceId)> summaryForSpace;
    /// The window rules' answer for a bundle identifier and a title.
    std::function<std::optional<bool>(const std::optional<std::string>&, const std::optional<std::string>&)>
        isIgnoredBundle;

    // Menu and card actions; each on the window acted on, which a selection holding it extends.
    std::function<void(SpaceId, const std::string&)> onRenameDesktop;
    std::function<void(SpaceId)> onClearDesktopName;
    std::function<void(SpaceId)> onSuggestName;
    std::function<void(const std::string&, SpaceId)> onCloseAllWindows;
    std::function<void(WindowNumber)> onToggleFloat;
    std::function<void(const RuleOverrideCommand&)> onOverride;
    std::function<std::optional<StripMenuState>(WindowNumber)> stripMenu;
    /// What the window menus' strip items open (naming, Smart Strip, icon).
    StripMenuDialogs::AskText askStripText;
    StripMenuDialogs::PickIcon pickStripIcon;
    std::function<std::optional<StripOrderMenuState>(WindowNumber)> stripOrder;
    /// None where the submenu shows nothing.
    std::function<std::optional<StripCenteringMenuState>(WindowNumber)> stripCentering;
    std::function<WindowRuleState(const std::string&, const std::string&)> ruleState;
    std::function<void()> onEditRules;
    std::function<void(WindowNumber)> onCloseWindow;
    std::function<void(WindowNumber)> onQuitApp;
    std::function<void(WindowNumber)> onSendToScratchpad;
    std::function<bool(WindowNumber)> canSendToScratchpad;
    std::function<void(WindowNumber)> onMinimizeWindow;
    std::function<void(WindowNumber)> onSnoozeWindow;

    // The card selection.
    std::function<void(std::optional<StripSelection>)> onSelectionChanged;
    std::function<StripSelection()> selectionSeed;

    // Sending and groups.
    /// The window acted on and a display offset.
    std::function<void(WindowNumber, std::int64_t)> onSend;
    WindowGroupMenuActions groupMenuActions;
    std::function<bool(WindowNumber)> canGroupSelectedVerticalSplit;
    std::function<void(WindowNumber)> onGroupSelectedVerticalSplit;
    /// The switcher's ids, the Space and the target's window order; true when the first was dropped.
    std::function<bool(const WindowIDs&, SpaceId, const WindowIDs&)> onSendToDesktopBatch;
    std::function<bool(const WindowIDs&)> sendSplitsGroup;
    /// The order with the moving windows placed before the target (none: at the end).
    std::function<WindowIDs(const WindowIDs&, const WindowIDs&, std::optional<WindowNumber>)> blockOrder;
    std::function<std::map<WindowNumber, WindowGroups::Member>()> groupPresentation;
    std::function<std::optional<WindowGroups::Location>(WindowNumber)> groupLocation;
    std::function<std::optional<GroupID>(WindowNumber)> windowGroup;
    std::function<void(const std::string&, WindowNumber, const LaneLayout::Destination&, std::int64_t)> onLaneRefused;
    std::function<bool(WindowNumber)> onRaiseUtilityWindow;
    /// While set, the switcher lists only the windows it answers, asked
    /// afresh whenever the switcher reads it.
    std::function<std::set<WindowNumber>()> floatScope;
};

}  // namespace kestrune
