#pragma once

// The desktop pills of one minimap panel, hosted on their own: the view tree
// of the header's pill arrangement, the pointer events the panel delivers,
// the drag of a window onto a pill, and the pills' picture. It stands for the
// header's pill interactions until the header and root views come; it
// reports the hovered pill to the model's preview callbacks as the root view
// will. The panel itself draws the pills through its root (MinimapView's
// body) and its content host. Main thread.

#include "Kestrune/MinimapView/MinimapView.hpp"
#include "Kestrune/Views/ViewHost.hpp"

#include <functional>
#include <optional>

namespace kestrune {

class MinimapPillsPanel {
public:
    /// `width`: the width the header offers the pills (a vertical panel's); none for their ideal width.
    MinimapPillsPanel(MinimapModel& model, const TextSystem& text, std::function<double()> now,
                      AccentColor accent = AccentColor(), std::optional<double> width = std::nullopt);

    MinimapView& view() { return view_; }
    const ViewHost& host() const { return host_; }
    /// Rebuilds after the model published a new state or collapsed flag.
    void modelChanged() { host_.rebuild(); }
    /// A pointer event of the panel; a right press answers the menu it opens.
    std::optional<ViewMenu> handle(const PanelPointerEvent& event) { return host_.handle(event); }
    /// The desktop pill under a dragged window that would take it: none over
    /// the current desktop's pill or outside every pill.
    std::optional<std::int64_t> dropTarget(Point location) const;
    /// A window dragged over the pills (a window chip of the panel, or a tile
    /// of the strip): the pill it would drop on is highlighted.
    void windowDragged(WindowNumber window, Point location);
    /// The window dropped there: sent to that pill's desktop.
    void windowDropped(WindowNumber window, Point location);
    /// Where the pills are drawn.
    Size size() const { return host_.tree().frame.size; }
    void render(ViewSurface& surface) const { host_.render(surface); }

private:
    ViewNode root();

    MinimapModel& model_;
    MinimapView view_;
    ViewHost host_;
};

}  // namespace kestrune
