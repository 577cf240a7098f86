/*
 * Reports stack state without changing the canvas, along two paths. One describes a single stacked
 * window: its place among its stack's members, the part of it that shows and its stack's chrome.
 * The other rewrites the group fields of a list of minimap items, then hands the list to a second
 * pass that works stack by stack and writes the stack fields. That pass takes lane and column
 * measures from StackLanding, so a minimap share and a focus landing rest on the same column
 * length.
 */
#include "Kestrune/Stacks/StackFacts.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Canvas/WindowClass.hpp"
#include "Kestrune/Groups/GroupOperations.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/LayoutEngine/StackFitting.hpp"
#include "Kestrune/StackChrome/StackBackdropController.hpp"
#include "Kestrune/Stacks/StackLanding.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

namespace kestrune {

// An overlap without area becomes none, so callers can read a set value as "something of this
// window shows".
std::optional<Rect> StackFacts::shownPart(const Rect& rect, const Rect& within) {
    const Rect part = rect.intersection(within);
    if (part.isNull() || part.isEmpty()) return std::nullopt;
    return part;
}

// The place comes from scanning the stack's member list, so the index follows that list's order.
std::optional<WindowManager::StackWindowInfo> StackFacts::windowInfo(WindowNumber window, const Canvas& canvas) {
    if (!canvas.lanesEnabled) return std::nullopt;
    const auto stack = canvas.stackOf.find(window);
    if (stack == canvas.stackOf.end()) return std::nullopt;
    const auto members = canvas.windowsInStack(stack->second);
    std::optional<std::size_t> at;
    for (std::size_t i = 0; i < members.size(); ++i)
        if (members[i]->windowID == window) at = i;
    // `stackOf` can name a stack whose member list lacks the window. Without this return, `*at`
    // below would read an empty optional.
    if (!at) return std::nullopt;

    WindowManager::StackWindowInfo info;
    info.id = stack->second.raw;
    // Zero-based: the second of three members reports index 1 and count 3.
    info.index = static_cast<std::int64_t>(*at);
    info.count = static_cast<std::int64_t>(members.size());
    const ManagedWindow& member = *members[*at];
    const auto host = manager_.model.tileHosts.find(window);
    // Null when the window has no host. Otherwise it points into the map, so the map must not
    // change while this is in use.
    const TileHost* tileHost = host == manager_.model.tileHosts.end() ? nullptr : &host->second;
    // A hidden container or a parked child shows nothing.
    const bool unseen = (tileHost && tileHost->hidden) || member.parked;
    // An admitted host tells what is really presented, so it is preferred to the managed
    // rectangle. The shape cuts it when there is one, the plain clip otherwise. Only the shape is
    // reported as `clip`, which stays empty when the plain clip did the cutting.
    if (!unseen && tileHost && tileHost->admitted) {
        info.visible = shownPart(tileHost->presented, tileHost->shape.value_or(tileHost->clip));
        info.clip = tileHost->shape;
    } else if (!unseen && member.lastManagedRect) {
        // Without an admitted host, the last managed rectangle is cut by the display's full frame.
        // A display that is not found leaves `visible` empty.
        if (const auto display = displayInfoForUUID(manager_.context().displayModel(), canvas.key.displayUUID))
            info.visible = shownPart(*member.lastManagedRect, display->frameFull);
    }
    // Chrome belongs to the whole stack, so it is filled in even for a member that is hidden or
    // parked.
    info.chrome = manager_.stackBackdrops().shown(stack->second);
    return info;
}

std::vector<MinimapItem> StackFacts::decorate(std::vector<MinimapItem> items, const Canvas& canvas,
                                              const DisplayInfo& display) {
    const auto members = manager_.groupMemberMap(canvas);
    for (MinimapItem& item : items) {
        const auto member = members.find(item.id);
        if (member == members.end()) {
            // All four fields are cleared, so an item that came in with an old group does not keep
            // it.
            item.groupID.reset();
            item.columnID.reset();
            item.nextGroupColumnID.reset();
            item.groupLocation.reset();
            continue;
        }
        item.groupID = member->second.group.raw;
        item.columnID = member->second.column;
        item.nextGroupColumnID = member->second.nextColumn;
        // A member of this canvas's groups is on this canvas: no search of the others.
        item.groupLocation = GroupOperations::location(canvas, item.id);
    }
    if (canvas.lanesEnabled && !canvas.stackOf.empty()) decorateStacks(items, canvas, display);
    return items;
}

// Writes only to items whose window is a tiled stack member; other items keep the stack fields
// they came with.
void StackFacts::decorateStacks(std::vector<MinimapItem>& items, const Canvas& canvas, const DisplayInfo& display) {
    // Each stack's tiled members in window order, and each item by its id: one
    // pass over each, not a search per member.
    std::map<StackID, Canvas::WindowList> stacks;
    for (const auto& window : canvas.windows) {
        if (!WindowClass::tiled(*window)) continue;
        if (const auto stack = canvas.stackOf.find(window->windowID); stack != canvas.stackOf.end())
            stacks[stack->second].push_back(window);
    }
    // The pointers lead into `items`, so the vector must not grow or be reordered while they are
    // in use. If two items share an id, the first one gets the fields.
    std::unordered_map<WindowNumber, MinimapItem*> byID;
    for (MinimapItem& item : items) byID.try_emplace(item.id, &item);
    const double gap = manager_.settings().innerGap();
    std::optional<std::vector<std::pair<LaneID, Rect>>> bands;
    for (const auto& [stack, members] : stacks) {
        // The bands are laid out from the whole canvas: once, not per stack.
        std::optional<Rect> band;
        // When the lane has no band in the list, `band` stays empty and the cross length falls
        // back to the display's.
        if (const auto lane = StackLanding::crossLane(canvas, members)) {
            if (!bands) bands = allLaneBands(canvas, display, currentLayoutConfiguration(manager_.settings()));
            for (const auto& [id, rect] : *bands)
                if (id == *lane) band = rect;
        }
        const double cross = StackLanding(manager_).columnCross(band, display);
        // Shares are worked out for the full stack, before looking at which members have items.
        // With members A, B and C and no item for B, C still gets index 2 and a list of three
        // shares, so index and list agree.
        const std::vector<double> heights = fitStackChildHeights(members, canvas, cross, gap);
        const auto frame = canvas.stackFrames.find(stack);
        for (std::size_t p = 0; p < members.size(); ++p) {
            const ManagedWindow& member = *members[p];
            const auto found = byID.find(member.windowID);
            if (found == byID.end()) continue;
            MinimapItem* item = found->second;
            item->stackIndex = static_cast<std::int64_t>(p);
            item->stackShares = heights;
            // A recorded presentation decides when there is one; only without it does being
            // unparked count as in view.
            item->stackInView = member.stackPresentation ? member.stackPresentation->visible.has_value() : !member.parked;
            // A stack without a stored frame gets its index and shares, but its scroll fields are
            // left as they were.
            if (frame != canvas.stackFrames.end()) {
                item->stackOffset = frame->second.offset;
                item->stackContent = frame->second.content;
                item->stackViewport = frame->second.viewport.height();
            }
        }
    }
}

}  // namespace kestrune
