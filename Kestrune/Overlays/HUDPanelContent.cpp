/*
 * Connects a view tree to a HUD panel: the content host draws through the view, and pointer events
 * travel from the panel through handle into the tree. Both the panel and the process context are
 * taken by reference and must outlive this object.
 */
#include "Kestrune/Overlays/HUDPanelContent.hpp"

#include "Kestrune/App/ProcessContext.hpp"

namespace kestrune {

HUDPanelContent::HUDPanelContent(ProcessContext& context, HUDPanel& panel, ViewHost::Build build,
                                 std::optional<double> width)
    : panel_(panel),
      view_(context.textSystem(), [&queue = context.host().mainQueue()] { return queue.now(); }),
      content_(context.viewCommits(), context.logger(), panel.id(), [this](cairo_t* cr) { view_.draw(cr); }) {
    content_.setAnimating([this] { return view_.isAnimating(); });
    // Only what a rebuild draws differently is drawn again: a modifier lights one cap.
    content_.setDamage([this] { return view_.takeDamage(); });
    // A point of the panel's content (top-left) on the screen (bottom-left).
    view_.toScreen = [this](Point local) {
        // The frame is read on each call, so a moved panel still maps correctly. With origin (100,
        // 200) and height 78, local (10, 20) becomes (110, 258).
        const Rect frame = panel_.panels().frame(panel_.id());
        return Point{frame.origin.x + local.x, frame.maxY() - local.y};
    };
    Panels& panels = panel_.panels();
    panels.setTracking(panel_.id(), trackingOptions);
    std::weak_ptr<HUDPanelContent*> weak = self_;
    panels.setEventHandler(panel_.id(), [weak](const PanelEvent& event) {
        const auto self = weak.lock();
        return self && (*self)->handle(event);
    });
    // The first build comes last, once toScreen, the damage source and the event handler are in
    // place.
    setRoot(std::move(build), width);
}

HUDPanelContent::~HUDPanelContent() { panel_.panels().setEventHandler(panel_.id(), {}); }

bool HUDPanelContent::handle(const PanelEvent& event) {
    const auto pointer = viewPointerEvent(event, panel_.panels().frame(panel_.id()).size.height);
    if (!pointer) return false;
    view_.handle(*pointer);
    // A pointer event may change what the tree shows, such as a hovered face.
    content_.invalidateChanged();
    return true;
}

void HUDPanelContent::setRoot(ViewHost::Build build, std::optional<double> width) {
    view_.setRoot(std::move(build), width);
    content_.invalidate();
}

void HUDPanelContent::rebuild() {
    view_.rebuild();
    content_.invalidateChanged();
}

}  // namespace kestrune
