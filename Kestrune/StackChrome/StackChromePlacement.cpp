/*
 * Places a stack's card and scrollbar, choosing between hosting in container Spaces and setting
 * panel frames. place shifts the item, tries placeHosted when hosting is open to it, and falls to
 * placeByFrame after a refusal, which is remembered in the process context for the other stacks
 * too. Both paths work on a copy of the map's entry, and that copy must be stored back for new
 * panels, containers and translations to survive.
 */
#include "Kestrune/StackChrome/StackBackdropController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpaceMover/SpaceCarriedPanels.hpp"
#include "Kestrune/StackChrome/StackTrace.hpp"
#include "KestruneRules/Stack/StackLayout.hpp"

#include <cmath>

// Putting one stack's chrome on screen: hosted in container Spaces moved by
// transforms and clipped by their shapes, or, once hosting was refused in
// this process (or cannot work on this macOS), framed directly and cut to the
// item's bounds.

namespace kestrune {

namespace {

// Anything thinner than one point counts as nothing to show: a strip 0.5 wide and 300 high fails,
// one 1 wide passes.
bool coversAPoint(const Rect& rect) { return !rect.isNull() && rect.width() >= 1 && rect.height() >= 1; }

SpaceCarriedPanelServices chromeCarriedServices(ProcessContext& context) {
    Host& host = context.host();
    ProcessInfo& info = host.processInfo();
    return SpaceCarriedPanelServices{context.spaceMover(), context.skyLight(), host.panels(), host.workspace(), info,
                                     context.logger(), [&context] { return context.stackTraceEnabled(); },
                                     AwaitTileResizeServices{host.graphics(), host.executors(), info, context.logger()}};
}

// The finite test is needed as well as isEmpty, because comparisons with NaN are false and could
// let a broken rectangle through.
bool finiteAndNotEmpty(const Rect& rect) {
    return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width) &&
           std::isfinite(rect.size.height) && !rect.isEmpty();
}

/// Whether the item's card (and scrollbar, when it has one) can be shown at all.
bool placeable(const StackBackdropItem& item) {
    // The gutter is checked only when there is a track; without one no scrollbar is shown, so an
    // empty gutter must not hide the card.
    return finiteAndNotEmpty(item.backdrop) && finiteAndNotEmpty(item.bounds) &&
           (!item.track || (finiteAndNotEmpty(item.gutter) && finiteAndNotEmpty(*item.track)));
}

Point originShift(const Rect& shown, const Rect& home) {
    return Point{shown.minX() - home.minX(), shown.minY() - home.minY()};
}

}  // namespace

StackBackdropItem StackBackdropItem::offsetBy(double dx, double dy) const {
    // bounds is not moved below: it is the area the chrome is clipped to, so a shifted item slides
    // under a clip that stays put.
    if (dx == 0 && dy == 0) return *this;
    StackBackdropItem moved = *this;
    moved.column = column.offsetBy(dx, dy);
    moved.backdrop = backdrop.offsetBy(dx, dy);
    moved.gutter = gutter.offsetBy(dx, dy);
    if (track) moved.track = track->offsetBy(dx, dy);
    if (thumb) moved.thumb = thumb->offsetBy(dx, dy);
    for (Rect& hole : moved.holes) hole = hole.offsetBy(dx, dy);
    return moved;
}

std::shared_ptr<StackChromePanel> StackBackdropController::makeScrollbarPanel(const StackID& stack) {
    auto view = std::make_shared<ScrollbarView>();
    // The callbacks hold the controller weakly and their own copy of the stack id, so a view that
    // outlives the controller scrolls nothing.
    view->onScrollTo = [weak = weakSelf(), stack](double offset) {
        if (auto self = weak.lock()) self->scrollTo(stack, offset);
    };
    view->onScrollBy = [weak = weakSelf(), stack](double distance) {
        if (auto self = weak.lock()) self->scrollBy(stack, distance);
    };
    Host& host = context_.host();
    view->mainQueue = &host.mainQueue();
    view->processInfo = &host.processInfo();
    auto panel = StackChromePanel::make(host.panels(), host.workspace(), StackChromeKind::scrollbar, std::move(view),
                                        transientChrome());
    panel->drawWith(context_.viewCommits(), context_.logger(), context_.textSystem());
    return panel;
}

void StackBackdropController::place(const StackID& stack, bool moved, bool announce, double dx, double dy) {
    auto found = entries.find(stack);
    if (found == entries.end()) return;
    // A copy, because remove and insert_or_assign below change the map while the entry is still in
    // use.
    Entry entry = found->second;
    const Item shifted = entry.item.offsetBy(dx, dy);

    // An item whose rectangles are not finite, or empty, shows nothing and holds no container.
    if (!placeable(shifted)) {
        // With a container in hand the whole entry is removed; with frames only, ordering the
        // panels out is enough and the entry stays for the next placement.
        if (entry.card || entry.bar) {
            remove(stack);
            return;
        }
        entry.backdrop->orderOut();
        if (entry.scrollbar) entry.scrollbar->orderOut();
        return;
    }

    bool fresh = false;
    // A stack whose card is already hosted stays on the hosted path without asking the gate again.
    // The refusal flag and the gate only decide for stacks with no hosted card.
    if (entry.card || (!context_.chromeHostingRefused && context_.spaceMover().tileHostGate())) {
        if (placeHosted(entry, shifted, moved, announce)) {
            entries.insert_or_assign(stack, std::move(entry));
            return;
        }
        context_.chromeHostingRefused = true;
        context_.logger().log(LogLevel::warn,
                              "stacks: chrome hosting refused; the card and scrollbar fall back to frames this session");
        // The removal takes down every container and panel this attempt made too.
        const Item item = entry.item;
        // Stored before the removal, because remove is given only the stack id and has to find the
        // containers and panels made during this attempt in the map. The replacement entry is
        // built from the unshifted item; the shift travels separately in shifted.
        entries.insert_or_assign(stack, std::move(entry));
        remove(stack);
        entry = makeEntry(item);
        fresh = true;
    }
    placeByFrame(std::move(entry), fresh, shifted, moved, announce, dx, dy);
}

// The fallback without containers. A fresh entry is not in the map yet, so it lives on only if the
// last line stores it; for an entry already there, the early return just drops the copy and leaves
// the map as it was.
void StackBackdropController::placeByFrame(Entry entry, bool fresh, const Item& shifted, bool moved, bool announce,
                                           double dx, double dy) {
    Logger& logger = context_.logger();
    const std::string& id = shifted.id.raw;
    // No container clips the panel here, so the frame itself is cut. A backdrop from x = -50 to
    // 250 in bounds starting at 0 gives a panel from 0 to 250.
    const Rect card = shifted.backdrop.intersection(shifted.bounds);
    if (!coversAPoint(card)) {
        entry.backdrop->orderOut();
        if (entry.scrollbar) entry.scrollbar->orderOut();
        // A fresh entry is dropped (the next update makes the chrome again): its panels go with it.
        if (fresh) {
            entry.backdrop->close();
            if (entry.scrollbar) entry.scrollbar->close();
        }
        return;
    }

    // The view gets the uncut card in the panel's own coordinates: in that example it starts at x
    // = -50 and is 300 wide, so the panel shows a crop of the card instead of a narrower card.
    entry.backdropView->setCard(shifted.backdrop.offsetBy(-card.minX(), -card.minY()));
    StackChromePanel& backdrop = *entry.backdrop;
    if (!(backdrop.frame() == card)) {
        backdrop.setFrame(card, false);
        traceStackChrome(context_, backdrop.windowNumber(), "panel-frame", std::nullopt, card, "backdrop");
    }
    if (!backdrop.isVisible()) {
        backdrop.orderFrontRegardless();
        // Logged only for an unshifted placement.
        if (dx == 0 && dy == 0)
            logger.log(LogLevel::info, "stacks: backdrop show sid=" + id + " frame=" + formatRect(card));
    }

    const Rect gutter = shifted.gutter.intersection(shifted.bounds);
    if (shifted.track && coversAPoint(gutter)) {
        if (!entry.scrollbar) entry.scrollbar = makeScrollbarPanel(shifted.id);
        StackChromePanel& panel = *entry.scrollbar;
        ScrollbarView* view = panel.scrollbarView();
        if (view) {
            // The view is told the cut gutter, matching the panel's real frame; the hosted path
            // passes the whole gutter, since there the Space's shape does the cutting.
            view->panel = gutter;
            view->item = shifted;
            view->setNeedsDisplay();
        }
        if (!(panel.frame() == gutter)) {
            panel.setFrame(gutter, true);
            traceStackChrome(context_, panel.windowNumber(), "panel-frame", std::nullopt, gutter, "scrollbar");
        }
        if (!panel.isVisible()) {
            // Set before ordering in, so a panel that was left at another alpha does not appear
            // with it.
            panel.setAlpha(ScrollbarView::restingAlpha);
            panel.orderFrontRegardless();
            logger.log(LogLevel::info, "stacks: scrollbar show sid=" + id + " gutter=" + formatRect(gutter));
        }
        if ((moved || announce) && view) view->wake(announce, false);
    } else if (entry.scrollbar && entry.scrollbar->isVisible()) {
        entry.scrollbar->orderOut();
        logger.log(LogLevel::info, "stacks: scrollbar hide sid=" + id);
    }
    entries.insert_or_assign(shifted.id, std::move(entry));
}

// Changes entry in place and leaves storing it to the caller. False means that some hosting step
// failed, possibly with the card already hosted, and the caller then tears the entry down as a
// whole.
bool StackBackdropController::placeHosted(Entry& entry, const Item& item, bool moved, bool announce) {
    SpaceMover& mover = context_.spaceMover();
    Logger& logger = context_.logger();
    const std::string& id = item.id.raw;

    bool newCard = !entry.card;
    if (entry.card && !(entry.card->bounds == item.bounds)) {
        // Another clip: rebuilt from scratch in new containers.
        const Item kept = entry.item;
        // The same order as in place: store, remove by id, then make a new entry, so that the old
        // containers are found and taken down.
        entries.insert_or_assign(item.id, entry);
        remove(item.id);
        entry = makeEntry(kept);
        newCard = true;
    }
    // The container does the moving and clipping, so the card sits at the panel's origin at full
    // size.
    entry.backdropView->setCard(Rect{Point{}, item.backdrop.size});

    StackChromePanel& backdrop = *entry.backdrop;
    if (newCard) {
        auto hosted = hostChrome(backdrop, StackChromeKind::backdrop, item.backdrop, item.bounds);
        if (!hosted) return false;
        entry.card = *hosted;
    } else if (Hosted& card = *entry.card; card.home.size != item.backdrop.size) {
        // A change of size needs a new frame for the panel itself; a change of origin alone is
        // left to the cheaper transform below.
        const auto placed = withUpdatesDisabledTraced(chromeCarriedServices(context_), false, card, backdrop.id(),
                                                      backdrop.windowNumber(), "panel-frame", item.backdrop,
                                                      item.bounds, "backdrop");
        if (!placed.placed) return false;
    } else if (const Point shift = originShift(item.backdrop, card.home); shift != card.translation) {
        // The Space's transform runs opposite to the movement on screen: a card with its home at x
        // = 100 that should show at 140 has a shift of 40 and gets a translation of -40. The shift
        // is measured from home, not from the last position, so repeated moves do not add up.
        mover.setTransform(card.space, AffineTransform::translation(-shift.x, -shift.y));
        card.translation = shift;
        traceStackChrome(context_, backdrop.windowNumber(), "panel-transform", shift, item.backdrop, "backdrop");
    }
    if (newCard)
        logger.log(LogLevel::info, "stacks: backdrop show sid=" + id + " frame=" + formatRect(item.backdrop) +
                                       " space=" + std::to_string(entry.card->space));

    // The bar's container is hidden, not given up, so a track that comes back only needs the Space
    // shown again. The result is true because the card has been placed.
    if (!item.track || !item.gutter.intersects(item.bounds)) {
        if (entry.bar && entry.bar->shown) {
            const SpaceId hidden[] = {entry.bar->space};
            mover.hideSpaces(hidden);
            entry.bar->shown = false;
            logger.log(LogLevel::info, "stacks: scrollbar hide sid=" + id);
        }
        return true;
    }

    if (!entry.scrollbar) entry.scrollbar = makeScrollbarPanel(item.id);
    StackChromePanel& panel = *entry.scrollbar;
    ScrollbarView* view = panel.scrollbarView();
    if (view) {
        view->panel = item.gutter;
        view->item = item;
        view->setNeedsDisplay();
    }
    bool hostedNow = false;
    if (!entry.bar) {
        auto hosted = hostChrome(panel, StackChromeKind::scrollbar, item.gutter, item.bounds);
        if (!hosted) return false;
        entry.bar = *hosted;
        hostedNow = true;
    } else if (Hosted& bar = *entry.bar; bar.home.size != item.gutter.size) {
        const auto placed = withUpdatesDisabledTraced(chromeCarriedServices(context_), true, bar, panel.id(),
                                                      panel.windowNumber(), "panel-frame", item.gutter, item.bounds,
                                                      "scrollbar");
        if (!placed.placed) return false;
    } else {
        // The clip depends on where the gutter now lies within the bounds, so it is worked out
        // again even when the translation turns out unchanged. setShape runs only if
        // unpinEmptyClip succeeds, and a failure of either counts as a refusal.
        const Rect clip = StackLayout::displayClip(item.gutter, item.bounds);
        const bool clipped = mover.withRegistry([&](TileTransforms& registry) {
            return mover.unpinEmptyClip(bar.space, registry, false) && mover.setShape(bar.space, clip);
        });
        if (!clipped) return false;
        if (const Point shift = originShift(item.gutter, bar.home); shift != bar.translation) {
            mover.setTransform(bar.space, AffineTransform::translation(-shift.x, -shift.y));
            bar.translation = shift;
            traceStackChrome(context_, panel.windowNumber(), "panel-transform", shift, item.gutter, "scrollbar");
        }
    }
    Hosted& bar = *entry.bar;
    // A bar hosted in this call is logged as shown in any case, but showSpaces is called only if
    // it is not already marked shown.
    if (hostedNow || !bar.shown) {
        if (!bar.shown) {
            const SpaceId shown[] = {bar.space};
            mover.showSpaces(shown);
        }
        logger.log(LogLevel::info, "stacks: scrollbar show sid=" + id + " gutter=" + formatRect(item.gutter) +
                                       " space=" + std::to_string(bar.space));
        bar.shown = true;
    }
    // A placement that neither moved nor was announced leaves the bar's activity alone, so a plain
    // refresh does not wake it.
    if ((moved || announce) && view) view->wake(announce, false);
    return true;
}

}  // namespace kestrune
