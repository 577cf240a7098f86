#pragma once

// Stack columns (lanes on only): how a column's height is shared among its
// children, splitting stacks whose children no longer fit, and expanding a
// planned stack column into one plan item per child while recording its
// StackFrame. Main thread only.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "KestruneRules/Stack/StackLayout.hpp"
#include "KestruneRules/Strip/StripLayout.hpp"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestrune {

std::vector<StackLayout::Child> stackChildInputs(const Canvas::WindowList& members, const Canvas& canvas);
/// Each child's recorded (asked, got) answer in the stack rules' form.
std::vector<std::optional<StackLayout::HeightAnswer>> stackRealAnswers(const Canvas::WindowList& members);
/// A child keeps a height it really took for this same plan (at most 12 pt
/// over); every other child its planned height.
std::vector<double> fitStackChildHeights(const Canvas::WindowList& members, const Canvas& canvas,
                                         double columnCross, double innerGap);
/// Spills the bottom children of stacks that no longer fit their lane into
/// columns of their own; for each lane changed, applies the columns, logs one
/// line and repacks. New stack ids come from `newID`.
void splitOverflowingStacks(Canvas& canvas, const DisplayInfo& display, const StripLayout::Configuration& current,
                            Logger& logger, const Canvas::MakeUUID& newID);
/// Replaces each stack column's item by one item per tiled member and records
/// the frame of every stack column that is placed.
std::vector<StripLayout::ItemPlan> expandStackItems(const std::vector<StripLayout::ItemPlan>& items, Canvas& canvas,
                                                    const Canvas::WindowList& tiled,
                                                    const StripLayout::Display& display,
                                                    std::span<const Rect> neighborFrames,
                                                    const StripLayout::Configuration& configuration);
/// "SpaceKey(displayUUID: \"…\", spaceID: 42)", as the split line names its canvas.
std::string describeSpaceKey(const SpaceKey& key);

}  // namespace kestrune
