#pragma once

// A display link on the main run loop, in the common modes, that paces the
// frame applies of a canvas scroll: one tick per frame of the display it runs
// on. Pausing keeps the link on its run loop, so the next scroll only starts
// it again; stopping drops the link. With "benchlog" on, each tick's work runs
// under the main thread's operation label "display tick". Main thread only;
// the link goes with the ticker.

#include "Kestrune/Diagnostics/MainThreadOperationLabels.hpp"
#include "Platform/DisplayLink/DisplayLink.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Queue/MainQueue.hpp"

#include <functional>
#include <optional>

namespace kestrune {

class ScrollCadenceTicker {
public:
    /// The last frame's media time and the frame duration it came with.
    struct Refresh {
        double at = 0;
        double interval = 0;
        friend bool operator==(const Refresh&, const Refresh&) = default;
    };

    ScrollCadenceTicker(DisplayLink& links, MainQueue& mainQueue, std::function<void()> onTick,
                        MainThreadOperationLabels* labels = nullptr);
    ~ScrollCadenceTicker();
    ScrollCadenceTicker(const ScrollCadenceTicker&) = delete;
    ScrollCadenceTicker& operator=(const ScrollCadenceTicker&) = delete;

    /// Starts or resumes the display's link. A running link is reused, on
    /// whichever display it runs, and so is a paused one of this display;
    /// otherwise a new link replaces it. No link can be made: no ticks.
    void start(DisplayId displayID);
    /// Pauses the link and forgets the last refresh (the users' pause).
    void pause();
    /// Invalidates the link and forgets it, its display and the last refresh.
    void stop();
    bool isRunning() const { return link_ && !paused_; }

    std::optional<DisplayLinkId> link() const { return link_; }
    std::optional<DisplayId> screenID() const { return screenID_; }
    const std::optional<Refresh>& lastRefresh() const { return lastRefresh_; }

private:
    void tick(double timestamp, double targetTimestamp);

    DisplayLink& links_;
    MainQueue& mainQueue_;
    std::function<void()> onTick_;
    MainThreadOperationLabels* labels_;
    std::optional<DisplayLinkId> link_;
    std::optional<DisplayId> screenID_;
    std::optional<Refresh> lastRefresh_;
    bool paused_ = true;
};

}  // namespace kestrune
