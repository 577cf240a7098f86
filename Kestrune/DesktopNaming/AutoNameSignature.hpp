#pragma once

// Whether a desktop's window list changed for naming since its last run:
// only the windows' identity, title and order count. Valid within one run only.

#include "Kestrune/SwitcherSnapshot/SwitcherSnapshot.hpp"

#include <cstdint>
#include <span>

namespace kestrune {

/// `useLanguageModel`: the "desktops.auto-name-llm" setting.
std::int64_t autoNameSignature(std::span<const SwitcherWindow> windows, bool useLanguageModel);

}  // namespace kestrune
