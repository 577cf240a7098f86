#pragma once

// The strip menu's entries as items of a context menu, for a strip's
// `StripMenuState`. The entries come with the strip menu; until then it
// lists none.

#include "Kestrune/MenuBar/StripMenuState.hpp"
#include "Kestrune/Views/ViewMenu.hpp"

namespace kestrune {

struct StripMenuItems {
    StripMenuState state;

    ViewMenu menu() const { return {}; }
};

}  // namespace kestrune
