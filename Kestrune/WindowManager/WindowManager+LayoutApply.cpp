#include "Kestrune/WindowManager/WindowManager.hpp"

namespace kestrune {

void WindowManager::applyLayout(Canvas& canvas, const DisplayInfo&, const std::vector<DisplayInfo>&, bool, bool,
                                const std::optional<std::set<WindowNumber>>&) {
    noteStep("applyLayout " + std::to_string(canvas.key.spaceID));
}

}  // namespace kestrune
