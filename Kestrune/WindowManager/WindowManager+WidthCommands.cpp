/*
 * Forwards the tile-moving, width-step, size-preset and full-width commands to a
 * StripWidthCommands built around this manager for one call, so no command state is kept here; the
 * bool result goes back to the caller unchanged.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/StripCommands/StripWidthCommands.hpp"

// The move-window and width commands' entry points (Kestrune/StripCommands/).

namespace kestrune {

bool WindowManager::moveWindow(std::int64_t direction) { return StripWidthCommands(*this).moveWindow(direction); }

bool WindowManager::stepWidth(double direction) { return StripWidthCommands(*this).stepWidth(direction); }

bool WindowManager::cycleSizePreset(WindowSizePresetCycler::Direction direction) {
    return StripWidthCommands(*this).cycleSizePreset(direction);
}

bool WindowManager::toggleFullWidth() { return StripWidthCommands(*this).toggleFullWidth(); }

}  // namespace kestrune
