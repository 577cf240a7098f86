#include "Kestrune/StackChrome/StackBackdropController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneRules/Stack/StackLayout.hpp"

#include <algorithm>
#include <cmath>

// The hosted chrome under the zoom overview's camera: each container is
// scaled and moved by its transform, the scrollbar's clipped to its zoomed
// size and faded out as the board unfolds. Panels are resized only when the
// zoomed content needs more than the panel in place (or, with the mask off,
// by at least the tuned step); the records' translations stay as they are.

namespace kestrune {

namespace {

constexpr double overviewBarAlpha = 0.65;
constexpr double resizeSlack = 0.5;

}  // namespace

bool StackBackdropController::resizeForOverview(StackChromePanel& panel, Hosted& hosted, Size wanted,
                                                OverviewCounts& counts) {
    const bool mask = context_.benchSwitches().isOn(BenchSwitch::zoomchromemask);
    double step = context_.benchTuning().zoomChromeStep;
    if (!std::isfinite(step)) step = 0;
    if (mask) wanted = Size{std::max(wanted.width, hosted.home.width()), std::max(wanted.height, hosted.home.height())};
    const double off =
        std::max(std::abs(hosted.home.width() - wanted.width), std::abs(hosted.home.height() - wanted.height));
    // A NaN size is never "off by more": nothing non-finite reaches a home.
    if (!(off > resizeSlack) || !(off >= step || mask)) return false;
    const Rect frame = StackLayout::nativeFrame(Rect{hosted.home.origin, wanted}, hosted.bounds);
    ProcessInfo& info = context_.host().processInfo();
    const double start = info.uptime();
    panel.setFrame(frame, false);
    hosted.home = frame;
    counts.resizes += 1;
    counts.milliseconds += (info.uptime() - start) * 1000;
    return true;
}

StackBackdropController::OverviewCounts StackBackdropController::placeForOverview(const std::vector<Item>& items,
                                                                                   double unfold,
                                                                                   const ZoomOverview::Camera& camera,
                                                                                   const Rect& visible) {
    OverviewCounts counts;
    SpaceMover& mover = context_.spaceMover();
    // max(0, …) first: a NaN unfold fades the bar out instead of giving it a NaN alpha.
    const double alpha = overviewBarAlpha * std::max(0.0, 1 - unfold);
    const double k = 1 / camera.scale;
    // A camera that is not finite and above 0 moves no container.
    const bool usable = std::isfinite(camera.scale) && camera.scale > 0;
    const auto transform = [&](SpaceId space, const Rect& home, Point drawn) {
        if (!usable) return false;
        return mover.setTransform(space, AffineTransform{k, 0, 0, k, k * (home.minX() - drawn.x),
                                                         k * (home.minY() - drawn.y)});
    };
    const auto hide = [&](Hosted& bar) {
        const SpaceId hidden[] = {bar.space};
        mover.hideSpaces(hidden);
        bar.shown = false;
    };

    for (const Item& item : items) {
        auto found = entries.find(item.id);
        if (found == entries.end() || !found->second.card) continue;
        Entry entry = found->second;
        entry.item = item;

        entry.backdropView->setCard(Rect{Point{}, item.backdrop.size});
        Hosted& card = *entry.card;
        resizeForOverview(*entry.backdrop, card, item.backdrop.size, counts);
        transform(card.space, card.home, camera.draw(item.backdrop.origin, visible));

        if (!entry.bar && item.track && !context_.chromeHostingRefused) {
            if (!entry.scrollbar) entry.scrollbar = makeScrollbarPanel(item.id);
            StackChromePanel& panel = *entry.scrollbar;
            if (ScrollbarView* view = panel.scrollbarView()) {
                view->frozen = true;
                view->activity += 1;
            }
            panel.animateAlpha(panel.presentedAlpha(), 0);
            if (auto hosted = hostChrome(panel, StackChromeKind::scrollbar, item.gutter, item.bounds)) {
                panel.setAlpha(0);
                entry.bar = *hosted;
            }
        }

        if (entry.bar && entry.scrollbar) {
            Hosted& bar = *entry.bar;
            StackChromePanel& panel = *entry.scrollbar;
            if (!item.track) {
                if (bar.shown) hide(bar);
            } else {
                if (ScrollbarView* view = panel.scrollbarView()) {
                    view->panel = item.gutter;
                    view->item = item;
                    view->setNeedsDisplay();
                }
                resizeForOverview(panel, bar, item.gutter.size, counts);
                const Point q = camera.draw(item.gutter.origin, visible);
                const Rect clip = StackLayout::displayClip(
                    Rect{q.x, q.y, camera.scale * item.gutter.width(), camera.scale * item.gutter.height()},
                    bar.bounds);
                const bool clipped = mover.withRegistry([&](TileTransforms& registry) {
                    return mover.unpinEmptyClip(bar.space, registry, false) && mover.setShape(bar.space, clip);
                });
                if (!clipped) {
                    hide(bar);
                } else {
                    transform(bar.space, bar.home, q);
                    panel.setAlpha(alpha);
                    if (!bar.shown) {
                        const SpaceId shown[] = {bar.space};
                        mover.showSpaces(shown);
                        bar.shown = true;
                    }
                }
            }
        }
        entries.insert_or_assign(item.id, std::move(entry));
    }
    return counts;
}

}  // namespace kestrune
