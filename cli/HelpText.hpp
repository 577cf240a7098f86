#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrune {

struct HelpText {
    static std::string general();
    /// Help for one command word, or nothing when the word has none.
    static std::optional<std::string> topic(std::string_view word);
};

}  // namespace kestrune
