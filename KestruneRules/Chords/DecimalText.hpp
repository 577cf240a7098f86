#pragma once

// Strict decimal readers shared by the command-id, preset and system-shortcut rules.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrune {

/// An optional "+" or "-", then one or more ASCII digits and nothing else, within the
/// signed 64-bit range.
std::optional<int64_t> parseSignedDecimal(std::string_view text);

/// An optional "+", then one or more ASCII digits and nothing else, within 32 bits.
std::optional<uint32_t> parseUnsigned32Decimal(std::string_view text);

}  // namespace kestrune
