#pragma once

// What a window's views read of their surroundings, handed down the build
// and settable in tests: the appearance's accessibility display options,
// the accent, the running macOS major version, dark or light, whether the
// subtree is enabled (a disabled one disables every control in it) and
// the locale. A window reads it when it is made and again on each change of
// the display options (ViewWindowHost).

#include "Platform/Process/AccentColor.hpp"

#include <string>

namespace kestrune {

class Host;

struct ViewEnvironment {
    bool reduceMotion = false;
    bool reduceTransparency = false;
    bool increasedContrast = false;
    AccentColor accent = AccentColor();
    int osMajor = 15;
    bool dark = false;
    bool isEnabled = true;
    std::string locale = "en_US";

    /// The system's as it stands now: the workspace's appearance, the
    /// process's macOS version and locale.
    static ViewEnvironment read(Host& host);
    /// The same with the subtree disabled, as a container's `disabled` hands it down.
    ViewEnvironment disabled(bool off = true) const {
        ViewEnvironment copy = *this;
        copy.isEnabled = isEnabled && !off;
        return copy;
    }
};

}  // namespace kestrune
