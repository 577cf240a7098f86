#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/TileHosting/HostDimPanel.hpp"

// The dim panel of a hosted window: an entry point into HostDimPanel.

namespace kestrune {

void WindowManager::updateHostDimPanel(WindowNumber window) { HostDimPanel(*this).updateHostDimPanel(window); }

}  // namespace kestrune
