#include "Kestrune/WindowManager/WindowManager.hpp"

// What re-homing asks of tile hosting, at its least until that comes.

namespace kestrune {

std::optional<Pid> WindowManager::windowOwnerPID(WindowNumber) { return std::nullopt; }

}  // namespace kestrune
