#pragma once

// A minimized window sent by the bridged move without following: what its
// landing on the target desktop's canvas needs to find it again and to know
// that no newer send or hand-back replaced it.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/ManagedWindow/ManagedWindow.hpp"

#include <cstdint>
#include <memory>

namespace kestrune {

struct RetainedMinimizedLanding {
    std::shared_ptr<ManagedWindow> window;
    AXElement element;
    Pid pid = 0;
    WindowNumber windowID = 0;
    SpaceKey target;
    /// The `at` of the window's arrival record when it was sent.
    double requestedAt = 0;
    std::uint64_t generation = 0;
    friend bool operator==(const RetainedMinimizedLanding&, const RetainedMinimizedLanding&) = default;
};

}  // namespace kestrune
