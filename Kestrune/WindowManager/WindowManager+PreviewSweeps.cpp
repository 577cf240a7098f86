/*
 * Refreshes cached window pictures in the background when the user is idle. scheduleLeaveSweeps
 * compares the current desktops with those of the previous call and starts a previewLeaveSweep for
 * each canvas that was left. That task waits for a pause, picks the windows whose pictures are
 * missing or old, and passes them to sweepPreviews, which captures them one after another. An
 * epoch number ends waits that a newer desktop change has overtaken, and the shared capture tasks
 * keep sweeps and hover captures from doubling up.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/Motion/SnapshotScrollController.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Graphics/InputEvents.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

// Preview sweeps: the windows of a desktop just left captured once the user
// has paused, and every cached window after an appearance change. Polite:
// idle time before each capture, a pause after it, none while a snapshot
// scroll shows, and never a second capture of a window at once.

namespace kestrune {

namespace {

// The wait before a sweep needs a longer pause, in seconds, than the 0.5 s asked for before each
// capture inside it.
constexpr double leaveSweepIdle = 2;
constexpr double leaveSweepPoll = 0.5;
constexpr double leaveSweepRecent = 5;
constexpr double sweepCaptureIdle = 0.5;
constexpr double sweepCapturePoll = 0.2;
constexpr double sweepCapturePause = 0.12;

// Seconds since the last input event of any kind in the session; both waits in the sweeps are
// based on it.
double previewSweepIdle(WindowManager& manager) {
    return manager.context().host().graphics().secondsSinceLastEvent(EventSourceState::combinedSessionState,
                                                                       eventType::anyInput);
}

// Tested before a sweep, before each window and after each idle wait, so turning previews off or
// starting a snapshot scroll stops the sweep at the next step.
bool previewSweepMayGoOn(WindowManager& manager) {
    return manager.previewsEnabled() && !manager.snapshotScroll().isActive();
}

// One capture of a shareable window for a sweep, the manager held weakly.
Task<std::optional<Image>> previewSweepCapture(std::weak_ptr<WindowManager> weak, ShareableWindow window, int width) {
    auto manager = weak.lock();
    const bool cancelled = co_await task::isCancelled();
    if (!manager || cancelled || !manager->previewsEnabled()) co_return std::nullopt;
    // Takes a window entry already listed by the sweep, so the shareable windows need not be
    // listed again for each capture.
    Task<std::optional<Image>> capture = manager->windowCaptureService().captureImage(window, width, false);
    manager.reset();
    std::optional<Image> image = co_await std::move(capture);
    manager = weak.lock();
    if (!manager || !image) co_return std::nullopt;
    Task<std::optional<Image>> keep = manager->keepPreviewIfContentful(std::move(*image), window.windowID);
    manager.reset();
    co_return co_await std::move(keep);
}

// A desktop left: waits for 2 s of idle time, then sweeps the windows whose
// pictures are missing or 5 s old. A later desktop change ends the wait.
Task<> previewLeaveSweep(std::weak_ptr<WindowManager> weak, std::int64_t epoch, std::vector<WindowNumber> ids,
                         SpaceId space) {
    for (;;) {
        auto manager = weak.lock();
        if (!manager) co_return;
        const double idle = previewSweepIdle(*manager);
        // The epoch is compared while waiting. Once the sweep has started it is no longer
        // consulted, so a further desktop change does not stop captures under way.
        if (epoch != manager->previews.leaveSweepEpoch) co_return;
        if (idle > leaveSweepIdle) {
            ProcessInfo& clock = manager->context().host().processInfo();
            const double start = clock.uptime();
            const WindowThumbnailCache& cache = manager->thumbnailCache();
            std::vector<WindowNumber> list;
            for (WindowNumber id : ids) {
                const auto found = cache.entries.find(id);
                // Skips pictures that are still recent: one taken at uptime 100 is skipped at 104
                // and captured again at 105.
                if (found == cache.entries.end() || start - found->second.meta.capturedAt >= leaveSweepRecent)
                    list.push_back(id);
            }
            Task<PreviewSweep> sweep = manager->sweepPreviews(std::move(list));
            manager.reset();
            const PreviewSweep done = co_await std::move(sweep);
            manager = weak.lock();
            if (!manager) co_return;
            char elapsed[32];
            std::snprintf(elapsed, sizeof elapsed, "%.0f", (clock.uptime() - start) * 1000);
            manager->context().logger().log(LogLevel::info, "PREVIEWS leave-sweep space=" + std::to_string(space) +
                                                                " captured=" + std::to_string(done.captured) + "/" +
                                                                std::to_string(done.attempted) + " in " + elapsed + " ms");
            co_return;
        }
        // Released before sleeping, so that a waiting sweep does not keep the manager alive
        // between polls.
        manager.reset();
        const bool slept = co_await task::sleep(leaveSweepPoll);
        // A sleep that did not run its course ends the task.
        if (!slept) co_return;
    }
}

}  // namespace

// Captures the given windows one at a time and reports how many gave a picture out of how many
// were asked for. Skipped windows still count as attempted: five ids with one already being
// captured, one not shareable and one blank give 2/5. Stopping before the loop returns a default
// PreviewSweep instead.
Task<PreviewSweep> WindowManager::sweepPreviews(std::vector<WindowNumber> ids) {
    const int attempted = static_cast<int>(ids.size());
    if (ids.empty() || !previewSweepMayGoOn(*this)) co_return PreviewSweep{};
    std::weak_ptr<WindowManager> weak = weak_from_this();
    MainQueue& queue = context_.host().mainQueue();
    // The list is fetched once for the whole sweep; a window that appears later is not in it and
    // is skipped.
    Task<std::optional<WindowCaptureService::ShareableWindows>> listing = windowCaptureService().shareableWindows();
    const auto shareable = co_await std::move(listing);
    auto manager = weak.lock();
    const bool cancelled = co_await task::isCancelled();
    if (!manager || cancelled || !shareable || !manager->previewsEnabled()) co_return PreviewSweep{};
    const int width = manager->previewCaptureWidth();
    manager.reset();
    int captured = 0;
    for (WindowNumber id : ids) {
        // The manager is looked up afresh for each window, since it was released during the
        // previous capture.
        manager = weak.lock();
        const bool cancelledHere = co_await task::isCancelled();
        if (!manager || cancelledHere || !previewSweepMayGoOn(*manager)) break;
        // The user is typing or pointing: this window waits.
        bool stopped = false;
        // An idle time of exactly 0.5 s still waits. Each round releases the manager, sleeps 0.2 s
        // and checks all the conditions for going on again.
        while (previewSweepIdle(*manager) <= sweepCaptureIdle) {
            manager.reset();
            co_await task::sleep(sweepCapturePoll);
            manager = weak.lock();
            const bool cancelledWaiting = co_await task::isCancelled();
            if (!manager || cancelledWaiting || !previewSweepMayGoOn(*manager)) {
                // The break leaves only the inner loop, so the flag is needed to end the sweep as
                // well.
                stopped = true;
                break;
            }
        }
        if (stopped) break;
        const auto found = shareable->find(id);
        // A window whose capture is already running is left to that capture. This and the missing
        // entry skip the pause below, since no capture was made.
        if (manager->captureTasks().running(id) || found == shareable->end()) continue;
        // The entry is copied into the function, so the capture does not depend on the list.
        std::function<Task<std::optional<Image>>()> capture = [weak, window = found->second, width] {
            return previewSweepCapture(weak, window, width);
        };
        Task<std::optional<Image>> joined = manager->captureTasks().join(id, queue, std::move(capture));
        manager.reset();
        const std::optional<Image> picture = co_await std::move(joined);
        if (picture) ++captured;
        // Leaves a gap before the next window whether or not this capture gave a picture.
        co_await task::sleep(sweepCapturePause);
    }
    co_return PreviewSweep{captured, attempted};
}

// Finds the desktops that were current at the last call and no longer are, and starts a sweep for
// each one with tiled windows.
void WindowManager::scheduleLeaveSweeps() {
    SkyLight& skyLight = context_.skyLight();
    std::set<SpaceKey> current;
    for (const DisplayInfo& display : DisplayInfo::all(context_.displayModel()))
        if (const auto space = skyLight.managedDisplayCurrentSpace(display.uuid))
            current.insert(SpaceKey{display.uuid, *space});
    // The new set is stored even when previews are off, so that turning them on later does not
    // make desktops left long ago look freshly left.
    const std::set<SpaceKey> before = std::exchange(model.lastCurrentSpaceKeys, current);
    if (!previewsEnabled()) return;
    std::vector<SpaceKey> left;
    for (const SpaceKey& key : before)
        if (!current.count(key)) left.push_back(key);
    if (left.empty()) return;
    // One epoch is shared by all sweeps of this call, so two displays that change together do not
    // end each other's waits. It is not advanced when no desktop was left.
    const std::int64_t epoch = ++previews.leaveSweepEpoch;
    // The list holds the started tasks; finished ones are removed here so that it does not grow
    // with each desktop change.
    std::erase_if(previews.leaveSweeps, [](const Task<>& sweep) { return sweep.isDone(); });
    for (const SpaceKey& key : left) {
        const auto found = model.canvases.find(key);
        if (found == model.canvases.end() || !found->second) continue;
        std::vector<WindowNumber> ids;
        // The numbers are collected at the time of leaving, so the sweep covers the windows tiled
        // then, even if the canvas changes during the wait.
        for (const auto& window : found->second->tiledWindows()) ids.push_back(window->windowID);
        if (ids.empty()) continue;
        Task<> sweep = previewLeaveSweep(weak_from_this(), epoch, std::move(ids), key.spaceID);
        sweep.start(context_.host().mainQueue());
        previews.leaveSweeps.push_back(std::move(sweep));
    }
}

}  // namespace kestrune
