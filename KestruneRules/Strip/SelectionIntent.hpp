#pragma once

// How a click changes the window selection.

namespace kestrune {

enum class SelectionIntent { replace, toggle, extend };

}  // namespace kestrune
