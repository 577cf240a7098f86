#pragma once

// The tile probe: a distributed notification named with the bundle identifier
// and ".tileProbe" whose text is a diagnostics command. Observed only when
// KESTRUNE_BRIDGE is "1" at the call; once observed, for the life of the
// process. Main thread. Its members live in TileProbe.cpp, apart from this
// header's name, so the process context that holds it does not pull the
// window manager into what a parser's fuzz target compiles.

#include "Platform/Workspace/WorkspaceSubscription.hpp"

#include <memory>
#include <optional>
#include <string>

namespace kestrune {

class WindowManager;

class TileProbeObserver {
public:
    /// The notification observed: the bundle identifier and ".tileProbe".
    static std::string notificationName();

    /// Observes the probe for `manager`, held weakly, unless already
    /// observing or the bridge is off in the environment now.
    void install(const std::shared_ptr<WindowManager>& manager);
    bool installed() const { return subscription_.has_value(); }

    /// Runs the notification's text, or the empty command without one.
    static void handle(const std::optional<std::string>& object, const std::weak_ptr<WindowManager>& manager);

private:
    std::optional<WorkspaceSubscription> subscription_;
};

/// The process's observer (in its context) installed for `manager`.
void installTileProbeObserver(const std::shared_ptr<WindowManager>& manager);

}  // namespace kestrune
