/*
 * Makes the dimming window, gives it a black fill and passes moves, fades and ordering on to the
 * panel service by id. Two alphas act together: the one DimView paints with and the one of the
 * whole window, so a fill at 0.5 in a window at 0.5 darkens by 0.25. The fill starts at 0, so
 * nothing darkens until setDimAlpha is called.
 */
#include "Kestrune/Overlays/DimPanel.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/Views/PanelContentHost.hpp"

#include <cairo.h>

namespace kestrune {

namespace {

PanelOptions dimPanelOptions() {
    PanelOptions options;
    options.title = "Limelight";
    options.frame = Rect::zero();
    options.level = DimPanel::level;
    options.nonActivating = true;
    options.opaque = false;
    options.hasShadow = false;
    options.ignoresMouse = true;
    options.collection = DimPanel::collection;
    return options;
}

}  // namespace

DimView::DimView(ProcessContext& context, PanelId panel) {
    // The painter reads alpha_ when it runs, so a new alpha needs only a store and an invalidate.
    // It keeps a pointer to this view, which therefore can be neither copied nor moved.
    content_ = std::make_unique<PanelContentHost>(context.viewCommits(), context.logger(), panel,
                                                  [this](cairo_t* cr) {
                                                      cairo_set_source_rgba(cr, 0, 0, 0, alpha_);
                                                      cairo_paint(cr);
                                                  });
    // A 1600 by 960 point panel needs only 100 by 60 pixels.
    content_->setScale(fillScale);
}

// Defined here because the header only forward-declares PanelContentHost, and unique_ptr needs the
// complete type to delete it.
DimView::~DimView() = default;

void DimView::setDimAlpha(double alpha) {
    alpha_ = alpha;
    content_->invalidate();
}

void DimView::frameChanged(bool resized) { content_->frameChanged(resized); }

DimPanel::DimPanel(ProcessContext& context)
    : panels_(context.host().panels()), id_(panels_.create(dimPanelOptions())) {
    panels_.setCanBecomeKey(id_, false);
    dim_ = std::make_unique<DimView>(context, id_);
    // Without a positive window number there is no window to exclude.
    if (const WindowNumber number = panels_.windowNumber(id_); number > 0)
        context.skyLight().excludeFromScreenshotPicker(number);
}

// The view goes first, since its content host was made for this panel's id.
DimPanel::~DimPanel() {
    dim_.reset();
    panels_.close(id_);
}

WindowNumber DimPanel::windowNumber() { return panels_.windowNumber(id_); }

bool DimPanel::isVisible() { return panels_.isVisible(id_); }

void DimPanel::setFrame(const Rect& bottomLeft) {
    // Read before the move, since afterwards the old size is lost. A move at the same size passes
    // false to the view.
    const Size before = panels_.frame(id_).size;
    panels_.setFrame(id_, bottomLeft, false);
    dim_->frameChanged(!(before == bottomLeft.size));
}

void DimPanel::setAlphaValue(double alpha) { panels_.setAlpha(id_, alpha); }

void DimPanel::animateAlpha(double to, double seconds) { panels_.animateAlpha(id_, to, seconds, {}); }

void DimPanel::orderFrontRegardless() { panels_.orderFrontRegardless(id_); }

void DimPanel::orderOut() { panels_.orderOut(id_); }

void DimPanel::orderBelow(WindowNumber window) { panels_.order(id_, PanelOrder::below, window); }

}  // namespace kestrune
