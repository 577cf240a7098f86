#pragma once

#include "Platform/Accessibility/Accessibility.hpp"

#include <optional>

namespace kestrune {

/// The window-server number of a window element (_AXUIElementGetWindow);
/// absent when the call fails or reports 0.
std::optional<WindowNumber> axWindowNumber(Accessibility& accessibility, const AXElement& element);

}  // namespace kestrune
