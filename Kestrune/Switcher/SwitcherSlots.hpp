#pragma once

// The switcher's callbacks into the window manager and the delegate, filled
// in once at launch. The switcher's panels and model read them once they
// exist; until then only the launch fills them and tests call them. Each
// answers its neutral value (false, none, zero, empty) when what it reaches is
// gone.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/Groups/WindowGroupMenuActions.hpp"
#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/MenuBar/StripCenteringMenuState.hpp"
#include "Kestrune/MenuBar/StripOrderMenuState.hpp"
#include "Kestrune/QuickJumpController/QuickJumpSnapshot.hpp"
#include "Kestrune/Shell/KestruneUtilityWindow.hpp"
#include "Kestrune/Switcher/SwitcherReorder.hpp"
#include "Kestrune/Switcher/SwitcherSelectionResult.hpp"
#include "Kestrune/Switcher/SwitcherStripModels.hpp"
#include "Kestrune/Switcher/SwitcherTarget.hpp"
#include "Kestrune/SwitcherSnapshot/SwitcherSnapshot.hpp"
#include "KestruneRules/Chords/KeyChord.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"
#include "KestruneRules/Lanes/LaneLayout.hpp"
#include "KestruneRules/Strip/StripSelection.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

/// A Desktop the switcher's board offers: its display, its Space, and
/// whether it is a native full-screen Space.
struct SwitcherDesktopTarget {
    std::string displayUUID;
    SpaceId space = 0;
    bool fullscreen = false;
    friend bool operator==(const SwitcherDesktopTarget&, const SwitcherDesktopTarget&) = default;
};

struct SwitcherSlots {
    using WindowIDs = std::vector<WindowNumber>;

    // Selection, sending and Desktop names.
    std::function<void(std::optional<StripSelection>)> onSelectionChanged;
    std::function<StripSelection()> selectionSeed;
    /// The window acted on and a display offset.
    std::function<void(WindowNumber, std::int64_t)> onSend;
    std::function<bool(const WindowIDs&)> sendSplitsGroup;
    /// The switcher's ids, the Space and the target's window order; true when the first was dropped.
    std::function<bool(const WindowIDs&, SpaceId, const WindowIDs&)> onSendToDesktopBatch;
    std::function<std::optional<bool>(const std::string&, const std::string&)> isIgnoredBundle;
    std::function<std::optional<std::string>(SpaceId)> nameForSpace;
    std::function<bool(SpaceId)> isAINameForSpace;
    std::function<std::optional<std::string>(SpaceId)> summaryForSpace;
    std::function<void(SpaceId, const std::string&)> onRenameDesktop;
    std::function<void(SpaceId)> onClearDesktopName;
    std::function<void(SpaceId)> onSuggestName;
    std::function<void(const std::string&, SpaceId)> onCloseAllWindows;

    // Commits and the canvas board.
    /// The canvas presentation shows (true) or closed (false).
    std::function<void(bool)> onCanvasChanged;
    std::function<void(const SwitcherTarget&)> onCommit;
    std::function<void(const SwitcherTarget&, SwitcherSelectionCompletion)> onCommitExact;
    std::function<bool(const SwitcherDesktopTarget&)> onCommitDesktop;
    std::function<std::optional<SpaceId>(WindowNumber)> minimizedHome;
    std::function<std::vector<SwitcherMinimizedEntry>()> minimizedEntries;
    std::function<std::vector<KestruneUtilityWindow>()> utilityWindows;
    std::function<bool(WindowNumber)> onRaiseUtilityWindow;
    std::function<std::optional<std::int64_t>(const std::string&, SpaceId)> closableWindowCount;
    /// The window the user acted on; a selection holding it acts as a whole.
    std::function<void(WindowNumber)> onToggleFloat;
    std::function<void(const RuleOverrideCommand&)> onOverride;
    std::function<std::optional<StripMenuModel>(WindowNumber)> stripMenu;
    std::function<std::optional<StripOrderMenuState>(WindowNumber)> stripOrder;
    /// None where the submenu shows nothing.
    std::function<std::optional<StripCenteringMenuState>(WindowNumber)> stripCentering;
    std::function<WindowRuleState(const std::string&, const std::string&)> ruleState;
    std::function<void()> onEditRules;
    std::function<void(WindowNumber)> onCloseWindow;
    std::function<void(WindowNumber)> onQuitApp;
    std::function<void(WindowNumber)> onMinimizeWindow;
    std::function<bool(WindowNumber)> canSendToScratchpad;
    std::function<void(const WindowIDs&)> onSendToScratchpad;

    // Lanes and strips.
    std::function<void(const SwitcherReorder&)> onReorder;
    /// The order a Desktop will have, pending order first.
    std::function<WindowIDs(const SpaceKey&)> canvasOrder;
    /// The Desktop that tiles the window.
    std::function<std::optional<SpaceKey>(WindowNumber)> canvasHome;
    std::function<WindowIDs(const SpaceKey&)> canvasFloats;
    /// The order with the moving windows placed before the target (none: at the end).
    std::function<WindowIDs(const WindowIDs&, const WindowIDs&, std::optional<WindowNumber>)> blockOrder;
    std::function<std::optional<GroupID>(WindowNumber)> windowGroup;
    std::function<std::vector<SwitcherLane>(const SpaceKey&)> canvasLanes;
    /// The lane row of each window on a Desktop; its process tells a reused number apart.
    std::function<std::map<WindowNumber, std::int64_t>(const std::vector<SwitcherWindow>&, const SpaceKey&)>
        previewLaneRows;
    /// A window dragged into a strip of the switcher's Desktop: display,
    /// Space, window, destination and its index among an existing strip's
    /// tiled windows.
    std::function<LaneDropAdmission(const std::string&, SpaceId, WindowNumber, const LaneLayout::Destination&,
                                    std::int64_t)>
        laneDropAdmission;
    std::function<void(const std::string&, WindowNumber, const LaneLayout::Destination&, std::int64_t)> onLaneRefused;
    /// The flag: from dragging a strip (else a one-row step of its menu).
    std::function<bool(const StripReorderRequest&, bool)> onStripReorder;
    std::function<bool(const StripReorderRequest&, bool)> canStripReorder;
    std::function<bool(const std::string&, SpaceId, WindowNumber, const LaneLayout::Destination&, std::int64_t)>
        onLaneDrop;

    // Minimap, snoozes and groups.
    std::function<bool(const std::string&)> isMinimapShown;
    std::function<void(const WindowIDs&)> onSnoozeWindow;
    std::function<std::optional<double>(WindowNumber, Pid)> snoozedDeadline;
    std::function<bool(WindowNumber)> canGroupSelectedVerticalSplit;
    std::function<void(WindowNumber)> onGroupSelectedVerticalSplit;
    WindowGroupMenuActions groupMenuActions;
    std::function<std::map<WindowNumber, WindowGroups::Member>()> groupPresentation;
    std::function<std::optional<WindowGroups::Location>(WindowNumber)> groupLocation;

    // Quick jump.
    std::function<std::map<WindowNumber, QuickJumpTarget>(const DisplayInfo&)> utilityJumpTargets;
    std::function<void()> onJumpLabelsChanged;
    /// The switcher took (true) or gave back the keyboard.
    std::function<void(bool)> onInputOwnershipChanged;
    std::function<std::map<std::uint32_t, std::string>(const SpaceKey&)> quickJumpLabels;
    std::function<std::optional<SpaceKey>()> quickJumpFrozenKey;
    std::function<bool(const KeyChord&)> jumpOccupied;
    std::function<void()> onQuickJumpContextChanged;
};

}  // namespace kestrune
