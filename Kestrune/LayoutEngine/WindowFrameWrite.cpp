/*
 * Moves one placed window to its target, trying cheaper steps first and returning from the first
 * that settles it: a park for a peek already refused, no write at all, a slide based on the last
 * recorded frame, a slide based on a fresh read, then a full write with read-back. The window's
 * lastManagedRect links the passes, being recorded after a write and compared with the next
 * target. What the window answers feeds its size limits, refused size and recovery record, and can
 * send a trimmed window on to parkWindow.
 */
#include "Kestrune/LayoutEngine/WindowFrameWrite.hpp"

#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/WindowParking.hpp"

#include <cmath>
#include <optional>
#include <string>

namespace kestrune {

namespace {

constexpr double unchangedTolerance = 0.5;
constexpr double inPlaceTolerance = 1;
constexpr double slideLogInterval = 0.5;

// The bound is exclusive: with a tolerance of 0.5, values 0.5 apart already count as different.
bool near(double a, double b, double tolerance) { return std::fabs(a - b) < tolerance; }

bool sameSize(const Rect& a, const Rect& b, double tolerance) {
    return near(a.width(), b.width(), tolerance) && near(a.height(), b.height(), tolerance);
}

bool sameFrame(const Rect& a, const Rect& b, double tolerance) {
    return sameSize(a, b, tolerance) && near(a.minX(), b.minX(), tolerance) && near(a.minY(), b.minY(), tolerance);
}

void slideLine(const FrameWriteServices& services, const ManagedWindow& window, const Rect& target,
               const char* suffix) {
    services.logger.log(LogLevel::info, windowFrameLine("slide ", window, " ", target, suffix));
}

// The completion of a verified slide.
void finishVerifiedSlide(const FrameWriteServices& services, ManagedWindow& window, const Rect& target,
                         const Rect& visibleFrame, bool restoreOK) {
    // The position was written even if the restore failed, so the failure is noted for the process
    // and the slide still completes.
    if (!restoreOK) services.axClient.noteOwedEUIRestore(window.pid);
    services.echo(window);
    // Asking for a record first spares windows without one another read; the frame is read anew
    // because the slide has just moved the window.
    if (services.recovery.hasRecord(window.windowID))
        if (auto frame = services.axClient.readFrame(window.element))
            services.recovery.forgetIfAtHome(window.windowID, *frame, visibleFrame, false);
    slideLine(services, window, target, " (verified)");
}

}  // namespace

// `rerunNeeded` is only ever set to true here, so one flag, started at false, can gather the
// answers of a whole pass.
void placeWindow(const FrameWriteServices& services, const Canvas& canvas, ManagedWindow& window,
                 const StripLayout::ItemPlan& item, const StripLayout::Place& place, const DisplayInfo& display,
                 std::span<const Rect> neighborFrames, const StripLayout::Configuration& configuration,
                 FrameWriteFlags flags, bool& rerunNeeded) {
    const Rect& target = place.target;
    const Rect& logical = item.logicalFrame;
    const StripLayout::Display strip = stripDisplay(display);
    const Axis axis = display.mainAxis;
    const bool stacked = canvas.stackOf.contains(window.windowID);

    // 1. A vertical strip whose window's top or bottom lies beyond what is
    // shown: a peek, above the focused window or below it.
    bool peek = false;
    if (!axis.isHorizontal() && (logical.minY() < target.minY() || logical.maxY() > target.maxY())) {
        const auto& refused = window.portraitRefusedSize;
        // The window already refused to be this short at this width, so it is parked without
        // another try. With a refused height of 500, a target of 300 parks at once, while 499.5 is
        // still written.
        if (refused && near(refused->width, target.width(), 1) && target.height() < refused->height - 1 &&
            place.trimFailurePark) {
            window.portraitPeek = PortraitPeek{logical, target};
            parkWindow(services, window, *place.trimFailurePark, neighborFrames);
            return;
        }
        peek = true;
    } else {
        // The target cuts off neither top nor bottom, or the strip is horizontal, so an old
        // refusal is dropped and a later peek is tried afresh.
        window.portraitRefusedSize.reset();
    }

    const std::optional<Rect> last = window.lastManagedRect;

    // 2. Unchanged.
    if (!window.nativeFullscreenResumed && (flags.hostedNonEmpty || flags.allowSlide) && !window.parked && last &&
        sameFrame(target, *last, unchangedTolerance) && place.clipped == window.clippedAtPlacement)
        return;

    // 3. Fast slide: same size, new place, nothing to fear from a neighbour.
    if (flags.allowSlide && !window.nativeFullscreenResumed && last && sameSize(target, *last, unchangedTolerance)) {
        // The recorded size may be stale, which matters when the target overflows towards a
        // neighbour. The live size must then match within a point; a failed read leaves `safe`
        // false and the window falls through to the steps below.
        bool safe = !StripLayout::overflowBordersNeighbor(target, strip, neighborFrames);
        if (!safe)
            if (auto now = services.axClient.readFrame(window.element))
                safe = sameSize(*now, target, inPlaceTolerance);
        if (safe) {
            services.axClient.setPositionSuppressingEUI(window.pid, window.element, target.origin);
            services.echo(window);
            if (services.recovery.hasRecord(window.windowID))
                if (auto frame = services.axClient.readFrame(window.element))
                    services.recovery.forgetIfAtHome(window.windowID, *frame, display.nativeVisibleFrame, false);
            window.parked = false;
            window.parkedOrigin.reset();
            // The target is recorded without a check of where the window went; only the later
            // steps record a size that was read.
            window.lastManagedRect = target;
            window.stackResizeInset.reset();
            window.clippedAtPlacement = place.clipped;
            const double now = services.now();
            // The log time sits in the shared state, so the limit spans windows: after a line at
            // 10.0, a slide at 10.3 is silent and one at 10.5 is logged.
            if (now - services.state.lastSlideLogAt >= slideLogInterval) {
                slideLine(services, window, target, "");
                services.state.lastSlideLogAt = now;
            }
            return;
        }
    }

    // 4. Pre-read.
    std::optional<Rect> current;
    std::optional<Rect> live;
    if (flags.verifyBeforeWrite || window.nativeFullscreenResumed) {
        const double start = services.now();
        auto read = services.axClient.readFrame(window.element);
        services.phaseTimes.recordPhaseTime("read", start, services.now());
        if (!read) {
            // An unreadable window that is not parked is left as it is, with
            // nativeFullscreenResumed still set if it was. A parked one goes on to the full write,
            // since it has to come back into view.
            if (!window.parked) return;
        } else if (sameSize(*read, target, inPlaceTolerance)) {
            if (near(read->minX(), target.minX(), inPlaceTolerance) &&
                near(read->minY(), target.minY(), inPlaceTolerance)) {
                services.recovery.forgetIfAtHome(window.windowID, *read, display.nativeVisibleFrame, false);
            } else {
                const bool restoreOK = writePositionKeepingEUI(services, window, target.origin);
                finishVerifiedSlide(services, window, target, display.visibleFrame, restoreOK);
            }
            // This frame was read before any slide, so its origin may be the old one; below, only
            // its size is recorded, joined to the target's origin.
            live = read;
        } else {
            // A different size needs the full write, which reuses this frame instead of reading it
            // again.
            current = read;
        }
    }

    if (live) {
        // 6. Already in place, or slid and verified.
        if (stacked && window.noteCrossAnswer(axis.crossExtent(target), axis.crossExtent(*live))) rerunNeeded = true;
        window.parked = false;
        window.parkedOrigin.reset();
        window.lastManagedRect = Rect(target.origin, live->size);
        window.stackResizeInset.reset();
        window.clippedAtPlacement = place.clipped;
        window.nativeFullscreenResumed = false;
        return;
    }

    // 5. Full write.
    const auto plan = StripLayout::frameWritePlan(target, strip, [&] {
        // The present main extent comes from the best source at hand: the frame just read, a new
        // read, the last recorded frame, and at last the target itself.
        if (current) return axis.mainExtent(*current);
        if (auto now = services.axClient.readFrame(window.element)) return axis.mainExtent(*now);
        if (last) return axis.mainExtent(*last);
        return axis.mainExtent(target);
    });
    services.axClient.setFrame(window.pid, window.element, plan.safeStart, target.origin, target.size,
                               plan.endWithResize);
    // The application may take another size than it was asked for, so the decisions below rest on
    // this answer and not on the target.
    const std::optional<Rect> answer = services.axClient.readFrame(window.element);
    if (stacked && answer && window.noteCrossAnswer(axis.crossExtent(target), axis.crossExtent(*answer)))
        rerunNeeded = true;

    if (place.trimmed) {
        // Without an answer nobody knows whether the trimmed window spills over, so it is parked.
        bool park = !answer;
        if (peek) {
            // A park that ends in its fallback does not set this rectangle, and the old one must
            // not let a later pass slide on it.
            window.lastManagedRect.reset();
            window.stackResizeInset.reset();
            if (answer && answer->maxY() > target.maxY() + 1) {
                // Asked for a height of 300 and answering 500, the window has its size remembered,
                // so the next such peek parks without a write. One that only sits too low is
                // parked but not remembered as refusing.
                if (answer->height() > target.height() + 1) window.portraitRefusedSize = answer->size;
                park = true;
            }
        }
        // The answer can be dereferenced because a missing one has already set `park`.
        if (!park) park = StripLayout::realizedTrimNeedsParking(*answer, strip, neighborFrames);
        if (park) {
            const StripLayout::ParkPlan parkPlan =
                place.trimFailurePark ? *place.trimFailurePark
                                      : StripLayout::parkPlan(windowSlot(window), strip, neighborFrames, configuration,
                                                              false, std::nullopt);
            if (peek) window.portraitPeek = PortraitPeek{logical, target};
            parkWindow(services, window, parkPlan, neighborFrames);
            // A plan that keeps its origin returns from parkWindow before its own echo, yet the
            // full write above has already moved the window.
            services.echo(window);
            return;
        }
    }

    // Completion.
    if (answer) {
        const double asked = axis.mainExtent(target);
        const double got = axis.mainExtent(*answer);
        // Asked for 400 and got 520, the minimum rises to 520; asked for 800 and got 600, the
        // maximum is lowered. A clipped place teaches no maximum. placeWindows compares the limits
        // after the pass and may pack and place again.
        if (got > asked + 1) window.raiseMinMain(got);
        else if (!place.clipped && got < asked - 1) window.lowerMaxMain(got, asked);
    }
    window.portraitRefusedSize.reset();
    window.parked = false;
    window.parkedOrigin.reset();
    // A failed read-back keeps the target: the write was made, only its answer is unknown.
    window.lastManagedRect = answer ? *answer : target;
    window.stackResizeInset.reset();
    if (answer) {
        services.recovery.forgetIfAtHome(window.windowID, *answer, display.nativeVisibleFrame, false);
        // Cleared only on an answer; otherwise the next pass still skips both shortcuts and reads
        // the window first.
        window.nativeFullscreenResumed = false;
    }
    window.clippedAtPlacement = place.clipped;
    services.logger.log(LogLevel::info, windowFrameLine("place ", window, " ", target));
    services.echo(window);
}

}  // namespace kestrune
