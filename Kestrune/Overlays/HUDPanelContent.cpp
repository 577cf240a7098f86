#include "Kestrune/Overlays/HUDPanelContent.hpp"

#include "Kestrune/App/ProcessContext.hpp"

namespace kestrune {

HUDPanelContent::HUDPanelContent(ProcessContext& context, HUDPanel& panel, ViewHost::Build build,
                                 std::optional<double> width)
    : panel_(panel),
      view_(context.textSystem(), [&queue = context.host().mainQueue()] { return queue.now(); }),
      content_(context.viewCommits(), context.logger(), panel.id(), [this](cairo_t* cr) { view_.draw(cr); }) {
    content_.setAnimating([this] { return view_.isAnimating(); });
    // A point of the panel's content (top-left) on the screen (bottom-left).
    view_.toScreen = [this](Point local) {
        const Rect frame = panel_.panels().frame(panel_.id());
        return Point{frame.origin.x + local.x, frame.maxY() - local.y};
    };
    panel_.panels().setPointerHandler(panel_.id(), [this](const PanelPointerEvent& event) {
        view_.handle(event);
        content_.invalidate();
    });
    setRoot(std::move(build), width);
}

HUDPanelContent::~HUDPanelContent() { panel_.panels().setPointerHandler(panel_.id(), {}); }

void HUDPanelContent::setRoot(ViewHost::Build build, std::optional<double> width) {
    view_.setRoot(std::move(build), width);
    content_.invalidate();
}

void HUDPanelContent::rebuild() {
    view_.rebuild();
    content_.invalidate();
}

}  // namespace kestrune
