#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <string>

// Services a Desktop change reaches in features that are not built yet, at
// their least. Each tells `collaborators.onStep`.

namespace kestrune {

void WindowManager::closeSnoozePicker() { noteStep("closeSnoozePicker"); }

// Until hand-back writes frames of its own, an owed window counts as returned
// when its frame reads back and as unconfirmed when it does not.
WindowManager::HandBackCount WindowManager::exitHandBackFrames(const std::vector<std::shared_ptr<Canvas>>& canvases,
                                                               bool recordOwed, bool onlyOwed) {
    noteStep(std::string("exitHandBackFrames ") + std::to_string(canvases.size()) + (recordOwed ? " record" : "") +
             (onlyOwed ? " owed" : ""));
    HandBackCount count;
    auto& owed = tileHosting.pausedHandBackPending;
    for (const auto& canvas : canvases) {
        for (const auto& window : canvas->windows) {
            if (onlyOwed && !owed.count(window)) continue;
            if (window->isFloating() || window->nativeFullscreenSuspended || window->minimized || window->hiddenByApp) {
                ++count.skipped;
                continue;
            }
            if (context_.axClient().readFrame(window->element)) {
                ++count.returned;
                if (!recordOwed) owed.erase(window);
            } else {
                ++count.unconfirmed;
            }
            if (recordOwed) owed.insert(window);
        }
    }
    return count;
}

}  // namespace kestrune
