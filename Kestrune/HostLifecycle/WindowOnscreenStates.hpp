#pragma once

// The window server's on-screen flags of some windows, in one window-list
// query: a window it reported without "kCGWindowIsOnscreen" is off screen,
// one it did not report is left out.

#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <map>
#include <optional>
#include <span>

namespace kestrune {

std::map<WindowNumber, bool> windowOnscreenStates(Graphics& graphics, std::span<const WindowNumber> windows);
/// The flags of a description the caller already has.
std::map<WindowNumber, bool> windowOnscreenStates(const std::optional<PlistValue>& answer);

}  // namespace kestrune
