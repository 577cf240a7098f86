/*
 * Divides a stack's column among its members and moves members that do not fit into columns of
 * their own. stackChildInputs and stackRealAnswers feed both the fitting and the overflow test, so
 * both judge by the same minimums and the same observed heights. splitOverflowingStacks rewrites
 * the canvas's columns, while expandStackItems turns a column's plan into one plan per member and
 * records the visible frames in the canvas.
 */
#include "Kestrune/LayoutEngine/StackFitting.hpp"

#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/StackFrameRecord.hpp"
#include "KestruneRules/Stack/StackEdit.hpp"

#include <algorithm>

namespace kestrune {
namespace {

// A child's answer counts only when it was given for this same planned height.
constexpr double stackAskedTolerance = 0.0001;

// The extent a column may fill across the strip: the lane's band when it has one, else the visible
// frame less the outer gap on both sides.
double laneColumnCross(const Canvas& canvas, const LaneID& lane, const DisplayInfo& display,
                       const StripLayout::Configuration& current) {
    if (const auto band = laneBands(canvas, lane, display, current)) return display.mainAxis.crossExtent(*band);
    const bool horizontal = display.mainAxis.isHorizontal();
    const double extent = horizontal ? display.visibleFrame.height() : display.visibleFrame.width();
    // Columns extend across the main axis, so a horizontal strip is limited by the vertical gap
    // and a vertical strip by the horizontal one.
    const double outer = horizontal ? current.outerGapVertical : current.outerGapHorizontal;
    // A height of 900 with a gap of 20 leaves 860. The floor of 1 keeps gaps wider than the
    // display from giving a zero or negative extent.
    return std::max(1.0, extent - 2 * outer);
}

}  // namespace

// Gives one child per member in the same order. stackRealAnswers does likewise, and the two lists
// are matched by position, so neither may skip a member.
std::vector<StackLayout::Child> stackChildInputs(const Canvas::WindowList& members, const Canvas& canvas) {
    std::vector<StackLayout::Child> children;
    children.reserve(members.size());
    for (const auto& member : members) {
        StackLayout::Child child;
        child.id = member->windowID;
        // A member without a stored fraction keeps the default of StackLayout::Child.
        if (const auto fraction = canvas.stackFraction.find(member->windowID); fraction != canvas.stackFraction.end())
            child.fraction = fraction->second;
        child.minCross = member->minCross.value_or(0);
        children.push_back(child);
    }
    return children;
}

std::vector<std::optional<StackLayout::HeightAnswer>> stackRealAnswers(const Canvas::WindowList& members) {
    std::vector<std::optional<StackLayout::HeightAnswer>> real;
    real.reserve(members.size());
    for (const auto& member : members) {
        if (member->stackRealCross) {
            real.push_back(StackLayout::HeightAnswer{member->stackRealCross->asked, member->stackRealCross->got});
        } else {
            // The empty entry holds the member's place; leaving it out would give later members
            // their neighbour's answer.
            real.push_back(std::nullopt);
        }
    }
    return real;
}

// Plans the heights first, then lets a window's observed height replace its planned one. If a
// window was asked for 300 and took 320, the 320 counts as long as the plan is still 300; once the
// plan becomes 350, the old answer no longer applies.
std::vector<double> fitStackChildHeights(const Canvas::WindowList& members, const Canvas& canvas,
                                         double columnCross, double innerGap) {
    const auto children = stackChildInputs(members, canvas);
    const auto planned = StackLayout::fitChildHeights(children, columnCross, innerGap);
    return StackLayout::realHeights(planned, stackRealAnswers(members), stackAskedTolerance);
}

void splitOverflowingStacks(Canvas& canvas, const DisplayInfo& display, const StripLayout::Configuration& current,
                            Logger& logger, const Canvas::MakeUUID& newID) {
    if (!canvas.lanesEnabled || canvas.stackOf.empty()) return;
    // A split re-normalises the canvas and may drop lanes: walk a copy.
    const std::vector<LaneID> lanes = canvas.laneOrder;
    for (const LaneID& lane : lanes) {
        // A lane without a stacked window has no stack: its columns go unbuilt.
        if (!canvas.laneHasStacked(lane)) continue;
        // The tests go from cheap to costly: first whether the lane has a stacked window, then
        // whether some column holds two, and only then the band.
        const StackEdit::Columns columns = canvas.columns(lane);
        // Only a stack can overflow; the lane's band costs a board of every strip.
        if (std::none_of(columns.begin(), columns.end(), [](const auto& column) { return column.size() >= 2; }))
            continue;
        // Worked out anew for each lane, because a split made for an earlier lane may have changed
        // the bands.
        const double columnCross = laneColumnCross(canvas, lane, display, current);
        // Stacks are few and short: their members are looked up in the tiled
        // list, not in a map of every window.
        const Canvas::WindowList tiled = canvas.tiledWindows();

        StackEdit::Columns split;
        for (const auto& column : columns) {
            if (column.size() < 2) {
                split.push_back(column);
                continue;
            }
            Canvas::WindowList members;
            StackEdit::Column ids;
            for (Canvas::WindowID id : column) {
                if (const auto found = std::find_if(tiled.begin(), tiled.end(),
                                                    [id](const auto& window) { return window->windowID == id; });
                    found != tiled.end()) {
                    // Both lists grow together, so the prefix length measured on members cuts ids
                    // at the same child.
                    members.push_back(*found);
                    ids.push_back(id);
                }
            }
            const auto keep = StackLayout::fittingPrefix(stackChildInputs(members, canvas), columnCross,
                                                         current.innerGap, stackRealAnswers(members));
            // The parts take the place of the old column in the list, so spilled children end up
            // right beside their stack and the other columns keep their order.
            for (auto& part : StackEdit::spilling(ids, keep)) split.push_back(std::move(part));
        }
        // An unchanged lane is left alone, which spares the canvas a rewrite, a log line and a
        // repack.
        if (split == columns) continue;
        canvas.applyColumns(split, lane, std::nullopt, false, newID);
        logger.log(LogLevel::info,
                   "splits: bottommost children moved to adjacent columns on " + describeSpaceKey(canvas.key));
        // Packed at once, so that the next lane is examined on a canvas already in order.
        pack(canvas, current, logger);
    }
}

// Items without a stack pass through unchanged. A stacked item is replaced by one item per member,
// in the order of the tiled list, which is also the order from top to bottom.
std::vector<StripLayout::ItemPlan> expandStackItems(const std::vector<StripLayout::ItemPlan>& items, Canvas& canvas,
                                                    const Canvas::WindowList& tiled,
                                                    const StripLayout::Display& display,
                                                    std::span<const Rect> neighborFrames,
                                                    const StripLayout::Configuration& configuration) {
    std::vector<StripLayout::ItemPlan> expanded;
    expanded.reserve(items.size());
    for (const auto& item : items) {
        const auto entry = canvas.stackOf.find(item.id);
        if (entry == canvas.stackOf.end()) {
            expanded.push_back(item);
            continue;
        }
        const StackID stack = entry->second;
        Canvas::WindowList members;
        for (const auto& window : tiled) {
            const auto other = canvas.stackOf.find(window->windowID);
            if (other != canvas.stackOf.end() && other->second == stack) members.push_back(window);
        }
        if (members.empty()) {
            expanded.push_back(item);
            continue;
        }
        const Rect& column = item.logicalFrame;
        const auto heights = fitStackChildHeights(members, canvas, column.height(), configuration.innerGap);
        const auto tops = StackLayout::tops(heights, configuration.innerGap);
        // Collects the targets of placed members only, so it stays empty when the column is
        // parked.
        std::vector<Rect> visible;
        for (std::size_t i = 0; i < members.size(); ++i) {
            const ManagedWindow& member = *members[i];
            const Rect logical{column.minX(), column.minY() + tops[i], column.width(), heights[i]};
            StripLayout::ItemPlan child{member.windowID, logical, StripLayout::Park{}};
            // A parked column parks each member by a plan made from that member's own slot, not by
            // a share of the column's plan.
            if (std::holds_alternative<StripLayout::Park>(item.disposition)) {
                child.disposition = StripLayout::Park{StripLayout::parkPlan(
                    windowSlot(member), display, neighborFrames, configuration, true, std::nullopt)};
            } else {
                const auto& place = std::get<StripLayout::Place>(item.disposition);
                StripLayout::Place childPlace;
                // Position and width along x come from the column's target, which may be clipped
                // or trimmed; y and height come from the member's share. If an 800 wide column is
                // trimmed to 500, a child 395 high gets a 500 by 395 target.
                childPlace.target = Rect{place.target.minX(), logical.minY(), place.target.width(), logical.height()};
                childPlace.clipped = place.clipped;
                childPlace.trimmed = place.trimmed;
                if (place.trimmed) {
                    // Only a trimmed member needs this fallback, and each gets its own.
                    childPlace.trimFailurePark = StripLayout::parkPlan(windowSlot(member), display, neighborFrames,
                                                                       configuration, false, std::nullopt);
                }
                visible.push_back(childPlace.target);
                child.disposition = std::move(childPlace);
            }
            expanded.push_back(std::move(child));
        }
        // A parked column leaves the stack's last recorded frames untouched.
        if (!visible.empty())
            canvas.stackFrames[stack] = recordedStackFrame(column, heights, configuration.innerGap, std::move(visible));
    }
    return expanded;
}

std::string describeSpaceKey(const SpaceKey& key) {
    return "SpaceKey(displayUUID: \"" + key.displayUUID + "\", spaceID: " + std::to_string(key.spaceID) + ")";
}

}  // namespace kestrune
