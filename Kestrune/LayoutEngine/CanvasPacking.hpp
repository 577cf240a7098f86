#pragma once

// Packing: a canvas's tiled windows become positions on the endless strip,
// lane by lane, and a window list becomes the strip input of the strip rules.
// A column run is one strip column: a single window, or one stack's members in
// stack order; its slot carries the id of its first window (the head).
// Main thread only, like the canvas.

#include "Kestrune/Canvas/Canvas.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "KestruneRules/Lanes/LaneID.hpp"
#include "KestruneRules/Strip/StripLayout.hpp"

#include <optional>
#include <span>
#include <vector>

namespace kestrune {

/// The slot of one window; its width is the clamped requested width.
StripLayout::Slot windowSlot(const ManagedWindow& window);
/// The head's slot, with the largest minima of the run's members. An empty run gives an empty slot.
StripLayout::Slot columnSlot(std::span<const Canvas::WindowRef> run);
/// Consecutive windows of one stack share a run; every other window is a run of its own.
std::vector<Canvas::WindowList> columnRuns(const Canvas::WindowList& windows, const Canvas& canvas);
std::vector<StripLayout::Slot> stripSlots(const Canvas::WindowList& windows, const Canvas& canvas);
/// The first tiled member of the window's stack; the id itself when it has none.
Canvas::WindowID stackHead(Canvas::WindowID id, const Canvas& canvas);
/// The strip of a window list, focused at the canvas's focused index into that list.
StripLayout::Strip layoutStrip(const Canvas::WindowList& windows, const Canvas& canvas);
/// layoutStrip of the canvas's tiled windows, read in place rather than from a copied list.
StripLayout::Strip tiledStrip(const Canvas& canvas);
/// tiledStrip's first and last columns and its focused one, in strip order:
/// all that the focus offset and the scroll bounds read of a strip, unless a
/// held group or a stack asks for the whole strip, which is then given.
StripLayout::Strip tiledStripEnds(const Canvas& canvas);
/// The strip of one lane's tiled windows.
StripLayout::Strip laneStrip(const Canvas& canvas, const LaneID& lane);
/// The same of the lane's tiled windows already gathered, in canvas order.
StripLayout::Strip laneStrip(const Canvas& canvas, const LaneID& lane, const Canvas::WindowList& windows);
/// Normalises the canvas, then writes `canvasX` of every tiled window; every
/// member of a stack takes its head's. Only the inner gap of the configuration
/// counts. Logs its bounds when recovery tracing is on.
void pack(Canvas& canvas, const StripLayout::Configuration& configuration, Logger& logger);
/// pack of a board normalised since it last changed; a caller that changed
/// widths since settles what normalising makes of them first.
void packNormalizedBoard(Canvas& canvas, const StripLayout::Configuration& configuration, Logger& logger);

}  // namespace kestrune
