#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/Recovery/ExitHandBack.hpp"

// The hand-back before the process ends, on tiling off and on the recover
// request: entry points into ExitHandBack.

namespace kestrune {

bool WindowManager::handBackForExit(bool keepRunning) { return ExitHandBack(*this).handBackForExit(keepRunning); }

WindowManager::HandBackCount WindowManager::exitHandBackFrames(const std::vector<std::shared_ptr<Canvas>>& canvases,
                                                               bool markPending, bool onlyPending) {
    return ExitHandBack(*this).exitHandBackFrames(canvases, markPending, onlyPending);
}

}  // namespace kestrune
