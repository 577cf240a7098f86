#pragma once

// The Dock's own preferences, as the program reads and tweaks them. Log lines
// of this namespace begin with "DockControl: ". Main thread.

#include <string_view>

namespace kestrune {

class Defaults;

namespace DockControl {

inline constexpr std::string_view domain = "com.apple.dock";

/// Whether the Dock hides automatically: "autohide" after a synchronise of
/// the Dock's domain. Only a boolean true or the number 1 count; an absent
/// key or any other value is false.
bool isAutohideEnabled(Defaults& defaults);

}  // namespace DockControl

}  // namespace kestrune
