#pragma once

// The Unicode operations every naming rule reads text with: canonical
// composition (NFC), the locale-independent lower-case mapping, letters,
// and lengths in user-perceived characters. Input may be any bytes: each
// byte that starts no UTF-8 character reads as U+FFFD.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace kestrune::NamingText {

/// Valid UTF-8, canonically composed.
std::string composed(std::string_view text);
/// Valid UTF-8, lower-cased by the root locale's mapping.
std::string lowerCased(std::string_view text);
/// What set membership compares: the text lower-cased and composed, so two
/// canonically equivalent texts have one key.
std::string key(std::string_view text);
/// Whether `text`'s key is one of `entries` (keys already).
bool isListed(std::string_view text, std::span<const std::string_view> entries);
/// Some scalar is a letter (general category L).
bool hasLetter(std::string_view text);
/// The number of user-perceived characters of valid UTF-8 text.
std::size_t characterCount(std::string_view validText);

}  // namespace kestrune::NamingText
