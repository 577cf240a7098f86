#include "Kestrune/TileHosting/PassAppReadings.hpp"

#include "Platform/Workspace/Workspace.hpp"

namespace kestrune {

PassAppReadings::Reading PassAppReadings::read(Workspace& workspace, Pid pid) {
    if (keeping_)
        if (const auto kept = readings_.find(pid); kept != readings_.end()) return kept->second;
    const auto app = workspace.application(pid);
    const Reading reading{app.has_value(), app && app->terminated, app && app->hidden};
    if (keeping_) readings_.emplace(pid, reading);
    return reading;
}

}  // namespace kestrune
