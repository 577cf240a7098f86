#pragma once

#include <optional>
#include <string_view>

namespace kestrune {

/// What happens to a non-focused column that would show mostly on a neighbouring display.
enum class PeekTailMode { park, trim };

/// The raw text ("park", "trim").
std::string_view toString(PeekTailMode mode);
/// Exactly one of the two raw texts; absent otherwise.
std::optional<PeekTailMode> parsePeekTailMode(std::string_view text);

}  // namespace kestrune
