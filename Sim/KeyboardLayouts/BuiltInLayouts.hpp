#pragma once

// The layouts every World has: "us" (the ANSI US layout, unshifted and
// shifted), "missing-keys" (the same without the four punctuation slot keys
// ; , . /) and "unreadable" (a source without layout data).

#include "Sim/KeyboardLayouts/LayoutState.hpp"

#include <map>
#include <string>

namespace kestrune::sim {

std::map<std::string, LayoutState> builtInLayouts();

}  // namespace kestrune::sim
