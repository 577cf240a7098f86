/*
 * Turns new token groups into a reported width and a redraw of the button, and passes presses on
 * to the button after asking the owner to open the menu. The token groups are stored, but neither
 * the width nor the drawing reads them.
 */
#include "Kestrune/MenuBar/MenuBarStripView.hpp"

#include "Kestrune/MenuBar/MenuBarController.hpp"
#include "Kestrune/MenuBar/StatusBarButton.hpp"

#include <algorithm>

namespace kestrune {

namespace {

constexpr double stripGlyphX = 6;
constexpr double stripMaxWidth = 640;

/// The strip's own 24 × 14 glyph, in the label colour, not a template.
std::shared_ptr<const DrawnImage> stripGlyph(bool small) {
    return DrawnImage::make(Size{24, 14}, false, false, "Kestrune", [small](GraphicsContext& context, const Rect& rect) {
        return MenuBarController::drawGlyph(context, rect, menuBarColour::label, true, small);
    });
}

}  // namespace

MenuBarStripView::MenuBarStripView() : icon(stripGlyph(true)), iconBadged(stripGlyph(false)) {}

void MenuBarStripView::setNeedsDisplay() {
    ++displayRequests_;
    if (superview) superview->setNeedsDisplay();
}

void MenuBarStripView::update(std::vector<std::vector<MenuBarStrip::Token>> tokenGroups, IconSettings icons) {
    groups = std::move(tokenGroups);
    iconSettings = icons;
    // The 24 pt glyph gives 24 + 12 + 6 = 42, well below the cap of 640.
    onWidthChange(std::min(layout(), stripMaxWidth));
    rebuildAccessibility();
    setNeedsDisplay();
}

// The glyph and the space around it: start (the glyph's width + 12) + 6.
double MenuBarStripView::layout() {
    const double start = icon ? icon->size.width + 12 : stripGlyphX;
    return start + 6;
}

void MenuBarStripView::mouseDown(const PanelEvent& event) {
    // A press that selected something stops here, so neither the owner nor the button hears of it.
    if (handleClick(event)) return;
    onOpenMenu();
    if (superview) superview->mouseDown(event);
}

void MenuBarStripView::rightMouseDown(const PanelEvent& event) {
    onOpenMenu();
    if (superview) superview->rightMouseDown(event);
}

void MenuBarStripView::draw(GraphicsContext& context) const {
    const auto& glyph = glyphBadged ? iconBadged : icon;
    if (!glyph) return;
    // Centres the glyph vertically: in a frame 22 high, y is (22 − 14) / 2 = 4.
    const double y = (frame.size.height - glyph->size.height) / 2;
    context.drawImage(*glyph, Rect{stripGlyphX, y, glyph->size.width, glyph->size.height});
}

}  // namespace kestrune
