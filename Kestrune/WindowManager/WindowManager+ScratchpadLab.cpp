#include "Kestrune/WindowManager/WindowManager.hpp"

namespace kestrune {

// The switch as the welcome card and the preferences offer it. Emptying the
// scratchpad before it goes off comes with the scratchpad's own controls.
bool WindowManager::setScratchpadLabEnabled(bool on) {
    noteStep(std::string("setScratchpadLabEnabled ") + (on ? "on" : "off"));
    settings().defaults()->setBool("labsScratchpadEnabled", on);
    return true;
}

}  // namespace kestrune
