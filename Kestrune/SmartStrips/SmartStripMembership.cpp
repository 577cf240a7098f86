/*
 * Keeps the window-to-strip map in SmartStripState and the lanes of a canvas in step, in both
 * directions. sync reads the lane a window sits in and writes its membership; placeMembers reads
 * memberships and seats windows, asking returnPlan for a position when the strip's lane is
 * missing. A window in smartBlocked is left out of both: it keeps its membership but is neither
 * seated nor re-read. Lanes that placeMembers brings back are noted in smartReturnInsertions,
 * which withdrawReturns reads to undo them.
 */
#include "Kestrune/SmartStrips/SmartStripMembership.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Lanes/LaneMoves.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Admission/WindowStateRecord.hpp"
#include "KestruneRules/Strip/StripPlacement.hpp"

#include <algorithm>
#include <vector>

namespace kestrune {

namespace {

std::string membershipPrefix(WindowNumber window) { return "smart-strips: wid=" + std::to_string(window); }

std::string_view membershipEdge(ReturnPosition edge) { return edge == ReturnPosition::top ? "top" : "bottom"; }

bool membershipListsLane(const Canvas& canvas, const LaneID& lane) {
    return std::find(canvas.laneOrder.begin(), canvas.laneOrder.end(), lane) != canvas.laneOrder.end();
}

}  // namespace

std::string SmartStripMembership::printed(const SpaceKey& key) {
    return "SpaceKey(displayUUID: \"" + key.displayUUID + "\", spaceID: " + std::to_string(key.spaceID) + ")";
}

bool SmartStripMembership::labsOn() const { return manager_.settings().labsSmartStripsEnabled(); }

std::optional<std::set<std::string>> SmartStripMembership::trustedDefinitionIDs() const {
    return manager_.smartStripDefinitions();
}

// An empty strip is passed on to the record as well as erased from the map, so a later restore
// does not bring the membership back.
void SmartStripMembership::set(WindowNumber window, const std::optional<std::string>& strip) {
    auto& members = manager_.smartStrips.smartMembers;
    if (strip)
        members.insert_or_assign(window, *strip);
    else
        members.erase(window);
    manager_.stateMemory().setSmartStripID(strip, window);
}

std::map<std::string, SmartStripConfig::Strip> SmartStripMembership::definitions() const {
    std::map<std::string, SmartStripConfig::Strip> out;
    for (auto& strip : SmartStripConfig::strips(manager_.context().configStore().config, labsOn()))
        out.try_emplace(strip.id, strip);
    return out;
}

std::optional<SmartStripConfig::Strip> SmartStripMembership::definition(const LaneID& lane) const {
    for (auto& strip : SmartStripConfig::strips(manager_.context().configStore().config, labsOn()))
        if (strip.id == lane.raw) return strip;
    return std::nullopt;
}

// A remembered strip is taken back and the window marked as restored, which lets placeMembers pull
// it out of another lane once. A remembered strip that was deleted clears the membership instead,
// and a window without a record is left as it is.
void SmartStripMembership::restore(ManagedWindow& window) {
    SmartStripState& s = manager_.smartStrips;
    const WindowNumber id = window.windowID;
    const auto record = manager_.stateMemory().entry(id, window.app.bundleIdentifier);
    if (record && record->smartStripID) {
        const auto ids = trustedDefinitionIDs();
        // With labs off or the definitions untrusted this test is skipped, and the membership
        // returns even if its strip is unknown.
        if (labsOn() && ids && !ids->contains(*record->smartStripID)) {
            set(id, std::nullopt);
            return;
        }
        set(id, *record->smartStripID);
        s.smartRestoredMembers.insert(id);
        return;
    }
    // Only a record that names no strip ends a membership: a window routed
    // before it had any record keeps the strip it was just given.
    if (record && s.smartMembers.contains(id) && !manager_.model.moveArrivals.contains(id))
        manager_.forgetSmartRouting(id);
}

// Deleted strips leave the live memberships first, then the remembered records. Windows without a
// membership may then take one back from their record.
void SmartStripMembership::reconcileDefinitions() {
    if (!labsOn()) return;
    const auto ids = trustedDefinitionIDs();
    if (!ids) return;
    SmartStripState& s = manager_.smartStrips;
    // Collected first because set erases from smartMembers, the map this loop walks.
    std::vector<WindowNumber> gone;
    for (const auto& [window, strip] : s.smartMembers)
        if (!ids->contains(strip)) gone.push_back(window);
    // The marks go with the membership. A block left behind would make sync and placeMembers pass
    // over the window after it joined another strip.
    for (const WindowNumber window : gone) {
        set(window, std::nullopt);
        s.smartBlocked.erase(window);
        s.smartRestoredMembers.erase(window);
    }

    WindowStateMemory& memory = manager_.stateMemory();
    const ConfigStore& store = manager_.context().configStore();
    for (const std::uint32_t window : WindowStateRecord::deletedMemberships(memory.entries, *ids)) {
        const auto record = memory.entries.find(window);
        if (record == memory.entries.end() || !record->second.smartStripID) continue;
        // While the store runs on defaults or the file on disk cannot be parsed, a strip's absence
        // does not show that it was deleted, so the remembered id is kept.
        if (store.runningOnDefaults() || store.onDiskUnparseable()) continue;
        record->second.smartStripID.reset();
        memory.scheduleFlush();
    }

    for (const auto& [key, canvas] : manager_.model.canvases) {
        if (!canvas) continue;
        const Canvas::WindowList windows = canvas->windows;
        // Restoring a window that still has a membership would mark it as restored, and
        // placeMembers could then pull it from a lane it had since moved to.
        for (const auto& window : windows)
            if (!s.smartMembers.contains(window->windowID)) restore(*window);
    }
}

// Here the lanes decide. With a strip "a" defined, a tiled window found in lane "a" becomes its
// member, and a member of "a" found in a plain lane loses the membership, provided the definitions
// are trusted.
void SmartStripMembership::sync(Canvas& canvas, const std::set<WindowNumber>& excluding) {
    if (!labsOn() || !canvas.lanesEnabled) return;
    SmartStripState& s = manager_.smartStrips;
    const auto defined = definitions();
    if (defined.empty() && s.smartMembers.empty()) return;
    const bool trusted = trustedDefinitionIDs().has_value();
    for (const auto& window : canvas.tiledWindows()) {
        const WindowNumber id = window->windowID;
        const auto member = s.smartMembers.find(id);
        const bool isMember = member != s.smartMembers.end();
        // The lane of an excluded window is not taken as a choice of strip. A member keeps its
        // membership but is blocked, so placeMembers does not move it back.
        if (excluding.contains(id)) {
            if (isMember) s.smartBlocked.insert(id);
            continue;
        }
        const auto lane = canvas.laneOf.find(id);
        if (lane == canvas.laneOf.end() || s.smartBlocked.contains(id) || manager_.model.moveArrivals.contains(id))
            continue;
        // A membership of a strip not in effect is left alone.
        if (isMember && !defined.contains(member->second)) continue;
        if (defined.contains(lane->second.raw)) {
            if (!isMember || member->second != lane->second.raw) set(id, lane->second.raw);
        } else if (isMember && trusted) {
            set(id, std::nullopt);
        }
    }
}

// Folding comes first, then seating, and focus is put back last. A member already in a listed lane
// is normally left there, because sync treats that lane as the truth.
void SmartStripMembership::placeMembers(Canvas& canvas, const DisplayInfo& display) {
    SmartStripState& s = manager_.smartStrips;
    if (!labsOn() || !canvas.lanesEnabled || s.smartMembers.empty()) return;
    const auto defined = definitions();
    Logger& logger = manager_.context().logger();

    // A strip whose members all went to native full screen folds away until one comes back.
    const std::vector<LaneID> lanes = canvas.laneOrder;
    for (const LaneID& lane : lanes) {
        if (!defined.contains(lane.raw)) continue;
        const Canvas::WindowList members = canvas.laneMembers(lane);
        // The empty test is needed because all_of is true for an empty range, so an empty strip
        // lane would fold away as well.
        if (members.empty() || !std::all_of(members.begin(), members.end(),
                                            [](const auto& m) { return m->nativeFullscreenSuspended; }))
            continue;
        std::erase(canvas.laneOrder, lane);
        // With its lane entry gone and the mark set, a member is seated afresh by the loop below
        // once it is among the tiled windows again.
        for (const auto& member : members) {
            canvas.laneOf.erase(member->windowID);
            s.smartFullscreenReturns.insert(member->windowID);
        }
    }

    const Canvas::WindowRef focused = canvas.focusedWindow();
    Canvas::WindowSet routable;
    for (const auto& [window, strip] : s.smartMembers)
        if (defined.contains(strip) && !s.smartBlocked.contains(window)) routable.insert(window);
    canvas.seatLaneArrivals(routable);

    bool seated = false;
    for (const auto& window : canvas.tiledWindows()) {
        const WindowNumber id = window->windowID;
        // Spent before the membership test, so the mark does not linger on a window that is no
        // longer a member.
        const bool fullscreenReturn = s.smartFullscreenReturns.erase(id) != 0;
        const auto member = s.smartMembers.find(id);
        if (member == s.smartMembers.end()) continue;
        const auto definition = defined.find(member->second);
        if (definition == defined.end() || s.smartBlocked.contains(id)) continue;
        const std::string strip = member->second;
        const LaneID stripLane(strip);
        const bool restored = s.smartRestoredMembers.erase(id) != 0;
        if (!fullscreenReturn) {
            const auto lane = canvas.laneOf.find(id);
            // A member of "a" sitting in listed lane "b" stays in "b", unless it was just
            // restored; then it goes on to be seated in "a". A lane missing from laneOrder does
            // not count as a seat.
            if (lane != canvas.laneOf.end() && membershipListsLane(canvas, lane->second) &&
                !(restored && lane->second != stripLane))
                continue;
        }
        const Canvas::WindowList group = canvas.groupMembers(id);
        if (!group.empty()) {
            // seat takes group mates along but skips blocked ones, so seating this window would
            // split the group between two lanes. It is blocked as well instead.
            const bool mateBlocked = std::any_of(group.begin(), group.end(), [&](const auto& mate) {
                const auto mateStrip = s.smartMembers.find(mate->windowID);
                return mate->windowID != id && s.smartBlocked.contains(mate->windowID) &&
                       mateStrip != s.smartMembers.end() && mateStrip->second == strip;
            });
            if (mateBlocked) {
                s.smartBlocked.insert(id);
                logger.log(LogLevel::warn, membershipPrefix(id) +
                                               " member \u2014 placement blocked: a window in its group is "
                                               "placement-blocked");
                continue;
            }
        }
        // The strip's lane has to be listed before a member can be seated in it. Once one member
        // has brought it back, later members skip this planning.
        if (!membershipListsLane(canvas, stripLane)) {
            const SmartStripReturn::Plan plan = returnPlan(*window, strip, definition->second, canvas, display);
            const std::string_view edge = membershipEdge(definition->second.returnPosition);
            if (const auto* blocked = std::get_if<SmartStripReturn::Blocked>(&plan)) {
                s.smartBlocked.insert(id);
                logger.log(LogLevel::warn, membershipPrefix(id) + " member \u2014 placement blocked: '" +
                                               definition->second.name + "' at the " + std::string(edge) +
                                               " edge would put wid=" + std::to_string(blocked->windowID) +
                                               " of lane '" + blocked->lane.raw + "' in an incompatible middle row");
                continue;
            }
            const auto& insert = std::get<SmartStripReturn::Insert>(plan);
            // With lanes [x, y] and before = x the order becomes [strip, x, y]. With no before, or
            // one that laneOrder does not hold, the strip goes last: [x, y, strip].
            const auto before = insert.before ? std::find(canvas.laneOrder.begin(), canvas.laneOrder.end(),
                                                          *insert.before)
                                              : canvas.laneOrder.end();
            canvas.laneOrder.insert(before, stripLane);
            s.smartReturnInsertions[canvas.key].insert(stripLane);
            logger.log(LogLevel::info, "smart-strips: '" + definition->second.name + "' returns at the " +
                                           std::string(edge) + " edge on " + printed(canvas.key) +
                                           " for wid=" + std::to_string(id));
        }
        seat(*window, strip, canvas);
        seated = true;
    }

    // Seating can reorder canvas.windows, so the old index may point at another window. It is
    // looked up again from the window held since before the seating.
    if (seated && focused) {
        if (const auto index = canvas.tiledIndex(focused)) {
            canvas.focusedIndex = *index;
            canvas.recordFocusSelection();
        }
    }
}

// Sets the lane, then the position in canvas.windows. laneOrder is not touched, so a caller has to
// list the lane first, as placeMembers does.
void SmartStripMembership::seat(ManagedWindow& window, const std::string& lane, Canvas& canvas) {
    SmartStripState& s = manager_.smartStrips;
    const WindowNumber id = window.windowID;
    const LaneID laneID(lane);
    canvas.laneOf.insert_or_assign(id, laneID);

    const Canvas::WindowList group = canvas.groupMembers(id);
    // Mates of the same strip that are not blocked come along; other mates keep their lanes. The
    // order of windows is left unchanged.
    if (!group.empty()) {
        for (const auto& mate : group) {
            const auto strip = s.smartMembers.find(mate->windowID);
            if (mate->windowID != id && strip != s.smartMembers.end() && strip->second == lane &&
                !s.smartBlocked.contains(mate->windowID))
                canvas.laneOf.insert_or_assign(mate->windowID, laneID);
        }
        return;
    }

    // Windows suspended in native full screen count too, so the slot is chosen with the lane's
    // absent windows in mind.
    std::vector<std::uint32_t> others;
    for (const auto& w : canvas.windows) {
        if (w->windowID == id) continue;
        const auto at = canvas.laneOf.find(w->windowID);
        if (at != canvas.laneOf.end() && at->second == laneID && (w->isTiled() || w->nativeFullscreenSuspended))
            others.push_back(w->windowID);
    }
    if (others.empty()) return;

    const auto selected = canvas.laneSelected.find(laneID);
    const std::optional<std::uint32_t> focusedID =
        selected != canvas.laneSelected.end() ? std::optional(selected->second) : std::nullopt;
    const std::size_t slot =
        StripPlacement::insertionIndex(others, focusedID, 0, manager_.settings().newWindowPlacement());

    const auto self = std::find_if(canvas.windows.begin(), canvas.windows.end(),
                                   [&](const auto& w) { return w->windowID == id; });
    if (self == canvas.windows.end()) return;
    const std::size_t oldIndex = static_cast<std::size_t>(self - canvas.windows.begin());
    const Canvas::WindowRef moving = *self;
    canvas.windows.erase(self);

    // slot counts within the lane, while canvas.windows mixes lanes, so it is turned into a
    // neighbour to insert next to. With windows [11, 20, 12, 40], 20 in another lane and 40 being
    // seated, others is [11, 12]: slot 1 gives [11, 20, 40, 12], and slot 2 is past the end and
    // gives [11, 20, 12, 40].
    const bool pastEnd = slot >= others.size();
    const std::uint32_t anchorID = pastEnd ? others.back() : others[slot];
    const auto anchor = std::find_if(canvas.windows.begin(), canvas.windows.end(),
                                     [&](const auto& w) { return w->windowID == anchorID; });
    if (anchor != canvas.windows.end()) {
        canvas.windows.insert(pastEnd ? std::next(anchor) : anchor, moving);
    } else {
        canvas.windows.insert(canvas.windows.begin() +
                                  static_cast<std::ptrdiff_t>(std::min(oldIndex, canvas.windows.size())),
                              moving);
    }
}

// Describes the canvas as if the window already sat in the strip's lane, and changes nothing. The
// window is left out of its present row so it is not counted twice; a missing minimum counts as 0.
SmartStripReturn::Plan SmartStripMembership::returnPlan(const ManagedWindow& window, const std::string& lane,
                                                        const SmartStripConfig::Strip& definition,
                                                        const Canvas& canvas, const DisplayInfo& display) const {
    const std::vector<LaneID> rows = canvas.occupiedLanes();
    std::map<LaneID, std::vector<LaneLayout::WindowCross>> minCross;
    for (const LaneID& row : rows)
        for (const auto& w : canvas.windowsInLane(row))
            if (w->windowID != window.windowID) minCross[row].push_back({w->windowID, w->minCross.value_or(0)});
    minCross[LaneID(lane)].push_back({window.windowID, window.minCross.value_or(0)});
    const double tileCross = LaneMoves::tileCross(display, currentLayoutConfiguration(manager_.settings()));
    return SmartStripReturn::plan(LaneID(lane), definition.returnPosition, rows, minCross, tileCross);
}

// The early exits return false and leave the canvas and the marks untouched. On true, the windows
// of the withdrawn lanes have lost their lane entries, but laneOrder is not edited here.
bool SmartStripMembership::withdrawReturns(WindowNumber window, Canvas& canvas) {
    SmartStripState& s = manager_.smartStrips;
    const auto returned = s.smartReturnInsertions.find(canvas.key);
    if (returned == s.smartReturnInsertions.end() || returned->second.empty()) return false;
    const auto lane = canvas.laneOf.find(window);
    if (lane == canvas.laneOf.end()) return false;
    const std::set<LaneID> answered =
        SmartStripReturn::withdrawals(lane->second, canvas.occupiedLanes(), returned->second);
    if (answered.empty()) return false;
    for (const LaneID& withdrawn : answered) returned->second.erase(withdrawn);

    std::vector<WindowNumber> affected;
    for (const auto& w : canvas.windows) {
        const auto at = canvas.laneOf.find(w->windowID);
        if (at == canvas.laneOf.end() || !answered.contains(at->second)) continue;
        canvas.laneOf.erase(at);
        // Without the block, the next placeMembers pass would find a member with no lane and could
        // insert the same lane again. The block applies to any window found in the lane, member or
        // not.
        s.smartBlocked.insert(w->windowID);
        affected.push_back(w->windowID);
    }

    std::vector<std::string> texts;
    for (const LaneID& withdrawn : answered) texts.push_back(withdrawn.raw);
    std::sort(texts.begin(), texts.end());
    std::string lanes = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) lanes += (i ? ", \"" : "\"") + texts[i] + "\"";
    lanes += "]";
    std::string members = "[";
    for (std::size_t i = 0; i < affected.size(); ++i) members += (i ? ", " : "") + std::to_string(affected[i]);
    members += "]";
    manager_.context().logger().log(LogLevel::warn, "smart-strips: withdrew returns " + lanes + " on " +
                                                        printed(canvas.key) + " \u2014 first placement made wid=" +
                                                        std::to_string(window) +
                                                        " an incompatible middle row; members " + members +
                                                        " keep membership only (placement blocked)");
    return true;
}

}  // namespace kestrune
