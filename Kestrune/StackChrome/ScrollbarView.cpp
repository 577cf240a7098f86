/*
 * Draws the groove and thumb and turns presses, drags and wheel turns into scroll requests. The
 * item's rectangles are global with a top-left origin, so drawing subtracts the panel's origin and
 * a press has it added. A wake raises the alpha and queues a fade check that carries the current
 * activity count; a later wake, a freeze or a change of the forced drag bumps the count, and the
 * older check then does nothing. The queued check needs the view to be owned by a shared pointer.
 */
#include "Kestrune/StackChrome/ScrollbarView.hpp"

#include "Kestrune/StackChrome/StackChromePanel.hpp"
#include "Kestrune/Views/UX.hpp"
#include "KestruneRules/Stack/StackScrollbar.hpp"
#include "Platform/Process/ProcessInfo.hpp"
#include "Platform/Queue/MainQueue.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestrune {

namespace {

ViewNode scrollbarPiece(const char* id, const Rect& frame, ViewColor fill) {
    ViewNode piece;
    piece.kind = ViewNode::Kind::box;
    piece.id = id;
    piece.placedAt = frame;
    ViewShape shape;
    shape.kind = ShapeKind::roundedRect;
    shape.cornerRadius = ScrollbarView::grooveRadius;
    shape.fill = fill;
    piece.backgrounds.push_back(shape);
    return piece;
}

/// The largest offset a page may reach: none while the overflow is 12 points or less.
double pageLimit(const StackBackdropItem& item) {
    // Content 1200 in a viewport of 800 gives a limit of 400; content 1010 gives 210, while 810
    // leaves only 10 and so gives 0.
    const double range = item.content - item.viewport;
    return range > StackScrollbar::trackEndInset ? range : 0;
}

}  // namespace

bool ScrollbarView::isWide(double now) const { return hovering || drag || forcedDrag || now < announcedUntil; }

double ScrollbarView::uptime() const { return processInfo ? processInfo->uptime() : 0; }

double ScrollbarView::alpha() const {
    const auto shown = window.lock();
    return shown ? shown->presentedAlpha() : 0;
}

void ScrollbarView::setAlpha(double value) {
    if (const auto shown = window.lock()) shown->setAlpha(value);
}

void ScrollbarView::animateAlpha(double to, double seconds) {
    if (const auto shown = window.lock()) shown->animateAlpha(to, seconds);
}

void ScrollbarView::setNeedsDisplay() {
    ++redisplays;
    if (const auto shown = window.lock()) shown->setNeedsDisplay();
}

void ScrollbarView::display() {
    ++redisplays;
    if (const auto shown = window.lock()) shown->display();
}

ViewNode ScrollbarView::body(bool dark, double now) const {
    ViewNode root;
    root.kind = ViewNode::Kind::zstack;
    root.id = "scrollbar";
    root.alignment = ViewNode::Alignment::topLeading;
    root.minWidth = panel.width();
    root.minHeight = panel.height();
    if (!item || !item->track) return root;
    const Rect track = item->track->offsetBy(-panel.minX(), -panel.minY());
    const Rect slot = StackScrollbar::slot(track, isWide(now));
    root.children.push_back(
        scrollbarPiece("groove", slot, UX::labelColor(dark, dark ? darkGrooveAlpha : lightGrooveAlpha)));
    if (item->thumb) {
        // The thumb takes x and width from the slot, so it widens together with the groove. Its
        // top comes from the item: with the panel's top at 100, a thumb at 250 is drawn at 150.
        const Rect thumb{slot.minX(), item->thumb->minY() - panel.minY(), slot.width(), item->thumb->height()};
        ViewNode piece = scrollbarPiece("thumb", thumb, UX::labelColor(dark, thumbAlpha));
        if (dark) {
            // Stroked inside the edge: the path is the thumb inset by 0.5, radius 2.
            ViewShape rim;
            rim.kind = ShapeKind::roundedRect;
            rim.cornerRadius = grooveRadius + 0.5;
            rim.stroke = ViewColor{1, 1, 1, 0.5};
            rim.strokeWidth = 1;
            piece.overlays.push_back(rim);
        }
        root.children.push_back(std::move(piece));
    }
    return root;
}

double ScrollbarView::pressHeight(const MouseEvent& event) const {
    // The window location counts up from the bottom: in a panel 400 high with its top at 100, a
    // press at 300 stands at 400 − 300 + 100 = 200.
    return panel.height() - event.locationInWindow.y + panel.minY();
}

void ScrollbarView::mouseDown(const MouseEvent& event) {
    // The global location is required for a groove press too, although only a drag uses it.
    if (!item || !item->thumb || !event.global) return;
    const Rect& thumb = *item->thumb;
    const double at = pressHeight(event);
    if (at >= thumb.minY() && at <= thumb.maxY()) {
        // Later steps are computed from these starting values, not added to the previous step, so
        // rounding cannot build up during a drag.
        drag = Drag{item->offset, event.global->y, thumb.height()};
        wake(false, false);
        return;
    }
    // The press missed the thumb, so if it is not below it, it is above it.
    if (onScrollTo)
        onScrollTo(StackScrollbar::pageOffset(item->tops, item->offset, at > thumb.maxY(), pageLimit(*item)));
}

void ScrollbarView::dragTo(const MouseEvent& event) {
    if (!drag || !item || !item->track || !event.global) return;
    // A track no taller than the thumb cannot move the offset.
    if (item->track->height() <= drag->thumbLength) return;
    if (onScrollTo)
        onScrollTo(StackScrollbar::dragOffset(drag->startOffset, event.global->y - drag->startMouseY, *item->track,
                                              drag->thumbLength, item->content, item->viewport));
}

void ScrollbarView::mouseDragged(const MouseEvent& event) { dragTo(event); }

void ScrollbarView::mouseUp(const MouseEvent& event) {
    if (drag) {
        // The release position is applied before the reset, since dragTo does nothing once drag is
        // empty.
        dragTo(event);
        drag.reset();
    }
    wake(false, false);
}

void ScrollbarView::scrollWheel(const PanelScrollEvent& event) {
    // Three lines without precise deltas make 3 × 16 = 48 points, sent on as −48.
    const double distance = event.precise ? event.deltaY : lineHeight * event.deltaY;
    // NaN is not equal to 0, so it takes the second test to stop it.
    if (distance == 0 || !std::isfinite(distance)) return;
    if (onScrollBy) onScrollBy(-distance);
}

void ScrollbarView::mouseEntered() {
    hovering = true;
    wake(false, false);
}

void ScrollbarView::mouseExited() {
    hovering = false;
    wake(false, false);
}

void ScrollbarView::wake(bool announce, bool instant) {
    if (frozen) return;
    // Bumped before the new check is queued, so that checks from earlier wakes find a different
    // count.
    const std::int64_t token = ++activity;
    // Announced at uptime 100, the bar stays wide until 101.2. A plain wake leaves this time
    // alone.
    if (announce) announcedUntil = uptime() + announceSeconds;
    if (announce || instant) {
        setAlpha(awakeAlpha);
        display();
        scheduleFade(token, announce ? announceSeconds : fadeDelay);
        return;
    }
    animateAlpha(awakeAlpha, wakeSeconds);
    setNeedsDisplay();
    scheduleFade(token, fadeDelay);
}

void ScrollbarView::scheduleFade(std::int64_t token, double delay) {
    if (!mainQueue) return;
    // The weak pointer lets the view be destroyed before the delay has run out.
    mainQueue->after(delay, [weak = weak_from_this(), token] {
        if (auto view = weak.lock()) view->fadeIfIdle(token);
    });
}

void ScrollbarView::fadeIfIdle(std::int64_t token) {
    if (activity != token) return;
    // A lapsed announcement narrows it.
    setNeedsDisplay();
    // Nothing is queued again here: the wake on mouse exit or release, or the end of the forced
    // drag, brings the next check.
    if (hovering || drag || forcedDrag) return;
    animateAlpha(restingAlpha, fadeSeconds);
}

void ScrollbarView::freeze() {
    frozen = true;
    // The flag stops new wakes, but fadeIfIdle does not test it; the bump is what disarms a check
    // already queued.
    ++activity;
    if (const auto shown = window.lock()) shown->animateAlpha(shown->presentedAlpha(), 0);
}

void ScrollbarView::forceDrag(bool on) {
    const bool changed = forcedDrag != on;
    // Stored even while frozen, though nothing is then redrawn or scheduled.
    forcedDrag = on;
    if (!changed || frozen) return;
    const std::int64_t token = ++activity;
    setAlpha(awakeAlpha);
    display();
    scheduleFade(token, fadeDelay);
}

void ScrollbarView::announce() { wake(true, false); }

std::string ScrollbarView::hookDescription(const std::string& id, double now) const {
    char text[96];
    std::snprintf(text, sizeof text, "(slot=%.0fpt alpha=%.2f)",
                  isWide(now) ? StackScrollbar::thumbHoverWidth : StackScrollbar::thumbWidth, alpha());
    // The id is joined outside the fixed buffer, so its length cannot cut the text short.
    return id + text;
}

}  // namespace kestrune
