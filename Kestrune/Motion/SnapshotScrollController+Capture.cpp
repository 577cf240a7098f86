/*
 * Builds the scenes that scrolling moves: a backdrop of the display plus one picture per tiled
 * window. The inputs are fixed on the main queue, then a coroutine asks for the shareable content,
 * the backdrop and each window in turn. The controller can go away during any wait, so the
 * lifetime token is tested again before members are used. Layout and epoch can change as well, so
 * the result is compared with the live canvas at the end and installed only if they still agree.
 */
#include "Kestrune/Motion/SnapshotScrollController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Kestrune/Shell/SnapshotImage.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "Platform/Queue/DetachedWork.hpp"
#include "Platform/Queue/ReplyAwaiter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestrune {

namespace {

// An outer gap as the configuration sets it explicitly; 0 otherwise.
double snapshotOuterGap(const ConfigStore& store, std::string_view key) {
    const auto read = ConfigKeyPath::get(store.config, key);
    if (!read || !read->explicit_) return 0;
    const auto value = read->value.doubleValue();
    // Infinity and NaN count as no gap, which keeps the tile frames finite.
    return value && std::isfinite(*value) ? *value : 0;
}

std::string snapshotUUID8(const std::string& uuid) { return uuid.substr(0, 8); }

}  // namespace

// Frames are in strip coordinates, in the order of the tiled windows. With gaps of 10 and a
// visible height of 900, a window at canvas x 500 gets x 510, y 10 and height 880; the horizontal
// gap shifts a tile without narrowing it. Without a manager both gaps are 0.
std::vector<Rect> SnapshotScrollController::tileFrames(const Canvas& canvas, const DisplayInfo& display) const {
    std::vector<Rect> frames;
    const auto manager = owner();
    double gapX = 0, gapY = 0;
    if (manager) {
        gapX = snapshotOuterGap(manager->context().configStore(), "layout.outer-gap-horizontal");
        gapY = snapshotOuterGap(manager->context().configStore(), "layout.outer-gap-vertical");
    }
    const double height = display.visibleFrame.size.height - 2 * gapY;
    for (const auto& window : canvas.tiledWindows())
        frames.emplace_back(window->canvasX + gapX, gapY, window->clampedRequestedWidth(), height);
    return frames;
}

// A reused picture keeps the time of its first capture, so its logged age goes on growing instead
// of restarting with the new scene. Pictures without a recorded time get no entry.
std::map<WindowNumber, double> SnapshotScrollController::carriedTileTimes(const Scene& old,
                                                                          const std::map<WindowNumber, Image>& reused) {
    std::map<WindowNumber, double> times;
    for (const auto& [wid, image] : reused)
        if (auto at = old.tileAt.find(wid); at != old.tileAt.end()) times[wid] = at->second;
    return times;
}

void SnapshotScrollController::startCapture(const std::shared_ptr<Canvas>& canvas, const DisplayInfo& display,
                                            double requestedAt) {
    const SpaceKey key = canvas->key;
    const auto manager = owner();
    // One capture per key at a time, and none while a scene is on show.
    if (captures.count(key) || isActive() || !manager) return;
    CaptureInputs inputs;
    inputs.key = key;
    inputs.display = display;
    // Remembered so that the capture can tell whether a scroll was served after it began.
    inputs.epoch = captureEpoch;
    for (const auto& window : canvas->tiledWindows()) inputs.ids.push_back(window->windowID);
    // Parallel to the ids: both lists follow the tiled windows' order, and the capture pairs them
    // by index.
    inputs.frames = tileFrames(*canvas, display);
    if (auto old = scenes.find(key); old != scenes.end()) inputs.reuse = old->second->reusableTiles(inputs.ids, inputs.frames);
    inputs.canvas = canvas;
    inputs.manager = manager;
    inputs.requestedAt = requestedAt;
    Task<> task = runCapture(alive_, std::move(inputs));
    task.start(manager->context().host().mainQueue());
    captures[key] = std::move(task);
}

// Measures the picture on the background executor, so the main queue stays free meanwhile. The
// result is empty when the manager is gone, which the caller treats like a blank picture.
Task<std::optional<double>> SnapshotScrollController::contentFraction(Image image) {
    Executor* background = nullptr;
    if (const auto manager = owner()) background = &manager->context().host().executors().background();
    if (!background) co_return std::nullopt;
    // Named types only in the coroutine's frame: a lambda's would have no linkage.
    std::function<double()> measure = [image = std::move(image)] { return snapshotContentFraction(image); };
    co_return co_await task::detached(*background, std::move(measure));
}

Task<> SnapshotScrollController::runCapture(std::weak_ptr<bool> alive, CaptureInputs in) {
    if (alive.expired() || !in.manager) co_return;
    // The manager is looked up again after every wait: a capture must not keep it alive.
    ProcessContext& context = in.manager->context();
    in.manager.reset();
    Host& host = context.host();
    const SpaceKey key = in.key;
    // Ends the capture: its entry goes unless it was cancelled (whoever
    // cancelled it owns the entry then).
    // Named types only in the coroutine's frame: a lambda's would have no linkage.
    const std::function<void(bool)> finish = [&](bool cancelled) {
        if (!cancelled && !alive.expired()) captures.erase(key);
    };
    const std::function<void(bool, const std::string&)> fail = [&](bool cancelled, const std::string& description) {
        if (!cancelled && !alive.expired()) log(true, "Snapshot scroll capture unavailable: " + description);
        finish(cancelled);
    };

    std::function<void(std::function<void(Result<ShareableContent, CaptureError>)>)> askContent =
        [&host](std::function<void(Result<ShareableContent, CaptureError>)> done) {
            host.capture().shareableContent(false, false, host.mainQueue(), std::move(done));
        };
    auto content = co_await task::reply<Result<ShareableContent, CaptureError>>(std::move(askContent));
    if (alive.expired()) co_return;
    if (!content || !content->ok()) {
        // Asked for here because finish and fail are plain functions and cannot await; they take
        // the answer as an argument.
        const bool cancelled = co_await task::isCancelled();
        const std::string description = content ? content->error().description : std::string("no answer");
        fail(cancelled, description);
        co_return;
    }
    const ShareableContent& shareable = content->value();
    const ShareableDisplay* display = nullptr;
    for (const ShareableDisplay& candidate : shareable.displays)
        if (!display && candidate.displayID == in.display.displayID) display = &candidate;
    // A display that is no longer listed ends the capture quietly, without the log line a failed
    // request gets.
    if (!display) {
        const bool cancelled = co_await task::isCancelled();
        finish(cancelled);
        co_return;
    }

    const double scale = in.display.screen.backingScaleFactor;
    std::vector<WindowNumber> excluded;
    // Windows at layer 0 and above are left out, so the backdrop holds only what lies at negative
    // layers, beneath ordinary windows.
    for (const ShareableWindow& window : shareable.windows)
        if (window.windowLayer >= 0) excluded.push_back(window.windowID);
    const Rect& visible = in.display.visibleFrame;
    // The source is relative to the display's own corner: a visible area at x 1440, y 25 on a
    // display at x 1440, y 0 becomes x 0, y 25. Sizes below are in pixels, so a width of 1440 at
    // scale 2 asks for 2880.
    const Rect source(visible.minX() - in.display.frameFull.minX(), visible.minY() - in.display.frameFull.minY(),
                      visible.size.width, visible.size.height);
    const int pixelWidth = static_cast<int>(std::lround(scale * visible.size.width));
    const int pixelHeight = static_cast<int>(std::lround(scale * visible.size.height));
    const DisplayId displayID = display->displayID;
    std::function<void(std::function<void(Result<Image, CaptureError>)>)> askBackdrop =
        [&](std::function<void(Result<Image, CaptureError>)> done) {
            host.capture().captureDisplay(displayID, source, pixelWidth, pixelHeight, excluded, host.mainQueue(),
                                          std::move(done));
        };
    auto backdrop = co_await task::reply<Result<Image, CaptureError>>(std::move(askBackdrop));
    if (alive.expired()) co_return;
    if (!backdrop || !backdrop->ok()) {
        const bool cancelled = co_await task::isCancelled();
        const std::string description = backdrop ? backdrop->error().description : std::string("no answer");
        fail(cancelled, description);
        co_return;
    }

    // Starts from the tiles carried over from the old scene; the loop skips those ids and captures
    // the rest.
    std::map<WindowNumber, Image> images = in.reuse;
    int captured = 0, missed = 0;
    const std::function<const ShareableWindow*(WindowNumber)> shareableWindow = [&](WindowNumber wid) -> const ShareableWindow* {
        for (const ShareableWindow& window : shareable.windows)
            if (window.windowID == wid) return &window;
        return nullptr;
    };
    for (std::size_t i = 0; i < in.ids.size() && i < in.frames.size(); ++i) {
        const WindowNumber wid = in.ids[i];
        if (co_await task::isCancelled()) {
            // With true, fail neither logs nor erases the entry, so no member is touched before
            // the lifetime test below.
            fail(true, "cancelled");
            co_return;
        }
        if (alive.expired()) co_return;
        // A scroll was served since the capture began, so its pictures are given up. The entry is
        // erased, which lets a later request start again.
        if (captureEpoch != in.epoch) {
            finish(false);
            co_return;
        }
        if (in.reuse.count(wid)) continue;
        const ShareableWindow* window = shareableWindow(wid);
        // A window absent from the shareable list is skipped without counting as missed, so the
        // logged captured, reused and missed counts can add up to less than the windows.
        if (!window) continue;
        auto manager = owner();
        if (!manager) co_return;
        // Serves only the log lines for misses: the width of the window inside the visible area,
        // or -1 when no frame was found.
        int onscreen = -1;
        for (const auto& tiled : in.canvas->tiledWindows())
            if (tiled->windowID == wid) {
                if (const auto frame = currentFrame(*tiled, *manager))
                    onscreen = static_cast<int>(std::trunc(frame->intersection(in.display.visibleFrame).size.width));
                break;
            }
        const ShareableWindow target = *window;
        // The width asked for is in pixels: a 700 point tile at scale 2 asks for 1400.
        Task<std::optional<Image>> capture = manager->windowCaptureService().captureImage(
            target, static_cast<int>(std::lround(scale * in.frames[i].size.width)), true);
        manager.reset();
        auto image = co_await std::move(capture);
        if (alive.expired()) co_return;
        if (!image) {
            log(false, "SNAPSHOTSCROLL miss wid=" + std::to_string(wid) + " cause=nil onscreen=" + std::to_string(onscreen));
            ++missed;
            continue;
        }
        const auto fraction = co_await contentFraction(*image);
        if (alive.expired()) co_return;
        // A missing measurement becomes NaN, which fails the comparison below and so counts as
        // blank. A fraction of exactly 0.01 is blank too.
        const double value = fraction.value_or(std::nan(""));
        if (value > 0.01) {
            images[wid] = *image;
            ++captured;
            co_await storeThumbnail(*image, wid);
            if (alive.expired()) co_return;
            continue;
        }
        char line[160];
        std::snprintf(line, sizeof line, "SNAPSHOTSCROLL miss wid=%u cause=blank frac=%.4f onscreen=%d size=%dx%d", wid,
                      value, onscreen, image->pixelWidth, image->pixelHeight);
        log(false, line);
        ++missed;
    }
    if (co_await task::isCancelled()) {
        fail(true, "cancelled");
        co_return;
    }

    if (alive.expired() || !owner()) co_return;
    const auto space = context.skyLight().managedDisplayCurrentSpace(in.display.uuid);
    std::vector<WindowNumber> nowIDs;
    for (const auto& window : in.canvas->tiledWindows()) nowIDs.push_back(window->windowID);
    const auto existing = scenes.find(key);
    // The scene is installed only if nothing it depends on changed during the waits. Ids are
    // compared in order, so windows 5, 7 that became 7, 5 drop it, and frames must be equal, so a
    // resize or a new gap does too. A scene on show is not replaced. An unknown current space
    // passes; a known one must be the key's. A dropped result leaves any earlier scene in place.
    const bool valid = captureEpoch == in.epoch && nowIDs == in.ids && tileFrames(*in.canvas, in.display) == in.frames &&
                       (existing == scenes.end() || !existing->second->active) &&
                       (!space || (in.display.uuid == key.displayUUID && *space == key.spaceID));
    if (valid) {
        std::map<WindowNumber, double> tileTimes;
        // Read from the old scene before the new one takes its place in the map.
        if (existing != scenes.end()) tileTimes = carriedTileTimes(*existing->second, in.reuse);
        auto scene = std::make_shared<Scene>(*this, host.panels(), primaryScreenHeight(host.workspace()), *in.canvas,
                                             in.display, backdrop->value(), images, tileTimes);
        scene->scale = scale;
        for (WindowNumber wid : in.ids)
            if (const ShareableWindow* window = shareableWindow(wid)) scene->scWindows[wid] = *window;
        // Stored before eviction runs, so the new scene is among those evictScenes sees.
        scenes[key] = scene;
        evictScenes();
        log(false, "SNAPSHOTSCROLL ready display=" + snapshotUUID8(in.display.uuid) + " space=" +
                       std::to_string(key.spaceID) + " windows=" + std::to_string(in.ids.size()) +
                       " captured=" + std::to_string(captured) + " reused=" + std::to_string(in.reuse.size()) +
                       " missed=" + std::to_string(missed) + " latency=" +
                       std::to_string(std::llround((now() - in.requestedAt) * 1000)));
    }
    // Asked again because cancellation can come during the last waits; a cancelled capture must
    // leave the entry to whoever cancelled it.
    const bool cancelledAtEnd = co_await task::isCancelled();
    finish(cancelledAtEnd);
}

}  // namespace kestrune
