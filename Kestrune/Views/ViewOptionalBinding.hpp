#pragma once

// Controls over optional values, where absence is the neutral state: a
// checkbox shows an optional flag checked only when it is true, and
// unchecking writes it absent; a text field shows an absent text as empty,
// and clearing it writes absent, never "".

#include <optional>
#include <string>

namespace kestrune::ViewOptional {

/// What a checkbox over an optional flag shows.
inline bool isChecked(const std::optional<bool>& flag) { return flag == true; }
/// What it stores: true, or nothing.
inline std::optional<bool> fromChecked(bool checked) { return checked ? std::optional<bool>(true) : std::nullopt; }
/// What a field over an optional text shows.
inline std::string shownText(const std::optional<std::string>& text) { return text.value_or(std::string()); }
/// What it stores: the text, or nothing for "".
inline std::optional<std::string> fromText(std::string text) {
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace kestrune::ViewOptional
