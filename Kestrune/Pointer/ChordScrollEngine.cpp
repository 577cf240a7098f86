/*
 * Decides for each scroll event whether to swallow it and what to report, working from copies of
 * state that the main thread replaces. The tests run in a fixed order: display, zoom, stack zone,
 * then pan or navigation, and the first that claims the event ends the search. Navigation carries
 * an accumulator and a locked axis from event to event; these belong to the tap thread and have no
 * lock. Stack covers expire after a second, and an expired set makes the engine ask the main
 * thread for a new one.
 */
#include "Kestrune/Pointer/ChordScrollEngine.hpp"

#include "Kestrune/Diagnostics/BenchLatency.hpp"
#include "KestruneRules/Pointer/ChordScroll.hpp"
#include "Platform/Graphics/InputEvents.hpp"
#include "Platform/Process/ProcessInfo.hpp"

#include <cmath>
#include <cstdio>

namespace kestrune {

namespace {

// Scroll phases as CoreGraphics reports them; 0 means the event belongs to no gesture phase.
constexpr std::int64_t scrollPhaseBegan = 1;
constexpr std::int64_t scrollPhaseEnded = 4;
constexpr std::int64_t scrollPhaseCancelled = 8;

/// A published rectangle that is empty or not finite is never hit.
bool chordScrollHits(const Rect& rect, Point point) {
    // The finite test is needed beside the size test, because a NaN width is not <= 0 and would
    // slip past it.
    if (!std::isfinite(rect.origin.x) || !std::isfinite(rect.origin.y) || !std::isfinite(rect.size.width) ||
        !std::isfinite(rect.size.height) || rect.size.width <= 0 || rect.size.height <= 0)
        return false;
    return rect.contains(point);
}

}  // namespace

// Dropping the other flags lets handleScroll compare the result for equality, so Caps Lock does
// not spoil a zoom chord.
KeyModifiers chordHeldKeys(std::uint64_t flags) {
    std::uint32_t carbon = 0;
    if (flags & modifierFlag::command) carbon |= KeyModifiers::commandBit;
    if (flags & modifierFlag::option) carbon |= KeyModifiers::optionBit;
    if (flags & modifierFlag::control) carbon |= KeyModifiers::controlBit;
    if (flags & modifierFlag::shift) carbon |= KeyModifiers::shiftBit;
    return KeyModifiers(carbon);
}

// The tap must be active, not listen-only, for a true result from handle to swallow the event.
ChordScrollEngine::ChordScrollEngine(Graphics& graphics, MainQueue& mainQueue, Logger& logger,
                                     ProcessInfo& processInfo, BenchLatency& latency)
    : TapEngine(Setup{graphics,
                      mainQueue,
                      logger,
                      {"chord-scroll: tapCreate returned nil — feature unavailable",
                       "chord-scroll: tap ENABLED (Accessibility sufficient)",
                       "chord-scroll: tap created but NOT enabled — grant Accessibility",
                       "chord-scroll: tap was disabled by system — re-enabled"},
                      EventTapOptions::active,
                      eventMaskBit(cgEventType::scrollWheel)}),
      processInfo_(processInfo),
      latency_(latency) {}

// A default snapshot says off, so the controller has to store one before the tap is made.
bool ChordScrollEngine::enabledAtCreation() {
    return snapshot.with([](const CSSnapshot& s) { return s.enabled; });
}

void ChordScrollEngine::reenableTap() {
    // A feature switched off stays off.
    if (!snapshot.with([](const CSSnapshot& s) { return s.enabled; })) return;
    reenableMainTap();
}

bool ChordScrollEngine::handleScroll(const Event& event) {
    // One copy serves the whole event, so a snapshot replaced meanwhile cannot mix old and new
    // settings.
    const CSSnapshot s = snapshot.get();
    if (!s.enabled) return false;

    const Point location = event.location;
    const auto display = inputDisplays.with([&](const std::vector<ChordInputDisplay>& displays) {
        for (const ChordInputDisplay& d : displays)
            if (chordScrollHits(d.frame, location)) return std::optional<ChordInputDisplay>(d);
        return std::optional<ChordInputDisplay>();
    });
    // The first display hit decides alone. Leaving chord-taking displays also drops a
    // half-finished navigation gesture, so it cannot resume elsewhere.
    if (!display || !display->acceptsInput) {
        resetNavigation();
        return false;
    }
    const SpaceKey& key = display->key;

    const KeyModifiers held = chordHeldKeys(event.flags);
    const bool chord = ChordScroll::chordHeld(held, s.base);

    const bool precise = event.integerField(eventField::scrollIsContinuous) != 0;
    if (precise) {
        const std::int64_t phase = event.integerField(eventField::scrollPhase);
        if (phase == scrollPhaseBegan || phase == scrollPhaseCancelled) resetNavigation();
    }
    const double v = event.doubleField(precise ? eventField::scrollPointDeltaAxis1 : eventField::scrollDeltaAxis1);
    const double h = event.doubleField(precise ? eventField::scrollPointDeltaAxis2 : eventField::scrollDeltaAxis2);
    // Outside input: a delta that is not a number reaches no one here.
    if (!std::isfinite(v) || !std::isfinite(h)) return false;
    // A tie counts as horizontal, and so does an event with both deltas zero.
    const bool horizontal = std::abs(v) <= std::abs(h);
    const double dominant = ChordScroll::dominantAxis(h, v);

    // Zoom needs exactly its own modifiers and comes before the stack zones, so it works over a
    // stack too.
    if (s.zoom && held == s.zoomModifiers) {
        latency_.armIfIdle("zoomNotch");
        const double k = precise ? 0.005 : 0.22314355131420976;
        // With direction -1, one wheel line of +1 gives -(1 * -1) * 0.223 = +0.223, which is ln
        // 1.25; ten precise points give 0.05.
        const double amount = -(dominant * s.direction) * k;
        if (amount != 0 && onZoom) {
            char sample[96];
            std::snprintf(sample, sizeof sample, "raw=%.1f axis=%s precise=%d", dominant, horizontal ? "h" : "v",
                          precise ? 1 : 0);
            onZoom(sample, key, amount, location);
        }
        return true;
    }

    const auto zone = stackZones.with([&](const std::vector<StackScrollZone>& zones) {
        for (const StackScrollZone& z : zones)
            if (chordScrollHits(z.area, location)) return std::optional<StackScrollZone>(z);
        return std::optional<StackScrollZone>();
    });
    if (zone) {
        // With the chord held, holes and covers are not looked at; they matter only to a plain
        // scroll.
        if (chord) {
            const double delta = ChordScroll::canvasDelta(dominant, precise, s.lineStep, s.direction, s.sensitivity);
            if (delta != 0 && onStackScroll) onStackScroll(*zone, key, delta);
            return true;
        }
        // Unlike the horizontal flag above, a tie goes on as vertical here.
        if (std::abs(h) > std::abs(v)) return false;
        for (const Rect& hole : zone->holes)
            if (chordScrollHits(hole, location)) return false;
        // Stale covers count as a no: this event passes through, while coverState asks for fresh
        // ones for later events.
        if (coverState(location) != CoverState::notCovered) return false;
        // The plain scroll keeps the event's own sign: no direction, no sensitivity.
        const double d = precise ? v : v * s.lineStep;
        // Two wheel lines with lineStep 16 make d = 32, handed on as -32.
        if (d != 0 && onStackScroll) onStackScroll(*zone, key, -d);
        return true;
    }

    // Reached only outside the stack zones, as every path inside one has returned.
    if (!chord) return false;
    if (s.action == ChordScrollAction::pan) {
        const double delta = ChordScroll::canvasDelta(dominant, precise, s.lineStep, s.direction, s.sensitivity);
        if (delta != 0 && onScroll) onScroll(key, delta);
        return true;
    }

    if (!onStep) return true;
    if (!precise) {
        // Each wheel notch is at most one step.
        const double signedDelta = s.direction * dominant;
        if (signedDelta == 0) return true;
        // A notch of 3 with direction -1 gives -3 and so a single step of -1. No axis is reported
        // for a wheel.
        onStep(signedDelta > 0 ? 1 : -1, std::nullopt, key);
        return true;
    }
    const std::int64_t phase = event.integerField(eventField::scrollPhase);
    if (phase == scrollPhaseBegan || phase == scrollPhaseCancelled) resetNavigation();
    // Momentum never navigates.
    if (event.integerField(eventField::scrollMomentumPhase) != 0) return true;
    bool axisHorizontal = horizontal;
    if (phase != 0) {
        // The first event of a gesture that moves fixes its axis. After h=4, v=1 the gesture is
        // horizontal, and a later h=1, v=5 adds only the 1. An event without movement must not fix
        // it, as its tie would read as horizontal.
        axisHorizontal = navAxisHorizontal_.value_or(horizontal);
        if (h != 0 || v != 0) navAxisHorizontal_ = axisHorizontal;
    }
    const ChordScroll::Steps steps =
        ChordScroll::navigationSteps(navAccumulator_, axisHorizontal ? h : v, s.direction, s.navStep);
    // What falls short of a full step is kept for the next event.
    navAccumulator_ = steps.remainder;
    if (steps.steps != 0) onStep(steps.steps, axisHorizontal, key);
    // Comes last so that the ending event's own delta still counts.
    if (phase == scrollPhaseEnded) resetNavigation();
    return true;
}

// Covers set at uptime 10.0 still answer at 10.9 but are stale at 11.0.
ChordScrollEngine::CoverState ChordScrollEngine::coverState(Point point) {
    const double uptime = processInfo_.uptime();
    bool wasRequested = true;
    const auto state = stackCovers.with([&](Covers& covers) {
        if (uptime - covers.at < 1.0) {
            for (const Rect& rect : covers.rects)
                if (rect.contains(point)) return CoverState::covered;
            return CoverState::notCovered;
        }
        // Only the first stale check finds the flag false, so a burst of events makes one request.
        wasRequested = std::exchange(covers.requested, true);
        return CoverState::stale;
    });
    // Called after the cell has been let go, since the answer is stored in that same cell.
    if (!wasRequested && onStackCoversNeeded) onStackCoversNeeded();
    return state;
}

}  // namespace kestrune
