/*
 * Keeps an overlay's selection and label badges in screen coordinates, paints them with cairo and
 * turns pointer events into callbacks. A panel event is converted to a screen point and sent to a
 * mouse method; the button methods share `press`, which lasts from button down to button up.
 * Changes to the selection or badges pass the affected view areas to `setNeedsDisplay`, and
 * `drawRect` repaints a given area. `rebuildBadges` reads `labels` and `rects`, so both must be
 * filled before it runs.
 */
#include "Kestrune/ZoomOverview/ZoomOverlayView.hpp"

#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/Views/RoundedRectPath.hpp"
#include "Kestrune/ZoomOverview/ZoomBadges.hpp"
#include "KestruneRules/Zoom/ZoomOverview.hpp"
#include "Platform/Graphics/InputEvents.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

Rect zoomGrown(const Rect& rect, double by) { return rect.insetBy(-by, -by); }

}  // namespace

// Tests each flag on its own, so combinations add up: command with shift gives both bits. Flags
// other than these four are dropped.
KeyModifiers zoomKeyModifiers(std::uint64_t flags) {
    std::uint32_t raw = 0;
    if (flags & modifierFlag::command) raw |= KeyModifiers::commandBit;
    if (flags & modifierFlag::shift) raw |= KeyModifiers::shiftBit;
    if (flags & modifierFlag::option) raw |= KeyModifiers::optionBit;
    if (flags & modifierFlag::control) raw |= KeyModifiers::controlBit;
    return KeyModifiers(raw);
}

// The switches pointer is not owned and must outlive the view; null is accepted and leaves the
// badge cache on.
ZoomOverlayView::ZoomOverlayView(Rect frame, std::shared_ptr<ZoomBadges> badges, const BenchSwitches* switches)
    : frame_(frame), badges_(std::move(badges)), switches_(switches) {}

void ZoomOverlayView::setSelected(std::optional<Rect> rect) {
    if (rect == selected) return;
    // The old area must be repainted as well as the new one, or the previous ring would stay on
    // screen. Both are converted with the `origin` of this moment.
    if (selected) invalidate(zoomGrown(toView(*selected), selectionMargin));
    if (rect) invalidate(zoomGrown(toView(*rect), selectionMargin));
    selected = rect;
}

void ZoomOverlayView::rebuildBadges() {
    std::vector<Badge> next;
    for (const auto& [window, label] : labels) {
        const auto rect = rects.find(window);
        // A label whose window has no rectangle gets no badge, and without a badge source there
        // are none at all.
        if (rect == rects.end() || !badges_) continue;
        next.push_back(Badge{ZoomOverview::badgeRect(rect->second, badges_->zoomBadgeSize(label)), label});
    }
    // Old badges are invalidated before the list is replaced, since their rectangles are needed to
    // erase them.
    for (const Badge& badge : badges) invalidate(zoomGrown(toView(badge.rect), badgeMargin));
    for (const Badge& badge : next) invalidate(zoomGrown(toView(badge.rect), badgeMargin));
    badges = std::move(next);
    // Rebuilt from `labels`, not from the badges, so the elements exist even when no badge source
    // is set.
    jumpAccessibility.clear();
    for (const auto& [window, label] : labels)
        if (auto element = badgeElement(window)) jumpAccessibility.push_back(std::move(*element));
}

std::optional<ZoomBadgeElement> ZoomOverlayView::badgeElement(std::uint32_t window) const {
    const auto label = labels.find(window);
    const auto rect = rects.find(window);
    if (label == labels.end() || rect == rects.end()) return std::nullopt;
    return ZoomBadgeElement{"AXStaticText", "Quick Jump " + label->second,
                            "quick-jump-badge-" + std::to_string(window) + "-" + label->second, toView(rect->second)};
}

// Matches by label text, so two windows with the same label would both get the first badge's
// rectangle. A window without a matching badge is left out.
std::map<std::uint32_t, Rect> ZoomOverlayView::badgeFrames() const {
    std::map<std::uint32_t, Rect> frames;
    for (const auto& [window, label] : labels)
        for (const Badge& badge : badges)
            if (badge.key == label) {
                frames.emplace(window, badge.rect);
                break;
            }
    return frames;
}

void ZoomOverlayView::mouseDown(Point at) { press = Press{at, at, false, false}; }

void ZoomOverlayView::mouseDragged(Point at) {
    if (!press) return;
    if (press->dragging && press->pans) {
        if (onPan) onPan(Vector{at.x - press->last.x, at.y - press->last.y});
    } else if (!press->dragging &&
               std::hypot(at.x - press->start.x, at.y - press->start.y) > dragThreshold) {
        // The threshold is the straight distance from the start: from (10, 10), a move to (12, 12)
        // is about 2.8 and still a click, while (13, 12) is about 3.6 and begins a drag.
        // `onDragBegan` is asked once per press, and its answer holds until release.
        press->dragging = true;
        press->pans = onDragBegan ? onDragBegan(press->start) : false;
        // Pans by the last step only. In that example the step from (12, 12) to (13, 12) pans by
        // (1, 0), because `last` also follows the moves below the threshold.
        if (press->pans && onPan) onPan(Vector{at.x - press->last.x, at.y - press->last.y});
    }
    press->last = at;
}

// A click is reported where the button went down, not where it came up. A press that became a drag
// gives no click, even if it did not pan.
void ZoomOverlayView::mouseUp(std::uint64_t modifierFlags) {
    if (press && !press->dragging && onClick) onClick(press->start, zoomKeyModifiers(modifierFlags));
    press.reset();
}

void ZoomOverlayView::mouseMoved(Point at) {
    if (onHover) onHover(at);
}

// Deltas that are not precise are multiplied by 16, so a delta of 2 pans by 32.
void ZoomOverlayView::scrollWheel(double deltaX, double deltaY, bool precise) {
    const double k = precise ? 1 : 16;
    if (onPan) onPan(Vector{deltaX * k, deltaY * k});
}

// Flips y within the panel, then adds the view's origin. With height 900, origin (0, 25) and
// location (100, 850), the point is (100, 75).
void ZoomOverlayView::handle(const PanelEvent& event, double height) {
    // The window's bottom-left point, in the flipped view, then on the screen.
    const Point at{event.location.x + origin.x, height - event.location.y + origin.y};
    switch (event.kind) {
        case PanelEvent::Kind::leftDown: mouseDown(at); break;
        case PanelEvent::Kind::leftDragged: mouseDragged(at); break;
        case PanelEvent::Kind::leftUp: mouseUp(event.modifierFlags); break;
        case PanelEvent::Kind::moved: mouseMoved(at); break;
        case PanelEvent::Kind::scrollWheel:
            scrollWheel(event.scrollingDeltaX, event.scrollingDeltaY, event.hasPreciseScrollingDeltas);
            break;
        default: break;
    }
}

void ZoomOverlayView::drawRect(cairo_t* cr, const Rect& dirty) {
    cairo_save(cr);
    // The source operator replaces pixels instead of blending, so repainting the same area does
    // not make the dimming darker.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(cr, dirty.minX(), dirty.minY(), dirty.width(), dirty.height());
    cairo_set_source_rgba(cr, 0, 0, 0, dimAlpha);
    cairo_fill(cr);
    if (selected) {
        const Rect s = toView(*selected);
        // Limited to the dirty rectangle, so this replacing fill does not wipe ring or badge
        // pixels outside the area being redrawn.
        const Rect shown = s.intersection(dirty);
        if (!shown.isNull()) {
            cairo_rectangle(cr, shown.minX(), shown.minY(), shown.width(), shown.height());
            cairo_set_source_rgba(cr, 0, 0, 0, selectionAlpha);
            cairo_fill(cr);
        }
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        // The path lies 3 pt outside the selection and the line is 3 pt wide, so the ring covers
        // 1.5 to 4.5 pt outside it, within the 7 pt `selectionMargin`. It needs the over operator
        // to blend its smooth edges.
        roundedRectPath(cr, zoomGrown(s, 3), 8);
        const SRGBColor colour = accent.current();
        cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    drawBadges(cr, dirty);
}

void ZoomOverlayView::drawBadges(cairo_t* cr, const Rect& dirty) {
    if (!badges_) return;
    const bool dark = darkAppearance && darkAppearance();
    const bool cached = !switches_ || switches_->isOn(BenchSwitch::zoombadgecache);
    double pixels = scale ? scale() : 1;
    // A missing, zero, negative or non-finite scale becomes 1, because the code below multiplies
    // and divides by it.
    if (!std::isfinite(pixels) || pixels <= 0) pixels = 1;
    for (const Badge& badge : badges) {
        const Rect rect = toView(badge.rect);
        if (!rect.intersects(dirty)) continue;
        if (!cached) {
            badges_->drawZoomBadge(cr, badge.key, rect, dark);
            continue;
        }
        // The prefix keeps dark and light images of one label apart. The key holds neither size
        // nor scale, so a cached image may not fit the current ones; the size check below handles
        // that.
        const std::string key = (dark ? "d" : "l") + badge.key;
        std::shared_ptr<const ZoomBadgeImage> image;
        if (auto found = badges_->badgeImageCache().find(key); found != badges_->badgeImageCache().end())
            image = found->second;
        else
            image = badges_->zoomBadgeImage(badge.key, dark, key, rect.size, pixels);
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        const int width = cairo_image_surface_get_width(image->surface());
        const int height = cairo_image_surface_get_height(image->surface());
        // Compares the image with the pixels needed now: a badge 20.5 pt wide at scale 2 needs 41
        // pixels.
        if (width == static_cast<int>(std::ceil(rect.width() * pixels)) &&
            height == static_cast<int>(std::ceil(rect.height() * pixels))) {
            // Rendered at this scale: placed on whole pixels it is copied,
            // not resampled (the badge moves by half a pixel at most).
            double x = rect.minX(), y = rect.minY();
            // Rounding has to happen in device space, where whole numbers are whole pixels; the
            // result is then converted back for the translation.
            cairo_user_to_device(cr, &x, &y);
            x = std::round(x);
            y = std::round(y);
            cairo_device_to_user(cr, &x, &y);
            cairo_translate(cr, x, y);
            cairo_scale(cr, 1 / pixels, 1 / pixels);
        } else {
            cairo_translate(cr, rect.minX(), rect.minY());
            // An image of another size is stretched to the badge's rectangle; the lower bound of 1
            // avoids a division by zero.
            cairo_scale(cr, rect.width() / std::max(1, width), rect.height() / std::max(1, height));
        }
        cairo_set_source_surface(cr, image->surface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
}

}  // namespace kestrune
