/*
 * Sorts one desktop in three stages: it finds a canvas and checks that it is the one on show,
 * describes its windows to the planner, then writes the accepted plan back and lays it out. The
 * lanes stay untouched until the plan is known, so a refusal on the way leaves the layout as it
 * was. The write-back has a fixed order: per-window state, new lanes, membership, focus, then
 * packing and scrolling, because each step builds on the one before.
 */
#include "Kestrune/SmartStrips/SmartStripSorting.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Lanes/LaneMoves.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/SmartStrips/SmartStripMembership.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneControl/SmartStrips/SmartStripConfig.hpp"
#include "KestruneRules/SmartStrips/SmartStripSort.hpp"

#include <algorithm>
#include <map>
#include <vector>

namespace kestrune {

namespace {

using Observed = SmartRoute::Observed<std::string>;
using Field = SmartRoute::MetadataField;

// Absence and failure stay apart on their way to the rules: a window without a title is a known
// fact, a title that could not be read is not.
Observed observed(const AXClient::TextRead& read) {
    switch (read.kind) {
        case AXClient::TextRead::Kind::value: return Observed::of(read.text);
        case AXClient::TextRead::Kind::absent: return Observed::absent();
        case AXClient::TextRead::Kind::unreadable: return Observed::unreadable();
    }
    // A kind outside the enumerators counts as unreadable, not as absent.
    return Observed::unreadable();
}

/// The fields some active row of the candidate rules tests.
std::pair<bool, bool> neededFields(const std::vector<SmartRoute::Rule>& candidates) {
    bool title = false;
    bool document = false;
    for (const auto& rule : candidates)
        for (const auto& row : rule.rows) {
            // An inert row causes no read. With an active row on the title and an inert one on the
            // document the result is {true, false}, so only the title is fetched.
            if (row.inertReason) continue;
            for (const auto& condition : row.conditions) {
                const auto field = condition.metadataField();
                if (field == Field::title) title = true;
                if (field == Field::document) document = true;
            }
        }
    return {title, document};
}

// Empty means the window takes part. The first match wins: a window that is both floating and
// minimized is reported as floating.
std::optional<SmartStripSort::Exclusion> exclusion(const ManagedWindow& window, const Canvas& canvas) {
    if (window.isFloating()) return SmartStripSort::Exclusion::floating;
    if (window.minimized || window.hiddenByApp || window.nativeFullscreenSuspended)
        return SmartStripSort::Exclusion::inactive;
    if (!canvas.groupMembers(window.windowID).empty()) return SmartStripSort::Exclusion::grouped;
    return std::nullopt;
}

}  // namespace

bool SmartStripSorting::sortThisDesktop(const std::optional<std::string>& bundleID,
                                        const std::optional<SpaceKey>& key) {
    if (!manager_.settings().labsSmartStripsEnabled()) return false;
    ProcessContext& context = manager_.context();

    // The shared pointer keeps the canvas alive to the end of the sort, even if the manager drops
    // it from its map meanwhile.
    std::shared_ptr<Canvas> held;
    std::optional<DisplayInfo> display;
    if (key) {
        const auto found = manager_.model.canvases.find(*key);
        if (found == manager_.model.canvases.end() || !found->second) return false;
        held = found->second;
        // If the canvas's display is no longer connected, this finds nothing and the sort is
        // refused below.
        for (const DisplayInfo& each : DisplayInfo::all(context.displayModel()))
            if (each.uuid == held->key.displayUUID) display = each;
    } else {
        display = DisplayInfo::underPointer(context.displayModel());
        if (display)
            if (const auto current = manager_.currentCanvas(*display)) held = current->first;
    }
    if (!held || !display) return false;
    Canvas& canvas = *held;

    // Dropped first, so that the session check does not answer from an earlier result.
    manager_.startup.sessionActiveCache.reset();
    if (!manager_.isSessionActive()) return false;
    if (manager_.desktops.isSendingWindow) return false;
    // A given key may name a desktop that is not on show. With a key for space 7 while the display
    // shows space 5, nothing is sorted.
    const auto current = context.skyLight().managedDisplayCurrentSpace(display->uuid);
    if (!current || canvas.key.displayUUID != display->uuid || *current != canvas.key.spaceID ||
        canvas.key.spaceID == 0 || !manager_.lanesAvailable(*display) || !canvas.lanesEnabled)
        return false;

    ProcessInfo& process = context.host().processInfo();
    const SmartStripConfig::Effective effective =
        SmartStripConfig::effective(context.configStore().config, process.hostName());

    AXClient& client = context.axClient();
    std::vector<SmartStripSort::Window> windows;
    // Windows of one application test the same fields.
    std::map<std::optional<std::string>, std::pair<bool, bool>> fieldsByOwner;
    for (const auto& window : canvas.windows) {
        const std::optional<std::string>& owner = window->app.bundleIdentifier;
        // A window without a bundle identifier compares unequal to a given one, so a sort for one
        // application skips it.
        if (bundleID && owner != bundleID) continue;
        SmartStripSort::Window described;
        described.id = window->windowID;
        described.exclusion = exclusion(*window, canvas);
        // Both fields start as unreadable, and a field that no rule needs, or that belongs to an
        // excluded window, stays that way.
        described.observation = {owner, Observed::unreadable(), Observed::unreadable()};
        if (!described.exclusion) {
            // Looked up before inserting, so the candidate rules are worked out once per
            // application: twelve windows of one owner cost one pass.
            auto fields = fieldsByOwner.find(owner);
            if (fields == fieldsByOwner.end())
                fields = fieldsByOwner.emplace(owner, neededFields(SmartRoute::candidates(owner, effective.rules))).first;
            const auto [title, document] = fields->second;
            if (title) {
                const auto bracket = client.withTimeout(window->element, AXClient::shortTimeout);
                described.observation.title = observed(client.readText(window->element, "AXTitle"));
            }
            if (document) described.observation.documentPath = observed(client.readDocument(window->element));
        }
        windows.push_back(std::move(described));
    }

    // Taken before any change: the planner starts from it, and the loop over the assignments
    // compares with it to see which windows changed lanes.
    const LaneMembership before = LaneMoves::membership(canvas);
    std::map<std::string, ReturnPosition> edges;
    for (const auto& strip : effective.strips) edges.emplace(strip.id, strip.returnPosition);
    // Covers the whole canvas, including windows left out by the application filter, since those
    // still occupy lanes. An unknown minimum enters as 0.
    std::map<std::uint32_t, double> minCross;
    for (const auto& window : canvas.windows) minCross[window->windowID] = window->minCross.value_or(0);
    const auto configuration = currentLayoutConfiguration(manager_.settings());
    const double tileCross = LaneMoves::tileCross(*display, configuration);

    const SmartStripSort::Plan plan = SmartStripSort::plan(
        windows, effective.rules, before, edges, LaneMoves::suspendedWindows(canvas), minCross, tileCross,
        manager_.settings().movedWindowPlacement(), process.environment().homeDirectory(), process.hostName(),
        context.titlePatternOverruns().reporter());

    // Only a note and a log line come out of a blocked plan; the canvas has not been written to
    // yet.
    if (const auto* blocked = std::get_if<SmartStripSort::Blocked>(&plan)) {
        manager_.notes.lastActionNote = "Smart Strip placement blocked by " + manager_.laneTag(blocked->lane, canvas).name;
        context.logger().log(LogLevel::warn, "smart-strips: sort refused \u2014 wid=" +
                                                 std::to_string(blocked->windowID) + " of lane '" +
                                                 blocked->lane.raw + "' would be an incompatible middle row");
        return false;
    }
    const auto& ready = std::get<SmartStripSort::Ready>(plan);
    // Nothing to assign counts as success, and the zoom and the layout are left alone.
    if (ready.assignments.empty()) return true;

    if (manager_.zoom && manager_.zoom->key == canvas.key) manager_.exitZoom("Sort This Desktop");

    // Remembered by number because the index into the tiled windows can shift once lanes change: a
    // focused window at index 2 may end up at index 0.
    const Canvas::WindowRef focused = canvas.focusedWindow();
    // 0 for none: an optional here reads as maybe uninitialised to GCC 12 at -O2.
    const WindowNumber focusedID = focused ? focused->windowID : 0;
    // Must be collected before the new membership is applied, while the canvas still has its old
    // order. With A, B on the canvas and S, A, B in the plan, only S is new.
    std::vector<LaneID> created;
    for (const LaneID& lane : ready.membership.order)
        if (std::find(canvas.laneOrder.begin(), canvas.laneOrder.end(), lane) == canvas.laneOrder.end())
            created.push_back(lane);

    SmartStripState& smart = manager_.smartStrips;
    // Windows that already sit in the right lane pass through here too, since they also have to
    // become members of their strip.
    for (const auto& [window, strip] : ready.assignments) {
        manager_.endSmartClassification(window);
        smart.smartBlocked.erase(window);
        manager_.setSmartMembership(window, strip);
        // Stack data describes a place in the old lane, so it goes only when the lane changes. A
        // window assigned to the lane it was already in keeps its share of the stack.
        if (before.lane(window) != ready.membership.lane(window)) {
            canvas.stackOf.erase(window);
            canvas.stackFraction.erase(window);
            canvas.stackSavedFraction.erase(window);
        }
    }
    // A new lane needs its height and scroll entries before it is laid out, and the set records it
    // as inserted by a return on this desktop.
    for (const LaneID& lane : created) {
        canvas.laneHeight[lane] = 1.0;
        canvas.laneScroll[lane] = 0;
        smart.smartReturnInsertions[canvas.key].insert(lane);
    }
    manager_.applyLaneMembership(ready.membership, canvas);
    manager_.syncSmartMembership(canvas, {});

    if (focused) {
        const Canvas::WindowList tiled = canvas.tiledWindows();
        const auto found =
            std::find_if(tiled.begin(), tiled.end(), [&](const auto& w) { return w->windowID == focusedID; });
        // If the focused window is not tiled, the index stays as it is, while the selection and
        // the anchor are still updated.
        if (found != tiled.end()) canvas.focusedIndex = found - tiled.begin();
        canvas.recordFocusSelection();
        // The anchor's observer refreshes the minimap with the previous anchor.
        manager_.setFlowAnchorID(focusedID);
    }
    // Widths are settled before packing, and packing comes before scrolling, which depends on the
    // packed positions. The layout is applied last, so it shows the final state.
    manager_.applySoloWidth(canvas, *display, false);
    pack(canvas, configuration, context.logger());
    manager_.scrollToFocus(canvas, *display);
    manager_.revealActiveLane(canvas, *display);
    manager_.applyLayout(canvas, *display, DisplayInfo::all(context.displayModel()), false, false, std::nullopt);

    std::string line = "smart-strips: sorted " + std::to_string(ready.assignments.size()) + " windows on " +
                       SmartStripMembership::printed(canvas.key);
    if (bundleID) line += " for " + *bundleID;
    context.logger().log(LogLevel::info, line);
    return true;
}

// The result is dropped: a blocked plan still leaves its note, other refusals pass silently. The
// revalidation has run in either case, even when the desktop is not on show.
void SmartStripSorting::resortForApp(const std::string& bundleID, const SpaceKey& key) {
    manager_.revalidatePendingSmartRoutes();
    (void)sortThisDesktop(bundleID, key);
}

}  // namespace kestrune
