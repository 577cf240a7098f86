#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/Overlays/ActionNotePanel.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <string>

// Commands whose features are not built yet. Each answers what the feature
// answers when it can do nothing (false, or no scratchpad matter) and tells
// `collaborators.onStep`, until its feature's own file replaces it.

namespace kestrune {

void WindowManager::showNotePanel(std::string_view text, const DisplayInfo& display) {
    noteStep("showNotePanel " + display.uuid + " " + std::string(text));
    context_.actionNotePanel().show(std::string(text), "Dismiss note", display);
}

bool WindowManager::zoomOverviewActive() const { return zoom.has_value() || zoomOverview.activation.pendingZoomActivation.has_value(); }


}  // namespace kestrune
