#include "Kestrune/WindowManager/WindowManager.hpp"

#include <string>

// Services canvas scrolling and the gesture clean-up reach in features that
// are not built yet, at their least. Each that acts tells `collaborators.onStep`.

namespace kestrune {

bool WindowManager::zoomShowsDesktop(const SpaceKey& key) const { return zoom && zoom->key == key; }

}  // namespace kestrune
