#pragma once

// The status menu, as far as the tiling switch drives it so far: refreshing
// the status item. The item and its menu come with the menu bar; until then
// each call tells `onStep` what was asked.

#include <functional>
#include <string>

namespace kestrune {

class MenuBarController {
public:
    std::function<void(const std::string&)> onStep;

    /// Recomputes the status item's header state and icon.
    void refreshStatusItem() {
        if (onStep) onStep("MenuBarController.refreshStatusItem");
    }
};

}  // namespace kestrune
