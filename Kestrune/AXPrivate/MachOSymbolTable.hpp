#pragma once

// Finds a symbol an image does not export by walking its Mach-O symbol table.
// Pure: it reads only `image`, the image's bytes as mapped from its header,
// which lies at `headerAddress`; every offset and length is checked against
// the bytes before it is read, and any address arithmetic that would
// overflow ends the walk without a result.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kestrune {

/// The slid address of the first symbol named exactly `name` (leading
/// underscore included); absent without load commands, a "__LINKEDIT"
/// segment or symbols, when a table would lie at address 0 or outside the
/// bytes, on overflow, and for a zero address.
std::optional<std::uint64_t> machOSymbolAddress(std::span<const std::uint8_t> image, std::uint64_t headerAddress,
                                                std::int64_t slide, std::string_view name);

}  // namespace kestrune
