#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Shell/AppIconCache.hpp"
#include "Kestrune/TileHosting/OwnedTileHostLedger.hpp"

#include <string>

// Start and the application handlers call into features that are not built
// yet. Each does nothing, answers the neutral value and tells
// `collaborators.onStep`.

namespace kestrune {

void WindowManager::startStallWatchdog() { noteStep("startStallWatchdog"); }
void WindowManager::forgetAppIcon(const RunningApp& app) { context_.appIconCache().forget(app); }

bool WindowManager::canScrollToward(const std::string& displayUUID, bool towardEnd) {
    noteStep("canScrollToward " + displayUUID + (towardEnd ? " end" : " start"));
    return false;
}
void WindowManager::chordScrollStep(std::int64_t steps, std::optional<bool> horizontal) {
    noteStep("chordScrollStep " + std::to_string(steps) + " " +
             (horizontal ? (*horizontal ? "horizontal" : "vertical") : "configured"));
}

}  // namespace kestrune
