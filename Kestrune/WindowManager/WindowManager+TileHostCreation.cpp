#include "Kestrune/WindowManager/WindowManager.hpp"

// A tile host's container Space: an entry point into TileHostCreation.

namespace kestrune {

std::optional<SpaceId> WindowManager::createHostSpace(const std::string& name, const ManagedWindow& window,
                                                      const Canvas& canvas, const Rect& frame) {
    return TileHostCreation(*this).createHostSpace(name, window.windowID, window.pid, canvas.key, frame);
}

}  // namespace kestrune
