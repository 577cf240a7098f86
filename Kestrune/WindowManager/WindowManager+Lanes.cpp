#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Lanes/LaneAvailability.hpp"
#include "Kestrune/Lanes/LaneDrops.hpp"
#include "Kestrune/Lanes/LaneFocus.hpp"
#include "Kestrune/Lanes/LaneMode.hpp"
#include "Kestrune/Lanes/LaneMoves.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

// The lanes' entry points: each hands its call to its type in Kestrune/Lanes/.

namespace kestrune {

bool WindowManager::lanesAvailable(const DisplayInfo& display) const {
    return LaneAvailability(*this).lanesAvailable(display);
}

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

std::optional<LaneLayout::Move> WindowManager::adjacentLaneMove(WindowNumber window, std::int64_t direction,
                                                                const Canvas& canvas) {
    const LaneID fresh(context_.host().processInfo().newUUID().uuidString());
    return LaneMoves::adjacentMove(window, direction, canvas, settings().movedWindowPlacement(), fresh);
}

LaneLayout::Destination WindowManager::resolveLaneDestination(const LaneLayout::Destination& destination,
                                                              const Canvas& canvas) const {
    return LaneMoves::resolveDestination(destination, canvas);
}

std::optional<LaneLayout::Move> WindowManager::moveToLane(WindowNumber window,
                                                          const LaneLayout::Destination& destination,
                                                          const Canvas& canvas, const LaneID& newLane) const {
    return LaneMoves::plan(window, destination, canvas, newLane);
}

std::optional<WindowGroups::ActionRefusal> WindowManager::laneMoveRefusal(const LaneLayout::Move& move,
                                                                          WindowNumber window, const Canvas& canvas,
                                                                          const DisplayInfo& display) const {
    return LaneMoves::refusal(move, window, canvas, display, currentLayoutConfiguration(settings()));
}

bool WindowManager::laneMoveFits(const LaneLayout::Move& move, WindowNumber window, const Canvas& canvas,
                                 const DisplayInfo& display) const {
    return LaneMoves::fits(move, window, canvas, display, currentLayoutConfiguration(settings()));
}

bool WindowManager::moveGroupBetweenLanes(const LaneLayout::Move& move, WindowNumber window, Canvas& canvas,
                                          const DisplayInfo& display) {
    return LaneMoves(*this).moveGroupBetweenLanes(move, window, canvas, display);
}

void WindowManager::applyLaneMembership(const LaneMembership& membership, Canvas& canvas) {
    LaneMoves::applyMembership(membership, canvas);
}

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

bool WindowManager::chordLaneMoveFits(WindowNumber window, const LaneID& lane, std::int64_t slot, const Canvas& canvas,
                                      const DisplayInfo& display) {
    return LaneDrops(*this).chordMoveFits(window, lane, slot, canvas, display);
}

bool WindowManager::moveGroupBetweenLanes(WindowNumber window, const LaneID& lane, std::int64_t slot, Canvas& canvas,
                                          const DisplayInfo& display) {
    return LaneDrops(*this).chordMove(window, lane, slot, canvas, display);
}

void WindowManager::moveWindowToLane(WindowNumber window, const LaneID& lane, std::int64_t slot, Canvas& canvas,
                                     const DisplayInfo& display) {
    LaneDrops(*this).chordFallback(window, lane, slot, canvas, display);
}

}  // namespace kestrune
