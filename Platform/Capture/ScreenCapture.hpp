#pragma once

// Screen captures (ScreenCaptureKit): the shareable content (displays and
// windows), a screenshot of part of a display with some windows left out
// (SCScreenshotManager with a display filter), and a screenshot of one window
// on its own (a desktop-independent window filter). Answers arrive on the
// caller's main queue some time later, so other main-queue work runs before
// them; an answer that cannot come (the queue ended) never arrives. Errors
// carry the platform's description. Main thread.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Support/Result.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Queue/MainQueue.hpp"
#include "Platform/Workspace/Image.hpp"

#include <cstdint>
#include <functional>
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

/// SCShareableContent.
struct ShareableContent {
    std::vector<ShareableDisplay> displays;
    /// Front to back.
    std::vector<ShareableWindow> windows;
    friend bool operator==(const ShareableContent&, const ShareableContent&) = default;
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
};

}  // namespace kestrune
