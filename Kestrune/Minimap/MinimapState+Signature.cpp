/*
 * Reduces a minimap state to one integer by feeding its fields, in a fixed order, through a single
 * Hasher. signature() drives the pass and hands items, icon slots and desktops to helpers that
 * append to the same hasher, so the order of the calls is part of the result. A field that is not
 * fed in here can change without changing the signature, so a new field that should count as a
 * change needs a line in the matching helper or loop.
 */
#include "Kestrune/Minimap/MinimapState.hpp"

#include <chrono>
#include <string_view>

namespace kestrune {

namespace {

// Modes are hashed by name, so reordering the enumerators leaves the signature as it was. A new
// mode needs its own case: without one it falls through to the last return and hashes the same as
// alwaysCenter.
std::string_view centeringName(CenteringMode mode) {
    switch (mode) {
        case CenteringMode::alwaysCenter: return "alwaysCenter";
        case CenteringMode::fillToEdges: return "fillToEdges";
        case CenteringMode::edgePacked: return "edgePacked";
    }
    return "alwaysCenter";
}

// Works like centeringName; a mode without a case would hash as hidden.
std::string_view tagModeName(LaneName::TagMode mode) {
    switch (mode) {
        case LaneName::TagMode::hidden: return "hidden";
        case LaneName::TagMode::glyphAndName: return "glyphAndName";
        case LaneName::TagMode::nameOnly: return "nameOnly";
    }
    return "hidden";
}

void hashOptionalWindow(Hasher& hasher, const std::optional<WindowNumber>& value) {
    hasher.optional(value, [&](WindowNumber held) { hasher.unsignedInteger(held); });
}

// Used both for a slot's representative and for the entries of the windows map, so a field added
// here counts in both places.
void hashIconWindow(Hasher& hasher, const AppIconWindow& window) {
    hasher.unsignedInteger(window.id);
    hasher.text(window.appKey);
    hasher.text(window.appName);
    hasher.integer(window.pid);
    hasher.text(window.title);
    hasher.optional(window.columnID, [&](std::uint32_t held) { hasher.unsignedInteger(held); });
    hasher.integer(window.lane);
    hasher.boolean(window.isFloating);
    hasher.optional(window.inView, [&](bool held) { hasher.boolean(held); });
}

void hashIconSlots(Hasher& hasher, const AppIconSlots& slots) {
    hasher.unsignedInteger(slots.slots.size());
    for (const AppIconSlot& slot : slots.slots) {
        hashIconWindow(hasher, slot.representative);
        // The count goes in before the ids, so the end of one slot's members is part of the input:
        // members 1, 2 followed by a slot with 3 differ from 1 followed by a slot with 2, 3.
        hasher.unsignedInteger(slot.members.size());
        for (std::uint32_t member : slot.members) hasher.unsignedInteger(member);
        hasher.integer(slot.lane);
        hasher.boolean(slot.isStack);
        hasher.boolean(slot.isGroup);
        hasher.boolean(slot.floatStart);
        hasher.boolean(slot.parked);
        hasher.boolean(slot.divider);
    }
    hasher.unsignedInteger(slots.windows.size());
    for (const auto& [id, window] : slots.windows) {
        hasher.unsignedInteger(id);
        hashIconWindow(hasher, window);
    }
}

// Shared by the state's own items and the items of each lane, so both react to the same set of
// fields.
void hashItem(Hasher& hasher, const MinimapItem& item) {
    hasher.unsignedInteger(item.id);
    hasher.text(item.title);
    hasher.text(item.appName);
    hasher.optionalText(item.bundleID);
    hasher.number(item.canvasX);
    hasher.number(item.width);
    hasher.boolean(item.isFocused);
    hasher.boolean(item.isFloating);
    hasher.integer(item.stackIndex);
    // The shares vary in number and more numbers follow them, so their count is hashed first to
    // mark where they end.
    hasher.unsignedInteger(item.stackShares.size());
    for (double share : item.stackShares) hasher.number(share);
    hasher.boolean(item.stackInView);
    hasher.number(item.stackOffset);
    hasher.number(item.stackContent);
    // The stack's scroll bar is sized by it, so it is part of the picture.
    hasher.number(item.stackViewport);
    hasher.optionalText(item.groupID);
    hashOptionalWindow(hasher, item.columnID);
    hashOptionalWindow(hasher, item.nextGroupColumnID);
    // The location's parts are hashed only when the item has one; its lane is optional in turn.
    hasher.optional(item.groupLocation, [&](const WindowGroups::Location& location) {
        hasher.text(location.displayUUID);
        hasher.unsignedInteger(location.spaceID);
        hasher.optionalText(location.lane);
    });
}

}  // namespace

// Desktops and their preview windows are fed in list order, so the order itself is part of the
// input, not just the contents.
void MinimapState::hashDesktops(Hasher& hasher) const {
    for (const MinimapDesktop& desktop : desktops) {
        hasher.integer(desktop.index);
        hasher.integer(desktop.number);
        hasher.boolean(desktop.isCurrent);
        hasher.unsignedInteger(desktop.spaceID);
        hasher.integer(desktop.windowCount);
        hasher.integer(desktop.closableWindowCount);
        hasher.optionalText(desktop.customName);
        hasher.boolean(desktop.nameIsAI);
        hasher.optionalText(desktop.summary);
        for (const MinimapPreviewWindow& window : desktop.previewWindows) {
            hasher.unsignedInteger(window.id);
            hasher.text(window.title);
            hasher.text(window.appName);
            hasher.number(window.width);
            hasher.number(window.height);
            hasher.boolean(window.isFocused);
            hasher.optional(window.lane, [&](std::int64_t lane) { hasher.integer(lane); });
        }
    }
}

std::int64_t MinimapState::signature() const {
    Hasher hasher;
    // The key is taken apart into display and space, so the same space id on another display is a
    // different input.
    hasher.optional(spaceKey, [&](const SpaceKey& key) {
        hasher.text(key.displayUUID);
        hasher.unsignedInteger(key.spaceID);
    });
    // An ordered map: ascending window ids, whatever order they were inserted in.
    for (const auto& [window, label] : jumpLabels) {
        hasher.unsignedInteger(window);
        hasher.boolean(true);
        hasher.text(label);
    }
    hashOptionalWindow(hasher, focusedID);
    hasher.integer(count);
    hasher.number(contentOrigin);
    hasher.number(contentExtent);
    hasher.number(viewportWidth);
    hasher.number(scrollOffset);
    // The axis goes in as a flag: true for vertical, false for any other value.
    hasher.boolean(axis == Axis::vertical);
    hasher.boolean(isActiveDisplay);
    hasher.boolean(lanesEnabled);
    hasher.optional(appIconSlots, [&](const AppIconSlots& slots) { hashIconSlots(hasher, slots); });
    // Any style other than mono is hashed as color.
    hasher.text(appIconStyle == AppIconsStyleToken::mono ? "mono" : "color");
    for (const MinimapItem& item : items) hashItem(hasher, item);
    // The lane's own values go in first and its items after them, so moving an item from one lane
    // to the next changes the sequence even if the item itself stays the same.
    for (const MinimapLane& lane : lanes) {
        hasher.text(lane.id);
        hasher.number(lane.scrollOffset);
        hasher.number(lane.rowHeight);
        hasher.text(lane.name);
        hasher.boolean(lane.isSmart);
        hasher.optionalText(lane.icon);
        hasher.optionalText(lane.storedName);
        hasher.text(lane.defaultName);
        hasher.text(lane.accessibleName);
        hasher.text(tagModeName(lane.tagMode));
        hasher.number(lane.heightFraction);
        hasher.boolean(lane.isActive);
        hasher.text(centeringName(lane.effectiveCentering));
        // Hashed beside the effective mode because the two can change apart: setting an override
        // equal to the mode already in effect leaves effectiveCentering alone but turns this from
        // absent to present.
        hasher.optional(lane.centeringOverride, [&](CenteringMode mode) { hasher.text(centeringName(mode)); });
        for (const MinimapItem& item : lane.items) hashItem(hasher, item);
    }
    for (const MinimapFloat& chip : floats) {
        hasher.unsignedInteger(chip.id);
        hasher.text(chip.title);
        hasher.optionalText(chip.bundleID);
        hasher.boolean(chip.isFocused);
        hasher.boolean(chip.isUtility);
    }
    for (const MinimapMinimized& chip : minimized) {
        hasher.unsignedInteger(chip.id);
        hasher.text(chip.title);
        hasher.optionalText(chip.bundleID);
        hasher.boolean(chip.isFloating);
        // The Snoozed chip's tooltip shows when the window comes back.
        hasher.optional(chip.snoozedUntil, [&](std::chrono::system_clock::time_point until) {
            // The time goes in as seconds since the clock's epoch in floating point, so fractions
            // count: 1500 ms after it is hashed as 1.5.
            hasher.number(std::chrono::duration<double>(until.time_since_epoch()).count());
        });
    }
    for (const MinimapHiddenApp& app : hiddenApps) {
        hasher.integer(app.id);
        hasher.text(app.name);
        hasher.integer(app.windowCount);
    }
    for (const MinimapDisplayTarget& target : displayTargets) {
        hasher.text(target.id);
        hasher.integer(target.index);
        hasher.text(target.name);
        hasher.boolean(target.isCurrent);
    }
    hashDesktops(hasher);
    // Windows are counted before their ids, which separates them from the process ids that follow.
    // Apps enter by pid alone, so a change to another property of a running app does not alter the
    // signature.
    for (const NativeFullscreenDestination& destination : fullscreen) {
        hasher.unsignedInteger(destination.id);
        hasher.boolean(destination.isCurrent);
        hasher.unsignedInteger(destination.windows.size());
        for (WindowNumber window : destination.windows) hasher.unsignedInteger(window);
        for (const RunningApp& app : destination.apps) hasher.integer(app.pid);
    }
    return hasher.finish();
}

}  // namespace kestrune
