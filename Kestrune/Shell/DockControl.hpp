#pragma once

// The Dock's own preferences, as the program reads and tweaks them: whether
// the Dock hides, and the instant-Dock timings ("autohide-delay",
// "autohide-time-modifier") with the snapshot of the Dock's own values kept
// in "dockPriorState" until they are put back. Log lines of this namespace
// begin with "DockControl: ". Main thread.

#include "Kestrune/Shell/TweakServices.hpp"
#include "Platform/Defaults/PlistValue.hpp"

#include <array>
#include <string_view>

namespace kestrune {

class Defaults;
class Logger;
class ProcessInfo;

namespace DockControl {

inline constexpr std::string_view domain = "com.apple.dock";
/// The timing keys, in the order they are written.
inline constexpr std::array<std::string_view, 2> timingKeys{"autohide-delay", "autohide-time-modifier"};

/// Whether the Dock hides automatically: "autohide" after a synchronise of
/// the Dock's domain. Only a boolean true or the number 1 count; an absent
/// key or any other value is false.
bool isAutohideEnabled(Defaults& defaults);

/// The timing keys the Dock's domain holds now, of any kind; an absent key is
/// left out. Does not synchronise.
PlistDictionary currentTimings(Defaults& defaults);

/// Launches "/usr/bin/killall Dock" without waiting; a failure is a warning.
void restartDock(ProcessInfo& process, Logger& logger);

/// Whether two timings dictionaries hold the same keys with equal values,
/// numbers compared by value (an integer 1 equals a real 1.0).
bool sameTimings(const PlistDictionary& a, const PlistDictionary& b);

}  // namespace DockControl

/// Brings the Dock's timings in line with "system.instant-dock" and
/// "system.dock-reveal-delay": writes and restarts the Dock only when a key
/// really changes, snapshots the Dock's own values before the first change
/// and puts them back (then drops the snapshot) once the tweak is off.
void applyDockTimings(const TweakServices& services);

}  // namespace kestrune
