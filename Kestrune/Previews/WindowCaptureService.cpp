#include "Kestrune/Previews/WindowCaptureService.hpp"

#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "Platform/Queue/ReplyAwaiter.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace kestrune {

WindowCaptureOptions WindowCaptureService::options(const ShareableWindow& window, int width, bool single) {
    WindowCaptureOptions options;
    options.width = std::max(1, width);
    const double aspect = window.frame.size.width / window.frame.size.height;
    const double height = std::round(options.width / aspect);
    options.height = std::isfinite(height) && height >= 1 ? static_cast<int>(std::min(height, 16384.0)) : 1;
    options.showsCursor = false;
    options.ignoreShadowsSingleWindow = single;
    options.ignoreGlobalClipSingleWindow = single;
    return options;
}

Task<std::optional<Image>> WindowCaptureService::captureImage(ShareableWindow window, int width, bool single) {
    if (switches_.value(BenchSwitch::captures) == false) co_return std::nullopt;
    const WindowCaptureOptions config = options(window, width, single);
    ScreenCapture& capture = capture_;
    MainQueue& queue = queue_;
    // Named types only in the coroutine's frame: a lambda's would have no linkage.
    std::function<void(std::function<void(Result<Image, CaptureError>)>)> ask =
        [&capture, &queue, id = window.windowID, config](std::function<void(Result<Image, CaptureError>)> done) {
            capture.captureWindow(id, config, queue, std::move(done));
        };
    auto answer = co_await task::reply<Result<Image, CaptureError>>(std::move(ask));
    if (answer && answer->ok()) co_return std::move(answer->value());
    logger_.log(LogLevel::info, "PREVIEWS capture miss wid=" + std::to_string(window.windowID) + " single=nil");
    co_return std::nullopt;
}

}  // namespace kestrune
