/*
 * Owns one platform panel, created in the constructor and closed in the destructor, so the Panels
 * object must outlive it. Both constructors switch off becoming key after creation, whatever the
 * options say. A placement reads the panel's current frame, replaces its origin with one from the
 * static functions and writes it back, so the size is kept.
 */
#include "Kestrune/Overlays/HUDPanel.hpp"

#include <algorithm>

namespace kestrune {

PanelOptions HUDPanel::standardOptions(Rect contentRect) {
    PanelOptions options;
    options.frame = contentRect;
    options.nonActivating = true;
    options.level = floatingLevel;
    options.opaque = false;
    options.hasShadow = true;
    options.floating = true;
    options.becomesKeyOnlyIfNeeded = true;
    options.hidesOnDeactivate = false;
    options.movableByBackground = false;
    options.collection = standardCollection;
    options.appearance = darkAppearance;
    return options;
}

HUDPanel::HUDPanel(Panels& panels, Rect contentRect) : panels_(panels), id_(panels.create(standardOptions(contentRect))) {
    panels_.setCanBecomeKey(id_, false);
}

HUDPanel::HUDPanel(Panels& panels, const PanelOptions& options) : panels_(panels), id_(panels.create(options)) {
    panels_.setCanBecomeKey(id_, false);
}

HUDPanel::~HUDPanel() { panels_.close(id_); }

namespace {

// Capped first, then raised: the lower bound wins where the panel does not fit.
double hudCentredX(const Rect& visible, double width) {
    // In a frame from 0 to 1000, a width of 200 gives x = 400. A width of 1200 gives -100, capped
    // to -200, then raised to 0, so the left edge stays visible.
    const double x = visible.midX() - width * 0.5;
    return std::max(visible.minX(), std::min(visible.maxX() - width, x));
}

double hudKeptY(const Rect& visible, double height, double y) {
    return std::max(visible.minY(), std::min(visible.maxY() - height, y));
}

}  // namespace

Point HUDPanel::topCenterOrigin(const Rect& visible, Size size, double inset) {
    // The origin is the panel's lower edge, so the height is subtracted too: a top of 800, an
    // inset of 10 and a height of 78 give y = 712.
    return {hudCentredX(visible, size.width), hudKeptY(visible, size.height, visible.maxY() - inset - size.height)};
}

Point HUDPanel::bottomCenterOrigin(const Rect& visible, Size size, double inset) {
    return {hudCentredX(visible, size.width), hudKeptY(visible, size.height, visible.minY() + inset)};
}

void HUDPanel::placeTopCenter(const Screen& screen, double inset) {
    Rect frame = panels_.frame(id_);
    frame.origin = topCenterOrigin(screen.visibleFrame, frame.size, inset);
    panels_.setFrame(id_, frame, false);
}

void HUDPanel::placeBottomCenter(const Screen& screen, double inset) {
    Rect frame = panels_.frame(id_);
    frame.origin = bottomCenterOrigin(screen.visibleFrame, frame.size, inset);
    panels_.setFrame(id_, frame, false);
}

}  // namespace kestrune
