#pragma once

// UTF-8 and UTF-16 text of keyboard layouts.

#include <optional>
#include <string>
#include <string_view>

namespace kestrune::sim {

/// Absent for bytes that are not UTF-8 (or encode a surrogate).
std::optional<std::u16string> utf16FromUTF8(std::string_view text);
/// Unpaired surrogates become U+FFFD.
std::string utf8FromUTF16(std::u16string_view text);

}  // namespace kestrune::sim
