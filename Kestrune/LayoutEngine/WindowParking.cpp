/*
 * Parks a window by writing candidate origins in turn and judging the frame it reads back after
 * each one. The loop settles on one outcome, and the code after it turns that outcome into the
 * window's parked state, last rectangle and log line. Plans with a physical display are held to a
 * stricter test and have no fallback; the others end at the least bad origin when no candidate
 * passes.
 */
#include "Kestrune/LayoutEngine/WindowParking.hpp"

#include "KestruneRules/Stack/StackLayout.hpp"

#include <string>

namespace kestrune {

namespace {

constexpr double defaultPhysicalSliver = 1;
constexpr double physicalSliverTolerance = 1;

bool parkFrameSafe(const Rect& frame, const StripLayout::ParkPlan& plan, std::span<const Rect> neighborFrames) {
    // Touching a neighbour rules a frame out under every plan; the sliver test is added only when
    // the plan names a physical display.
    if (!StripLayout::isNeighborFree(frame, neighborFrames)) return false;
    if (!plan.physicalDisplay) return true;
    return StackLayout::parkFrameIsSafe(frame, *plan.physicalDisplay,
                                        plan.maxPhysicalSliver.value_or(defaultPhysicalSliver),
                                        physicalSliverTolerance);
}

std::string bundleText(const ManagedWindow& window) {
    return window.app.bundleIdentifier && !window.app.bundleIdentifier->empty() ? *window.app.bundleIdentifier
                                                                                  : std::string("?");
}

}  // namespace

ParkOutcome parkWindow(const FrameWriteServices& services, ManagedWindow& window, const StripLayout::ParkPlan& plan,
                       std::span<const Rect> neighborFrames) {
    // Returns before any write, echo or change to the window, so its earlier parked state stands.
    if (plan.keepOrigin) return {ParkOutcome::Kept{}};
    bool restoreFailed = false;
    // `|=` always runs the write on its right; a short-circuiting `||` would skip every write
    // after the first failed restore.
    auto write = [&](Point origin) { restoreFailed |= !writePositionKeepingEUI(services, window, origin); };

    ParkOutcome outcome{ParkOutcome::Unconfirmed{}};
    bool decided = false;
    std::optional<Rect> lastFrame;
    // If the second of three origins passes, the third is never written. An empty list leaves the
    // outcome undecided, with no last frame.
    for (const Point& origin : plan.attemptOrigins) {
        write(origin);
        auto frame = services.axClient.readFrameForPark(window.element);
        if (!frame) {
            // Counts as decided, so neither the remaining origins nor the fallback is written once
            // the window cannot be read.
            outcome.value = ParkOutcome::ReadbackUnknown{};
            decided = true;
            break;
        }
        lastFrame = frame;
        // The test uses the frame the window took, since a clamped window may not be at the origin
        // it was given.
        if (parkFrameSafe(*frame, plan, neighborFrames)) {
            outcome.value = ParkOutcome::Confirmed{origin, *frame};
            decided = true;
            break;
        }
    }
    if (!decided) {
        if (plan.physicalDisplay) {
            outcome.value = ParkOutcome::Unconfirmed{lastFrame};
        } else {
            // The fallback is not read back, which is why its branch below leaves lastManagedRect
            // alone.
            write(plan.fallbackOrigin);
            outcome.value = ParkOutcome::Fallback{plan.fallbackOrigin};
        }
    }
    // Failures from all attempts are gathered into one note, made after the last write.
    if (restoreFailed) services.axClient.noteOwedEUIRestore(window.pid);
    services.echo(window);

    const std::string wid = std::to_string(window.windowID);
    if (const auto* confirmed = std::get_if<ParkOutcome::Confirmed>(&outcome.value)) {
        window.parked = true;
        // If x 1919 was asked for and the window took 1880, a plan with a physical display records
        // 1880 and any other plan records 1919.
        window.parkedOrigin = plan.physicalDisplay ? confirmed->frame.origin : confirmed->origin;
        window.lastManagedRect = confirmed->frame;
        window.stackResizeInset.reset();
        services.logger.log(LogLevel::info, windowFrameLine("park  ", window, " @", confirmed->frame));
    } else if (const auto* fallback = std::get_if<ParkOutcome::Fallback>(&outcome.value)) {
        window.parked = true;
        window.parkedOrigin = fallback->origin;
        services.logger.log(LogLevel::warn, windowFrameLine("park  ", window, ": no bleed-free spot, least-bleed @",
                                                            Rect(fallback->origin, plan.size)));
    } else if (const auto* unconfirmed = std::get_if<ParkOutcome::Unconfirmed>(&outcome.value)) {
        // The last frame tried failed the test, so the window does not count as parked, but that
        // frame is still where it was last seen and is kept if there was one.
        window.parked = false;
        window.parkedOrigin.reset();
        if (unconfirmed->frame) {
            window.lastManagedRect = unconfirmed->frame;
            window.stackResizeInset.reset();
        }
        services.logger.log(LogLevel::warn, "stack: native hidden-child park unconfirmed wid=" + wid +
                                                " bundle=" + bundleText(window) + " reason=no-safe-physical-origin");
    } else {
        // A park origin was written but where the window went is unknown: the
        // last managed rectangle no longer says where it is, so the next
        // placement must write and read back rather than trust it.
        window.lastManagedRect.reset();
        // Without a physical display nothing is logged; the unknown position shows only in the
        // outcome and the cleared rectangle.
        if (plan.physicalDisplay)
            services.logger.log(LogLevel::warn, "stack: native hidden-child park unconfirmed wid=" + wid +
                                                    " bundle=" + bundleText(window) +
                                                    " reason=frame-readback-unknown");
    }
    return outcome;
}

}  // namespace kestrune
