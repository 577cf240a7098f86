#pragma once

// Single-window screen capture: one window on its own, whatever Desktop it is
// on, at a given pixel width. It keeps no state of its own.

#include "Platform/Capture/ScreenCapture.hpp"
#include "Platform/Queue/Task.hpp"
#include "Platform/Workspace/Image.hpp"

#include <optional>

namespace kestrune {

class BenchSwitches;
class Logger;

class WindowCaptureService {
public:
    WindowCaptureService(ScreenCapture& capture, MainQueue& queue, const BenchSwitches& switches, Logger& logger)
        : capture_(capture), queue_(queue), switches_(switches), logger_(logger) {}

    /// The window at `width` pixels (at least 1) and its own aspect (height
    /// at least 1), without the cursor; with `single`, its shadow and the
    /// global clip left out. None at once while the "captures" switch is off,
    /// and none (with an INFO line) when the capture fails.
    Task<std::optional<Image>> captureImage(ShareableWindow window, int width, bool single);

    /// The pixel size a capture of that window at that width takes.
    static WindowCaptureOptions options(const ShareableWindow& window, int width, bool single);

private:
    ScreenCapture& capture_;
    MainQueue& queue_;
    const BenchSwitches& switches_;
    Logger& logger_;
};

}  // namespace kestrune
