#pragma once

// How the switcher shows its targets: as cards, or as the canvas board.

namespace kestrune {

enum class SwitcherPresentation { card, canvas };

}  // namespace kestrune
