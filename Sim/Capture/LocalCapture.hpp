#pragma once

// Screen captures for a client on a World. Answers come on the caller's queue
// after the World's capture latency (plus a "latency" fault), computed when
// they arrive, so a window that closes meanwhile is gone from the answer.
// Until the pictures are drawn with Cairo, a display is its Desktop's colour
// with each window not left out drawn back to front at its drawn bounds
// (clip and alpha) as a flat fill with a title-bar band; a window capture is
// the window alone, whatever Desktop it is on. A blank window is one flat
// colour. Without screen-capture trust the content request fails.
//
// A stream draws its display as the screenshot does (Sim/Screenshot), at the
// stream's size, each window body textured, one frame per display refresh
// on the queue capture was started on, no closer than the minimum interval;
// frames wait for the output's executor, at most `queueDepth` of them (the
// oldest dropped). Display times are uptime nanoseconds. Faults:
// "capture.stream.addOutput" (error), "capture.stream.start" and
// "capture.stream.stop" (error, latency), "capture.stream.frame" (value
// "incomplete", "noAttachments", "noStatus", "noImage", "noBase",
// "noDisplayTime"), "capture.shareableDisplay" (drop: a display left out).

#include "Platform/Capture/ScreenCapture.hpp"
#include "Sim/Host/PlatformCall.hpp"
#include "Sim/World/ClientSetup.hpp"
#include "Sim/World/World.hpp"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace kestrune::sim {

class LocalCapture final : public ScreenCapture {
public:
    LocalCapture(World& world, const ClientSetup& setup);
    ~LocalCapture() override;

    void shareableContent(bool excludeDesktop, bool onScreenOnly, MainQueue& queue, ContentReply reply) override;
    void captureDisplay(DisplayId display, Rect source, int pixelWidth, int pixelHeight,
                        std::vector<WindowNumber> excluding, MainQueue& queue, ImageReply reply) override;
    void captureWindow(WindowNumber window, WindowCaptureOptions options, MainQueue& queue, ImageReply reply) override;
    void captureWindowRegion(WindowNumber window, WindowRegionOptions options, MainQueue& queue, RegionReply reply) override;
    double pointPixelScale(WindowNumber window) override;
    Result<StreamId, CaptureError> createStream(const StreamSettings& settings) override;
    Result<void, CaptureError> addOutput(StreamId stream, Executor& executor, FrameOutput output) override;
    void startCapture(StreamId stream, MainQueue& queue, StreamCompletion completion) override;
    void stopCapture(StreamId stream, MainQueue& queue, StreamCompletion completion) override;
    /// For tests: the streams capturing now.
    std::size_t capturingStreams() const;

    /// The colour a window's content is drawn in (RGBA), for tests.
    static std::array<std::uint8_t, 4> contentColour(WindowNumber window);

private:
    // The answer's delay, or the error that ends the request at once-later.
    double delayFor(const PlatformCall& call) const;

    // Frames drawn and not yet handed to the output, shared with its executor.
    struct StreamBacklog {
        std::mutex mutex;
        std::deque<CapturedFrame> frames;
    };
    struct Stream {
        StreamSettings settings;
        Executor* executor = nullptr;
        std::shared_ptr<FrameOutput> output;
        bool capturing = false;
        WorkItem tick;
        std::shared_ptr<StreamBacklog> backlog = std::make_shared<StreamBacklog>();
    };
    void captureFrame(std::uint64_t stream);

    World& world_;
    Caller caller_;
    // Replies a "hung" fault keeps unanswered for as long as this lives.
    std::vector<std::shared_ptr<void>> held_;
    std::map<std::uint64_t, Stream> streams_;
    std::uint64_t nextStream_ = 1;
    // Cleared when this goes, so answers still queued do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kestrune::sim
