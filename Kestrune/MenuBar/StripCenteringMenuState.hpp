#pragma once

// What a window's strip centring submenu shows and does: the strip's own
// mode (none: it follows the global one), the global mode, whether the strip
// holds an arranged set, and the action that sets the strip's mode. The
// empty state has no action and shows nothing. Records with callbacks are
// not compared.

#include "KestruneRules/Strip/CenteringMode.hpp"

#include <functional>
#include <optional>

namespace kestrune {

struct StripCenteringMenuState {
    std::optional<CenteringMode> centeringOverride;
    CenteringMode global = CenteringMode::alwaysCenter;
    bool hasArrangeHold = false;
    /// Sets the strip's own mode (none: back to the global one); true when it changed.
    std::function<bool(std::optional<CenteringMode>)> commit;

    bool empty() const { return !commit; }
};

}  // namespace kestrune
