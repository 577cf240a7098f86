#pragma once

// Trimming text as the platform's character sets do. The white-space-and-
// newline set is Unicode's separators (Z*: the space separators and the line
// and paragraph separators), tab through carriage return, and next line
// (U+0085); the white-space set is the space separators and the tab alone.
// Names and text from outside (typed, pasted, read from other applications)
// are trimmed here and nowhere else.

#include <string_view>

namespace kestrune::WhiteSpace {

bool isSpaceOrNewline(char32_t c);
/// The space separators and the tab: no line break.
bool isSpace(char32_t c);

/// Without white space and newlines at either end. A byte that starts no
/// well-formed UTF-8 sequence is kept, as is everything inside it.
std::string_view trimmed(std::string_view text);
std::u16string_view trimmed(std::u16string_view text);
/// Without white space (not line breaks) at either end.
std::string_view trimmedSpaces(std::string_view text);

}  // namespace kestrune::WhiteSpace
