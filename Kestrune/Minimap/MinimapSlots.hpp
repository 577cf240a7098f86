#pragma once

// The minimap panels' callbacks into the window manager and the delegate,
// filled in once at launch; each panel's model is handed them when the panel
// is made (MinimapController+Callbacks). Each answers its neutral value when
// what it reaches is gone.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/MenuBar/StripMenuDialogs.hpp"
#include "Kestrune/Minimap/MinimapDesktop.hpp"
#include "Kestrune/Minimap/MinimapLaneAction.hpp"
#include "Kestrune/MenuBar/StripHeightMenuState.hpp"
#include "Kestrune/Minimap/MinimapDisplayTarget.hpp"
#include "Kestrune/Minimap/WindowMenuItem.hpp"
#include "Kestrune/Groups/WindowGroupMenuActions.hpp"
#include "Kestrune/MenuBar/StripCenteringMenuState.hpp"
#include "Kestrune/MenuBar/StripMenuState.hpp"
#include "Kestrune/MenuBar/StripOrderMenuState.hpp"
#include "Kestrune/Minimap/StripReorderRequest.hpp"
#include "Kestrune/Minimap/WindowRuleState.hpp"
#include "Kestrune/Switcher/SwitcherStripModels.hpp"
#include "Kestrune/WindowActions/RuleOverrideCommand.hpp"
#include "KestruneRules/Lanes/LaneID.hpp"
#include "KestruneRules/Lanes/LaneLayout.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Minimap/MinimapDragTargets.hpp"
#include "KestruneRules/Strip/SelectionIntent.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrune {

struct MinimapSlots {
    using WindowIDs = std::vector<WindowNumber>;

    std::function<void(const std::set<std::string>&)> onShownDisplaysChanged;
    std::function<void(const std::string&, std::int64_t)> onSelect;
    /// A tile moved within the active lane: display, from, to.
    std::function<void(const std::string&, std::int64_t, std::int64_t)> onReorder;
    /// The selected tiles moved as one block to a gap of the active lane: display, gap.
    std::function<void(const std::string&, std::int64_t)> onReorderBlock;
    /// A window's new width: display, window, width, keep the far edge.
    std::function<void(const std::string&, WindowNumber, double, bool)> onResize;
    /// A drag or scrub on a panel began (true) or ended.
    std::function<void(bool)> onGestureActive;
    /// A click on a tile changes the selection: display, window, how.
    std::function<void(const std::string&, WindowNumber, SelectionIntent)> onSelectBox;
    std::function<void(const std::string&)> onSelectAll;
    std::function<void(const std::string&)> onClearSelection;
    std::function<void(const std::string&)> onArrangeSelected;
    /// Scrolls the display's current canvas to an offset.
    std::function<void(const std::string&, double)> onScrub;
    std::function<void(const std::string&, double)> onScrollBy;
    /// Display and window.
    std::function<void(const std::string&, WindowNumber)> onFocusWindow;
    std::function<void(const std::string&, SpaceId)> onSelectFullscreen;
    std::function<void(const std::string&, std::int64_t)> onSelectDesktop;
    std::function<void(const std::string&)> onToggleScratchpad;
    std::function<std::vector<WindowMenuItem>()> scratchpadMembers;
    std::function<void(const WindowIDs&)> onSendToScratchpad;
    std::function<bool(WindowNumber)> scratchpadSendRefused;
    std::function<bool()> scratchpadSendAtCapacity;
    std::function<void(WindowNumber)> onReturnFromScratchpad;
    std::function<void()> onReturnAllFromScratchpad;
    std::function<void(const std::string&, WindowNumber)> onSelectFloat;
    std::function<void(const std::string&, WindowNumber)> onSelectMinimized;
    std::function<void(const std::string&, Pid)> onUnhideApp;
    /// A minimised window dropped into the strip at a slot.
    std::function<void(const std::string&, WindowNumber, std::int64_t)> onMinimizedToTile;
    /// A floating window dropped into the strip at a slot.
    std::function<void(const std::string&, WindowNumber, std::int64_t)> onFloatToTile;
    std::function<void(const std::string&, WindowNumber)> onTileToFloat;
    std::function<void(const std::string&, WindowNumber)> onTileToMinimize;
    /// Display and window.
    std::function<void(const std::string&, WindowNumber)> onUnsnooze;
    /// The window the user acted on; a selection holding it acts as a whole.
    std::function<void(WindowNumber)> onToggleFloat;
    std::function<void(const RuleOverrideCommand&)> onOverride;
    std::function<std::optional<StripMenuState>(WindowNumber)> stripMenu;
    std::function<std::optional<StripOrderMenuState>(WindowNumber)> stripOrder;
    std::function<std::optional<StripCenteringMenuState>(WindowNumber)> stripCentering;
    std::function<WindowRuleState(const std::string&, const std::string&)> ruleState;
    std::function<void()> onEditRules;
    std::function<void(WindowNumber)> onCloseWindow;
    std::function<void(WindowNumber)> onQuitApp;
    std::function<void(WindowNumber)> onMinimizeWindow;
    std::function<void(const WindowIDs&)> onSnoozeWindow;
    /// The window acted on and a display offset.
    std::function<void(WindowNumber, std::int64_t)> onSend;
    std::function<bool(WindowNumber)> sendRefused;
    std::function<void(WindowNumber)> onSendRefused;
    /// A refused strip drop: display, window, destination and its index.
    std::function<void(const std::string&, WindowNumber, const LaneLayout::Destination&, std::int64_t)> onLaneRefused;
    std::function<std::optional<StripHeightMenuState>(WindowNumber)> stripHeight;
    std::function<bool(const SpaceKey&)> canEditLaneHeight;
    /// The Desktop, the lane, the fraction the drag reaches (raw) and the one it started from.
    std::function<void(const SpaceKey&, const LaneID&, double, double)> onLaneHeight;
    /// The lane takes the whole height of that Desktop.
    std::function<void(const SpaceKey&, const LaneID&)> onLaneFullHeight;
    /// A strip menu's action for a lane of a Desktop: the Desktop, the lane's id and the action.
    std::function<void(const SpaceKey&, const std::string&, const MinimapLaneAction&)> onLaneAction;
    std::function<void(WindowNumber, const std::string&)> onSendToDisplay;
    std::function<void(WindowNumber, SpaceId)> onSendToDesktop;
    /// To a display's Desktop: window, Space, display, whether the minimap sees it as the display's current one.
    std::function<void(WindowNumber, SpaceId, const std::string&, bool)> onSendToDisplayDesktop;
    /// Every display with its desktops, as drop targets.
    std::function<std::vector<MinimapDragTargets::Group>()> dragTargets;
    std::function<std::vector<MinimapDesktop>(const std::string&)> minimapDesktops;
    std::function<bool(const StripReorderRequest&, bool)> onStripReorder;
    std::function<bool(const StripReorderRequest&, bool)> canStripReorder;
    /// A window dropped into a strip of the display's current Desktop:
    /// display, window, destination.
    std::function<void(const std::string&, WindowNumber, const LaneLayout::Destination&)> onLaneDrop;
    std::function<LaneDropAdmission(const std::string&, SpaceId, WindowNumber, const LaneLayout::Destination&,
                                    std::int64_t)>
        laneDropAdmission;
    std::function<void(const std::string&)> onCreateDesktop;
    std::function<void(const std::string&, SpaceId)> onRemoveDesktop;
    std::function<void(const std::string&, SpaceId)> onCloseAllWindows;
    std::function<void()> onNudge;
    std::function<void(SpaceId, WindowNumber)> onJumpToAppIconWindow;
    std::function<void(SpaceId, WindowNumber)> onJumpToWindow;
    std::function<void(SpaceId, const std::string&)> onRenameDesktop;
    std::function<void(SpaceId)> onClearDesktopName;
    std::function<void(SpaceId)> onSuggestName;
    /// Asks the user for a desktop name, given the current one; none when cancelled.
    std::function<std::optional<std::string>(SpaceId, const std::optional<std::string>&)> askDesktopName;
    /// Runs an alert with a text field in front; the strip menu's dialogs ask through it.
    StripMenuDialogs::AskText askStripText;
    /// Runs the strip icon dialog in front; the strip menu's "Change Icon…" asks through it.
    StripMenuDialogs::PickIcon pickStripIcon;
    /// Display and the window the menu was opened on.
    std::function<bool(const std::string&, WindowNumber)> canGroupSelectedVerticalSplit;
    std::function<void(const std::string&, WindowNumber)> onGroupSelectedVerticalSplit;
    WindowGroupMenuActions groupMenuActions;
};

}  // namespace kestrune
