#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/Overlays/ActionNotePanel.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneControl/Commands/ScratchpadCommandRouting.hpp"

#include <string>

// Commands whose features are not built yet. Each answers what the feature
// answers when it can do nothing (false, or no scratchpad matter) and tells
// `collaborators.onStep`, until its feature's own file replaces it.

namespace kestrune {

namespace {

std::string signedText(std::int64_t n) { return (n > 0 ? "+" : "") + std::to_string(n); }
std::string truthText(bool value) { return value ? "true" : "false"; }

}  // namespace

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

bool WindowManager::performLaneOrStackCommand(const CommandIdentity& command) {
    using K = CommandIdentity::Kind;
    switch (command.kind()) {
        case K::focusLaneUp: return focusLane(-1, true);
        case K::focusLaneDown: return focusLane(+1, true);
        case K::laneJumpUp: return focusLane(-1, false);
        case K::laneJumpDown: return focusLane(+1, false);
        case K::moveWindowLaneUp: return moveFocusedWindowToAdjacentStrip(-1);
        case K::moveWindowLaneDown: return moveFocusedWindowToAdjacentStrip(+1);
        case K::cycleLanePresetUp: return cycleStripHeightPreset(WindowSizePresetCycler::Direction::up);
        case K::cycleLanePresetDown: return cycleStripHeightPreset(WindowSizePresetCycler::Direction::down);
        case K::cycleLanePresetNext: return cycleStripHeightPreset(WindowSizePresetCycler::Direction::next);
        case K::toggleFullHeightLane: return toggleStripFullHeight();
        case K::makeLaneFullHeight: return makeStripFullHeight();
        default: break;
    }
    if (command.kind() != K::makeAllLanesFullHeight) {
        noteStep("performLaneOrStackCommand " + command.id());
        return false;
    }
    if (tileHosting.tilingPaused) return false;
    const auto display = DisplayInfo::underPointer(context_.displayModel());
    const auto current = display ? currentCanvas(*display) : std::nullopt;
    if (!current) return false;
    auto& [canvas, canvasDisplay] = *current;
    foldLanes(*canvas, canvasDisplay);
    if (canvas->lanesEnabled) return makeAllStripsFullHeight(canvas->key);
    notes.lastActionNote = "lanes inactive";
    return false;
}

void WindowManager::showNotePanel(std::string_view text, const DisplayInfo& display) {
    noteStep("showNotePanel " + display.uuid + " " + std::string(text));
    context_.actionNotePanel().show(std::string(text), "Dismiss note", display);
}

bool WindowManager::moveWindowInStrip(std::int64_t delta) {
    noteStep("moveWindowInStrip " + signedText(delta));
    return false;
}

bool WindowManager::resizeFocusedColumn(double step) {
    noteStep(std::string("resizeFocusedColumn ") + (step > 0 ? "+1" : "-1"));
    return false;
}

bool WindowManager::cycleSizePreset(std::int64_t preset) {
    noteStep("cycleSizePreset " + std::to_string(preset));
    return false;
}

bool WindowManager::toggleFullWidth() {
    noteStep("toggleFullWidth");
    return false;
}

bool WindowManager::arrangeStrip(Canvas& canvas, const DisplayInfo&) {
    noteStep("arrangeStrip " + std::to_string(canvas.key.spaceID));
    return false;
}

bool WindowManager::zoomOverviewActive() const { return zoom.has_value() || zoomOverview.activation.pendingZoomActivation.has_value(); }

bool WindowManager::zoomToTarget(bool zoomIn) {
    noteStep("zoomToTarget " + truthText(zoomIn));
    return false;
}

}  // namespace kestrune
