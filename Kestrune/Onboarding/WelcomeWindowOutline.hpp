#pragma once

// One window of the welcome card's picture, and the picture's windows as
// the window list gives them: at most the six front-most windows of other
// programs on the normal layer, at least 160 × 120, sorted left to right and
// turned so that the front-most comes first; three placeholders when there
// is none.

#include "Platform/Defaults/PlistValue.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct WelcomeWindowOutline {
    /// Its place in the picture's order, from 0.
    int id = 0;
    /// The owner's name as the list gives it; empty for a placeholder.
    std::string appName;
    /// Drawn width: the window's sixth, within 120…200.
    double width = 0;
    friend bool operator==(const WelcomeWindowOutline&, const WelcomeWindowOutline&) = default;
};

/// The outlines of a window list (front to back, on screen, without desktop
/// elements); `ownPid` is the program's, whose windows are left out. A
/// missing list, or one of another kind, counts as empty.
std::vector<WelcomeWindowOutline> welcomeWindowOutlines(const std::optional<PlistValue>& list, Pid ownPid);

}  // namespace kestrune
