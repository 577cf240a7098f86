#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/TileHosting/ActivationFollowPoll.hpp"

// The activation follow deferred across Mission Control: entry point into ActivationFollowPoll.

namespace kestrune {

void WindowManager::startActivationFollowPoll() { ActivationFollowPoll::start(*this); }

}  // namespace kestrune
