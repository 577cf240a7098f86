#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/TileHosting/Prehome.hpp"

// Prehome of off-screen hosted windows: entry points into Prehome.

namespace kestrune {

void WindowManager::scheduleHomeRepair(const SpaceKey& key) { Prehome(*this).scheduleHomeRepair(key); }
void WindowManager::runHomeRepair(const SpaceKey& key) { Prehome(*this).runHomeRepair(key); }
void WindowManager::prehome(const SpaceKey& key) { Prehome(*this).prehome(key); }

}  // namespace kestrune
