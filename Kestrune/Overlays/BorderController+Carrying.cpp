/*
 * Moves the ring by two means other than plain placement. A lifted window gets a second panel put
 * into its host's Space, while the display's own panel is ordered out; a window in a host glide
 * has the display panel attached to that glide as a rider. `placeRing` tries the lift first, then
 * a running ride, and draws the ring itself when both decline. `ride` marks the panel as moved by
 * the glide, and `endRide` has to bring the panel's frame up to date before normal placement
 * resumes.
 */
#include "Kestrune/Overlays/BorderController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "KestruneRules/Pointer/BorderRide.hpp"

#include <limits>

// The ring carried inside a dragged window's tile-host Space, and the display
// panel riding a host glide. The glide's lock is taken around one glide call
// at a time and never held while the border runs code of its own.

namespace kestrune {

namespace {

/// CGRectInfinite: a rider that nothing clips.
constexpr double borderUnclippedSide = std::numeric_limits<double>::max();
// Half the greatest double on either side of zero, so that origin plus size is still finite.
constexpr Rect borderUnclipped{-borderUnclippedSide / 2, -borderUnclippedSide / 2, borderUnclippedSide,
                               borderUnclippedSide};

}  // namespace

void BorderController::closeCarried() {
    if (!carried) return;
    // The unique_ptr owns the panel, so closing must not release it as well.
    carried->panel->setReleasedWhenClosed(false);
    carried->panel->close();
    carried.reset();
}

// Needs `presentation.lift` to be set, which `placeRing` checks. Any ride ends first, because the
// display panel gives way to the carried one.
bool BorderController::liftStep(BorderPanel& panel, const BorderPresentation& presentation) {
    endRide();
    return liftRing(*presentation.lift, panel);
}

// Draws at the host's native frame, widened by the stroke on each side. With a stroke of 4, a 400
// × 300 window gives a 408 × 308 panel and a ring rectangle at (4, 4) inside it.
void BorderController::showCarried(BorderPanel& panel, const TileHost& host) {
    const double height = primaryScreenHeight(context_.host().workspace());
    const Rect ring = flipped(host.native, height);
    const Rect area{ring.origin.x - styleWidth, ring.origin.y - styleWidth, ring.size.width + 2 * styleWidth,
                    ring.size.height + 2 * styleWidth};
    if (area.isNull() || area.isEmpty()) return panel.orderOut();
    if (!(panel.frame() == area)) panel.setFrame(area);
    panel.ring().render(styleColor, styleWidth, styleRadius, ring.offsetBy(-area.minX(), -area.minY()));
    if (!panel.isVisible()) panel.orderFrontRegardless();
}

// Returns true when the carried panel shows the ring, and false when the caller has to draw it on
// the display panel. A Space that refused is remembered, so that a drag does not make and close a
// panel at each step; another Space clears that memory and is tried afresh.
bool BorderController::liftRing(const TileHost& host, BorderPanel& displayPanel) {
    if (carried && carried->space == host.space && carried->wid == host.windowID) {
        showCarried(*carried->panel, host);
        return true;
    }
    if (refusedLift == host.space) return false;
    refusedLift.reset();
    closeCarried();
    auto made = std::make_unique<BorderPanel>(context_);
    made->disableCursorRects();
    made->setReleasedWhenClosed(false);
    // Transparent until its Space is confirmed: it has to be ordered in before the move, and would
    // otherwise show in the wrong place.
    made->setAlphaValue(0);
    showCarried(*made, host);
    SpaceMover& mover = context_.spaceMover();
    const WindowNumber number = made->windowNumber();
    const bool moved = number > 0 && mover.addWindowsToSpace(number, host.space);
    const auto spaces = moved ? mover.bridgedSpacesForWindow(number) : std::nullopt;
    // A successful call is not enough. The panel has to be in the host's Space and in no other, or
    // it is closed and the Space noted as refusing.
    if (!moved || !spaces || spaces->size() != 1 || spaces->front() != host.space) {
        made->close();
        refusedLift = host.space;
        return false;
    }
    // Made opaque before the display panel goes, so the ring is not missing in between.
    made->setAlphaValue(1);
    carried = Carried{host.windowID, host.space, std::move(made)};
    displayPanel.orderOut();
    return true;
}

// Called only while `ride` is set. True means that the glide moves the panel and the caller must
// not place it. For the same window only the style is drawn anew, at the last rectangle; for
// another gliding window the panel changes over to that glide; otherwise the ride ends and normal
// placement follows.
bool BorderController::rideStep(std::optional<WindowNumber> window) {
    HostGlide& glide = context_.hostGlide();
    BorderPanel* panel = spotlitPanel();
    if (window && *window == ride->wid) {
        if (glide.isInMotion(ride->space)) {
            if (panel && panel->ring().lastWindowRect)
                panel->ring().render(styleColor, styleWidth, styleRadius, *panel->ring().lastWindowRect);
            return true;
        }
    } else if (window && panel && glideSpaceForWindow) {
        if (const auto space = glideSpaceForWindow(*window); space && glide.isInMotion(*space)) {
            if (const auto span = glide.inFlightFrame(*space)) {
                if (auto rider = makeRider(*panel, *window, *space, span->first, span->second))
                    if (glide.attach(std::move(*rider), *space)) return true;
            }
        }
    }
    endRide();
    return false;
}

// Gives the rider for glides about to start, keyed by Space. The result has at most one entry, as
// there is one ring. A Space that is not in `spans` but already in flight gets its rider attached
// directly, and the result is then empty.
BorderController::Riders BorderController::glideRiders(const std::map<SpaceId, HostGlide::Span>& spans) {
    if (!context_.benchSwitches().isOn(BenchSwitch::borderride) || !enabled() || missionControlOpen || suspended)
        return {};
    BorderPanel* panel = spotlitPanel();
    if (!panel || !panel->isVisible()) return {};
    // The window being navigated to comes before the tracked one, so the ring can join its glide
    // before the focus is reported.
    std::optional<WindowNumber> window = navigationTarget ? navigationTarget() : std::nullopt;
    if (!window) window = trackedWID;
    if (!window) return {};
    const auto space = glideSpaceForWindow ? glideSpaceForWindow(*window) : std::nullopt;
    if (!space) return {};
    // Taken before `makeRider`, which overwrites `ride`.
    const bool ridingThis = ride && ride->wid == *window;
    HostGlide& glide = context_.hostGlide();
    if (const auto span = spans.find(*space); span != spans.end()) {
        auto rider = makeRider(*panel, *window, *space, span->second.from, span->second.to);
        if (!rider) {
            // A ride of another window has lost its purpose and ends; one of this window is left
            // running.
            if (!ridingThis) endRide();
            return {};
        }
        {
            auto state = glide.locked();
            // The release yields the epoch the new rider has to carry, so it happens under the
            // lock and before the rider is handed over.
            rider->epoch = glide.releaseRider(*state, rider->window);
        }
        return Riders{{*space, {std::move(*rider)}}};
    }
    if (!ridingThis) {
        if (const auto span = glide.inFlightFrame(*space)) {
            if (auto rider = makeRider(*panel, *window, *space, span->first, span->second))
                if (!glide.attach(std::move(*rider), *space)) endRide();
        }
    }
    return {};
}

// Checks first, changes afterwards: each refusal returns before the panel, the style or `ride` is
// touched. On success the panel already stands at the start frame and `ride` is set, so a caller
// whose attach fails has to call `endRide`.
std::optional<HostGlide::Rider> BorderController::makeRider(BorderPanel& panel, WindowNumber window, SpaceId space,
                                                            Point from, Point to) {
    if (!spotlitDisplay || !presentationForWindow) return std::nullopt;
    const auto presentation = presentationForWindow(window);
    if (!presentation) return std::nullopt;
    const Rect& presented = presentation->frame;
    const Rect start = BorderRide::ringFrame(presented, from, to, styleWidth);
    const std::vector<DisplayInfo> displays = DisplayInfo::all(context_.displayModel());
    const DisplayInfo* own = nullptr;
    for (const DisplayInfo& display : displays)
        if (display.uuid == spotlitDisplay->uuid) own = &display;
    if (!own || !own->frameFull.intersects(presented)) return std::nullopt;
    std::vector<Rect> frames;
    for (const DisplayInfo& display : displays) frames.push_back(display.frameFull);
    // A ring that would cross onto another display on its way is refused; a display's panel is
    // used only on its own display.
    if (!BorderRide::staysOnDisplay(frames, start, Point{to.x - from.x, to.y - from.y}, own->frameFull))
        return std::nullopt;

    const WindowNumber number = panel.windowNumber();
    HostGlide& glide = context_.hostGlide();
    {
        auto state = glide.locked();
        // Drops an origin left by an earlier ride, which `endRide` would otherwise take for this
        // one's.
        state->riderOrigins.erase(number);
    }
    const double height = primaryScreenHeight(context_.host().workspace());
    panel.setFrame(flipped(start, height));
    // Only the cache is asked, so no sampling starts as the glide begins.
    const auto cached = cornerRadii.cachedRadius(window);
    styleRadius = cached ? *cached : configuredRadius();
    panel.ring().render(styleColor, styleWidth, styleRadius,
                        Rect{styleWidth, styleWidth, presented.size.width, presented.size.height});
    if (trackedWID != window) {
        panel.orderAbove(window);
        trackedWID = window;
        subscribeMoves(window);
    }
    ride = Ride{window, space};
    if (!rideFollower) {
        std::weak_ptr<BorderController> weak = weak_from_this();
        Host& host = context_.host();
        rideFollower = std::make_unique<DisplayFollower>(host.displayLink(), host.workspace(), host.mainQueue(),
                                                         context_.operationLabels(), [weak] {
                                                             if (const auto self = weak.lock()) self->followRide();
                                                         });
    }
    // Watches for the end of the glide; `followRide` then puts the ring at its resting place.
    rideFollower->start();

    HostGlide::Rider rider;
    rider.window = number;
    // Stays in top-left coordinates, while the panel's own frame was flipped above.
    rider.origin = start.origin;
    rider.at = from;
    rider.label = riderLabel;
    rider.space = std::nullopt;
    rider.home = Point{0, 0};
    rider.epoch = 0;
    rider.target = std::nullopt;
    rider.to = Point{0, 0};
    rider.clipSize = std::nullopt;
    rider.clipBounds = borderUnclipped;
    return rider;
}

void BorderController::followRide() {
    if (!ride) {
        if (rideFollower) rideFollower->pause();
        return;
    }
    if (context_.hostGlide().isInMotion(ride->space)) return;
    // Comes before the placement below, since `placeRing` would send a ring with `ride` still set
    // back into `rideStep`.
    endRide();
    if (!trackedWID || !spotlitDisplay) return;
    BorderPanel* panel = spotlitPanel();
    if (!panel || !panel->isVisible()) return;
    const auto presentation = presentationForWindow ? presentationForWindow(*trackedWID) : std::nullopt;
    if (presentation) placeRing(*panel, *trackedWID, false, presentation->frame);
    else update(reread);
}

// Does nothing without a ride, so callers need not ask. Each panel is released, and one the glide
// has moved gets that last origin as its real frame.
void BorderController::endRide() {
    if (!ride) return;
    ride.reset();
    if (rideFollower) rideFollower->pause();
    HostGlide& glide = context_.hostGlide();
    const double height = primaryScreenHeight(context_.host().workspace());
    for (const auto& [uuid, panel] : panels) {
        // The glide moved the panel behind the frame it was last given.
        panel->forgetPlacement();
        const WindowNumber number = panel->windowNumber();
        {
            auto state = glide.locked();
            glide.releaseRider(*state, number);
        }
        std::optional<Point> origin;
        {
            auto state = glide.locked();
            if (const auto found = state->riderOrigins.find(number); found != state->riderOrigins.end()) {
                origin = found->second;
                state->riderOrigins.erase(found);
            }
        }
        if (!origin) continue;
        Rect frame = panel->frame();
        // From top-left back to bottom-left: on a screen 900 high, a panel 308 high at y 100 goes
        // to 900 - 100 - 308 = 492.
        frame.origin = Point{origin->x, height - origin->y - frame.size.height};
        panel->setFrame(frame);
    }
}

void BorderController::settleCarried() {
    refusedLift.reset();
    if (!carried) return;
    // Copied, because `closeCarried` destroys the record it comes from.
    const WindowNumber window = carried->wid;
    const auto presentation = presentationForWindow ? presentationForWindow(window) : std::nullopt;
    if (presentation && presentation->lift) return;
    closeCarried();
    // Without a presentation no ring is drawn here; it returns with the next placement.
    if (presentation) moveRing(window, presentation->frame);
}

// Closes the carried panel without drawing a ring in its place.
void BorderController::dropCarried(WindowNumber window) {
    if (!carried || carried->wid != window) return;
    refusedLift.reset();
    closeCarried();
}

}  // namespace kestrune
