/*
 * Routes lane and strip calls to the types that do the work. Calls that need the manager build a
 * short-lived object on `*this`; planning and checking a move or an order go through static
 * functions, fed with the canvas and, where needed, the display and the layout configuration
 * current at that moment. A move is first planned from a direction or destination, can then be
 * tested for refusal or fit against a const canvas, and is carried out by a separate call that
 * takes the canvas as mutable. Several calls copy their ids, keys or lists before work begins, so
 * that changes to the canvas cannot alter the arguments.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Lanes/LaneAvailability.hpp"
#include "Kestrune/Lanes/LaneBoardReplay.hpp"
#include "Kestrune/Lanes/LaneDrops.hpp"
#include "Kestrune/Lanes/LaneFit.hpp"
#include "Kestrune/Lanes/LaneFocus.hpp"
#include "Kestrune/Lanes/LaneHeights.hpp"
#include "Kestrune/Lanes/LaneMode.hpp"
#include "Kestrune/Lanes/LaneMoves.hpp"
#include "Kestrune/Lanes/LanePresets.hpp"
#include "Kestrune/Lanes/StripCentering.hpp"
#include "Kestrune/Lanes/StripOrdering.hpp"
#include "Kestrune/Lanes/StripRequests.hpp"
#include "Kestrune/Lanes/StripSelectionSync.hpp"
#include "Kestrune/Lanes/StripTags.hpp"
#include "Kestrune/Lanes/LaneMoves.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

// The lanes' entry points: each hands its call to its type in Kestrune/Lanes/.

namespace kestrune {

bool WindowManager::lanesAvailable(const DisplayInfo& display) const {
    return LaneAvailability(*this).lanesAvailable(display);
}

// An empty result means no canvas and display could be paired for the key, so callers must test it
// before use. The lane is optional as well, which lets a caller ask about the desktop alone.
std::optional<WindowManager::CanvasOnDisplay> WindowManager::laneContext(const SpaceKey& key,
                                                                         const std::optional<LaneID>& lane) const {
    return LaneAvailability(*this).laneContext(key, lane);
}

bool WindowManager::moveArrivalPending(const SpaceKey& key) const {
    return LaneAvailability(*this).moveArrivalPending(key);
}

void WindowManager::foldLanes(Canvas& canvas, const DisplayInfo& display) { LaneMode(*this).foldLanes(canvas, display); }

void WindowManager::revealActiveLane(Canvas& canvas, const DisplayInfo& display) {
    LaneFocus(*this).revealActiveLane(canvas, display);
}

bool WindowManager::focusLane(std::int64_t direction, bool stackAware) {
    return LaneFocus(*this).focusLane(direction, stackAware);
}

bool WindowManager::moveFocusedWindowToAdjacentStrip(std::int64_t direction) {
    return LaneMoves(*this).moveFocusedWindowToAdjacentStrip(direction);
}

// Plans the move without carrying it out: the canvas is const, and an empty result means there is
// no move to make. Where the window would land depends on the placement setting read at this call.
std::optional<LaneLayout::Move> WindowManager::adjacentLaneMove(WindowNumber window, std::int64_t direction,
                                                                const Canvas& canvas) {
    // An id is made on each call, before the planner has decided anything, so that one is at hand
    // if the move needs a new lane. Planning the same step twice therefore asks for two ids; carry
    // out the move that was planned instead of planning it again.
    const LaneID fresh(context_.host().processInfo().newUUID().uuidString());
    return LaneMoves::adjacentMove(window, direction, canvas, settings().movedWindowPlacement(), fresh);
}

// Works from the destination and the canvas alone. No display or setting enters, so it says
// nothing about whether the window would fit there.
LaneLayout::Destination WindowManager::resolveLaneDestination(const LaneLayout::Destination& destination,
                                                              const Canvas& canvas) const {
    return LaneMoves::resolveDestination(destination, canvas);
}

// Like adjacentLaneMove this only plans, but the caller supplies the id for a new lane. The same
// arguments can thus be planned again without a change of id.
std::optional<LaneLayout::Move> WindowManager::moveToLane(WindowNumber window,
                                                          const LaneLayout::Destination& destination,
                                                          const Canvas& canvas, const LaneID& newLane) const {
    return LaneMoves::plan(window, destination, canvas, newLane);
}

// An empty result means no refusal; otherwise the value gives the reason. The layout configuration
// is built from the settings at each call, as in laneMoveFits, so an answer kept across a settings
// change may no longer hold.
std::optional<WindowGroups::ActionRefusal> WindowManager::laneMoveRefusal(const LaneLayout::Move& move,
                                                                          WindowNumber window, const Canvas& canvas,
                                                                          const DisplayInfo& display) const {
    return LaneMoves::refusal(move, window, canvas, display, currentLayoutConfiguration(settings()));
}

bool WindowManager::laneMoveFits(const LaneLayout::Move& move, WindowNumber window, const Canvas& canvas,
                                 const DisplayInfo& display) const {
    return LaneMoves::fits(move, window, canvas, display, currentLayoutConfiguration(settings()));
}

// This overload takes a move already planned and goes through LaneMoves. The one that takes a lane
// and a slot goes through LaneDrops, so a change to one path does not reach the other by itself.
bool WindowManager::moveGroupBetweenLanes(const LaneLayout::Move& move, WindowNumber window, Canvas& canvas,
                                          const DisplayInfo& display) {
    return LaneMoves(*this).moveGroupBetweenLanes(move, window, canvas, display);
}

// A static step that is given only the membership and the canvas. It receives no display or
// configuration, so fit has to be judged before this call.
void WindowManager::applyLaneMembership(const LaneMembership& membership, Canvas& canvas) {
    LaneMoves::applyMembership(membership, canvas);
}

// Takes the arguments of dropWindowInLane except `focus`, so a drag can ask about exactly the drop
// it would make. The desktop is named by display UUID and Space id instead of a canvas reference,
// which leaves finding the canvas to LaneDrops.
bool WindowManager::laneDragPreview(const std::string& displayUUID, SpaceId spaceID, bool currentDesktop,
                                    WindowNumber window, const LaneLayout::Destination& destination,
                                    std::int64_t index) {
    return LaneDrops(*this).admits(displayUUID, spaceID, currentDesktop, window, destination, index);
}

bool WindowManager::dropWindowInLane(const std::string& displayUUID, SpaceId spaceID, bool currentDesktop,
                                     WindowNumber window, const LaneLayout::Destination& destination,
                                     std::int64_t index, bool focus) {
    return LaneDrops(*this).drop(displayUUID, spaceID, currentDesktop, window, destination, index, focus);
}

void WindowManager::explainLaneDropRefusal(const std::string& displayUUID, WindowNumber window,
                                           const LaneLayout::Destination& destination, std::int64_t index) {
    LaneDrops(*this).explainRefusal(displayUUID, window, destination, index);
}

std::optional<PracticeContext::StripMove> WindowManager::practiceStripMove(const ManagedWindow& window,
                                                                           const Canvas& canvas,
                                                                           const DisplayInfo& display) {
    return LaneDrops(*this).practiceStripMove(window, canvas, display);
}

// The question that goes with the lane-and-slot moveGroupBetweenLanes: same window, lane and slot,
// but a const canvas, so asking cannot move anything in it.
bool WindowManager::chordLaneMoveFits(WindowNumber window, const LaneID& lane, std::int64_t slot, const Canvas& canvas,
                                      const DisplayInfo& display) {
    return LaneDrops(*this).chordMoveFits(window, lane, slot, canvas, display);
}

bool WindowManager::moveGroupBetweenLanes(WindowNumber window, const LaneID& lane, std::int64_t slot, Canvas& canvas,
                                          const DisplayInfo& display) {
    return LaneDrops(*this).chordMove(window, lane, slot, canvas, display);
}

// Returns nothing, unlike the lane-and-slot moveGroupBetweenLanes, so a caller that must know
// whether the window moved has to look at the canvas afterwards.
void WindowManager::moveWindowToLane(WindowNumber window, const LaneID& lane, std::int64_t slot, Canvas& canvas,
                                     const DisplayInfo& display) {
    LaneDrops(*this).chordFallback(window, lane, slot, canvas, display);
}

// Despite the name, this runs the lane step of LaneBoardReplay on the canvas. replayLaneBoard uses
// the same type but is handed the recorded board and no display.
void WindowManager::restoreNativeStacks(Canvas& canvas, const DisplayInfo& display) {
    LaneBoardReplay(*this).laneStep(canvas, display);
}

void WindowManager::replayLaneBoard(const LaneBoardRecord& board, Canvas& canvas) {
    LaneBoardReplay(*this).replay(board, canvas);
}

bool WindowManager::resizeLane(const LaneID& lane, const SpaceKey& key, std::optional<double> edgeDistance,
                               bool final, double fraction, double startingFraction) {
    // Copies: callers hand over ids that live in the canvas's tables, which a pack rewrites.
    return LaneHeights(*this).resizeLane(LaneID(lane), SpaceKey(key), edgeDistance, final, fraction,
                                         startingFraction);
}

bool WindowManager::setStripHeight(double fraction, const LaneID& lane, const SpaceKey& key) {
    // Both arguments are copied as in resizeLane: a reference into a table that is rewritten
    // midway would dangle, and the rest of the work would read freed memory.
    return LaneHeights(*this).setStripHeight(fraction, LaneID(lane), SpaceKey(key));
}

StripHeightMenuState WindowManager::stripHeightMenuState(WindowNumber window) {
    return LaneHeights(*this).menuState(window);
}

bool WindowManager::cycleStripHeightPreset(WindowSizePresetCycler::Direction direction) {
    return LanePresets(*this).cycle(direction);
}

bool WindowManager::toggleStripFullHeight() { return LanePresets(*this).toggleFullHeight(); }

bool WindowManager::makeStripFullHeight() { return LanePresets(*this).makeStripFullHeight(); }

bool WindowManager::makeAllStripsFullHeight(const SpaceKey& key) {
    // The key is copied because a caller may pass one held by a canvas, and the call goes on to
    // change strips while still needing to know which desktop it serves.
    return LanePresets(*this).makeAllStripsFullHeight(SpaceKey(key));
}

// An empty `mode` is passed on as it is, so it stays distinct from every actual mode. The lane and
// key are copied, which keeps them steady while the centering changes.
bool WindowManager::setStripCentering(std::optional<CenteringMode> mode, const LaneID& lane, WindowNumber window,
                                      const SpaceKey& key) {
    return StripCentering(*this).setStripCentering(mode, LaneID(lane), window, SpaceKey(key));
}

void WindowManager::syncStripSelectionAcrossDisplays(Canvas& canvas, const DisplayInfo& display,
                                                     const LaneID& previousLane) {
    // The canvas is mutable here and `previousLane` may refer to a value inside it. Without the
    // copy, a change of lane during the sync could turn the previous lane into the new one.
    StripSelectionSync(*this).sync(canvas, display, LaneID(previousLane));
}

// The menu state is read through StripSelectionSync, while setStripCentering writes through
// StripCentering. A change to how centering is stored has to be followed in both types.
StripCenteringMenuState WindowManager::stripCenteringMenuState(WindowNumber window) {
    return StripSelectionSync(*this).menuState(window);
}

void WindowManager::bridgeFocusedLaneCentering(std::optional<CenteringMode> mode) {
    StripSelectionSync(*this).bridgeFocusedLaneCentering(mode);
}

bool WindowManager::refitLaneForWindowHeight(WindowNumber window, const DisplayInfo& display, double height) {
    return LaneFit(*this).refit(window, display, height);
}

bool WindowManager::moveFocusedStrip(LaneDirection direction) { return StripOrdering(*this).moveFocusedStrip(direction); }

bool WindowManager::applyStripOrder(const std::vector<LaneID>& order, Canvas& canvas, const DisplayInfo& display,
                                    std::optional<WindowNumber> focus) {
    // A caller may pass the canvas's own `laneOrder`. The copy keeps the wanted order whole while
    // the canvas is being rearranged; otherwise source and target would be the same list.
    return StripOrdering(*this).apply(std::vector<LaneID>(order), canvas, display, focus);
}

// Judges an order without applying it. The display's tile cross is worked out first from the
// current configuration and given to a static check, so the answer holds only for this display and
// these settings.
bool WindowManager::stripOrderFits(const std::vector<LaneID>& order, const Canvas& canvas,
                                   const DisplayInfo& display) const {
    return StripOrdering::fits(order, canvas, LaneMoves::tileCross(display, currentLayoutConfiguration(settings())));
}

LaneInfo WindowManager::laneInfo(std::int64_t index, const LaneID& lane, const Canvas& canvas,
                                 const DisplayInfo& display) const {
    return StripTags(*this).info(index, lane, canvas, display);
}

std::optional<std::vector<LaneInfo>> WindowManager::laneInfos(const Canvas& canvas, const DisplayInfo& display) {
    return StripTags(*this).infos(canvas, display);
}

bool WindowManager::canStripReorder(const StripReorderRequest& request, bool dragged) {
    return StripRequests(*this).canReorder(request, dragged);
}

bool WindowManager::applyStripReorder(const StripReorderRequest& request, bool dragged) {
    // The request is copied here but not in canStripReorder, since applying can change the state
    // the request was built from and its contents must stay the same to the end.
    return StripRequests(*this).applyReorder(StripReorderRequest(request), dragged);
}

std::optional<StripOrderMenuState> WindowManager::stripOrderMenuState(WindowNumber window) {
    return StripRequests(*this).menuState(window);
}

std::vector<SwitcherLane> WindowManager::switcherLanes(const std::string& displayUUID, SpaceId spaceID) {
    return StripRequests(*this).switcherLanes(displayUUID, spaceID);
}

// The result is keyed by window, so look windows up with find: reading a missing one with
// operator[] would add index 0, which looks like a real lane index.
std::map<WindowNumber, std::int64_t> WindowManager::laneIndexByWindow(const std::string& displayUUID, SpaceId spaceID,
                                                                      const std::vector<SwitcherWindow>& windows) {
    return StripRequests(*this).laneIndexByWindow(displayUUID, spaceID, windows);
}

}  // namespace kestrune
