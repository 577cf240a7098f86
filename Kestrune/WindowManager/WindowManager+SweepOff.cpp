#include "Kestrune/WindowManager/WindowManager.hpp"

namespace kestrune {

bool WindowManager::sweepOffDesktopTitles(const SwitcherSnapshot& snapshot, const DesktopContents& contents,
                                          const std::set<WindowNumber>& seenIDs) {
    return titleSweep().start(snapshot, contents, seenIDs);
}

void WindowManager::mergeSweptTitles(std::map<WindowNumber, std::optional<std::string>> results,
                                     std::int64_t generation) {
    titleSweep().merge(std::move(results), generation);
}

std::set<WindowNumber> WindowManager::visibleWindowIDs() const {
    std::set<WindowNumber> ids;
    for (const auto& [key, canvas] : model.canvases) {
        if (key.spaceID == 0) continue;
        for (const auto& window : canvas->windows)
            if (!window->minimized && !window->hiddenByApp && !window->nativeFullscreenSuspended)
                ids.insert(window->windowID);
    }
    return ids;
}

}  // namespace kestrune
