/*
 * Feeds the peek panels after a layout and keeps a picture of the focused window for displays
 * whose main axis is vertical. refreshPortraitPeeks shows the panels, decides whether a picture is
 * due and starts a task that runs capturePortraitSnapshot. That coroutine captures, checks,
 * measures and finally stores the result on the window record. Manager and window are held weakly
 * across its waits, so both are looked up and checked again after each one. A click on a peek
 * comes back through focusPeekedWindow.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXClient/AXClient.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/Shell/SnapshotImage.hpp"
#include "Platform/Queue/DetachedWork.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

// Portrait peeks on the manager's side: after every layout of the desktop on
// screen its windows go to the peek panels, and the focused window's full
// picture is taken once it stands at its full requested length, to be shown
// later over its sliver while it is parked.

namespace kestrune {

namespace {

constexpr double portraitRetakeSeconds = 5;
// A picture with a smaller content fraction than this is thrown away.
constexpr double portraitContentThreshold = 0.02;

bool portraitSameSize(Size a, Size b) { return std::abs(a.width - b.width) < 1 && std::abs(a.height - b.height) < 1; }

// The snapshot task's end: the window found again by its record, none when
// either the manager or the window went.
Task<> portraitSnapshotTask(std::weak_ptr<WindowManager> weak, std::weak_ptr<ManagedWindow> weakWindow,
                            WindowNumber windowID, Rect frame) {
    auto manager = weak.lock();
    if (!manager) co_return;
    Task<> capture = manager->capturePortraitSnapshot(windowID, weakWindow, frame);
    // Released before the wait, so this task does not keep the manager alive while the capture
    // runs.
    manager.reset();
    co_await std::move(capture);
}

}  // namespace

void WindowManager::refreshPortraitPeeks(Canvas& canvas, const DisplayInfo& display) {
    noteStep("refreshPortraitPeeks " + std::to_string(canvas.key.spaceID));
    const auto current = context_.skyLight().managedDisplayCurrentSpace(display.uuid);
    // A layout of a desktop that is not on screen must not replace the panels of the one that is.
    if (!current || *current != canvas.key.spaceID) return;
    const bool enabled = previewsEnabled();
    std::weak_ptr<WindowManager> weak = weak_from_this();
    const SpaceKey key = canvas.key;
    // The click callback can run long after this call, so it gets its own copies of display and
    // key instead of the references.
    const DisplayInfo shown = display;
    portraitPeeks().show(canvas.tiledWindows(), display.uuid, key.spaceID, enabled, [weak, shown, key](WindowNumber id) {
        if (const auto self = weak.lock()) self->focusPeekedWindow(id, shown, key);
    });
    // The panels are updated for both axes; pictures are handled only where windows stack
    // vertically.
    if (display.mainAxis.isHorizontal()) return;
    if (!enabled) {
        // With previews off, running captures are cancelled and stored pictures dropped for all
        // the windows of the canvas, not just the focused one.
        for (const auto& window : canvas.windows) {
            if (window->portraitCapture) window->portraitCapture->cancel();
            window->portraitCapture.reset();
            window->portraitSnapshot.reset();
        }
        return;
    }
    const auto w = canvas.focusedWindow();
    if (!w || w->parked || w->clippedAtPlacement || !w->lastManagedRect) return;
    // The minimum is applied first and the maximum second, so the maximum wins if they conflict: a
    // request of 900 with minimum 1000 and maximum 800 ends at 800.
    double length = w->requestedWidth;
    if (w->minMain && *w->minMain > length) length = *w->minMain;
    if (w->maxMain && *w->maxMain < length) length = *w->maxMain;
    // A window still growing or cut short is skipped: with a length of 800, a height of 799.5
    // passes and 640 does not.
    if (!(std::abs(w->lastManagedRect->height() - length) < 1)) return;
    const double now = context_.host().processInfo().uptime();
    // One capture runs at a time, and a new one starts more than 5 s after the last start. The
    // time is noted at the start, so a failed capture also waits.
    if ((w->portraitCapture && !w->portraitCapture->isDone()) || now - w->portraitCaptureAt <= portraitRetakeSeconds)
        return;
    w->portraitCaptureAt = now;
    w->portraitCapture = portraitSnapshotTask(weak, w, w->windowID, *w->lastManagedRect);
    w->portraitCapture->start(context_.host().mainQueue());
}

Task<> WindowManager::capturePortraitSnapshot(WindowNumber windowID, std::weak_ptr<ManagedWindow> weakWindow,
                                              Rect frame) {
    std::weak_ptr<WindowManager> weak = weak_from_this();
    const int width = previewCaptureWidth();
    Task<std::optional<Image>> capture = windowCaptureService().captureWindow(windowID, width, true);
    std::optional<Image> image = co_await std::move(capture);
    const bool cancelled = co_await task::isCancelled();
    auto self = weak.lock();
    auto window = weakWindow.lock();
    // The window may have been parked, clipped or closed during the capture, so the conditions
    // checked before the start are checked again.
    bool keep = image && !cancelled && self && window && self->previewsEnabled() && window->windowID == windowID &&
                !window->parked && !window->clippedAtPlacement;
    if (keep) {
        // The live size is compared with the size at the start; a window resized in between would
        // give a picture of the wrong length. Position does not matter here.
        const auto now = self->context().axClient().readFrame(window->element);
        keep = now && portraitSameSize(now->size, frame.size);
    }
    if (!keep) {
        // A cancelled task's slot was cleared by whoever cancelled it.
        if (!cancelled && window) window->portraitCapture.reset();
        co_return;
    }
    window->portraitCapture.reset();
    Executor& background = self->context().host().executors().background();
    self.reset();
    window.reset();
    // The measurement works on its own copy of the picture, on the background executor, while
    // manager and window are released. The original stays here to be stored.
    std::function<double()> measure = [picture = *image] { return snapshotContentFraction(picture); };
    const auto measured = co_await task::detached(background, std::move(measure));
    const bool cancelledAfter = co_await task::isCancelled();
    self = weak.lock();
    window = weakWindow.lock();
    if (!self || !window || cancelledAfter || !self->previewsEnabled()) co_return;
    // A failed measurement or a nearly empty picture ends the task and leaves an earlier snapshot
    // in place.
    if (!measured || !(*measured >= portraitContentThreshold)) co_return;
    window->portraitSnapshot = PortraitSnapshot{std::move(*image), frame.size};
}

void WindowManager::focusPeekedWindow(WindowNumber windowID, const DisplayInfo& display, const SpaceKey& key) {
    const auto current = context_.skyLight().managedDisplayCurrentSpace(display.uuid);
    // A click that arrives after the desktop has changed is ignored, so it cannot select a window
    // on a desktop no longer shown.
    if (!current || *current != key.spaceID) return;
    minimapFocusIndex(display.uuid, windowID, nullptr, true);
}

}  // namespace kestrune
