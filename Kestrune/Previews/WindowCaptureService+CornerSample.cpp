#include "Kestrune/Previews/WindowCaptureService.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "KestruneRules/Previews/WindowCornerRadius.hpp"
#include "KestruneRules/Support/LogNumber.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Process/ProcessInfo.hpp"
#include "Platform/Queue/DetachedWork.hpp"
#include "Platform/Queue/ReplyAwaiter.hpp"
#include "Platform/Threads/Executor.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kestrune {

namespace {

// The corner patch's side in points, from the window's top-left corner.
constexpr double cornerPatchPoints = 32;
constexpr double cornerLongestBackOff = 60;

}  // namespace

WindowCaptureService::CornerSampler WindowCaptureService::CornerSampler::of(ProcessContext& context) {
    Host& host = context.host();
    return {host.capture(),     host.mainQueue(),          host.graphics(),
            host.processInfo(), host.executors().background(), context.logger()};
}

Task<CornerSampleOutcome> WindowCaptureService::sampleCornerRadius(CornerSampler sampler, WindowNumber windowID,
                                                                   Pid pid) {
    const std::string prefix = "BORDER corner sample wid=" + std::to_string(windowID);
    Logger& logger = sampler.logger;
    if (co_await task::isCancelled()) co_return CornerSampleOutcome::fallback();
    if (sampler.processInfo.osVersion().major < 26) {
        logger.log(LogLevel::info, prefix + " fallback reason=unsupported-os");
        co_return CornerSampleOutcome::fallback();
    }
    if (!sampler.graphics.preflightScreenCaptureAccess()) {
        logger.log(LogLevel::info, prefix + " fallback reason=screen-recording-unavailable");
        co_return CornerSampleOutcome::fallback();
    }

    ScreenCapture& capture = sampler.capture;
    MainQueue& queue = sampler.queue;
    std::function<void(std::function<void(Result<ShareableContent, CaptureError>)>)> enumerate =
        [&capture, &queue](std::function<void(Result<ShareableContent, CaptureError>)> done) {
            capture.shareableContent(false, false, queue, std::move(done));
        };
    auto content = co_await task::reply<Result<ShareableContent, CaptureError>>(limited(queue, std::move(enumerate)));
    if (co_await task::isCancelled()) co_return CornerSampleOutcome::fallback();
    if (!content || !content->ok()) {
        logger.log(LogLevel::info, prefix + " fallback reason=enumeration-failed");
        co_return CornerSampleOutcome::fallback();
    }
    const auto& windows = content->value().windows;
    const bool shareable = std::any_of(windows.begin(), windows.end(), [&](const ShareableWindow& window) {
        return window.windowID == windowID && window.ownerPid != 0 && window.ownerPid == pid;
    });
    if (!shareable) {
        logger.log(LogLevel::info, prefix + " fallback reason=window-not-shareable");
        co_return CornerSampleOutcome::fallback();
    }

    const double scale = capture.pointPixelScale(windowID);
    const double sideFloat = std::isfinite(scale) ? std::clamp(scale * cornerPatchPoints, 0.0, 4096.0) : 0;
    const int side = static_cast<int>(sideFloat);
    WindowRegionOptions config;
    config.sourceRect = Rect{0, 0, cornerPatchPoints, cornerPatchPoints};
    config.width = side;
    config.height = side;
    config.ignoreShadows = true;
    config.ignoreClipping = true;
    config.includeChildWindows = false;
    config.showsCursor = false;
    std::function<void(std::function<void(Result<RegionCaptureOutput, CaptureError>)>)> shoot =
        [&capture, &queue, windowID, config](std::function<void(Result<RegionCaptureOutput, CaptureError>)> done) {
            capture.captureWindowRegion(windowID, config, queue, std::move(done));
        };
    auto shot = co_await task::reply<Result<RegionCaptureOutput, CaptureError>>(limited(queue, std::move(shoot)));
    if (co_await task::isCancelled()) co_return CornerSampleOutcome::fallback();
    if (!shot) {
        logger.log(LogLevel::info, prefix + " fallback reason=capture-timeout");
        co_return CornerSampleOutcome::fallback();
    }
    if (!shot->ok()) {
        const CaptureError& error = shot->error();
        logger.log(LogLevel::info, prefix + " fallback reason=capture-failed domain=" + error.domain +
                                       " code=" + std::to_string(error.code));
        co_return CornerSampleOutcome::fallback();
    }
    if (!shot->value().sdrImage) {
        logger.log(LogLevel::info, prefix + " fallback reason=missing-image");
        co_return CornerSampleOutcome::fallback();
    }
    Image patch = std::move(*shot->value().sdrImage);
    if (patch.pixelWidth != side || patch.pixelHeight != side) {
        logger.log(LogLevel::info, prefix + " fallback reason=unexpected-size actual=" + std::to_string(patch.pixelWidth) +
                                       "x" + std::to_string(patch.pixelHeight) + " expected=" + std::to_string(side) +
                                       "x" + std::to_string(side));
        co_return CornerSampleOutcome::fallback();
    }
    std::function<CornerSampleOutcome()> measure = [patch = std::move(patch), prefix, scale, &logger] {
        return measureCornerRadius(patch, prefix, scale, logger);
    };
    const auto outcome = co_await task::detached(sampler.background, std::move(measure));
    co_return outcome.value_or(CornerSampleOutcome::fallback());
}

CornerSampleOutcome WindowCaptureService::measureCornerRadius(const Image& patch, const std::string& logPrefix,
                                                              double pixelsPerPoint, Logger& logger) {
    if (!patch.drawable()) {
        logger.log(LogLevel::info, logPrefix + " fallback reason=bitmap-unavailable");
        return CornerSampleOutcome::fallback();
    }
    // RGBA premultiplied, row 0 at the top.
    const std::uint8_t* bytes = patch.pixels->data();
    const auto pixel = [&](int x, int y) {
        return bytes + static_cast<std::size_t>(y) * patch.bytesPerRow + static_cast<std::size_t>(x) * 4;
    };
    bool blank = true;
    std::vector<int> boundary(static_cast<std::size_t>(patch.pixelHeight), -1);
    for (int y = 0; y < patch.pixelHeight; ++y) {
        int& first = boundary[static_cast<std::size_t>(y)];
        for (int x = 0; x < patch.pixelWidth; ++x) {
            const std::uint8_t* p = pixel(x, y);
            if (p[0] != 0 || p[1] != 0 || p[2] != 0) blank = false;
            if (first < 0 && p[3] >= 128) first = x;
            if (!blank && first >= 0) break;
        }
    }
    if (blank) {
        logger.log(LogLevel::info, logPrefix + " fallback reason=blank-patch");
        return CornerSampleOutcome::fallback();
    }
    const auto radius = WindowCornerRadius::fit(boundary, pixelsPerPoint);
    if (!radius) {
        logger.log(LogLevel::info, logPrefix + " fallback reason=corner-fit-rejected");
        return CornerSampleOutcome::retry();
    }
    logger.log(LogLevel::info, logPrefix + " radius-pt=" + logNumberText(*radius));
    return CornerSampleOutcome::measured(*radius);
}

Task<std::optional<double>> WindowCaptureService::cornerRadius(CornerSampler sampler, WindowNumber windowID, Pid pid) {
    double delay = 1;
    for (;;) {
        const CornerSampleOutcome outcome = co_await sampleCornerRadius(sampler, windowID, pid);
        if (outcome.kind == CornerSampleOutcome::Kind::radius) co_return outcome.radius;
        if (outcome.kind == CornerSampleOutcome::Kind::fallback) co_return std::nullopt;
        if (!co_await task::sleep(delay)) co_return std::nullopt;
        delay = std::min(2 * delay, cornerLongestBackOff);
    }
}

}  // namespace kestrune
