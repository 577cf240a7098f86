#pragma once

// Lanes as bands across the strip's cross axis: the lane board of a canvas, the
// band and display area of one lane, the scroll questions of navigation and
// dragging, and the home frame of every tiled window. `current` is always the
// current layout configuration (currentLayoutConfiguration). Lanes are laid out
// only with lanes on and more than one lane; otherwise the canvas is one strip
// on the whole display. Main thread only.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "KestruneRules/Lanes/LaneBoard.hpp"
#include "KestruneRules/Strip/StripLayout.hpp"

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace kestrune {

/// Lanes on and more than one lane.
bool lanesLaidOut(const Canvas& canvas);
StripLayout::Display stripDisplay(const DisplayInfo& display);
/// The drag offset while a lane height is dragged, else the stored vertical offset.
double effectiveVerticalOffset(const Canvas& canvas);
/// One lane strip per occupied lane, in lane order.
LaneBoard laneLayoutInputs(const Canvas& canvas);
/// Absent for a lane with no tiled window.
std::optional<Rect> laneBands(const Canvas& canvas, const LaneID& lane, const DisplayInfo& display,
                              const StripLayout::Configuration& current);
/// Every occupied lane's band, in lane order: one layout of the board for all.
std::vector<std::pair<LaneID, Rect>> allLaneBands(const Canvas& canvas, const DisplayInfo& display,
                                                  const StripLayout::Configuration& current);

struct LaneStripDisplay {
    StripLayout::Strip strip;
    StripLayout::Display display;
};
LaneStripDisplay activeLaneDisplay(const Canvas& canvas, const DisplayInfo& display,
                                   const StripLayout::Configuration& current);
/// activeLaneDisplay for the focus offset and the scroll bounds alone: off
/// the strips, the strip of tiledStripEnds.
LaneStripDisplay activeLaneEnds(const Canvas& canvas, const DisplayInfo& display,
                                const StripLayout::Configuration& current);
/// The active lane when none is given.
StripLayout::Bounds scrollBounds(const Canvas& canvas, const DisplayInfo& display, const std::optional<LaneID>& lane,
                                 const StripLayout::Configuration& current);
/// The same on the bands allLaneBands gave, for asking every lane on one layout of the board;
/// `windows`, when given, holds the lane's tiled windows in canvas order.
StripLayout::Bounds scrollBounds(const Canvas& canvas, const DisplayInfo& display, const std::optional<LaneID>& lane,
                                 const StripLayout::Configuration& current,
                                 const std::vector<std::pair<LaneID, Rect>>& bands,
                                 const Canvas::WindowList* windows = nullptr);
/// Brings the lane's focused column into view; without one, keeps its offset within bounds.
double laneScrollTarget(const Canvas& canvas, const LaneID& lane, const DisplayInfo& display,
                        const StripLayout::Configuration& configuration, const StripLayout::Configuration& current);
/// The vertical offset that brings the active lane into view.
double laneFocusVerticalOffset(const Canvas& canvas, const DisplayInfo& display,
                               const StripLayout::Configuration& current);
/// Where each slot's window sits when its column is focused.
std::map<Canvas::WindowID, Rect> homeFrames(const StripLayout::Strip& strip, const StripLayout::Display& display,
                                            const StripLayout::Configuration& configuration);
/// Home frames of every tiled window, stack members one above the other in their column.
std::map<Canvas::WindowID, Rect> layoutAllLanes(const Canvas& canvas, const DisplayInfo& display,
                                                const StripLayout::Configuration& current);

}  // namespace kestrune
