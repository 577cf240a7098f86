#include "Kestrune/WindowManager/WindowManager.hpp"

#include <string>

// What the desktop-content publication calls of features not built yet:
// automatic naming (the desktop naming) and the off-desktop title sweep (the
// window previews' background sweeps). Each tells `collaborators.onStep` and
// does nothing else.

namespace kestrune {

void WindowManager::requestAutoName(SpaceId space, bool explicitRequest) {
    noteStep("requestAutoName " + std::to_string(space) + (explicitRequest ? " true" : " false"));
}

bool WindowManager::sweepOffDesktopTitles(const SwitcherSnapshot&, const DesktopContents& contents,
                                          const std::set<WindowNumber>& seenIDs) {
    std::string text = "sweepOffDesktopTitles spaces=" + std::to_string(contents.size()) + " seen=";
    bool first = true;
    for (WindowNumber id : seenIDs) {
        if (!first) text += ",";
        first = false;
        text += std::to_string(id);
    }
    noteStep(std::move(text));
    return false;
}

}  // namespace kestrune
