#pragma once

// Whether the evidence naming gathered for a desktop changed since its last
// run. Valid within one run only.

#include "KestruneRules/DesktopNaming/WindowSignal.hpp"

#include <cstdint>
#include <span>

namespace kestrune {

/// Independent of the signals' order, except among equal bundle identifiers;
/// `appName` and `category` do not count. `useLanguageModel`: the
/// "desktops.auto-name-llm" setting.
std::int64_t autoNameSignalSignature(std::span<const WindowSignal> signals, bool useLanguageModel);

}  // namespace kestrune
