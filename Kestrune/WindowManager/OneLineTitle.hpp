#pragma once

// A window title as it may appear inside one log line.

#include <string>
#include <string_view>

namespace kestrune {

/// Control characters and Unicode line breaks become blanks, so a title never
/// starts a second line.
std::string oneLineTitle(std::string_view title);

}  // namespace kestrune
