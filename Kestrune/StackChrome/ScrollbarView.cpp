#include "Kestrune/StackChrome/ScrollbarView.hpp"

#include "Kestrune/StackChrome/StackChromePanel.hpp"
#include "KestruneRules/Stack/StackScrollbar.hpp"

#include <cstdio>

namespace kestrune {

bool ScrollbarView::isWide(double now) const { return hovering || drag || forcedDrag || now < announcedUntil; }

double ScrollbarView::alpha() const {
    const auto shown = window.lock();
    return shown ? shown->alpha() : 0;
}

void ScrollbarView::setAlpha(double value) {
    if (const auto shown = window.lock()) shown->setAlpha(value);
}

void ScrollbarView::showNow() {
    setAlpha(awakeAlpha);
    setNeedsDisplay();
}

void ScrollbarView::fadeIfIdle(std::int64_t seenActivity) {
    if (activity != seenActivity) return;
    setNeedsDisplay();
    if (hovering || drag || forcedDrag) return;
    setAlpha(restingAlpha);
}

void ScrollbarView::wake(bool, bool) {
    if (frozen) return;
    ++activity;
    showNow();
}

std::string ScrollbarView::hookDescription(const std::string& id, double now) const {
    char text[96];
    std::snprintf(text, sizeof text, "(slot=%.0fpt alpha=%.2f)", isWide(now) ? StackScrollbar::thumbHoverWidth : StackScrollbar::thumbWidth, alpha());
    return id + text;
}

}  // namespace kestrune
