#pragma once

// The round trip of becoming the active application before the overview
// opens: the entry waiting for it, the application focus goes back to, the
// hand-off in flight and the exit that waits for held keys. One per process,
// main thread only; everything starts empty, false or 0.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/ZoomOverview/ZoomSession.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Workspace/RunningApp.hpp"
#include "Platform/Workspace/WorkspaceSubscription.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace kestrune {

/// An overview entry waiting for this program to become active.
struct ZoomActivationRequest {
    /// `zoomActivationGeneration` when it was made; honoured only while equal.
    int generation = 0;
    bool fitAll = false;
    /// The desktop asked for; entry goes ahead only while the display under
    /// the pointer still shows it.
    SpaceKey key;
    std::optional<ZoomRestoreTarget> target;
    /// Run once after a successful deferred entry.
    std::function<void()> after;
    /// Wait until an activation this program handed to another application was seen.
    bool waitForHandback = false;
};

struct ZoomActivationState {
    /// The process the overview handed focus to.
    struct Handoff {
        Pid pid = 0;
        int generation = 0;
        bool awaitingActivation = false;
        friend bool operator==(const Handoff&, const Handoff&) = default;
    };
    /// The activation this program sent, with the focus pin generation and the uptime then.
    struct Follow {
        RunningApp app;
        std::optional<std::uint32_t> windowID;
        int generation = 0;
        double at = 0;
        friend bool operator==(const Follow&, const Follow&) = default;
    };

    std::optional<ZoomRestoreTarget> zoomRestoreTarget;
    /// At most one; set only while no entry from it has run.
    std::optional<ZoomActivationRequest> pendingZoomActivation;
    int zoomActivationGeneration = 0;
    std::optional<Handoff> zoomHandoff;
    std::optional<Follow> zoomActivationFollow;
    bool zoomReactivatePending = false;
    /// The exit completion waiting for held keys; no entry while set.
    std::function<void(bool, bool)> zoomKeyReleaseFinish;
    /// This application becoming active, and the workspace activating one.
    std::array<WorkspaceSubscription, 2> zoomHandbackObservers;
};

}  // namespace kestrune
