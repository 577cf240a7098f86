#pragma once

// Whether windows fit one above the other in a lane's column, the plan of a
// chord drag's stack drop, and the group note of a stack drop that was not
// carried out. Main thread only.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/DragSessions/StackDropPlan.hpp"
#include "KestruneRules/Lanes/LaneID.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <optional>
#include <vector>

namespace kestrune {

class WindowManager;

class StackFit {
public:
    explicit StackFit(WindowManager& manager) : manager_(manager) {}

    /// Every member is a tiled window of the canvas and keeps at least its
    /// learned minimum height (at the height it really took, when its
    /// application answered otherwise) in the lane's column height. `fresh`
    /// gives every member an equal share instead of its own.
    bool fits(const std::vector<WindowNumber>& members, const LaneID& lane, const Canvas& canvas,
              const DisplayInfo& display, bool fresh) const;
    /// The target lane's columns after the drop and whether the stack fits;
    /// none where lanes are off or unavailable, no stack can be made or a
    /// group refuses it.
    std::optional<StackDropPlan> planStackDrop(WindowNumber dragged, WindowNumber target, bool above,
                                               const Canvas& canvas, const DisplayInfo& display) const;
    /// Shows the group's note when stacking onto `target` would split a group.
    void showStackDropRefusal(WindowNumber dragged, WindowNumber target, const Canvas& canvas,
                              const DisplayInfo& display);

    /// The column of `columns` that holds `window`; none when no column does.
    static std::optional<std::vector<WindowNumber>> columnHolding(const StackEdit::Columns& columns,
                                                                  WindowNumber window);
    /// Whether a live group forbids making `column` one stack.
    static bool groupRefusesStack(const std::vector<WindowNumber>& column, const Canvas& canvas);

private:
    WindowManager& manager_;
};

}  // namespace kestrune
