#pragma once

// Text comparisons as a user of the locale expects them: letter case is
// ignored, accents are not (a collator at secondary strength).

#include <string_view>

namespace kestrune::TextCompare {

/// Whether `text` holds `query` by the locale's collation; an empty query
/// is held by every text. Text that is not valid UTF-8 holds nothing.
bool localizedContains(std::string_view text, std::string_view query, std::string_view locale);

/// The order of two texts by the locale's collation: negative when `a` goes
/// first, 0 when they compare equal, positive otherwise. Without a collator
/// for the locale, the bytes decide.
int localizedCompare(std::string_view a, std::string_view b, std::string_view locale);

}  // namespace kestrune::TextCompare
