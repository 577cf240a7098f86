/*
 * Answers what a strip is called and carries out its menu, through StripTags for the tag and
 * StripMenu for menu state, actions, renames and smart-strip edits. Each call builds its helper on
 * this manager and drops it on return. Notes are handled here instead: the text is stored first,
 * then the panel is shown unless the command came from the command line.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/Lanes/StripTags.hpp"
#include "Kestrune/SmartStrips/StripMenu.hpp"

// The strips' names and their menu: each hands its call to its type in
// Kestrune/Lanes/ or Kestrune/SmartStrips/.

namespace kestrune {

LaneName::Tag WindowManager::laneTag(const LaneID& lane, const Canvas& canvas) const {
    return StripTags(*this).tag(lane, canvas);
}

std::optional<StripMenuState> WindowManager::stripMenuState(WindowNumber window) { return StripMenu(*this).state(window); }

void WindowManager::performStripMenuAction(const MinimapLaneAction& action, const LaneID& lane,
                                           const std::string& displayUUID, SpaceId spaceID) {
    StripMenu(*this).perform(action, lane, displayUUID, spaceID);
}

void WindowManager::renameStrip(const std::string& text, const LaneID& lane, Canvas& canvas,
                                const DisplayInfo& display) {
    StripMenu(*this).rename(text, lane, canvas, display);
}

void WindowManager::makeSmartStrip(const std::string& name, const std::string& app, const LaneID& lane,
                                   Canvas& canvas, const DisplayInfo& display) {
    StripMenu(*this).makeSmart(name, app, lane, canvas, display);
}

std::optional<StripEditError> WindowManager::writeSmartStripName(const std::string& name, const LaneID& lane) {
    return StripMenu(*this).writeName(name, lane);
}

std::optional<StripEditError> WindowManager::writeSmartStripIcon(const std::string& symbol, const LaneID& lane) {
    return StripMenu(*this).writeIcon(symbol, lane);
}

void WindowManager::showNote(std::string_view text, const DisplayInfo& display) {
    // Stored before the origin check, so a command-line caller's note is on record too. The string
    // is an owned copy because the view's characters may not outlive the call.
    notes.lastActionNote = std::string(text);
    // A command-line caller reads the note from its reply instead.
    if (focus.commandOrigin == CommandOrigin::cli) return;
    showNotePanel(text, display);
}

}  // namespace kestrune
