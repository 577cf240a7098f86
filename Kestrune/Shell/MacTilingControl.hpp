#pragma once

// macOS's own window tiling (edge drags, the Option accelerator, snapping),
// switched off through the system window manager's preference domain while
// "system.disable-macos-tiling" is on. The values found before the first
// change are kept in "tilingPriorState" so that turning the setting off puts
// them back exactly. Log lines begin with "MacTilingControl: ". Main thread.

#include "Kestrune/Shell/TweakServices.hpp"
#include "Kestrune/Store/TilingPriorState.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace kestrune {

class Defaults;
class Logger;
class ProcessInfo;

namespace MacTilingControl {

inline constexpr std::string_view domain = "com.apple.WindowManager";
/// The four switches, always handled in this order.
inline constexpr std::array<std::string_view, 4> keys{"EnableTilingByEdgeDrag", "EnableTopTilingByEdgeDrag",
                                                      "EnableTilingOptionAccelerator", "EnableSnapToEdgeTiling"};

/// Follows the configuration: disables (restarting the system process on a
/// change) while the setting is explicitly true, else restores the snapshot.
void apply(const TweakServices& services);
/// At launch, when opted in: disables again what came back on.
void reapplyAtLaunch(const TweakServices& services);
/// The four switches as they are now; a key that is absent or not a number is empty.
TilingPriorState readCurrentState(Defaults& defaults);
/// Writes the snapshot back (removing the keys it lacks) and synchronises:
/// whether anything changed; nothing when it could not be saved (the values
/// found are then put back).
std::optional<bool> restore(Defaults& defaults, const TilingPriorState& prior);
/// Launches "/usr/bin/killall WindowManager" without waiting.
void restartWindowManager(ProcessInfo& process, Logger& logger);

}  // namespace MacTilingControl

/// The interface's explicit switch: disables or restores, then stores the
/// setting (false also when there was nothing to restore).
void setNativeTilingDisabled(const TweakServices& services, bool disabled);
/// True as soon as one switch is absent, not a number, or on.
bool isNativeTilingEnabled(Defaults& defaults);

}  // namespace kestrune
