/*
 * Renews the pictures in scenes at rest by capturing their windows again while the user is idle.
 * One path takes stale tiles near the viewport, the other takes windows that have just lost focus,
 * most recent first. Both release the scene and the manager before a capture, then look them up
 * again and reject images with too little content. An accepted image goes into its tile and then,
 * scaled down if needed, into the thumbnail cache.
 */
#include "Kestrune/Motion/SnapshotScrollController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Shell/SnapshotImage.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Platform/Queue/DetachedWork.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestrune {

namespace {

constexpr double staleTileSeconds = 15;
// Upper bound on captures in one pass; tiles beyond it stay stale for a later call.
constexpr std::size_t refreshJobLimit = 3;

std::string refreshLine(int done, int total, double milliseconds) {
    char line[120];
    std::snprintf(line, sizeof line, "SNAPSHOTSCROLL refreshed %d/%d tiles in %.0f ms", done, total, milliseconds);
    return line;
}

}  // namespace

int SnapshotScrollController::previewWidth() const {
    const auto manager = owner();
    return manager ? manager->previewCaptureWidth() : 860;
}

// Scaling runs on the background executor and only for images wider than the preview width. At a
// width of 860, an image of 1720 pixels is scaled and one of 800 is stored unchanged.
Task<> SnapshotScrollController::storeThumbnail(Image image, WindowNumber windowID) {
    const bool cancelledAtStart = co_await task::isCancelled();
    auto manager = owner();
    if (cancelledAtStart || !manager || !manager->previewsEnabled()) co_return;
    const int width = previewWidth();
    Host& host = manager->context().host();
    if (width < image.pixelWidth) {
        manager.reset();
        std::weak_ptr<bool> alive = alive_;
        // Named types only in the coroutine's frame: a lambda's would have no linkage.
        std::function<std::optional<Image>()> scale = [image, width] { return downscaledImage(image, width); };
        const auto scaled = co_await task::detached(host.executors().background(), std::move(scale));
        // The alive flag comes first because owner() reads a member of the controller, which may
        // have been destroyed during the scaling.
        if (alive.expired()) co_return;
        manager = owner();
        const bool cancelled = co_await task::isCancelled();
        // Previews can be turned off while the image is being scaled, so the setting is tested a
        // second time.
        if (cancelled || !manager || !scaled || !*scaled || !manager->previewsEnabled()) co_return;
        manager->thumbnailCache().store(**scaled, windowID);
    } else {
        manager->thumbnailCache().store(image, windowID);
    }
}

void SnapshotScrollController::refreshVisibleTiles(const std::shared_ptr<Scene>& scene) {
    const auto manager = owner();
    if (!manager) return;
    // Cancelled before the new list is built, so an older pass stops even when there turns out to
    // be nothing to renew.
    scene->refreshing.cancel();
    const double w = scene->viewport.size.width;
    const double at = now();
    std::vector<Job> jobs;
    for (std::size_t i = 0; i < scene->ids.size() && i < scene->frames.size(); ++i) {
        const WindowNumber wid = scene->ids[i];
        const Rect& f = scene->frames[i];
        const auto taken = scene->tileAt.find(wid);
        // A tile with no recorded capture time counts as stale.
        const bool stale = taken == scene->tileAt.end() || at - taken->second > staleTileSeconds;
        const auto source = scene->scWindows.find(wid);
        // Reaches one viewport width past each edge. With a width of 1000 and an offset of 2000,
        // frames that touch the span from 1000 to 4000 qualify. The job width is in pixels, so a
        // frame 800 wide at scale 2 asks for 1600.
        if (f.maxX() > scene->offset - w && f.minX() < scene->offset + 2 * w && stale && source != scene->scWindows.end())
            jobs.push_back(Job{wid, source->second, static_cast<int>(std::lround(f.size.width * scene->scale))});
    }
    // Jobs follow the order of ids, so the first ones in the strip win.
    if (jobs.size() > refreshJobLimit) jobs.resize(refreshJobLimit);
    if (jobs.empty()) return;
    scene->refreshing = runTileRefresh(alive_, scene, std::move(jobs));
    scene->refreshing.start(manager->context().host().mainQueue());
}

Task<> SnapshotScrollController::runTileRefresh(std::weak_ptr<bool> alive, std::weak_ptr<Scene> weakScene,
                                                std::vector<Job> jobs) {
    while (true) {
        if (alive.expired()) co_return;
        // Capturing begins only after more than six seconds without input, tested every half
        // second. Without a manager idleSeconds gives 0, which reads as a busy user.
        if (idleSeconds() > 6) break;
        co_await task::sleep(0.5);
        if (co_await task::isCancelled() || weakScene.expired()) co_return;
    }
    if (alive.expired() || !owner()) co_return;
    const double start = now();
    int done = 0;
    const int total = static_cast<int>(jobs.size());
    for (const Job& job : jobs) {
        if (alive.expired()) co_return;
        auto scene = weakScene.lock();
        if (co_await task::isCancelled() || !scene || scene->active) co_return;
        // Input has returned. The partial count is logged and the remaining tiles keep their old
        // times, so a later pass can pick them up.
        if (idleSeconds() <= 6) {
            log(false, refreshLine(done, total, (now() - start) * 1000));
            co_return;
        }
        auto manager = owner();
        if (!manager) co_return;
        // Released before the capture is awaited, so a slow one keeps neither the scene nor the
        // manager alive.
        scene.reset();
        Task<std::optional<Image>> capture = manager->windowCaptureService().captureImage(job.source, job.maxWidth, true);
        manager.reset();
        const auto image = co_await std::move(capture);
        if (alive.expired()) co_return;
        if (!image) continue;
        const auto fraction = co_await contentFraction(*image);
        if (alive.expired()) co_return;
        const bool cancelled = co_await task::isCancelled();
        manager = owner();
        if (cancelled || !manager || !manager->previewsEnabled()) co_return;
        manager.reset();
        // Written as a negated comparison so that a NaN is rejected along with a missing or tiny
        // fraction. The tile keeps its old picture and time, and the pass can end with a count
        // such as 2/3.
        if (!(fraction.value_or(0) > 0.01)) continue;
        scene = weakScene.lock();
        if (!scene) co_return;
        if (auto tile = scene->tiles.find(job.wid); tile != scene->tiles.end()) tile->second->contents = *image;
        scene->tileAt[job.wid] = now();
        scene.reset();
        co_await storeThumbnail(*image, job.wid);
        if (alive.expired()) co_return;
        ++done;
        co_await task::sleep(0.12);
    }
    if (alive.expired()) co_return;
    log(false, refreshLine(done, total, (now() - start) * 1000));
}

void SnapshotScrollController::noteDeparture(const SpaceKey& key, WindowNumber window) {
    const auto found = scenes.find(key);
    if (found == scenes.end()) return;
    const std::shared_ptr<Scene>& scene = found->second;
    // Moves a window already queued to the back. With A and B waiting, a new departure of A gives
    // B, A, and runDepartures takes A first.
    std::erase(scene->departed, window);
    scene->departed.push_back(window);
    // A running loop finds the new entry by itself, so a second one is not started.
    if (scene->departing.isRunning()) return;
    const auto manager = owner();
    if (!manager) return;
    scene->departing = runDepartures(alive_, scene);
    scene->departing.start(manager->context().host().mainQueue());
}

Task<> SnapshotScrollController::runDepartures(std::weak_ptr<bool> alive, std::weak_ptr<Scene> weakScene) {
    co_await task::sleep(0.25);
    while (true) {
        if (alive.expired()) co_return;
        {
            const auto scene = weakScene.lock();
            if (co_await task::isCancelled() || !scene || scene->departed.empty()) co_return;
        }
        // Waits while the user is active.
        while (true) {
            if (alive.expired()) co_return;
            const auto scene = weakScene.lock();
            // If the scene becomes active again the loop ends with its queue intact; the next
            // noteDeparture starts a new loop that goes on with it.
            if (co_await task::isCancelled() || !scene || scene->active) co_return;
            if (idleSeconds() > 0.5) break;
            co_await task::sleep(0.2);
        }
        // The references taken in the scopes above are gone, so the scene and its queue have to be
        // checked again.
        auto scene = weakScene.lock();
        if (!scene || scene->departed.empty()) co_return;
        const WindowNumber wid = scene->departed.back();
        scene->departed.pop_back();
        const auto at = std::find(scene->ids.begin(), scene->ids.end(), wid);
        const auto source = scene->scWindows.find(wid);
        auto manager = owner();
        // A window that has left the scene, or has no capture source, has already been popped and
        // is simply skipped.
        if (at != scene->ids.end() && source != scene->scWindows.end() && manager) {
            const auto i = static_cast<std::size_t>(at - scene->ids.begin());
            const int width = static_cast<int>(std::lround(scene->frames[i].size.width * scene->scale));
            // Copied because the iterator points into the scene, which is released on the next
            // line and may be destroyed during the capture.
            const ShareableWindow target = source->second;
            scene.reset();
            const double start = now();
            Task<std::optional<Image>> capture = manager->windowCaptureService().captureImage(target, width, true);
            manager.reset();
            const auto image = co_await std::move(capture);
            if (alive.expired()) co_return;
            if (image) {
                const auto fraction = co_await contentFraction(*image);
                if (alive.expired()) co_return;
                const bool cancelled = co_await task::isCancelled();
                scene = weakScene.lock();
                // A scene that became active during the capture keeps its present picture, and
                // this image is discarded.
                if (fraction.value_or(0) > 0.01 && !cancelled && scene && !scene->active) {
                    if (auto tile = scene->tiles.find(wid); tile != scene->tiles.end()) tile->second->contents = *image;
                    scene->tileAt[wid] = now();
                    scene.reset();
                    co_await storeThumbnail(*image, wid);
                    if (alive.expired()) co_return;
                    char line[160];
                    std::snprintf(line, sizeof line,
                                  "SNAPSHOTSCROLL refreshed 1/1 tiles in %.0f ms reason=departure wid=%u",
                                  (now() - start) * 1000, wid);
                    log(false, line);
                }
            }
        }
        scene.reset();
        co_await task::sleep(0.12);
    }
}

}  // namespace kestrune
