#pragma once

// The application and window switcher, as far as the window manager wires it
// so far: the two questions it asks of the manager. The panels, model and
// commit come with the switcher.

#include "Platform/Host/Identifiers.hpp"

#include <functional>
#include <optional>

namespace kestrune {

class SwitcherController {
public:
    std::function<bool(WindowNumber)> isManagedWindow;
    /// The Space of the window's tile host; absent when it has none.
    std::function<std::optional<SpaceId>(WindowNumber)> hostedHome;
};

}  // namespace kestrune
