#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrune {

/// Tells when an application's accessibility window reads are broken.
struct AXReadHealth {
    /// An absent role counts; a scroll area does not.
    static bool countsAsWindow(std::optional<std::string_view> role);
    /// The application lists elements that count as windows, none of them standard.
    static bool readsBroken(std::int64_t windows, std::int64_t standard);
};

}  // namespace kestrune
