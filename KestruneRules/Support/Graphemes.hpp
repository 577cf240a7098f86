#pragma once

// User-perceived characters (grapheme clusters, by ICU's rules) of UTF-8
// text that may come from outside and may not be valid.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::Graphemes {

/// Length of the well-formed UTF-8 sequence starting at byte `i`, or 0.
std::size_t sequenceLength(std::string_view text, std::size_t i);

/// The text as valid UTF-8: each byte that starts no well-formed sequence
/// becomes U+FFFD.
std::string validUTF8(std::string_view text);

/// The byte offsets between the characters of valid UTF-8 text, 0 and its
/// size included.
std::vector<std::size_t> bounds(std::string_view validText);

}  // namespace kestrune::Graphemes
