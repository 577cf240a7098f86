#pragma once

// The login-session epoch: the boot session identifier, ":", and the login
// (window-server) session identifier, each "?" when it cannot be read. Two
// processes of one login session see the same text.

#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Process/ProcessInfo.hpp"

#include <optional>
#include <string>

namespace kestrune {

struct SessionIdentifiers {
    std::optional<std::string> bootSession;    // kern.bootsessionuuid
    std::optional<std::string> loginSession;   // the window server's session UUID

    /// This machine: the kernel's boot id and the process's audit session
    /// (/proc/self/sessionid; the unset value counts as unreadable).
    static SessionIdentifiers system();
    /// As the platform gives them: the boot buffer up to its first zero byte
    /// (invalid UTF-8 repaired; a buffer without one counts as unreadable),
    /// and the session dictionary's "CGSSessionUniqueSessionUUID".
    static SessionIdentifiers read(ProcessInfo& processInfo, Graphics& graphics);
};

/// Never fails; an empty identifier counts as unreadable.
std::string currentSessionEpoch(const SessionIdentifiers& identifiers);

}  // namespace kestrune
