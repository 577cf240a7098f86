#pragma once

// Text comparisons as a user of the locale expects them: letter case is
// ignored, accents are not (a collator at secondary strength).

#include <string_view>

namespace kestrune::TextCompare {

/// Whether `text` holds `query` by the locale's collation; an empty query
/// is held by every text. Text that is not valid UTF-8 holds nothing.
bool localizedContains(std::string_view text, std::string_view query, std::string_view locale);

}  // namespace kestrune::TextCompare
