#pragma once

// How a desktop's name is shown.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune {

struct DesktopLabel {
    /// The name trimmed of whitespace and newlines; none when nothing is left.
    static std::optional<std::string> normalized(std::string_view name);
    /// The normalised custom name, else "Desktop " and the number.
    static std::string full(const std::optional<std::string>& custom, std::int64_t number);
};

}  // namespace kestrune
