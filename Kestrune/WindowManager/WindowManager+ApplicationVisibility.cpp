#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/TileHosting/HostNativeFrames.hpp"

#include <vector>

namespace kestrune {

void WindowManager::handleApplicationVisibility(Pid pid) {
    std::optional<RunningApp> app;
    for (RunningApp& running : context_.host().workspace().runningApplications())
        if (running.pid == pid) app = std::move(running);
    if (app && app->hidden) {
        std::vector<WindowNumber> hosted;
        std::vector<SpaceId> spaces;
        std::set<std::string> displayUUIDs;
        for (const auto& [window, host] : model.tileHosts) {
            if (host.pid != pid) continue;
            hosted.push_back(window);
            spaces.push_back(host.space);
            displayUUIDs.insert(host.key.displayUUID);
        }
        for (const std::string& uuid : displayUUIDs) {
            desktopTransition().membership.forgetAll();
            endDesktopTransition(uuid);
        }
        if (!spaces.empty() && context_.spaceMover().hideSpaces(spaces))
            for (WindowNumber window : hosted)
                if (const auto host = model.tileHosts.find(window); host != model.tileHosts.end())
                    host->second.hidden = true;
    } else {
        persistOwnedTileHostNames();
        if (app) HostNativeFrames(*this).adoptAfterUnhide(pid);
    }
    scheduleRefresh(false, false, 0.15);
}

}  // namespace kestrune
