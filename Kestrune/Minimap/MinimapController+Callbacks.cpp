/*
 * Fills a minimap model's callbacks with closures that lead back to the controller. One pass
 * forwards to the controller's callback table, the other runs the controller's own steps for
 * previews, name editing and drag targets. The closures share no strong hold on the controller:
 * they keep a weak reference and resolve it at each call, so a model may still be used after the
 * controller has gone. Beginning and ending a name edit form a pair that grants and withdraws the
 * panel's right to be key.
 */
#include "Kestrune/Minimap/MinimapController.hpp"

#include "Kestrune/Minimap/ScrollPanel.hpp"

#include <type_traits>
#include <utility>

// Every action of a minimap's model reaches the callback of its name in the
// delegate's table, read when the action runs, with the slot's display put
// first where that callback takes one; the previews, the name editing and
// the drag targets are the controller's own. With the controller or the
// callback gone nothing happens and a question answers its neutral value.

namespace kestrune {

namespace {

using Table = std::function<const MinimapSlots*()>;

/// The callback `member` of the table with the model's arguments; the
/// neutral answer without it.
template <class Member>
auto forwarded(Table table, Member member) {
    // The closure stores the way to the table and a member pointer, not the callback itself, so a
    // callback set or replaced after wiring takes effect at the next call without wiring again.
    return [table = std::move(table), member](auto&&... arguments) {
        const MinimapSlots* slots = table();
        using Callback = std::remove_cvref_t<decltype(slots->*member)>;
        using Result = typename Callback::result_type;
        // The null test has to come first, because the second operand reads through the pointer.
        // The decltype above only names a type and evaluates nothing, so a null pointer does no
        // harm there. The fallback is a value-initialized result: false for a bool, none for an
        // optional, empty for a vector.
        if (!slots || !(slots->*member)) {
            if constexpr (std::is_void_v<Result>) return;
            else return Result{};
        }
        return (slots->*member)(std::forward<decltype(arguments)>(arguments)...);
    };
}

/// The same with the display first.
template <class Member>
auto forwardedOn(Table table, Member member, std::string displayUUID) {
    // The display is copied into the closure and fixed at wiring; a model that is to serve another
    // display has to be wired again.
    return [table = std::move(table), member, displayUUID = std::move(displayUUID)](auto&&... arguments) {
        const MinimapSlots* slots = table();
        using Callback = std::remove_cvref_t<decltype(slots->*member)>;
        using Result = typename Callback::result_type;
        if (!slots || !(slots->*member)) {
            if constexpr (std::is_void_v<Result>) return;
            else return Result{};
        }
        // A model call with index 3 arrives here as the display followed by 3, so the callback in
        // the table takes one more argument than the model's.
        return (slots->*member)(displayUUID, std::forward<decltype(arguments)>(arguments)...);
    };
}

/// A strip drop's place among an existing strip's tiled windows.
std::int64_t dropIndex(const LaneLayout::Destination& destination) {
    // A lane destination with slot 2 gives 2; a destination of any other kind gives 0.
    if (const auto* lane = std::get_if<LaneLayout::ToLane>(&destination)) return lane->slot;
    return 0;
}

}  // namespace

// The two passes assign different members of the model, so their order does not matter. Wiring
// again simply replaces the earlier closures.
void MinimapController::wireModel(MinimapModel& model, const std::string& displayUUID) {
    wireForwarding(model, displayUUID);
    wireSelfHandled(model, displayUUID);
}

void MinimapController::wireForwarding(MinimapModel& model, const std::string& displayUUID) {
    // What is locked is a small cell holding the controller's address, not the controller itself.
    // The table's address is therefore fetched for each call and must not be kept beyond it.
    std::weak_ptr<MinimapController*> weak = self_;
    const Table table = [weak]() -> const MinimapSlots* {
        const auto self = weak.lock();
        return self ? &(*self)->callbacks : nullptr;
    };
    // These two helpers capture locals by reference and serve only within this method. The
    // closures they return hold their own copies of the table getter and the display, so they may
    // outlive it.
    const auto on = [&](auto member) { return forwardedOn(table, member, displayUUID); };
    const auto plain = [&](auto member) { return forwarded(table, member); };

    // A window's own actions name the window acted on; the delegate turns it
    // into the selection holding it, or the window alone.
    model.onSnoozeWindow = [table](WindowNumber window) {
        // Written out because the callback takes a braced list here, while the plain helper passes
        // its arguments on unchanged.
        if (const auto* slots = table(); slots && slots->onSnoozeWindow) slots->onSnoozeWindow({window});
    };
    model.onMinimizeWindow = plain(&MinimapSlots::onMinimizeWindow);
    model.onToggleFloat = plain(&MinimapSlots::onToggleFloat);
    model.onCloseWindow = plain(&MinimapSlots::onCloseWindow);
    model.onQuitApp = plain(&MinimapSlots::onQuitApp);
    model.onSend = plain(&MinimapSlots::onSend);
    model.onSendToDisplay = plain(&MinimapSlots::onSendToDisplay);
    model.onSendToDesktop = plain(&MinimapSlots::onSendToDesktop);
    model.onSendToDisplayDesktop = plain(&MinimapSlots::onSendToDisplayDesktop);
    model.sendRefused = plain(&MinimapSlots::sendRefused);
    model.onSendRefused = plain(&MinimapSlots::onSendRefused);

    // Selection and grouping.
    model.onReorderBlock = on(&MinimapSlots::onReorderBlock);
    model.onSelectBox = on(&MinimapSlots::onSelectBox);
    model.onSelectAll = on(&MinimapSlots::onSelectAll);
    model.onClearSelection = on(&MinimapSlots::onClearSelection);
    model.onArrangeSelected = on(&MinimapSlots::onArrangeSelected);
    model.canGroupSelectedVerticalSplit = on(&MinimapSlots::canGroupSelectedVerticalSplit);
    model.onGroupSelectedVerticalSplit = on(&MinimapSlots::onGroupSelectedVerticalSplit);
    model.groupMenuActions = [table]() -> std::optional<WindowGroupMenuActions> {
        // Only the state member decides whether there are any actions. The whole set is handed out
        // as a copy, so later changes in the table show at the next request.
        if (const auto* slots = table(); slots && slots->groupMenuActions.state) return slots->groupMenuActions;
        return std::nullopt;
    };

    // The strip and the header's chips.
    model.onSelect = on(&MinimapSlots::onSelect);
    model.onSelectFloat = on(&MinimapSlots::onSelectFloat);
    model.onSelectMinimized = on(&MinimapSlots::onSelectMinimized);
    model.onUnsnooze = on(&MinimapSlots::onUnsnooze);
    model.onUnhideApp = on(&MinimapSlots::onUnhideApp);
    model.onFloatToTile = on(&MinimapSlots::onFloatToTile);
    model.onMinimizedToTile = on(&MinimapSlots::onMinimizedToTile);
    model.onTileToFloat = on(&MinimapSlots::onTileToFloat);
    model.onTileToMinimize = on(&MinimapSlots::onTileToMinimize);
    model.onScrub = on(&MinimapSlots::onScrub);
    model.onReorder = on(&MinimapSlots::onReorder);
    model.onFocusWindow = on(&MinimapSlots::onFocusWindow);
    model.onResize = on(&MinimapSlots::onResize);

    // Rules and strip menus.
    model.onOverride = plain(&MinimapSlots::onOverride);
    model.ruleState = plain(&MinimapSlots::ruleState);
    model.stripMenu = plain(&MinimapSlots::stripMenu);
    model.stripOrder = plain(&MinimapSlots::stripOrder);
    model.stripCentering = plain(&MinimapSlots::stripCentering);
    model.stripHeight = plain(&MinimapSlots::stripHeight);
    model.onEditRules = plain(&MinimapSlots::onEditRules);

    // Strips and lanes.
    model.canEditLaneHeight = plain(&MinimapSlots::canEditLaneHeight);
    model.onLaneHeight = plain(&MinimapSlots::onLaneHeight);
    model.onLaneFullHeight = plain(&MinimapSlots::onLaneFullHeight);
    model.onLaneAction = [table](const SpaceKey& key, const std::string& lane, MinimapLaneAction action) {
        if (const auto* slots = table(); slots && slots->onLaneAction) slots->onLaneAction(key, lane, action);
    };
    model.onStripReorder = plain(&MinimapSlots::onStripReorder);
    model.canStripReorder = plain(&MinimapSlots::canStripReorder);
    model.onLaneDrop = on(&MinimapSlots::onLaneDrop);
    // The table's callback takes an index that the model does not supply; it is worked out from
    // the destination, 0 when that is not a lane.
    model.onLaneRefused = [table, displayUUID](WindowNumber window, const LaneLayout::Destination& destination) {
        if (const auto* slots = table(); slots && slots->onLaneRefused)
            slots->onLaneRefused(displayUUID, window, destination, dropIndex(destination));
    };

    // Desktops.
    model.onSelectFullscreen = on(&MinimapSlots::onSelectFullscreen);
    model.onSelectDesktop = on(&MinimapSlots::onSelectDesktop);
    model.onCreateDesktop = on(&MinimapSlots::onCreateDesktop);
    // Shares one table callback with the line above. There the model's own display is put first;
    // here the caller passes the display, so a desktop can be created on another one.
    model.onCreateDesktopOnDisplay = plain(&MinimapSlots::onCreateDesktop);
    model.onRemoveDesktop = on(&MinimapSlots::onRemoveDesktop);
    model.onCloseAllWindows = on(&MinimapSlots::onCloseAllWindows);
    model.onJumpToAppIconWindow = plain(&MinimapSlots::onJumpToAppIconWindow);
    model.onJumpToWindow = plain(&MinimapSlots::onJumpToWindow);
    // Renaming, clearing and suggesting identify the desktop by its space and carry no display,
    // unlike selecting or removing one.
    model.onRenameDesktop = plain(&MinimapSlots::onRenameDesktop);
    model.onClearDesktopName = plain(&MinimapSlots::onClearDesktopName);
    model.onSuggestName = plain(&MinimapSlots::onSuggestName);
    // Without a callback the answer is none, which the desktop menu treats like a cancelled
    // dialog: nothing is renamed.
    model.askDesktopName = plain(&MinimapSlots::askDesktopName);

    // The scratchpad.
    model.onToggleScratchpad = on(&MinimapSlots::onToggleScratchpad);
    model.onSendToScratchpad = [table](WindowNumber window) {
        // Wraps the single window in a list, as for snoozing.
        if (const auto* slots = table(); slots && slots->onSendToScratchpad) slots->onSendToScratchpad({window});
    };
    model.scratchpadSendRefused = plain(&MinimapSlots::scratchpadSendRefused);
    model.scratchpadSendAtCapacity = plain(&MinimapSlots::scratchpadSendAtCapacity);
    model.scratchpadMembers = plain(&MinimapSlots::scratchpadMembers);
    model.onReturnFromScratchpad = plain(&MinimapSlots::onReturnFromScratchpad);
    model.onReturnAllFromScratchpad = plain(&MinimapSlots::onReturnAllFromScratchpad);
}

void MinimapController::wireSelfHandled(MinimapModel& model, const std::string& displayUUID) {
    std::weak_ptr<MinimapController*> weak = self_;
    // Adapts a step taking the controller and the display to a model callback. Arguments are taken
    // by value, so a step works on its own copies even if the model changes meanwhile. Nothing is
    // returned, so this suits actions only; a question such as the drag targets needs its own
    // closure.
    const auto with = [weak, displayUUID](auto step) {
        return [weak, displayUUID, step](auto... arguments) {
            if (const auto self = weak.lock()) step(**self, displayUUID, arguments...);
        };
    };
    model.onBeginNameEdit = with([](MinimapController& c, const std::string& d) { c.beginNameEdit(d); });
    model.onEndNameEdit = with([](MinimapController& c, const std::string& d) { c.endNameEdit(d); });
    model.onShowPreview = with([](MinimapController& c, const std::string& d, std::int64_t index, Rect frame) {
        c.showPreview(d, index, frame);
    });
    model.onShowDragPreview =
        with([](MinimapController& c, const std::string& d, SpaceId space, const std::string& pills, Rect frame) {
            c.showDragPreviewFor(d, space, pills, frame);
        });
    // Leaving goes through the preview controller's scheduled hide, while the forced form below
    // calls its hide directly.
    model.onHidePreview = with([](MinimapController& c, const std::string&) { c.previewController.scheduleHide(); });
    model.onForceHidePreview = with([](MinimapController& c, const std::string&) { c.previewController.hide(); });
    model.onWindowPreviewHover = with([](MinimapController& c, const std::string& d, const MinimapItem& item,
                                         bool entered) { c.windowPreviewHover(d, item, entered); });
    model.onWindowPreviewMove = with([](MinimapController& c, const std::string& d, const MinimapItem& item,
                                        Point location, double distance) {
        c.windowPreviewMove(d, item, location, distance);
    });
    model.onHideWindowPreview = with([](MinimapController& c, const std::string&) {
        // The window preview may be absent, and then there is nothing to hide.
        if (c.windowPreview) c.windowPreview->hide();
    });
    model.dragTargets = [weak, displayUUID] {
        const auto self = weak.lock();
        std::vector<MinimapDragTargets::Group> groups;
        // The groups are asked for anew at each request. With the controller or the callback gone
        // the list stays empty, yet it still passes through the same selection for this display.
        if (self && (*self)->callbacks.dragTargets) groups = (*self)->callbacks.dragTargets();
        return MinimapDragTargets::offeredGroups(groups, displayUUID);
    };
}

// Lets the display's panel take keyboard input for the name field. A display without a slot, or a
// slot without a panel, is left alone.
void MinimapController::beginNameEdit(const std::string& displayUUID) {
    Slot* slot = find(displayUUID);
    if (!slot || !slot->panel) return;
    // The permission comes first, so the panel is already allowed to be key when it is asked to
    // become so.
    slot->panel->setAllowKey(true);
    slot->panel->makeKey();
    slot->panel->orderFrontRegardless();
}

void MinimapController::endNameEdit(const std::string& displayUUID) {
    Slot* slot = find(displayUUID);
    if (!slot || !slot->panel) return;
    // The permission is withdrawn before the key status is given up, so the panel is no longer
    // entitled to it when it resigns.
    slot->panel->setAllowKey(false);
    slot->panel->resignKey();
}

}  // namespace kestrune
