/*
 * Ties the backdrop's panel to its drawn content: the view supplies the tree, the host lays it out
 * and handles pointers, and the content host draws it into the panel. Size and empty state live
 * here; a change to either stores the value first and then rebuilds. Panel events come in through
 * the handler set at construction and are turned into pointer events for the view.
 */
#include "Kestrune/Scratchpad/ScratchpadBackdrop.hpp"

namespace kestrune {

PanelOptions ScratchpadBackdrop::panelOptions(const Rect& contentRect) {
    PanelOptions options;
    options.title = title;
    options.frame = contentRect;
    options.level = 0;
    options.alpha = 0;
    options.nonActivating = true;
    options.opaque = false;
    options.hasShadow = false;
    options.becomesKeyOnlyIfNeeded = true;
    options.hidesOnDeactivate = false;
    options.appearance = darkAppearance;
    options.collection = collectionBehavior;
    options.ignoresMouse = true;
    return options;
}

// Members are initialised in declaration order: the panel exists before the content host that
// takes its id, and `host_` before the content whose draw callback uses it. Keep that order in the
// header.
ScratchpadBackdrop::ScratchpadBackdrop(ScratchpadBackdropServices services, std::function<void()> onClick,
                                       const Rect& contentRect)
    : panel(services.panels.create(panelOptions(contentRect))), services_(services), size_(contentRect.size),
      host_(services.text, [&queue = services.commits.host().mainQueue()] { return queue.now(); }),
      content_(services.commits, services.logger, panel, [this](cairo_t* cr) { host_.draw(cr); }) {
    // Has to come before the first rebuild, since the tree copies the callback when it is built.
    backdropView_.onClick = std::move(onClick);
    // The clicks reach the view only through the panel's handler; while the
    // panel ignores the mouse the window server sends none.
    std::weak_ptr<ScratchpadBackdrop*> weak = self_;
    services_.panels.setEventHandler(panel, [weak](const PanelEvent& event) {
        const auto self = weak.lock();
        return self && (*self)->handle(event);
    });
    rebuild();
}

ScratchpadBackdrop::~ScratchpadBackdrop() { services_.panels.setEventHandler(panel, {}); }

void ScratchpadBackdrop::rebuild() {
    // The root closure reads `size_` and `emptyStateHidden_` each time it runs, so both must be up
    // to date before this call.
    host_.setRoot([this] { return backdropView_.build(size_, emptyStateHidden_); }, size_.width);
    content_.invalidate();
}

void ScratchpadBackdrop::setEmptyStateHidden(bool hidden) {
    if (hidden == emptyStateHidden_) return;
    emptyStateHidden_ = hidden;
    rebuild();
}

void ScratchpadBackdrop::setFrame(const Rect& frame) {
    // The panel takes the frame even when only its origin differs; a 1440 × 900 panel moved
    // elsewhere at the same size keeps its content without a rebuild.
    services_.panels.setFrame(panel, frame, false);
    if (frame.size == size_) return;
    size_ = frame.size;
    content_.frameChanged(true);
    rebuild();
}

void ScratchpadBackdrop::handle(const PanelPointerEvent& event) {
    host_.handle(event);
    // Drawn again after every pointer event, as handling one may change how the view looks.
    content_.invalidate();
}

bool ScratchpadBackdrop::handle(const PanelEvent& event) {
    const auto pointer = viewPointerEvent(event, size_.height);
    // An event that yields no pointer event is reported as unhandled and causes no redraw.
    if (!pointer) return false;
    handle(*pointer);
    return true;
}

}  // namespace kestrune
