/*
 * Works out, for each stack whose glide space has a span, where its card stands now and where it
 * must land, then either hands riders to the glide or notes the stack for placing tick by tick.
 * riders() keeps a stack in riding or in following, not both. followerTick() drains the two: it
 * ends rides whose space has stopped and moves followed stacks until their move is gone. Landed
 * positions come back through HostGlide's locked state, where endRide() and settle() read and
 * erase them. aimRides() has to run before riders() for new targets to count.
 */
#include "Kestrune/StackChrome/StackBackdropController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/SpaceMover/SpaceCarriedPanels.hpp"
#include "Kestrune/StackChrome/StackTrace.hpp"
#include "KestruneRules/Stack/StackLayout.hpp"
#include "KestruneRules/Stack/StackScrollbar.hpp"

#include <limits>

// Chrome along a glide: riders that the glide engine moves with the gliding
// container (the card, then the scrollbar), or, for a frame-based card whose
// path crosses another display, following it frame by frame; and ending
// rides and following once the glide has landed.

namespace kestrune {

namespace {

/// CGRectInfinite: a rider that nothing clips.
constexpr double unclippedSide = std::numeric_limits<double>::max();
// Starts at minus half the largest double, so origin plus size is still finite (half the largest
// double) and does not overflow to infinity.
constexpr Rect unclipped{-unclippedSide / 2, -unclippedSide / 2, unclippedSide, unclippedSide};

Point originOf(const Rect& home, const Point& translation) {
    return Point{home.minX() + translation.x, home.minY() + translation.y};
}

/// Where the scrollbar lands: its gutter at rest when the card keeps its
/// place, else the gutter of the target column.
Point scrollbarTarget(const StackBackdropItem& from, const StackBackdropItem& target) {
    if (from.backdrop.origin == target.backdrop.origin) return target.gutter.origin;
    return StackScrollbar::gutter(target.column).origin;
}

// The trace lambda captures context by reference, so the bundle must not outlive the context.
SpaceCarriedPanelServices ridingCarriedServices(ProcessContext& context) {
    Host& host = context.host();
    ProcessInfo& info = host.processInfo();
    return SpaceCarriedPanelServices{context.spaceMover(), context.skyLight(), host.panels(), host.workspace(), info,
                                     context.logger(), [&context] { return context.stackTraceEnabled(); },
                                     AwaitTileResizeServices{host.graphics(), host.executors(), info, context.logger()}};
}

}  // namespace

// The result is keyed by space, so stacks gliding in the same space add their riders to one list.
// A stack with no glide space, or whose space has no span, is passed over and keeps any ride it
// has.
StackBackdropController::Riders StackBackdropController::riders(const std::map<SpaceId, HostGlide::Span>& spans) {
    Riders result;
    std::vector<Rect> displays;
    for (const DisplayInfo& display : DisplayInfo::all(context_.displayModel())) displays.push_back(display.frameFull);

    // The ids are copied and every entry is looked up by id, so no map iterator has to survive the
    // call that ends an old ride.
    std::vector<StackID> stacks;
    for (const auto& [id, entry] : entries) stacks.push_back(id);
    for (const StackID& stack : stacks) {
        auto found = entries.find(stack);
        if (found == entries.end()) continue;
        // The target set by aimRides() wins over the entry's current item. It is a copy, so it
        // stays usable after endRide() below.
        const Item target = found->second.rideTarget.value_or(found->second.item);
        if (!target.glideSpace) continue;
        const auto span = spans.find(*target.glideSpace);
        if (span == spans.end()) continue;

        // A retargeted glide: the old ride ends, its panels released, before the new riders.
        if (riding.count(stack)) {
            endRide(stack, false, true);
            found = entries.find(stack);
            if (found == entries.end()) continue;
        }
        const Entry& entry = found->second;

        // Read only after an old ride has ended: endRide() has by then written the landed position
        // into the hosted translation or the panel's frame, so the new ride starts where the last
        // one stopped and does not jump.
        Point start = entry.item.backdrop.origin;
        if (entry.card) {
            start = originOf(entry.card->home, entry.card->translation);
        } else if (entry.backdrop->isVisible()) {
            // The card can sit at an offset inside its panel, so both are added: a panel at x 100
            // whose card starts at -20 has its card at x 80.
            const Point panel = entry.backdrop->frame().origin;
            start = Point{panel.x + entry.backdropView->card.minX(), panel.y + entry.backdropView->card.minY()};
        }
        // The target layout moved back to the start. With the target at x 500 and the card now at
        // x 300, everything shifts by -200; sizes are already the target's.
        const Item from =
            target.offsetBy(start.x - target.backdrop.origin.x, start.y - target.backdrop.origin.y);

        if (!entry.card) {
            // The union of card and gutter at both ends of the path. A reach of x 1000 to 1400
            // that starts 500 further right sweeps x 1000 to 1900, and so touches a neighbouring
            // display that begins at 1440.
            const Rect reach = target.backdrop.united(target.gutter);
            const Rect swept = reach.united(reach.offsetBy(start.x - target.backdrop.origin.x,
                                                           start.y - target.backdrop.origin.y));
            bool crosses = false;
            // A display whose full frame equals target.bounds is the stack's own and does not
            // count as a crossing.
            for (const Rect& display : displays)
                if (!(display == target.bounds) && display.intersects(swept)) crosses = true;
            if (crosses) {
                // No rider is made here; followerTick() works out each position from this start,
                // target and span.
                following.insert_or_assign(stack, Following{span->first, span->second, start, target.backdrop.origin});
                continue;
            }
        }

        // A stack followed in an earlier glide may now be able to ride. Left in following, it
        // would also be placed by followerTick() while the glide moves it.
        following.erase(stack);
        std::vector<HostGlide::Rider> made = frameRiders(stack, target, from, span->second);
        auto& list = result[span->first];
        list.insert(list.end(), made.begin(), made.end());
        riding.insert_or_assign(stack, span->first);
    }
    // The follower is needed for riders too, since its tick is what notices that their space has
    // stopped.
    if (!result.empty() || !following.empty()) startFollower();
    return result;
}

// Only entries on the same display take the new target; an item without an entry, or one that
// changes display, is ignored and leaves the entry's earlier target as it was.
void StackBackdropController::aimRides(const std::vector<Item>& items) {
    for (const Item& item : items)
        if (auto found = entries.find(item.id);
            found != entries.end() && found->second.item.displayUUID == item.displayUUID)
            found->second.rideTarget = item;
}

// Releases whatever rider the glide holds for this window and returns the epoch for the next one.
// Some callers want only the release and drop the number.
std::int64_t StackBackdropController::freshEpoch(WindowNumber window) {
    HostGlide& glide = context_.hostGlide();
    auto state = glide.locked();
    return glide.releaseRider(*state, window);
}

// Needs from.track whenever the two backdrop origins differ, which the callers ensure by returning
// first when there is no track. Makes the scrollbar panel if there is none, so callers can use
// entry.scrollbar afterwards, and returns the panel's rectangle for the ride through rideGutter.
void StackBackdropController::updateScrollbarForRide(Entry& entry, const Item& from, const Item& target,
                                                     Rect& rideGutter) {
    if (!entry.scrollbar) entry.scrollbar = makeScrollbarPanel(target.id);
    double shift = 0;
    rideGutter = from.gutter;
    if (!(from.backdrop.origin == target.backdrop.origin)) {
        const StackScrollbar::Ride ride = StackScrollbar::ridePlacement(from.column, *from.track);
        rideGutter = ride.gutter;
        shift = ride.dx;
    }
    // When the riding gutter differs from the resting one, track and thumb are shifted by the same
    // dx in a copy, so the view draws them in line with the moved gutter while from stays
    // unchanged for the caller.
    if (ScrollbarView* view = entry.scrollbar->scrollbarView()) {
        view->panel = rideGutter;
        Item shown = from;
        if (shift != 0) {
            shown.track = shown.track->offsetBy(shift, 0);
            if (shown.thumb) shown.thumb = shown.thumb->offsetBy(shift, 0);
        }
        view->item = shown;
        view->setNeedsDisplay();
    }
}

// Hosted cards go to hostedRiders(); the rest is for panels moved by their own frame.
std::vector<HostGlide::Rider> StackBackdropController::frameRiders(const StackID& stack, const Item& target,
                                                                   const Item& from, const HostGlide::Span& span) {
    auto found = entries.find(stack);
    if (found == entries.end()) return {};
    Entry& entry = found->second;
    if (entry.card) return hostedRiders(stack, target, from, span);

    entry.backdropView->setCard(Rect{Point{}, target.backdrop.size});
    // The panel takes the target's size at once, at the starting origin; only its position glides.
    // That is why the view's card was just set to fill the panel from its zero point.
    HostGlide::Rider card =
        frameRider(*entry.backdrop, "backdrop", Rect{from.backdrop.origin, target.backdrop.size}, span.from);
    card.target = target.backdrop.origin;
    card.to = span.to;
    if (!from.track) return {card};

    Rect rideGutter;
    updateScrollbarForRide(entry, from, target, rideGutter);
    StackChromePanel& panel = *entry.scrollbar;
    // Set before frameRider() orders the panel in, so a hidden scrollbar does not appear with an
    // old alpha. A visible one keeps its current alpha.
    if (!panel.isVisible()) panel.setAlpha(ScrollbarView::restingAlpha);
    HostGlide::Rider bar = frameRider(panel, "scrollbar", rideGutter, span.from);
    bar.target = scrollbarTarget(from, target);
    bar.to = span.to;
    return {card, bar};
}

// Leaves the rider's target and to for the caller to fill in. The label is more than trace text:
// exactly "scrollbar" turns on setFrame's second argument.
HostGlide::Rider StackBackdropController::frameRider(StackChromePanel& panel, std::string_view label,
                                                     const Rect& rect, Point at) {
    // A frame-based panel rides at its full size, not cut to the bounds.
    if (!(panel.frame() == rect)) {
        panel.setFrame(rect, label == "scrollbar");
        traceStackChrome(context_, panel.windowNumber(), "panel-unclip", std::nullopt, rect, label);
    }
    if (!panel.isVisible()) panel.orderFrontRegardless();
    HostGlide::Rider rider;
    rider.window = panel.windowNumber();
    rider.origin = rect.origin;
    rider.at = at;
    rider.label = std::string(label);
    rider.home = Point{};
    rider.epoch = freshEpoch(panel.windowNumber());
    rider.to = Point{};
    rider.clipBounds = unclipped;
    return rider;
}

// Unlike a frame-based panel, a hosted one keeps its home and is moved by a translation from it,
// so its riders carry the space and the home as well as the current origin.
std::vector<HostGlide::Rider> StackBackdropController::hostedRiders(const StackID& stack, const Item& target,
                                                                    const Item& from, const HostGlide::Span& span) {
    auto found = entries.find(stack);
    if (found == entries.end() || !found->second.card) return {};
    Entry& entry = found->second;
    SpaceMover& mover = context_.spaceMover();

    entry.backdropView->setCard(Rect{Point{}, target.backdrop.size});
    Hosted& card = *entry.card;
    if (card.home.size != target.backdrop.size) {
        // A new size needs a new placement, tried on a copy. If it is refused, the card keeps its
        // old home and translation together, and the rider below is built from that matching pair.
        Hosted retargeted = card;
        const Rect now{originOf(card.home, card.translation), target.backdrop.size};
        const auto placed = withUpdatesDisabledTraced(ridingCarriedServices(context_), false, retargeted,
                                                      entry.backdrop->id(), entry.backdrop->windowNumber(),
                                                      "panel-retarget", now, target.bounds, "backdrop");
        if (placed.placed) card = retargeted;
    }
    HostGlide::Rider cardRider;
    cardRider.window = entry.backdrop->windowNumber();
    cardRider.origin = originOf(card.home, card.translation);
    cardRider.at = span.from;
    cardRider.label = "backdrop";
    cardRider.space = card.space;
    cardRider.home = card.home.origin;
    cardRider.epoch = freshEpoch(cardRider.window);
    cardRider.target = target.backdrop.origin;
    cardRider.to = span.to;
    cardRider.clipBounds = unclipped;
    if (!from.track) return {cardRider};

    Rect rideGutter;
    updateScrollbarForRide(entry, from, target, rideGutter);
    StackChromePanel& panel = *entry.scrollbar;
    bool placed = false;
    // With the size unchanged, the bar's space only needs a new clip and translation; another size
    // needs a full placement, and a bar not yet hosted is hosted now.
    if (entry.bar && entry.bar->home.size == rideGutter.size) {
        Hosted& bar = *entry.bar;
        const Rect clip = StackLayout::displayClip(rideGutter, target.bounds);
        // Both steps must succeed, and the shape is not touched when unpinning fails.
        placed = mover.withRegistry([&](TileTransforms& registry) {
            return mover.unpinEmptyClip(bar.space, registry, false) && mover.setShape(bar.space, clip);
        });
        if (placed) {
            const Point shift{rideGutter.minX() - bar.home.minX(), rideGutter.minY() - bar.home.minY()};
            // The transform takes the negated shift: with home at x 900 and the gutter at x 940,
            // translation becomes 40 and the transform gets -40. An unchanged shift is skipped,
            // trace included.
            if (shift != bar.translation) {
                mover.setTransform(bar.space, AffineTransform::translation(-shift.x, -shift.y));
                bar.translation = shift;
                traceStackChrome(context_, panel.windowNumber(), "panel-unclip", shift, rideGutter, "scrollbar");
            }
        }
    } else if (entry.bar) {
        placed = withUpdatesDisabledTraced(ridingCarriedServices(context_), true, *entry.bar, panel.id(),
                                           panel.windowNumber(), "panel-unclip", rideGutter, target.bounds,
                                           "scrollbar")
                     .placed;
    } else if (auto hosted = hostChrome(panel, StackChromeKind::scrollbar, rideGutter, target.bounds)) {
        entry.bar = *hosted;
        placed = true;
    }

    if (!placed) {
        // A bar that could not be placed would stand in the wrong spot, so its rider is released
        // and its space hidden. Clearing shown lets a later ride show it again. The card rides
        // regardless.
        if (entry.bar) {
            freshEpoch(panel.windowNumber());
            const SpaceId hidden[] = {entry.bar->space};
            mover.hideSpaces(hidden);
            entry.bar->shown = false;
            context_.logger().log(LogLevel::warn, "stacks: scrollbar ride placement refused sid=" + stack.raw);
        }
        return {cardRider};
    }
    // Each branch that sets placed leaves entry.bar filled, so it can be dereferenced from here
    // on.
    Hosted& bar = *entry.bar;
    if (!bar.shown) {
        const SpaceId shown[] = {bar.space};
        mover.showSpaces(shown);
        bar.shown = true;
    }
    HostGlide::Rider barRider;
    barRider.window = panel.windowNumber();
    barRider.origin = originOf(bar.home, bar.translation);
    barRider.at = span.from;
    barRider.label = "scrollbar";
    barRider.space = bar.space;
    barRider.home = bar.home.origin;
    barRider.epoch = freshEpoch(barRider.window);
    barRider.target = scrollbarTarget(from, target);
    barRider.to = span.to;
    // The bar is clipped to the target's bounds at its gutter's size, whereas the card rides
    // unclipped.
    barRider.clipSize = rideGutter.size;
    barRider.clipBounds = target.bounds;
    return {cardRider, barRider};
}

// riders() calls this to retarget, releasing the riders without placing the stack; followerTick()
// calls it after landing, with the opposite flags. The riding mark goes even if the entry no
// longer exists.
void StackBackdropController::endRide(const StackID& stack, bool reshow, bool releaseRiders) {
    riding.erase(stack);
    auto found = entries.find(stack);
    if (found == entries.end()) return;
    Entry& entry = found->second;
    if (releaseRiders)
        for (const auto& panel : {entry.backdrop, entry.scrollbar})
            if (panel) freshEpoch(panel->windowNumber());
    if (!entry.card) {
        HostGlide& glide = context_.hostGlide();
        for (const auto& panel : {entry.backdrop, entry.scrollbar}) {
            if (!panel) continue;
            std::optional<Point> landed;
            {
                // The lock covers only taking the origin out of the map; the frame is set after it
                // is dropped.
                auto state = glide.locked();
                if (auto origin = state->riderOrigins.find(panel->windowNumber()); origin != state->riderOrigins.end()) {
                    landed = origin->second;
                    state->riderOrigins.erase(origin);
                }
            }
            if (landed) panel->setFrame(Rect{*landed, panel->frame().size}, false);
        }
    } else {
        settle(entry.card, entry.backdrop.get());
        settle(entry.bar, entry.scrollbar.get());
    }
    if (reshow) place(stack, false, false, 0, 0);
}

// Does nothing without both a hosted state and a panel. A rider recorded as failed marks the space
// as not shown.
void StackBackdropController::settle(std::optional<Hosted>& hosted, StackChromePanel* panel) {
    if (!hosted || !panel) return;
    HostGlide& glide = context_.hostGlide();
    const WindowNumber window = panel->windowNumber();
    bool failed = false;
    {
        auto state = glide.locked();
        failed = state->failedRiders.erase(window) > 0;
    }
    if (failed) hosted->shown = false;
    std::optional<Point> landed;
    {
        auto state = glide.locked();
        if (auto origin = state->riderOrigins.find(window); origin != state->riderOrigins.end()) {
            landed = origin->second;
            state->riderOrigins.erase(origin);
        }
    }
    // Stored relative to home: a home at x 100 and a landing at x 340 give 240, which originOf()
    // turns back into 340. With no recorded origin the translation stays as it was.
    if (landed) hosted->translation = Point{landed->x - hosted->home.minX(), landed->y - hosted->home.minY()};
}

void StackBackdropController::followerTick() {
    HostGlide& glide = context_.hostGlide();
    // Loops over a copy because endRide() erases from riding; the copy also keeps the stack id
    // alive through that call. The loop over following copies for the same reason.
    for (const auto& [stack, space] : std::map<StackID, SpaceId>(riding))
        if (!glide.isInMotion(space)) endRide(stack, true, false);

    for (const auto& [stack, follow] : std::map<StackID, Following>(following)) {
        std::optional<HostGlide::Move> move;
        std::optional<Point> current;
        {
            // Move and current position are read under one lock, so they belong to the same
            // moment; place() runs after it is released.
            auto state = glide.locked();
            if (auto found = state->moves.find(follow.space); found != state->moves.end()) move = found->second;
            if (auto found = state->current.find(follow.space); found != state->current.end()) current = found->second;
        }
        if (move) {
            const Point at = StackLayout::rideOrigin(follow.start, follow.target, follow.span.from, move->to,
                                                     current.value_or(move->from));
            // place() takes an offset from the target: a point at x 380 on the way to x 500 gives
            // -120, shrinking to 0 on arrival.
            place(stack, false, false, at.x - follow.target.x, at.y - follow.target.y);
        } else {
            // The move is gone, so the last placement uses no offset and lands exactly on the
            // target.
            following.erase(stack);
            place(stack, false, false, 0, 0);
        }
    }

    // Zones are published only once nothing rides or follows any more; the next riders() call that
    // has work starts the follower again.
    if (following.empty() && riding.empty()) {
        if (follower) follower->pause();
        publishZones();
    }
}

}  // namespace kestrune
