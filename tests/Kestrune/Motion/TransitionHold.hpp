#pragma once

// A desktop transition under way on a display, for tests of what holds back
// meanwhile: an active driver with no hosts and no thread.

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Motion/DesktopTransition.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <memory>
#include <string>

namespace kestrune {

inline void holdTransition(WindowManager& wm, const std::string& display) {
    auto driver = std::make_shared<DesktopTransitionDriver>(wm.context(), std::vector<DesktopTransitionDriver::Input>{},
                                                            std::map<WindowNumber, SpaceId>{}, Rect{}, 0, 1.0 / 60,
                                                            true);
    driver->activate();
    wm.desktopTransition().drivers[display] = driver;
}

}  // namespace kestrune
