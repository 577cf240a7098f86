#pragma once

// The Settings window's alerts: the configuration file that cannot be
// reached, the reset's confirmation and its failure, and the command-line
// tool's failed install. Each is a warning-style alert shown after the
// application comes forward. Main thread.

#include "Platform/Panels/Panels.hpp"

#include <functional>
#include <string>

namespace kestrune {

class Host;

struct SettingsAlerts {
    static AlertDescription configAccess(const std::string& path);
    /// "Reset" (destructive, no key) then "Cancel" (Return).
    static AlertDescription resetConfirmation();
    static AlertDescription resetFailure(const std::string& description);
    static AlertDescription installFailure(const std::string& message);

    /// Brings the application forward, ignoring other applications.
    static void activate(Host& host);
    /// The access alert, run directly rather than through the `runModal` hook.
    static void showConfigAccess(Host& host, const std::string& path);
    /// Activates, then runs the alert through `runModal` (the host's panels when unset).
    static int runModal(Host& host, const std::function<int(const AlertDescription&)>& runModal,
                        const AlertDescription& alert);
};

}  // namespace kestrune
