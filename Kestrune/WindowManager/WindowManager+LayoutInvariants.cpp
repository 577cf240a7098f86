/*
 * Turns the canvases into plain snapshots and has LayoutInvariant look for broken layout rules in
 * them. checkLayoutInvariants is the running check: it takes the active desktops from its caller,
 * updates a count kept in `focus` and logs what is found. layoutViolations works out the active
 * desktops itself and returns the findings. Both build their input with invariantInputs and
 * invariantSnapshot, so a rule that needs new data gets it there once for both.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

#include <algorithm>
#include <string>

namespace kestrune {

namespace {

// Two views of one display list: the bounds go to the checker, while the ids let a snapshot turn
// its canvas's display UUID into a number.
struct InvariantInputs {
    std::vector<LayoutInvariant::DisplayBound> bounds;
    std::map<std::string, std::uint32_t> ids;
};

InvariantInputs invariantInputs(const std::vector<DisplayInfo>& displays) {
    InvariantInputs out;
    for (const DisplayInfo& display : displays) {
        out.bounds.push_back({display.displayID, display.frameFull});
        // emplace keeps the first id if a UUID appears twice, whereas `bounds` gets an entry for
        // both.
        out.ids.emplace(display.uuid, display.displayID);
    }
    return out;
}

// Windows that keep their place in the managed order: suspended for native
// full screen, or neither floating nor minimized.
bool inManagedOrder(const ManagedWindow& window) {
    return window.nativeFullscreenSuspended || (!window.isFloating() && !window.minimized);
}

std::string violationsText(const std::vector<LayoutInvariant::Violation>& violations) {
    std::string text = "[";
    for (const auto& violation : violations) {
        // The text starts as the one character "[", so a length above 1 means an entry is already
        // there and a comma is due. An empty list gives "[]".
        if (text.size() > 1) text += ", ";
        text += std::string(toString(violation.kind)) + " wid=" + std::to_string(violation.windowID);
    }
    return text + "]";
}

}  // namespace

void WindowManager::checkLayoutInvariants(const std::set<SpaceKey>& keys, const std::vector<DisplayInfo>& displays) {
    // The captured picture, not the windows, is on screen.
    if (snapshotScroll().isActive()) return;
    const InvariantInputs inputs = invariantInputs(displays);
    std::vector<LayoutInvariant::CanvasSnapshot> snapshots;
    // Every canvas is included, not just those in `keys`; the keys only decide which snapshots are
    // marked active.
    for (const auto& [key, canvas] : model.canvases)
        snapshots.push_back(invariantSnapshot(*canvas, displays, inputs.ids, keys));
    Logger& logger = context_.logger();
    // The old count goes in and the returned one replaces it, so dropping the assignment would
    // lose the tally.
    focus.layoutInvariantViolations = LayoutInvariant::assertOrCount(
        snapshots, inputs.bounds, focus.layoutInvariantViolations,
        [&](const std::vector<LayoutInvariant::Violation>& violations) {
            logger.log(LogLevel::warn, "layout invariant violation(s): " + violationsText(violations));
        });
}

// Has no early return for a captured picture and neither logs nor touches the count, so it can be
// called at any time without disturbing the running check.
std::vector<LayoutInvariant::Violation> WindowManager::layoutViolations() {
    const std::vector<DisplayInfo> displays = DisplayInfo::all(context_.displayModel());
    std::set<SpaceKey> keys;
    // A display whose current Space cannot be read gets a key with Space 0, so only a canvas
    // stored under 0 would then be marked active for it.
    for (const DisplayInfo& display : displays)
        keys.insert(SpaceKey{display.uuid, context_.skyLight().managedDisplayCurrentSpace(display.uuid).value_or(0)});
    const InvariantInputs inputs = invariantInputs(displays);
    std::vector<LayoutInvariant::CanvasSnapshot> snapshots;
    for (const auto& [key, canvas] : model.canvases)
        snapshots.push_back(invariantSnapshot(*canvas, displays, inputs.ids, keys));
    return LayoutInvariant::violations(snapshots, inputs.bounds);
}

LayoutInvariant::CanvasSnapshot WindowManager::invariantSnapshot(const Canvas& canvas,
                                                                 const std::vector<DisplayInfo>& displays,
                                                                 const std::map<std::string, std::uint32_t>& displayIDs,
                                                                 const std::set<SpaceKey>& keys) const {
    LayoutInvariant::CanvasSnapshot snapshot;
    snapshot.canvasID = canvas.key.text();
    const auto id = displayIDs.find(canvas.key.displayUUID);
    // A canvas whose display is not in the list is still reported, with display id 0.
    snapshot.displayID = id == displayIDs.end() ? 0 : id->second;
    snapshot.active = keys.contains(canvas.key);

    const auto focused = canvas.focusedWindow();
    for (const auto& window : canvas.windows) {
        LayoutInvariant::WindowSnapshot entry;
        entry.windowID = window->windowID;
        entry.parked = window->parked;
        // Compares pointers. With no focused window `focused` is null, and no entry is marked.
        entry.focused = window == focused;
        // The frame is what shows on screen where that is known. An admitted host of this same
        // canvas gives its presented rectangle cut to its clip: presented from x 900 to 1300 with
        // a clip from 0 to 1200 leaves 900 to 1200. Otherwise the last managed rectangle stands
        // in, which may be empty. A window that is not tiled gets no frame.
        if (window->isTiled()) {
            const auto host = model.tileHosts.find(window->windowID);
            if (host != model.tileHosts.end() && host->second.admitted && host->second.key == canvas.key)
                entry.frame = host->second.presented.intersection(host->second.clip);
            else
                entry.frame = window->lastManagedRect;
        }
        snapshot.windows.push_back(entry);
    }

    // With a single lane there is no order to check, so the lane fields stay unset, which differs
    // from being set and empty.
    if (canvas.lanesEnabled && canvas.laneOrder.size() > 1) {
        std::vector<std::string> order;
        LayoutInvariant::Members members;
        for (const LaneID& lane : canvas.laneOrder) {
            order.push_back(lane.raw);
            // Taking the reference creates the entry at once, so a lane without windows still
            // appears, with an empty list.
            auto& ids = members[lane.raw];
            for (const auto& window : canvas.laneMembers(lane)) ids.push_back(window->windowID);
        }
        snapshot.laneOrder = std::move(order);
        snapshot.laneMembers = std::move(members);
        const auto display = std::find_if(displays.begin(), displays.end(), [&](const DisplayInfo& candidate) {
            return candidate.uuid == canvas.key.displayUUID;
        });
        // The band needs the display's geometry, so it stays unset when the canvas's display is
        // not listed.
        if (display != displays.end())
            snapshot.focusedLaneBand =
                laneBands(canvas, canvas.activeLane(), *display, currentLayoutConfiguration(settings()));
    }

    std::vector<std::shared_ptr<ManagedWindow>> ordered;
    for (const auto& window : canvas.windows)
        if (inManagedOrder(*window)) ordered.push_back(window);
    // The managed order is given only when lanes, stacks or groups impose some structure. One lane
    // with no stack and no group leaves it unset.
    const bool lanesWithStructure = canvas.lanesEnabled && (canvas.laneOrder.size() > 1 || !canvas.stackOf.empty());
    if (lanesWithStructure || !canvas.groupOf.empty()) {
        std::vector<std::uint32_t> ids;
        for (const auto& window : ordered) ids.push_back(window->windowID);
        snapshot.managedOrder = std::move(ids);
    }
    // Members are gathered from `ordered`, so they keep the managed order and leave out floating
    // or minimized windows, unless suspended for full screen. A stack with no window left gets no
    // entry.
    if (canvas.lanesEnabled && !canvas.stackOf.empty()) {
        LayoutInvariant::Members stacks;
        for (const auto& window : ordered)
            if (const auto stack = canvas.stackOf.find(window->windowID); stack != canvas.stackOf.end())
                stacks[stack->second.raw].push_back(window->windowID);
        snapshot.stacks = std::move(stacks);
    }
    // Groups are gathered the same way but do not depend on lanes being enabled.
    if (!canvas.groupOf.empty()) {
        LayoutInvariant::Members groups;
        for (const auto& window : ordered)
            if (const auto group = canvas.groupOf.find(window->windowID); group != canvas.groupOf.end())
                groups[group->second.raw].push_back(window->windowID);
        snapshot.groups = std::move(groups);
    }
    return snapshot;
}

}  // namespace kestrune
