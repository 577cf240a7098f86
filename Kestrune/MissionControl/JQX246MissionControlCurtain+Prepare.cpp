/*
 * Prepares the curtain for one attempt: plates with a status text go up first, then a screenshot
 * of each display is taken, and covers showing these go over the displays. `prepare` checks the
 * conditions, runs `prepareSteps` and undoes a failed run through `cleanUp`; `prepareSteps` stops
 * at the first problem and leaves its reason. Much can change while a step waits for a reply, so
 * after the waits the code checks that the curtain still exists, then that the attempt is still
 * the current one.
 */
#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Platform/Capture/ScreenCapture.hpp"
#include "Platform/Queue/ReplyAwaiter.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace kestrune {

namespace {

constexpr const char* curtainCancellationText = "CancellationError()";

}  // namespace

Task<bool> JQX246MissionControlCurtain::prepare(ProcessContext& context, std::uint64_t owned,
                                                std::vector<DisplayInfo> displays, std::set<WindowNumber> windows,
                                                bool screenRecordingGranted, bool returning, std::optional<Mode> mode,
                                                std::function<bool()> isWanted) {
    std::weak_ptr<bool> alive = alive_;
    // Pending plates were put up for an attempt like this one; they are taken down here instead of
    // staying until their watchdog fires.
    if (generation != owned || displays.empty() || windows.empty()) {
        clearPendingPlates(context);
        co_return false;
    }
    // `returning` wins over the mode: a return in `appExpose` mode shows `returningText`. Without
    // a mode the text is `openingText`.
    std::string status = returning ? returningText
                         : !mode   ? openingText
                         : *mode == Mode::appExpose ? appExposeText
                                                    : missionControlText;
    attemptMode = mode;
    auto snapshots = makeSnapshots(context, displays);
    const bool complete = snapshots.size() == displays.size();
    // `beginExitCover` later compares the displays with these, so an incomplete set is dropped and
    // no exit cover can start from it.
    if (complete) lastAttemptSnapshots = snapshots;
    else lastAttemptSnapshots.reset();
    if (!complete || !screenRecordingGranted) {
        if (!screenRecordingGranted)
            context.logger().log(LogLevel::info,
                                 "JQX246-MC curtain skipped: Screen Recording permission unavailable");
        clearPendingPlates(context);
        // The attempt has no panels or Space of its own yet, so giving up the generation is
        // enough. The new epoch turns away callbacks from before.
        if (generation == owned) {
            generation.reset();
            fadeStarted = false;
            ++epoch_;
        }
        co_return false;
    }
    // Calling an empty `std::function` throws, so a missing one is replaced by one that always
    // says yes.
    if (!isWanted) isWanted = [] { return true; };
    std::string reason;
    // `reason` lives in this coroutine's frame, which stays suspended, and so keeps it, while the
    // steps run.
    Task<bool> steps = prepareSteps(context, owned, std::move(displays), std::move(snapshots), std::move(status),
                                    returning, std::move(isWanted), &reason);
    const bool ready = co_await std::move(steps);
    if (alive.expired()) co_return false;
    if (ready) co_return true;
    context.logger().log(LogLevel::info,
                         "JQX246-MC curtain fallback generation=" + std::to_string(owned) + " reason=" + reason);
    // Not forced: if another generation has taken over during the wait, its panels are left alone.
    cleanUp(context, owned, false);
    co_return false;
}

Task<bool> JQX246MissionControlCurtain::prepareSteps(ProcessContext& context, std::uint64_t owned,
                                                     std::vector<DisplayInfo> displays,
                                                     std::vector<DisplaySnapshot> snapshots, std::string status,
                                                     bool returning, std::function<bool()> isWanted,
                                                     std::string* reason) {
    std::weak_ptr<bool> alive = alive_;
    Host& host = context.host();
    Panels& panels = host.panels();
    // Named types only in the coroutine's frame: a lambda's would have no linkage.
    const std::function<bool(const char*)> stop = [reason](const char* why) {
        *reason = why;
        return false;
    };
    // After a suspension: the curtain still there and the attempt still wanted as it stood.
    const std::function<bool()> holds = [&] {
        return generation == owned && isWanted() && snapshotsStillValid(context, snapshots);
    };

    if (co_await task::isCancelled()) co_return stop(curtainCancellationText);
    if (generation != owned || !isWanted()) co_return stop("stale");

    // Plates: the pending ones when they stand on these displays, else our own.
    if (!adoptPendingPlates(context, snapshots, status)) {
        // Adoption failed because nothing was pending or the displays differ. In the second case
        // the old plates must go before new ones cover the same displays; in the first this does
        // nothing.
        clearPendingPlates(context);
        const std::string name = newSpaceName(context);
        const auto made = context.spaceMover().createFloatHostSpace(name);
        if (!made) co_return stop("spaceRefused");
        // Recorded at once, so that a stop further down lets `cleanUp` destroy the Space.
        space = *made;
        spaceName = name;
        // `displays[i]` and `snapshots[i]` are taken as the same display; `prepare` lets only
        // lists of equal length through.
        for (std::size_t i = 0; i < displays.size(); ++i) {
            auto plate = makePlatePanel(context, status, displays[i].screen.frame, snapshots[i].frame.width());
            if (!plate) co_return stop("panelRefused");
            // Listed before the move, so that a plate that cannot be moved is still closed by
            // `cleanUp`.
            plates.push_back({snapshots[i].uuid, snapshots[i].frame, snapshots[i].spaceID, plate->panel, plate->windowID});
            if (!moveIntoSpace(context, plate->windowID, *made)) co_return stop("panelRefused");
        }
        for (const auto& plate : plates) plate.panel->displayNow();
        panels.flush();
    }
    // Armed before the first capture request, so plates do not stay up without limit if a reply is
    // slow.
    armCleanupWatchdog(context, owned);

    std::function<void(std::function<void(Result<ShareableContent, CaptureError>)>)> askContent =
        [&host](std::function<void(Result<ShareableContent, CaptureError>)> done) {
            host.capture().shareableContent(false, false, host.mainQueue(), std::move(done));
        };
    auto content = co_await task::reply<Result<ShareableContent, CaptureError>>(std::move(askContent));
    if (alive.expired()) co_return false;
    // An error from the capture is reported in its own words, ahead of a cancellation or a stale
    // attempt.
    if (content && !content->ok()) {
        *reason = content->error().description;
        co_return false;
    }
    if (co_await task::isCancelled()) co_return stop(curtainCancellationText);
    if (!content || !holds()) co_return stop("stale");

    // The plates never appear in a screenshot.
    std::vector<WindowNumber> excluded;
    // Only plates that the capture's own window list names are put on the exclusion list.
    for (const ShareableWindow& window : content->value().windows)
        if (std::any_of(plates.begin(), plates.end(), [&](const Plate& plate) { return plate.windowID == window.windowID; }))
            excluded.push_back(window.windowID);

    // One display after another, each awaited before the next.
    std::vector<std::pair<std::size_t, Image>> kept;
    for (std::size_t i = 0; i < snapshots.size(); ++i) {
        const DisplaySnapshot& snapshot = snapshots[i];
        const auto& shown = content->value().displays;
        const auto display = std::find_if(shown.begin(), shown.end(), [&](const ShareableDisplay& candidate) {
            return candidate.displayID == snapshot.displayID;
        });
        if (display == shown.end()) co_return stop("displayMissing");
        // The source starts at 0, 0 whatever the display's place among the others; the image size
        // is in pixels. A frame of 1440 by 900 at scale 2 asks for 2880 by 1800.
        const Rect source{0, 0, snapshot.frame.width(), snapshot.frame.height()};
        const int width = static_cast<int>(std::lround(snapshot.frame.width() * snapshot.scale));
        const int height = static_cast<int>(std::lround(snapshot.frame.height() * snapshot.scale));
        const DisplayId displayID = display->displayID;
        // `excluded` may be captured by reference because it lives in this coroutine's frame,
        // which outlasts the awaited request.
        std::function<void(std::function<void(Result<Image, CaptureError>)>)> askImage =
            [&host, displayID, source, width, height, &excluded](std::function<void(Result<Image, CaptureError>)> done) {
                host.capture().captureDisplay(displayID, source, width, height, excluded, host.mainQueue(),
                                              std::move(done));
            };
        auto image = co_await task::reply<Result<Image, CaptureError>>(std::move(askImage));
        if (alive.expired()) co_return false;
        if (image && !image->ok()) {
            *reason = image->error().description;
            co_return false;
        }
        if (co_await task::isCancelled()) co_return stop(curtainCancellationText);
        // An image of another size than asked for would not fit its cover pixel for pixel, so it
        // ends the attempt like a changed display does.
        if (!image || !holds() || image->value().pixelWidth != width || image->value().pixelHeight != height)
            co_return stop("stale");
        kept.emplace_back(i, image->value());
    }

    // Covers over the displays as they are now.
    const std::vector<DisplayInfo> current = DisplayInfo::all(context.displayModel());
    for (const auto& [index, image] : kept) {
        const DisplaySnapshot& snapshot = snapshots[index];
        // Matched by uuid against the fresh list; a display that has gone since its capture ends
        // the attempt.
        const auto display = std::find_if(current.begin(), current.end(),
                                          [&](const DisplayInfo& candidate) { return candidate.uuid == snapshot.uuid; });
        if (display == current.end()) co_return stop("stale");
        MadePanel cover = makeCoverPanel(context, status, image, snapshot.frame, display->screen.frame);
        // A cover without a window number is not yet in `covers`, so `cleanUp` would not find it;
        // it is hidden here.
        if (cover.windowID == 0) {
            panels.orderOut(cover.panel->id());
            co_return stop("panelRefused");
        }
        // Drawn at the screenshot's scale, not the panel's backing scale, so the picture is not
        // resampled.
        cover.panel->setScale(snapshot.scale);
        covers.push_back({snapshot.uuid, cover.panel, cover.windowID});
        if (!space || !moveIntoSpace(context, cover.windowID, *space)) co_return stop("panelRefused");
    }
    if (co_await task::isCancelled()) co_return stop(curtainCancellationText);
    if (covers.size() != kept.size() || !holds()) co_return stop("stale");

    // On a return these covers already are the exit cover: `beginExitCover` will refuse to raise
    // them again, and `beginExitFade` may fade them.
    if (returning) exitCoverOpaque = true;
    // Does nothing while the watchdog armed with the plates is still set, so the time spent
    // capturing counts towards its deadline.
    armCleanupWatchdog(context, owned);
    for (const auto& cover : covers) {
        panels.setAlpha(cover.panel->id(), 1);
        cover.panel->displayNow();
    }
    panels.flush();
    // Time for the covers to be painted before the hand-over goes on under them.
    if (!co_await task::sleep(exitCoverPaintSeconds)) co_return stop(curtainCancellationText);
    if (alive.expired()) co_return false;
    if (co_await task::isCancelled()) co_return stop(curtainCancellationText);
    // Checked a last time, as the displays or the caller's wish may have changed during the paint
    // wait; true is returned only for an attempt that still holds.
    if (!holds()) co_return stop("stale");
    context.logger().log(LogLevel::info, "JQX246-MC curtain ready generation=" + std::to_string(owned) +
                                             " displays=" + std::to_string(covers.size()));
    co_return true;
}

}  // namespace kestrune
