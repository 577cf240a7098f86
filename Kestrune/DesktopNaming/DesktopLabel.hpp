#pragma once

// How a desktop's name is shown.

#include <optional>
#include <string>
#include <string_view>

namespace kestrune {

struct DesktopLabel {
    /// The name trimmed of whitespace and newlines; none when nothing is left.
    static std::optional<std::string> normalized(std::string_view name);
};

}  // namespace kestrune
