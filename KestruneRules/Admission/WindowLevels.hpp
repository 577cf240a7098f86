#pragma once

#include <cstdint>

namespace kestrune {

/// The two window levels of the platform that the admission and binning rules
/// compare against. The caller asks the platform for them (backstop-menu
/// level, -20 on current systems; modal-panel level, 8) and passes them in,
/// so the rules stay free of platform calls.
struct WindowLevels {
    std::int64_t backstopMenu;
    std::int64_t modalPanel;
    friend bool operator==(const WindowLevels&, const WindowLevels&) = default;
};

}  // namespace kestrune
