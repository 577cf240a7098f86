/*
 * Serves kept readings first and otherwise asks the workspace; an application the workspace does
 * not know reads as all false, and that answer is kept too.
 */
#include "Kestrune/TileHosting/PassAppReadings.hpp"

#include "Platform/Workspace/Workspace.hpp"

namespace kestrune {

PassAppReadings::Reading PassAppReadings::read(Workspace& workspace, Pid pid) {
    if (keeping_)
        for (const auto& [kept, reading] : readings_)
            if (kept == pid) return reading;
    const auto app = workspace.application(pid);
    const Reading reading{app.has_value(), app && app->terminated, app && app->hidden};
    if (keeping_) readings_.emplace_back(pid, reading);
    return reading;
}

}  // namespace kestrune
