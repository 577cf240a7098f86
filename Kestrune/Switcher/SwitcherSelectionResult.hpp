#pragma once

// How a switcher choice ended, told once to the switcher's completion.

#include <functional>

namespace kestrune {

enum class SwitcherSelectionResult { selected, failed, superseded };

/// May be empty: nobody waits for the outcome.
using SwitcherSelectionCompletion = std::function<void(SwitcherSelectionResult)>;

}  // namespace kestrune
