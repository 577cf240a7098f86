#pragma once

// Start-up, the system observers and the cached login-session answer.

#include "Platform/Queue/WorkItem.hpp"
#include "Platform/Workspace/WorkspaceSubscription.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct StartupState {
    struct SessionAnswer {
        bool value = false;
        /// System uptime of the read.
        double at = 0;
        friend bool operator==(const SessionAnswer&, const SessionAnswer&) = default;
    };

    /// Set once by start, never cleared.
    bool started = false;
    std::optional<WorkItem> trustTimer;
    std::optional<WorkspaceSubscription> spaceObserver;
    std::optional<WorkspaceSubscription> launchObserver;
    std::optional<WorkspaceSubscription> activationObserver;
    std::vector<WorkspaceSubscription> extraObservers;
    std::optional<SessionAnswer> sessionActiveCache;
    std::optional<WorkItem> spaceOrderPollWork;
    std::optional<std::string> lastSpaceOrderSignature;
};

}  // namespace kestrune
