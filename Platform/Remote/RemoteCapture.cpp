#include "Platform/Remote/RemoteFacades.hpp"

namespace kestrune::remote {

namespace {

const CaptureError remoteCaptureUnavailable{"Screen capture is not served by the simulated Mac's daemon"};

}  // namespace

void RemoteCapture::shareableContent(bool, bool, MainQueue& queue, ContentReply reply) {
    queue.async([reply = std::move(reply)] { reply(remoteCaptureUnavailable); });
}

void RemoteCapture::captureDisplay(DisplayId, Rect, int, int, std::vector<WindowNumber>, MainQueue& queue, ImageReply reply) {
    queue.async([reply = std::move(reply)] { reply(remoteCaptureUnavailable); });
}

void RemoteCapture::captureWindow(WindowNumber, WindowCaptureOptions, MainQueue& queue, ImageReply reply) {
    queue.async([reply = std::move(reply)] { reply(remoteCaptureUnavailable); });
}

void RemoteCapture::captureWindowRegion(WindowNumber, WindowRegionOptions, MainQueue& queue, RegionReply reply) {
    queue.async([reply = std::move(reply)] { reply(remoteCaptureUnavailable); });
}

double RemoteCapture::pointPixelScale(WindowNumber) { return 1; }

}  // namespace kestrune::remote
