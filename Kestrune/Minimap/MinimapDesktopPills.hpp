#pragma once

// The desktop pills of one minimap panel, apart from its state, so that the
// header's pills and the desktop preview card redraw without the strip.
// Writing the pills is announced to the observers before it is stored.
// Main thread.

#include "Kestrune/Minimap/MinimapDesktop.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kestrune {

class MinimapDesktopPills {
public:
    /// Told before each write of the pills; they still read the old ones.
    std::vector<std::function<void()>> willChange;
    /// The desktops' hash of the state they were last stored from; absent until the first store.
    std::optional<std::int64_t> signature;

    const std::vector<MinimapDesktop>& desktops() const { return desktops_; }
    void setDesktops(std::vector<MinimapDesktop> desktops);

private:
    std::vector<MinimapDesktop> desktops_;
};

}  // namespace kestrune
