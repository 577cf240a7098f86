#pragma once

// Display refresh ticks for chrome that must move in step with gliding
// windows: one display link of the main screen, on the main run loop in the
// common mode, calling `onFrame` once per frame. The owner starts it when
// something begins to ride and pauses it when nothing does; the link is made
// on the first start that finds a main screen and kept, never invalidated
// while the follower lives. With "benchlog" on, each frame runs under the
// main thread's operation label "stack chrome frame". Main thread.

#include "Kestrune/Diagnostics/MainThreadOperationLabels.hpp"
#include "Platform/DisplayLink/DisplayLink.hpp"
#include "Platform/Queue/MainQueue.hpp"
#include "Platform/Workspace/Workspace.hpp"

#include <functional>
#include <optional>

namespace kestrune {

class DisplayFollower {
public:
    static constexpr const char* frameLabel = "stack chrome frame";

    /// `onFrame` is the owner's step; it holds the owner weakly.
    DisplayFollower(DisplayLink& links, Workspace& workspace, MainQueue& mainQueue,
                    MainThreadOperationLabels& labels, std::function<void()> onFrame);
    ~DisplayFollower();
    DisplayFollower(const DisplayFollower&) = delete;
    DisplayFollower& operator=(const DisplayFollower&) = delete;

    /// Unpauses the link; without one, makes it on the main screen's display.
    /// No main screen: nothing, and a later start tries again.
    void start();
    /// Sets the link's paused flag; nothing without a link.
    void pause();
    /// The display link's action: one frame.
    void fire();

    const std::optional<DisplayLinkId>& link() const { return link_; }
    bool isPaused() const { return paused_; }

private:
    DisplayLink& links_;
    Workspace& workspace_;
    MainQueue& mainQueue_;
    MainThreadOperationLabels& labels_;
    std::function<void()> onFrame_;
    std::optional<DisplayLinkId> link_;
    bool paused_ = true;
};

}  // namespace kestrune
