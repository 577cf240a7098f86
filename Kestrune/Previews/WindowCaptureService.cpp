#include "Kestrune/Previews/WindowCaptureService.hpp"

#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Queue/ReplyAwaiter.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace kestrune {

namespace {

constexpr double captureLargestHeight = 16384;

}  // namespace

WindowCaptureOptions WindowCaptureService::options(const ShareableWindow& window, int width, bool ignoringShadows) {
    WindowCaptureOptions options;
    options.width = std::max(1, width);
    const double w = window.frame.size.width, h = window.frame.size.height;
    // A frame without a usable aspect is captured as a square.
    const bool usable = std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0;
    const double aspect = usable ? std::max(w / h, 0.0001) : 1;
    const double height = std::round(options.width / aspect);
    options.height = static_cast<int>(std::clamp(height, 1.0, captureLargestHeight));
    options.showsCursor = false;
    options.ignoreShadowsSingleWindow = ignoringShadows;
    options.ignoreGlobalClipSingleWindow = ignoringShadows;
    return options;
}

Task<std::optional<Image>> WindowCaptureService::captureImage(ShareableWindow window, int width, bool ignoringShadows) {
    return captureImageWith(capture_, queue_, switches_, logger_, std::move(window), width, ignoringShadows);
}

// A capture may outlive the service (its manager gone before the answer):
// the frame holds only what the process keeps, never the service.
Task<std::optional<Image>> WindowCaptureService::captureImageWith(ScreenCapture& capture, MainQueue& queue,
                                                                  const BenchSwitches& switches, Logger& logger,
                                                                  ShareableWindow window, int width,
                                                                  bool ignoringShadows) {
    if (switches.value(BenchSwitch::captures) == false) co_return std::nullopt;
    const WindowCaptureOptions config = options(window, width, ignoringShadows);
    // Named types only in the coroutine's frame: a lambda's would have no linkage.
    std::function<void(std::function<void(Result<Image, CaptureError>)>)> ask =
        [&capture, &queue, id = window.windowID, config](std::function<void(Result<Image, CaptureError>)> done) {
            capture.captureWindow(id, config, queue, std::move(done));
        };
    auto answer = co_await task::reply<Result<Image, CaptureError>>(limited(queue, std::move(ask)));
    if (answer && answer->ok()) co_return std::move(answer->value());
    logger.log(LogLevel::info, "PREVIEWS capture miss wid=" + std::to_string(window.windowID) + " single=nil");
    co_return std::nullopt;
}

Task<std::optional<WindowCaptureService::ShareableWindows>> WindowCaptureService::shareableWindows() {
    if (switches_.value(BenchSwitch::captures) == false || !graphics_.preflightScreenCaptureAccess())
        co_return std::nullopt;
    ScreenCapture& capture = capture_;
    MainQueue& queue = queue_;
    std::function<void(std::function<void(Result<ShareableContent, CaptureError>)>)> ask =
        [&capture, &queue](std::function<void(Result<ShareableContent, CaptureError>)> done) {
            capture.shareableContent(false, false, queue, std::move(done));
        };
    auto answer = co_await task::reply<Result<ShareableContent, CaptureError>>(limited(queue, std::move(ask)));
    if (!answer || !answer->ok()) co_return std::nullopt;
    ShareableWindows windows;
    for (const ShareableWindow& window : answer->value().windows) windows.insert_or_assign(window.windowID, window);
    co_return windows;
}

Task<std::optional<Image>> WindowCaptureService::captureWindow(WindowNumber id, int width, bool ignoringShadows) {
    ScreenCapture& capture = capture_;
    MainQueue& queue = queue_;
    const BenchSwitches& switches = switches_;
    Logger& logger = logger_;
    const auto windows = co_await shareableWindows();
    if (!windows) co_return std::nullopt;
    const auto found = windows->find(id);
    if (found == windows->end()) co_return std::nullopt;
    co_return co_await captureImageWith(capture, queue, switches, logger, found->second, width, ignoringShadows);
}

}  // namespace kestrune
