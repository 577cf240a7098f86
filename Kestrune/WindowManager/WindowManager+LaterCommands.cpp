#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/Overlays/ActionNotePanel.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneControl/Commands/ScratchpadCommandRouting.hpp"

#include <string>

// Commands whose features are not built yet. Each answers what the feature
// answers when it can do nothing (false, or no scratchpad matter) and tells
// `collaborators.onStep`, until its feature's own file replaces it.

namespace kestrune {

bool WindowManager::refuseDisabledScratchpadCommand(const CommandIdentity& command, CommandOrigin origin) {
    const auto refusal = ScratchpadCommandRouting::refusal(command, settings().labsScratchpadEnabled());
    if (!refusal) return false;
    notes.lastActionNote = *refusal;
    context_.logger().log(LogLevel::info, *refusal);
    // A command-line caller reads the note from its reply instead.
    if (origin != CommandOrigin::cli)
        if (const auto display = DisplayInfo::underPointer(context_.displayModel())) showNotePanel(*refusal, *display);
    return true;
}

std::optional<bool> WindowManager::performScratchpadCommand(const CommandIdentity& command, CommandOrigin) {
    switch (ScratchpadCommandRouting::route(command, scratchpad().visible())) {
        case ScratchpadCommandRouting::Route::member:
            noteStep("performScratchpadCommand " + command.id());
            return false;
        case ScratchpadCommandRouting::Route::dismiss:
            noteStep("hideScratchpad");
            return std::nullopt;
        case ScratchpadCommandRouting::Route::unhandled: return std::nullopt;
    }
    return std::nullopt;
}

void WindowManager::showNotePanel(std::string_view text, const DisplayInfo& display) {
    noteStep("showNotePanel " + display.uuid + " " + std::string(text));
    context_.actionNotePanel().show(std::string(text), "Dismiss note", display);
}

bool WindowManager::zoomOverviewActive() const { return zoom.has_value() || zoomOverview.activation.pendingZoomActivation.has_value(); }


}  // namespace kestrune
