/*
 * Moves a window, along with its group if it has one, to another strip or into a new one. A
 * keyboard command is first turned into a LaneLayout::Move, planned on a copy of the canvas's lane
 * membership, so planning changes nothing. The move is then checked for fit, and a refusal leaves
 * a note for the user. moveGroupBetweenLanes finally writes the plan into the canvas, settles
 * heights and smart membership, restores focus, and packs and applies the layout. Destinations
 * chosen by what is visible must pass through resolveDestination first, since the plan counts
 * retained members and empty lanes as well.
 */
#include "Kestrune/Lanes/LaneMoves.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Canvas/WindowClass.hpp"
#include "Kestrune/Lanes/DefaultDescription.hpp"
#include "Kestrune/Lanes/LaneFocus.hpp"
#include "Kestrune/Lanes/LaneMode.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Strip/StripReorder.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestrune {

namespace {

std::vector<std::uint32_t> laneMoveIDs(const Canvas::WindowList& windows) {
    std::vector<std::uint32_t> ids;
    ids.reserve(windows.size());
    for (const auto& window : windows) ids.push_back(window->windowID);
    return ids;
}

std::optional<std::size_t> laneIndex(const std::vector<LaneID>& lanes, const LaneID& lane) {
    const auto at = std::find(lanes.begin(), lanes.end(), lane);
    if (at == lanes.end()) return std::nullopt;
    return static_cast<std::size_t>(at - lanes.begin());
}

// The cross extent of the strip's band while strips are laid out, else the tile cross.
double laneBandCross(const Canvas& canvas, const LaneID& lane, const DisplayInfo& display,
                     const StripLayout::Configuration& configuration, double tileCross) {
    if (canvas.lanesEnabled && canvas.laneOrder.size() >= 2)
        if (const auto band = laneBands(canvas, lane, display, configuration))
            return display.mainAxis.crossExtent(*band);
    return tileCross;
}

// The pointer is borrowed from canvas.windows and is good only while the canvas holds that window;
// null when the id is not there.
const ManagedWindow* laneMoveWindow(const Canvas& canvas, std::uint32_t id) {
    for (const auto& window : canvas.windows)
        if (window->windowID == id) return window.get();
    return nullptr;
}

}  // namespace

// A window suspended by native fullscreen is not tiled but keeps its place in the lane.
// applyMembership reorders by this test, so narrowing it would leave such windows out of the lane
// order.
bool LaneMoves::isLaneMember(const ManagedWindow& window) {
    return WindowClass::tiled(window) || window.nativeFullscreenSuspended;
}

double LaneMoves::tileCross(const DisplayInfo& display, const Configuration& configuration) {
    return StripLayout::tileCross(stripDisplay(display), configuration);
}

// Copies the lane order, the members in lane order and the selections, so a plan can rearrange
// them while the canvas stays as it is.
LaneMembership LaneMoves::membership(const Canvas& canvas) {
    LaneMembership result;
    result.order = canvas.laneOrder;
    for (const LaneID& lane : canvas.laneOrder) result.members[lane] = laneMoveIDs(canvas.laneMembers(lane));
    result.selected = canvas.laneSelected;
    return result;
}

std::set<std::uint32_t> LaneMoves::suspendedWindows(const Canvas& canvas) {
    std::set<std::uint32_t> ids;
    for (const auto& window : canvas.windows)
        if (window->nativeFullscreenSuspended) ids.insert(window->windowID);
    return ids;
}

// Translates a destination seen on screen into one that fits the full lane data. A slot among the
// visible windows becomes a slot among the retained members, and a new lane above or below is
// pinned to a concrete neighbour.
LaneLayout::Destination LaneMoves::resolveDestination(const LaneLayout::Destination& destination,
                                                      const Canvas& canvas) {
    if (const auto* to = std::get_if<LaneLayout::ToLane>(&destination)) {
        const auto visible = laneMoveIDs(canvas.windowsInLane(to->lane));
        const auto retained = laneMoveIDs(canvas.laneMembers(to->lane));
        return LaneLayout::ToLane{to->lane,
                                  LaneLayout::retainedInsertionIndex(to->slot, visible, retained, canvas.stackOf)};
    }
    const auto* newLane = std::get_if<LaneLayout::NewLane>(&destination);
    // A new lane that already names the lane it goes before needs no translation.
    if (newLane && newLane->before) return destination;
    const std::vector<LaneID> occupied = canvas.occupiedLanes();
    if (std::holds_alternative<LaneLayout::NewLaneAbove>(destination)) {
        if (occupied.empty()) return LaneLayout::NewLane{};
        return LaneLayout::NewLane{occupied.front()};
    }
    // Below the last occupied strip, ahead of any empty strips after it.
    if (occupied.empty()) return destination;
    const auto last = laneIndex(canvas.laneOrder, occupied.back());
    if (!last) return destination;
    // With lanes A, B and C of which A and B are occupied, B sits at index 1 and the new lane goes
    // before C. If C is occupied too, 2 + 1 < 3 fails and the new lane names no lane to precede.
    if (*last + 1 < canvas.laneOrder.size()) return LaneLayout::NewLane{canvas.laneOrder[*last + 1]};
    return LaneLayout::NewLane{};
}

// Computes the move without touching the canvas. A window without a lane entry is treated as being
// in the default lane, and an ungrouped window passes no block.
std::optional<LaneLayout::Move> LaneMoves::plan(std::uint32_t window, const LaneLayout::Destination& destination,
                                                const Canvas& canvas, const LaneID& newLane) {
    const auto own = canvas.laneOf.find(window);
    const LaneID source = own == canvas.laneOf.end() ? LaneID::defaultLane() : own->second;
    std::optional<std::vector<std::uint32_t>> block;
    if (const Canvas::WindowList group = canvas.groupMembers(window); !group.empty()) {
        std::set<std::uint32_t> grouped;
        for (const auto& member : group) grouped.insert(member->windowID);
        block.emplace();
        // Walking the lane instead of the group puts the block in lane order and drops group
        // members that are not in the source lane.
        for (const auto& member : canvas.laneMembers(source))
            if (grouped.contains(member->windowID)) block->push_back(member->windowID);
    }
    return LaneLayout::move(window, destination, membership(canvas), newLane, block);
}

// Steps over occupied lanes only, so empty lanes in between are skipped. With A and B occupied,
// moving down from A lands in B, moving up from A gives -1 and a new lane before A, and moving
// down from B gives 2 and a new lane below. None when the window's lane is unknown or not
// occupied.
std::optional<LaneLayout::Move> LaneMoves::adjacentMove(std::uint32_t window, std::int64_t direction,
                                                        const Canvas& canvas, StripPlacement::PlacementMode placement,
                                                        const LaneID& newLane) {
    const std::vector<LaneID> occupied = canvas.occupiedLanes();
    const auto own = canvas.laneOf.find(window);
    if (own == canvas.laneOf.end()) return std::nullopt;
    const auto at = laneIndex(occupied, own->second);
    if (!at) return std::nullopt;
    const auto neighbour = static_cast<std::int64_t>(*at) + direction;
    LaneLayout::Destination destination;
    if (neighbour >= 0 && neighbour < static_cast<std::int64_t>(occupied.size())) {
        const LaneID& lane = occupied[static_cast<std::size_t>(neighbour)];
        // Retained members are used here, so the insertion index already fits the plan and needs
        // no resolveDestination.
        const auto members = laneMoveIDs(canvas.laneMembers(lane));
        std::optional<std::uint32_t> selected;
        if (const auto found = canvas.laneSelected.find(lane); found != canvas.laneSelected.end())
            selected = found->second;
        destination = LaneLayout::ToLane{
            lane, static_cast<std::int64_t>(StripPlacement::insertionIndex(members, selected, 0, placement))};
    } else if (neighbour < 0) {
        // The window's own lane was found in `occupied`, so there is a front lane to go before.
        destination = LaneLayout::NewLane{occupied.front()};
    } else {
        destination = resolveDestination(LaneLayout::NewLane{}, canvas);
    }
    return plan(window, destination, canvas, newLane);
}

// Judges groups only: a window without a group or a lane entry is never refused here. The group
// members' minimum cross sizes are weighed against the source strip, the target strip and, for a
// strip between two others, the tile cross.
std::optional<WindowGroups::ActionRefusal> LaneMoves::refusal(const LaneLayout::Move& move, std::uint32_t window,
                                                              const Canvas& canvas, const DisplayInfo& display,
                                                              const Configuration& configuration) {
    const Canvas::WindowList group = canvas.groupMembers(window);
    const auto own = canvas.laneOf.find(window);
    if (group.empty() || own == canvas.laneOf.end()) return std::nullopt;
    std::vector<double> memberCross;
    memberCross.reserve(group.size());
    for (const auto& member : group) memberCross.push_back(member->minCross.value_or(0));

    const double cross = tileCross(display, configuration);
    const std::vector<LaneID> order = LaneLayout::layoutOrder(move.membership, suspendedWindows(canvas));
    std::optional<double> middleBand;
    // Uses the order as it will be after the move. In A, B, C only B counts as a middle strip: A
    // fails the `*at > 0` test and C fails 3 < 3.
    if (const auto at = laneIndex(order, move.targetLane); at && order.size() >= 2 && *at > 0 && *at + 1 < order.size())
        middleBand = cross;
    const double source = laneBandCross(canvas, own->second, display, configuration, cross);
    // A created lane is judged by the source strip's extent, which matches the height
    // moveGroupBetweenLanes gives it.
    double target = source;
    if (!move.createdLane) {
        if (order.size() < 2) {
            target = cross;
        } else {
            const double largest = *std::max_element(memberCross.begin(), memberCross.end());
            // An existing strip counts as able to grow to the group's largest minimum, though not
            // past the tile cross. With a tile cross of 900, a band of 400 and members needing 300
            // and 500, the target is min(900, max(400, 500)) = 500.
            target = std::min(cross,
                              std::max(laneBandCross(canvas, move.targetLane, display, configuration, cross), largest));
        }
    }
    return WindowGroups::laneRefusal(memberCross, middleBand, source, target);
}

// A group refusal decides first. After that the window's own minimum matters only for a strip
// between two others; the first strip, the last one and a lane absent from the order pass.
bool LaneMoves::fits(const LaneLayout::Move& move, std::uint32_t window, const Canvas& canvas,
                     const DisplayInfo& display, const Configuration& configuration) {
    if (refusal(move, window, canvas, display, configuration)) return false;
    const std::vector<LaneID> order = LaneLayout::layoutOrder(move.membership, suspendedWindows(canvas));
    const auto at = laneIndex(order, move.targetLane);
    if (!at || *at == 0 || *at + 1 == order.size()) return true;
    const ManagedWindow* moved = laneMoveWindow(canvas, window);
    const double windowCross = moved ? moved->minCross.value_or(0) : 0;
    // The extra 1 absorbs rounding: against a tile cross of 900, a minimum of 901 fits and 901.5
    // does not. A window without a known minimum counts as 0.
    return windowCross <= tileCross(display, configuration) + 1;
}

std::string LaneMoves::tallerThanLaneNote(double windowCross, double tileCross) {
    char text[128];
    // Both sizes are rounded to whole numbers, so 901.5 or 901.4 against 900 shows no fraction.
    std::snprintf(text, sizeof text, "window taller than lane (%.0f > %.0f)", windowCross, tileCross);
    return text;
}

// Adding one gap to both sides lets equal strips share the band evenly. Two strips of 445 with a
// gap of 10 fill 900, and each gives 455 / 910 = 0.5. A source that is not finite yields full
// height.
double LaneMoves::groupLaneFraction(double sourceCross, double tileCross, double innerGap) {
    if (!std::isfinite(sourceCross)) return 1;
    const double fraction = (sourceCross + innerGap) / (tileCross + innerGap);
    // A gap that leaves no number keeps the strip whole.
    if (std::isnan(fraction)) return 1;
    // A source taller than the tile cross is held at 1 and a negative result at 0.
    return std::min(1.0, std::max(0.0, fraction));
}

// Writes a planned membership into the canvas. Lane entries, window order and groups all have to
// be updated before the closing normalisation, which would otherwise work on a half-changed board.
void LaneMoves::applyMembership(const LaneMembership& membership, Canvas& canvas) {
    canvas.laneOrder = membership.order;
    std::vector<std::uint32_t> target;
    for (const auto& [lane, members] : membership.members)
        for (const std::uint32_t id : members) canvas.laneOf[id] = lane;
    // canvas.windows is one flat list, so the target runs strip by strip in lane order. The
    // members map is not walked for this because its own order need not match the strips.
    for (const LaneID& lane : membership.order)
        if (const auto members = membership.members.find(lane); members != membership.members.end())
            target.insert(target.end(), members->second.begin(), members->second.end());
    canvas.laneSelected = membership.selected;

    // Taken before the reorder, since the group board is settled against the order the windows had
    // until now.
    const std::vector<std::uint32_t> before = laneMoveIDs(canvas.windows);
    canvas.windows = StripReorder::applyOrder(
        canvas.windows, [](const Canvas::WindowRef& w) { return w->windowID; },
        [](const Canvas::WindowRef& w) { return isLaneMember(*w); }, target);
    if (!canvas.groupOf.empty()) {
        GroupBoard board = canvas.groupBoard();
        board.settle(before);
        canvas.applyGroupBoard(board);
    }
    canvas.normalizeArrangement();
}

// Runs the whole command: find the target, bring lane mode up to date, try a step inside a stack,
// then plan, check and carry out the move. True when either kind of move took place.
bool LaneMoves::moveFocusedWindowToAdjacentStrip(std::int64_t direction) {
    const auto target = manager_.commandTarget();
    if (!target) return false;
    Canvas& canvas = *target->canvas;
    const DisplayInfo& display = target->display;
    const WindowNumber window = target->window->windowID;
    // This may switch lanes on or off, so lanesEnabled is read only afterwards.
    manager_.foldLanes(canvas, display);
    if (!canvas.lanesEnabled) {
        manager_.notes.lastActionNote = "lanes inactive";
        return false;
    }
    canvas.normalizeArrangement();
    // A stack takes the direction first; the window leaves its strip only when no step inside the
    // stack was made.
    if (!canvas.stackOf.empty() && manager_.moveWithinStack(window, direction, canvas, display)) return true;
    const auto move = manager_.adjacentLaneMove(window, direction, canvas);
    if (!move) {
        manager_.notes.lastActionNote = direction < 0 ? "no lane above" : "no lane below";
        return false;
    }
    if (!manager_.laneMoveFits(*move, window, canvas, display)) {
        explainRefusal(*move, window, canvas, display);
        return false;
    }
    const bool moved = manager_.moveGroupBetweenLanes(*move, window, canvas, display);
    // The lane order is read after the move, so the log shows the resulting strips, including a
    // created one.
    if (moved)
        manager_.context().logger().log(
            LogLevel::info, std::string("lanes: move ") + (direction < 0 ? "up" : "down") + " wid=" +
                                std::to_string(window) + " \u2192 lane '" + move->targetLane.raw + "' at " +
                                std::to_string(move->insertionIndex) + (move->createdLane ? " (created)" : "") +
                                " lanes=" + defaultDescription(std::span<const LaneID>(canvas.laneOrder)));
    return moved;
}

// Meant for a move that has already failed the fit check: with no group refusal to report, it
// takes the window's height as the reason.
void LaneMoves::explainRefusal(const LaneLayout::Move& move, std::uint32_t window, const Canvas& canvas,
                               const DisplayInfo& display) {
    if (const auto refused = manager_.laneMoveRefusal(move, window, canvas, display)) {
        manager_.showActionNote(WindowGroups::note(*refused), display);
        return;
    }
    const ManagedWindow* moved = laneMoveWindow(canvas, window);
    manager_.notes.lastActionNote =
        tallerThanLaneNote(moved ? moved->minCross.value_or(0) : 0,
                           tileCross(display, currentLayoutConfiguration(manager_.settings())));
}

// Checks the fit itself, so a caller that skipped the check still gets the refusal and its note.
bool LaneMoves::moveGroupBetweenLanes(const LaneLayout::Move& move, std::uint32_t window, Canvas& canvas,
                                      const DisplayInfo& display) {
    if (!manager_.laneMoveFits(move, window, canvas, display)) {
        explainRefusal(move, window, canvas, display);
        return false;
    }
    const Configuration configuration = currentLayoutConfiguration(manager_.settings());
    const double cross = tileCross(display, configuration);
    const LaneID source = canvas.lane(window);
    // Measured before lanes change, because a group's new strip takes its height from the band the
    // group is leaving.
    const double sourceCross = laneBandCross(canvas, source, display, configuration, cross);

    const Canvas::WindowList group = canvas.groupMembers(window);
    std::vector<std::uint32_t> moved;
    // A lone window leaves its stack, so its stack entry and both fractions go. Group members keep
    // theirs and are pointed at the target lane together.
    if (group.empty()) {
        moved.push_back(window);
        canvas.stackOf.erase(window);
        canvas.stackFraction.erase(window);
        canvas.stackSavedFraction.erase(window);
    } else {
        for (const auto& member : group) {
            moved.push_back(member->windowID);
            if (const auto lane = canvas.laneOf.find(member->windowID); lane != canvas.laneOf.end())
                lane->second = move.targetLane;
        }
    }

    if (move.createdLane) {
        const LaneID& created = *move.createdLane;
        // A new strip starts unscrolled. A lone window opens it at full height, while a group gets
        // the fraction that matches its old band.
        canvas.laneScroll[created] = 0;
        canvas.laneHeight[created] =
            group.empty() ? 1.0 : groupLaneFraction(sourceCross, cross, configuration.innerGap);
        const auto order = LaneLayout::layoutOrder(move.membership, suspendedWindows(canvas));
        // The strips below keep their place on screen while the new one opens above them.
        if (!order.empty() && order.front() == created) canvas.verticalOffset += cross + manager_.settings().innerGap();
    }

    manager_.applyLaneMembership(move.membership, canvas);

    // Smart membership follows the target lane: windows take on that strip's id, or lose theirs
    // when the lane has no smart definition. A smart block on a moved window is lifted as well.
    const auto smart = manager_.smartStripDefinition(move.targetLane);
    for (const std::uint32_t id : moved) {
        manager_.endSmartClassification(id);
        manager_.smartStrips.smartBlocked.erase(id);
        manager_.setSmartMembership(id, smart ? std::optional(smart->id) : std::nullopt);
    }
    manager_.syncSmartMembership(canvas, {});

    // The index is looked up only now, because applying the membership may have reordered the
    // windows. focusedIndex counts within the tiled list, not within canvas.windows.
    const Canvas::WindowList tiled = canvas.tiledWindows();
    const auto found = std::find_if(tiled.begin(), tiled.end(), [&](const auto& w) { return w->windowID == window; });
    if (found == tiled.end()) return false;
    canvas.focusedIndex = found - tiled.begin();
    // Recorded once focusedIndex points at the moved window; earlier it could still describe the
    // previous focus.
    canvas.recordFocusSelection();
    manager_.setFlowAnchorID(window);
    // Solo width is settled before packing, and scroll and reveal follow it, so the single layout
    // pass at the end shows all of them.
    manager_.applySoloWidth(canvas, display, false);
    pack(canvas, configuration, manager_.context().logger());
    manager_.scrollToFocus(canvas, display);
    manager_.revealActiveLane(canvas, display);
    manager_.applyLayout(canvas, display, DisplayInfo::all(manager_.context().displayModel()), false, false,
                         std::nullopt);
    return true;
}

}  // namespace kestrune
