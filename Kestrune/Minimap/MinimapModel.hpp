#pragma once

// The observable state of one display's minimap panel: the state on show,
// the panel's flags, the drags and previews the views and the controller
// share, and the callbacks through which the views ask for things. Writing
// a published property (a setter here) that changes it is announced to the
// `willChange` observers before the value is stored (ObservableModel), so an
// observer still reads the old one; the plain fields change silently. An absent callback makes its action
// do nothing, and `ask` answers its neutral value (false, none, empty, the
// all-false rule state). Main thread.

#include "Kestrune/Minimap/MinimapDesktopPills.hpp"
#include "Kestrune/Minimap/MinimapItem.hpp"
#include "Kestrune/Minimap/MinimapLaneAction.hpp"
#include "Kestrune/Minimap/MinimapLaneHeightDrag.hpp"
#include "Kestrune/Minimap/MinimapScratchpad.hpp"
#include "Kestrune/Minimap/MinimapState.hpp"
#include "Kestrune/Minimap/StripMenuStates.hpp"
#include "Kestrune/Minimap/StripReorderPreview.hpp"
#include "Kestrune/Minimap/WindowMenuItem.hpp"
#include "Kestrune/Minimap/WindowRuleState.hpp"
#include "Kestrune/Views/ObservableModel.hpp"
#include "Kestrune/Groups/WindowGroupMenuActions.hpp"
#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/MenuBar/StripCenteringMenuState.hpp"
#include "Kestrune/MenuBar/StripMenuState.hpp"
#include "Kestrune/MenuBar/StripOrderMenuState.hpp"
#include "Kestrune/Minimap/StripReorderRequest.hpp"
#include "Kestrune/WindowActions/RuleOverrideCommand.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Lanes/LaneID.hpp"
#include "KestruneRules/Lanes/LaneLayout.hpp"
#include "KestruneRules/Minimap/MinimapDragTargets.hpp"
#include "KestruneRules/Strip/SelectionIntent.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

class MinimapModel : public ObservableModel {
public:
    MinimapModel() = default;

    // Published.
    const MinimapState& state() const { return state_; }
    void setState(MinimapState state) { announceAndStore(state_, std::move(state)); }
    /// Changes the state in place, announced as a write.
    template <class Edit>
    void editState(Edit edit) {
        announce();
        edit(state_);
    }
    bool showStripNamingTip() const { return showStripNamingTip_; }
    void setShowStripNamingTip(bool show) { announceAndStore(showStripNamingTip_, show); }
    bool collapsed() const { return collapsed_; }
    void setCollapsed(bool collapsed) { announceAndStore(collapsed_, collapsed); }
    /// Absent hides the scratchpad pill.
    const std::optional<MinimapScratchpad>& scratchpad() const { return scratchpad_; }
    void setScratchpad(std::optional<MinimapScratchpad> scratchpad) { announceAndStore(scratchpad_, std::move(scratchpad)); }
    /// "minimap.always-show" as last applied.
    bool alwaysShow() const { return alwaysShow_; }
    void setAlwaysShow(bool always) { announceAndStore(alwaysShow_, always); }
    const std::optional<StripReorderPreview>& stripDrag() const { return stripDrag_; }
    /// Its end (a value to absent) ends the press's drag and the interaction.
    void setStripDrag(std::optional<StripReorderPreview> drag);
    const std::optional<MinimapLaneHeightDrag>& laneHeightDrag() const { return laneHeightDrag_; }
    void setLaneHeightDrag(std::optional<MinimapLaneHeightDrag> drag) { announceAndStore(laneHeightDrag_, std::move(drag)); }
    /// The index in `state().items` of the tile being dragged.
    const std::optional<std::int64_t>& draggingIndex() const { return draggingIndex_; }
    /// Its end ends the press's drag and takes back a lane preview height;
    /// the interaction goes on.
    void setDraggingIndex(std::optional<std::int64_t> index);
    /// The extra height the bar grows by while a lane drop or height is previewed; 0: none.
    double lanePreviewHeight() const { return lanePreviewHeight_; }
    /// A new value is told to `onLanePreviewHeight`.
    void setLanePreviewHeight(double height);
    const std::optional<std::int64_t>& dropGap() const { return dropGap_; }
    void setDropGap(std::optional<std::int64_t> gap) { announceAndStore(dropGap_, gap); }
    bool dropFromFloat() const { return dropFromFloat_; }
    void setDropFromFloat(bool fromFloat) { announceAndStore(dropFromFloat_, fromFloat); }
    const std::set<WindowNumber>& selectedIDs() const { return selectedIDs_; }
    void setSelectedIDs(std::set<WindowNumber> ids) { announceAndStore(selectedIDs_, std::move(ids)); }

    /// Ends a lane-height drag: nothing without one; else the drag goes, the
    /// press's drag ends, the handle is no longer hovered, a lane preview
    /// height goes back to 0, the cursor is set again and the interaction ends.
    void endLaneHeightDrag();

    /// The callback's answer, or its neutral value when it is absent.
    template <class R, class... Params, class... Args>
    static R ask(const std::function<R(Params...)>& callback, Args&&... args) {
        if (!callback) return R{};
        return callback(std::forward<Args>(args)...);
    }

    /// The pills of this panel.
    MinimapDesktopPills desktopPills;

    std::function<void()> onStripNamingTipDisplayed;
    /// The pointer is over a tile's resize edge.
    bool resizeEdgeHovered = false;
    /// The pointer is over a lane-height handle.
    bool laneHeightHovered = false;
    /// The strip area as the view last laid it out.
    Size stripSize;
    /// The pointer is over the panel's grab area.
    bool grabHovered = false;
    /// The panel is being moved by its grab area.
    bool grabDragging = false;
    /// The current press must not move the panel.
    bool panelMoveAbandoned = false;
    /// Sets the cursor again at once (the hosting view installs it).
    std::function<void()> applyCursorNow;
    /// Performs a strip reorder; the flag: from dragging a strip (else a one-row step of its menu).
    std::function<bool(const StripReorderRequest&, bool)> onStripReorder;
    std::function<bool(const StripReorderRequest&, bool)> canStripReorder;
    std::function<void(double)> onLanePreviewHeight;
    /// The drag of the current press has ended: the press is no click.
    bool dragEndedForPress = false;

    std::function<void(std::int64_t index)> onSelect;
    std::function<void(WindowNumber)> onSelectFloat;
    std::function<void(WindowNumber)> onSelectMinimized;
    std::function<void(WindowNumber)> onUnsnooze;
    std::function<void(Pid)> onUnhideApp;
    std::function<void(WindowNumber, std::int64_t index)> onFloatToTile;
    std::function<void(WindowNumber, std::int64_t index)> onMinimizedToTile;
    std::function<void(WindowNumber)> onTileToFloat;
    std::function<void(WindowNumber)> onTileToMinimize;
    std::function<void(WindowNumber)> onToggleFloat;
    std::function<void(const RuleOverrideCommand&)> onOverride;
    std::function<std::optional<StripMenuState>(WindowNumber)> stripMenu;
    std::function<std::optional<StripOrderMenuState>(WindowNumber)> stripOrder;
    std::function<std::optional<StripCenteringMenuState>(WindowNumber)> stripCentering;
    std::function<std::optional<StripHeightMenuState>(WindowNumber)> stripHeight;
    std::function<bool(const SpaceKey&)> canEditLaneHeight;
    /// The new height fraction, then the fraction at the start of the drag.
    std::function<void(const SpaceKey&, const LaneID&, double, double)> onLaneHeight;
    std::function<void(const SpaceKey&, const LaneID&)> onLaneFullHeight;
    /// The window's application and title.
    std::function<WindowRuleState(const std::string&, const std::string&)> ruleState;
    std::function<void()> onEditRules;
    std::function<void(WindowNumber)> onCloseWindow;
    std::function<void(WindowNumber)> onQuitApp;
    /// To the display that many places to the left or right.
    std::function<void(WindowNumber, std::int64_t)> onSend;
    std::function<void(WindowNumber, const std::string& displayUUID)> onSendToDisplay;
    std::function<void(const std::string& displayUUID)> onCreateDesktopOnDisplay;
    std::function<void(WindowNumber window, SpaceId space)> onSendToDesktop;
    std::function<std::vector<MinimapDragTargets::Group>()> dragTargets;
    /// The flag: that desktop is its display's current one.
    std::function<void(WindowNumber, SpaceId, const std::string& displayUUID, bool)> onSendToDisplayDesktop;
    std::function<void(double)> onScrub;
    std::function<void(std::int64_t from, std::int64_t to)> onReorder;
    std::function<void(WindowNumber)> onFocusWindow;
    std::function<void(WindowNumber, const LaneLayout::Destination&)> onLaneDrop;
    /// A lane drop that is not taken: a block into another lane, or a release beside the strip.
    std::function<void(WindowNumber, const LaneLayout::Destination&)> onLaneRefused;
    std::function<bool(WindowNumber)> sendRefused;
    std::function<void(WindowNumber)> onSendRefused;
    std::function<void(std::int64_t gap)> onReorderBlock;
    /// The main-axis extent; the flag: dragged by its leading edge.
    std::function<void(WindowNumber, double, bool)> onResize;
    std::function<void(SpaceId space)> onSelectFullscreen;
    std::function<void(std::int64_t index)> onSelectDesktop;
    std::function<void()> onCreateDesktop;
    std::function<void(WindowNumber)> onSendToScratchpad;
    std::function<bool(WindowNumber)> scratchpadSendRefused;
    /// The scratchpad takes no more windows; unset: never full.
    std::function<bool()> scratchpadSendAtCapacity;
    std::function<std::vector<WindowMenuItem>()> scratchpadMembers;
    std::function<void(WindowNumber)> onReturnFromScratchpad;
    std::function<void()> onReturnAllFromScratchpad;
    std::function<void()> onToggleScratchpad;
    std::function<void(SpaceId, WindowNumber)> onJumpToAppIconWindow;
    std::function<void(SpaceId, WindowNumber)> onJumpToWindow;
    std::function<void(SpaceId space)> onRemoveDesktop;
    std::function<void(SpaceId space)> onCloseAllWindows;
    std::function<void(const SpaceKey&, const std::string& laneID, MinimapLaneAction)> onLaneAction;
    std::function<void(SpaceId space, const std::string& name)> onRenameDesktop;
    std::function<void(SpaceId space)> onClearDesktopName;
    std::function<void(SpaceId space)> onSuggestName;
    std::function<void()> onBeginNameEdit;
    std::function<void()> onEndNameEdit;
    /// The pill at `index` is hovered: show its desktop's preview card below `frame` (view coordinates).
    std::function<void(std::int64_t index, Rect frame)> onShowPreview;
    std::function<void(SpaceId, const std::string& displayUUID, Rect)> onShowDragPreview;
    std::function<void(const MinimapItem&, bool entered)> onWindowPreviewHover;
    /// The location, and the distance from the tile's edge.
    std::function<void(const MinimapItem&, Point, double)> onWindowPreviewMove;
    std::function<void()> onHideWindowPreview;
    std::function<void()> onHidePreview;
    std::function<void()> onForceHidePreview;
    std::function<void()> onToggleCollapse;
    std::function<void()> onToggleAutoHide;
    std::function<void()> onClose;
    /// The panel is being moved: the mouse's screen location.
    std::function<void(Point)> onDragMouse;
    std::function<void()> onDragEnd;
    std::function<void(bool)> onHoverChange;
    std::function<void()> onInteractionBegan;
    std::function<void()> onInteractionEnded;
    std::function<void(WindowNumber, SelectionIntent)> onSelectBox;
    std::function<void(WindowNumber)> onSnoozeWindow;
    std::function<void(WindowNumber)> onMinimizeWindow;
    std::function<void()> onSelectAll;
    std::function<void()> onClearSelection;
    std::function<void()> onArrangeSelected;
    std::function<bool(WindowNumber)> canGroupSelectedVerticalSplit;
    std::function<void(WindowNumber)> onGroupSelectedVerticalSplit;
    std::function<std::optional<WindowGroupMenuActions>()> groupMenuActions;
    /// Asks the user for a desktop name (the rename entry's text field); none when cancelled.
    std::function<std::optional<std::string>(SpaceId space, const std::optional<std::string>& current)> askDesktopName;

    /// Windows that arranging the selection would involve.
    std::int64_t arrangeCount = 0;
    /// How many windows of minimum width fit side by side, for arranging the selection.
    std::int64_t arrangeCapacity = 1;
    /// The modifier flags of the last left mouse-down in any of the program's windows.
    std::uint64_t mouseDownModifiers = 0;

private:
    MinimapState state_;
    bool showStripNamingTip_ = false;
    bool collapsed_ = false;
    std::optional<MinimapScratchpad> scratchpad_;
    bool alwaysShow_ = false;
    std::optional<StripReorderPreview> stripDrag_;
    std::optional<MinimapLaneHeightDrag> laneHeightDrag_;
    std::optional<std::int64_t> draggingIndex_;
    double lanePreviewHeight_ = 0;
    std::optional<std::int64_t> dropGap_;
    bool dropFromFloat_ = false;
    std::set<WindowNumber> selectedIDs_;
};

}  // namespace kestrune
