#pragma once

// The multi-window selection on the manager's side: each canvas keeps its own
// (`Canvas::selection`), the switcher's is mirrored into the manager
// (`NotesState::switcherSelection`) with the switcher's window order. Minimap
// clicks, the window menu's select all and clear, the bridge and the block
// reorder change a canvas's selection; every change ends in a minimap
// publish of that canvas. Main thread only.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "KestruneRules/Strip/SelectionIntent.hpp"
#include "KestruneRules/Strip/StripSelection.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

class Canvas;
class WindowManager;

class SelectionActions {
public:
    explicit SelectionActions(WindowManager& manager) : manager_(manager) {}

    void apply(Canvas& canvas, WindowNumber window, SelectionIntent intent, const DisplayInfo& display);
    /// With `clearSelection`, drops the switcher's selection and the anchor's canvas selection.
    void finishBatch(WindowNumber anchor, bool clearSelection);
    /// The switcher reports its selection (none: it holds none) and its window order.
    void switcherSelectionChanged(std::optional<StripSelection> selection, std::vector<WindowNumber> order);
    /// The selection of the current canvas of the display under the pointer; empty without one.
    StripSelection switcherSeed();
    /// The windows a window-menu action on `window` applies to: the switcher's
    /// selection first, else the canvas's; the window alone when outside it.
    std::vector<WindowNumber> menuTargets(WindowNumber window);

    void selectAllOnDesktop(const std::string& displayUUID);
    /// Every tiled window in strip order; the last one ends as the anchor.
    void selectAllTiled(Canvas& canvas, const DisplayInfo& display);
    void clearDesktopSelection(const std::string& displayUUID);
    /// Moves the selected windows of the active lane, widened to whole groups, to a gap.
    void reorderBlock(const std::string& displayUUID, std::int64_t gap);
    /// The order with `moving` placed before `before` without entering another group.
    std::vector<WindowNumber> blockOrder(const std::vector<WindowNumber>& order,
                                         const std::vector<WindowNumber>& moving, std::optional<WindowNumber> before);
    void bridgeSelect(const std::string& displayUUID, WindowNumber window, std::string_view mode);

    /// "toggle" and "extend" as written; every other word replaces.
    static SelectionIntent intent(std::string_view mode);

private:
    WindowManager& manager_;
};

}  // namespace kestrune
