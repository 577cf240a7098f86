/*
 * Supplies hover pictures of windows from a cache and takes new ones on demand.
 * providePreviewImage answers from the cache when it can and otherwise calls capturePreview, which
 * joins a capture keyed by window number. That run passes its picture to keepPreviewIfContentful,
 * which measures it in the background and stores it in the cache. After each wait the code checks
 * that the manager still exists, that the task was not cancelled and that previews are still on,
 * since any of these can change meanwhile.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/Motion/SnapshotScrollController.hpp"
#include "Kestrune/Overlays/BorderController.hpp"
#include "Kestrune/Shell/SnapshotImage.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "Platform/Queue/DetachedWork.hpp"

#include <cmath>
#include <cstdio>
#include <string>

// Hover previews on the manager's side: the cached picture, a fresh one when
// it is missing or stale, one capture per window at a time (`captureTasks`),
// kept only when it shows content, and the clean-up of a forgotten window.

namespace kestrune {

namespace {

// Least content fraction a picture needs to be kept: 0.015 is dropped and 0.02 is kept.
constexpr double previewContentThreshold = 0.02;

// One capture of the window for the previews, the manager held weakly: the
// shareable windows' entry at `width`, kept when it shows content.
Task<std::optional<Image>> previewCaptureRun(std::weak_ptr<WindowManager> weak, WindowNumber windowID, int width) {
    auto manager = weak.lock();
    const bool cancelled = co_await task::isCancelled();
    if (!manager || cancelled || !manager->previewsEnabled()) co_return std::nullopt;
    Task<std::optional<Image>> capture = manager->windowCaptureService().captureWindow(windowID, width, false);
    // The manager is released for the length of the capture and looked up again afterwards, so a
    // slow capture does not prolong its life.
    manager.reset();
    std::optional<Image> image = co_await std::move(capture);
    manager = weak.lock();
    if (!manager) co_return std::nullopt;
    if (!image) {
        manager->context().logger().log(LogLevel::info, "PREVIEWS capture nil wid=" + std::to_string(windowID));
        co_return std::nullopt;
    }
    // Only the capture was awaited so far; this second task decides whether the picture counts, so
    // a blank one comes back as nullopt.
    Task<std::optional<Image>> keep = manager->keepPreviewIfContentful(std::move(*image), windowID);
    manager.reset();
    co_return co_await std::move(keep);
}

}  // namespace

// The width counts only when the setting was given explicitly as a string. A missing setting,
// another type or an unknown name gives 860.
int WindowManager::previewCaptureWidth() {
    const auto read = ConfigKeyPath::get(context_.configStore().config, "previews.size");
    const std::string* name = read && read->explicit_ ? read->value.asString() : nullptr;
    if (!name) return 860;
    if (*name == "small") return 420;
    if (*name == "medium") return 600;
    if (*name == "xl") return 1000;
    return 860;
}

// Answers at once from the cache and starts no capture, unlike providePreviewImage.
WindowThumbnailCache::Found WindowManager::cachedPreviewImage(WindowNumber windowID, bool onSpace) {
    if (!previewsEnabled()) return {};
    return thumbnailCache().find(windowID, onSpace);
}

Task<WindowThumbnailCache::Lookup> WindowManager::providePreviewImage(WindowNumber windowID, bool onSpace) {
    if (!previewsEnabled()) co_return WindowThumbnailCache::Lookup{};
    WindowThumbnailCache::Lookup cached = thumbnailCache().lookup(windowID, onSpace);
    // A fresh picture ends the call here; a stale one goes on to a new capture and serves as the
    // fallback.
    if (cached.image && !cached.stale) co_return cached;
    // A snapshot scroll on screen keeps the capture service to itself.
    if (snapshotScroll_ && snapshotScroll_->isActive()) co_return cached;
    ProcessInfo& clock = context_.host().processInfo();
    const double start = clock.uptime();
    std::weak_ptr<WindowManager> weak = weak_from_this();
    std::optional<Image> captured = co_await capturePreview(windowID);
    const auto self = weak.lock();
    const bool cancelled = co_await task::isCancelled();
    if (!self || cancelled || !self->previewsEnabled()) co_return WindowThumbnailCache::Lookup{};
    // If the capture failed or showed no content, the cache is asked again, so an older picture
    // can still be shown.
    if (!captured) co_return self->thumbnailCache().lookup(windowID, onSpace);
    char elapsed[32];
    // Uptime is in seconds: a difference of 0.25 is logged as 250 ms.
    std::snprintf(elapsed, sizeof elapsed, "%.0f", (clock.uptime() - start) * 1000);
    self->context().logger().log(LogLevel::info,
                                 "PREVIEWS hover-capture wid=" + std::to_string(windowID) + " in " + elapsed + " ms");
    co_return WindowThumbnailCache::Lookup{std::move(captured), false};
}

Task<std::optional<Image>> WindowManager::capturePreview(WindowNumber windowID) {
    const bool cancelledAtStart = co_await task::isCancelled();
    if (cancelledAtStart || !previewsEnabled()) co_return std::nullopt;
    std::weak_ptr<WindowManager> weak = weak_from_this();
    const int width = previewCaptureWidth();
    // A function is passed instead of a ready task, so the capture is created when the join needs
    // one.
    std::function<Task<std::optional<Image>>()> capture = [weak, windowID, width] {
        return previewCaptureRun(weak, windowID, width);
    };
    std::optional<Image> picture = co_await captureTasks_->join(windowID, context_.host().mainQueue(), std::move(capture));
    const auto self = weak.lock();
    // The capture may be shared, so each caller checks its own cancellation after the join; a
    // caller that gave up gets nothing even if the picture arrived.
    const bool cancelled = co_await task::isCancelled();
    if (!self || cancelled || !self->previewsEnabled()) co_return std::nullopt;
    co_return picture;
}

// Measures the picture off the main queue and puts it in the cache only if it passes. Both the
// hover captures and the sweeps end here, so the content rule is the same for both.
Task<std::optional<Image>> WindowManager::keepPreviewIfContentful(Image image, WindowNumber windowID) {
    const bool cancelledAtStart = co_await task::isCancelled();
    if (cancelledAtStart || !previewsEnabled()) co_return std::nullopt;
    std::weak_ptr<WindowManager> weak = weak_from_this();
    // The lambda takes a copy of the image, because this coroutine still needs its own to store
    // and return.
    std::function<double()> measure = [image] { return snapshotContentFraction(image); };
    const auto fraction = co_await task::detached(context_.host().executors().background(), std::move(measure));
    const auto self = weak.lock();
    const bool cancelled = co_await task::isCancelled();
    if (!self || cancelled || !self->previewsEnabled()) co_return std::nullopt;
    if (!fraction || !(*fraction >= previewContentThreshold)) co_return std::nullopt;
    self->thumbnailCache().store(image, windowID);
    co_return image;
}

// Clears what is kept under this window's number, so that a later window with the same number does
// not inherit a picture, corner radius or scene.
void WindowManager::discardWindowPreviewState(ManagedWindow& window) {
    const WindowNumber id = window.windowID;
    if (collaborators.border) collaborators.border->cornerRadii.forget(id);
    window.resetPortrait();
    window.portraitRefusedSize.reset();
    portraitPeeks().dismiss(id);
    snapshotScroll().discardScenes(id);
    thumbnailCache().remove(id);
    // A capture still running has to be cancelled too; otherwise it could store a picture after
    // the removal above.
    captureTasks_->cancel(id);
}

}  // namespace kestrune
