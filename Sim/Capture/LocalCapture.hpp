#pragma once

// Screen captures for a client on a World. Answers come on the caller's queue
// after the World's capture latency (plus a "latency" fault), computed when
// they arrive, so a window that closes meanwhile is gone from the answer.
// Until the pictures are drawn with Cairo, a display is its Desktop's colour
// with each window not left out drawn back to front at its drawn bounds
// (clip and alpha) as a flat fill with a title-bar band; a window capture is
// the window alone, whatever Desktop it is on. A blank window is one flat
// colour. Without screen-capture trust the content request fails.

#include "Platform/Capture/ScreenCapture.hpp"
#include "Sim/Host/PlatformCall.hpp"
#include "Sim/World/ClientSetup.hpp"
#include "Sim/World/World.hpp"

#include <array>
#include <memory>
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

    /// The colour a window's content is drawn in (RGBA), for tests.
    static std::array<std::uint8_t, 4> contentColour(WindowNumber window);

private:
    // The answer's delay, or the error that ends the request at once-later.
    double delayFor(const PlatformCall& call) const;

    World& world_;
    Caller caller_;
    // Replies a "hung" fault keeps unanswered for as long as this lives.
    std::vector<std::shared_ptr<void>> held_;
    // Cleared when this goes, so answers still queued do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kestrune::sim
