#pragma once

// Screen captures (ScreenCaptureKit): the shareable content (displays and
// windows), a screenshot of part of a display with some windows left out
// (SCScreenshotManager with a display filter), and a screenshot of one window
// on its own (a desktop-independent window filter). Answers arrive on the
// caller's main queue some time later, so other main-queue work runs before
// them; an answer that cannot come (the queue ended) never arrives. Errors
// carry the platform's description. Main thread.
//
// A display stream (SCStream) delivers reduced frames of one display to an
// output on an executor of the caller's, while it captures.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Support/Result.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Queue/MainQueue.hpp"
#include "Platform/Threads/Executor.hpp"
#include "Platform/Workspace/Image.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct CaptureError {
    std::string description;
    /// The NSError's domain and code; empty and 0 where the platform gave none.
    std::string domain = {};
    std::int64_t code = 0;
    friend bool operator==(const CaptureError&, const CaptureError&) = default;
};

/// SCDisplay.
struct ShareableDisplay {
    DisplayId displayID = 0;
    /// Top-left global points.
    Rect frame;
    friend bool operator==(const ShareableDisplay&, const ShareableDisplay&) = default;
};

/// SCWindow.
struct ShareableWindow {
    WindowNumber windowID = 0;
    /// Top-left global points.
    Rect frame;
    std::int32_t windowLayer = 0;
    Pid ownerPid = 0;
    bool onScreen = false;
    friend bool operator==(const ShareableWindow&, const ShareableWindow&) = default;
};

/// SCRunningApplication.
struct ShareableApplication {
    Pid processID = 0;
    std::string bundleIdentifier;
    friend bool operator==(const ShareableApplication&, const ShareableApplication&) = default;
};

/// SCShareableContent.
struct ShareableContent {
    std::vector<ShareableDisplay> displays;
    /// Front to back.
    std::vector<ShareableWindow> windows;
    /// Each application with windows on screen.
    std::vector<ShareableApplication> applications = {};
    friend bool operator==(const ShareableContent&, const ShareableContent&) = default;
};

/// A display filter excluding some applications, with an SCStreamConfiguration.
struct StreamSettings {
    DisplayId display = 0;
    std::vector<Pid> excludedPids;
    int width = 0;
    int height = 0;
    /// Seconds; frames come no closer than this.
    double minimumFrameInterval = 0;
    /// Frames held undelivered at most; older ones are dropped.
    int queueDepth = 8;
    bool showsCursor = false;
    /// 'BGRA', the only format served.
    std::uint32_t pixelFormat = bgraPixelFormat;
    static constexpr std::uint32_t bgraPixelFormat = 0x42475241;
    friend bool operator==(const StreamSettings&, const StreamSettings&) = default;
};

struct StreamId {
    std::uint64_t value = 0;
    friend bool operator==(const StreamId&, const StreamId&) = default;
};

/// A frame's attachment dictionary: its SCFrameStatus and its display time
/// in host ticks; either may be missing.
struct FrameAttachments {
    std::optional<std::int64_t> status;
    std::optional<std::uint64_t> displayTime;
    friend bool operator==(const FrameAttachments&, const FrameAttachments&) = default;
};

/// A locked image buffer: BGRA rows `bytesPerRow` apart, which may be more
/// than 4 × width. No bytes: the buffer has no base address.
struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::size_t bytesPerRow = 0;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    friend bool operator==(const PixelBuffer&, const PixelBuffer&) = default;
};

/// One delivered sample buffer of the screen output type.
struct CapturedFrame {
    std::optional<FrameAttachments> attachments;
    std::optional<PixelBuffer> image;
    friend bool operator==(const CapturedFrame&, const CapturedFrame&) = default;
};

/// SCStreamConfiguration for a single window.
struct WindowCaptureOptions {
    int width = 1;
    int height = 1;
    bool showsCursor = false;
    bool ignoreShadowsSingleWindow = false;
    bool ignoreGlobalClipSingleWindow = false;
    friend bool operator==(const WindowCaptureOptions&, const WindowCaptureOptions&) = default;
};

/// SCScreenshotConfiguration for a part of one window.
struct WindowRegionOptions {
    /// In the window's own points from its top-left corner.
    Rect sourceRect;
    int width = 1;
    int height = 1;
    bool ignoreShadows = false;
    bool ignoreClipping = false;
    bool includeChildWindows = false;
    bool showsCursor = false;
    friend bool operator==(const WindowRegionOptions&, const WindowRegionOptions&) = default;
};

/// SCScreenshotOutput.
struct RegionCaptureOutput {
    std::optional<Image> sdrImage;
    friend bool operator==(const RegionCaptureOutput&, const RegionCaptureOutput&) = default;
};

class ScreenCapture {
public:
    using ContentReply = std::function<void(Result<ShareableContent, CaptureError>)>;
    using ImageReply = std::function<void(Result<Image, CaptureError>)>;
    using RegionReply = std::function<void(Result<RegionCaptureOutput, CaptureError>)>;
    using FrameOutput = std::function<void(const CapturedFrame&)>;
    using StreamCompletion = std::function<void(std::optional<CaptureError>)>;

    virtual ~ScreenCapture() = default;
    /// SCShareableContent getShareableContentExcludingDesktopWindows:onScreenWindowsOnly:.
    /// Fails without screen-capture trust.
    virtual void shareableContent(bool excludeDesktop, bool onScreenOnly, MainQueue& queue, ContentReply reply) = 0;
    /// SCScreenshotManager captureImageWithFilter: of a display excluding
    /// `excluding`, the `source` rectangle in the display's own top-left
    /// points, at `pixelWidth` × `pixelHeight`, without the cursor.
    virtual void captureDisplay(DisplayId display, Rect source, int pixelWidth, int pixelHeight,
                                std::vector<WindowNumber> excluding, MainQueue& queue, ImageReply reply) = 0;
    /// SCScreenshotManager captureImageWithFilter: of one window, whatever Desktop it is on.
    virtual void captureWindow(WindowNumber window, WindowCaptureOptions options, MainQueue& queue,
                               ImageReply reply) = 0;
    /// SCScreenshotManager captureScreenshotWithFilter:configuration: of part of one window.
    virtual void captureWindowRegion(WindowNumber window, WindowRegionOptions options, MainQueue& queue,
                                     RegionReply reply) = 0;
    /// A desktop-independent window filter's pointPixelScale: the scale of the
    /// display holding most of the window (1 when it is on none).
    virtual double pointPixelScale(WindowNumber window) = 0;

    /// SCStream initWithFilter:configuration:delegate: (no delegate).
    virtual Result<StreamId, CaptureError> createStream(const StreamSettings& settings) = 0;
    /// addStreamOutput:type:sampleHandlerQueue: for the screen output type:
    /// `output` is called on `executor` with each frame.
    virtual Result<void, CaptureError> addOutput(StreamId stream, Executor& executor, FrameOutput output) = 0;
    /// startCaptureWithCompletionHandler:, answered on `queue`. Fails without
    /// screen-capture trust.
    virtual void startCapture(StreamId stream, MainQueue& queue, StreamCompletion completion) = 0;
    /// stopCaptureWithCompletionHandler:, answered on `queue`; no frame is
    /// delivered after it is asked.
    virtual void stopCapture(StreamId stream, MainQueue& queue, StreamCompletion completion) = 0;
};

}  // namespace kestrune
