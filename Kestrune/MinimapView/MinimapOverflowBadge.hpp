#pragma once

// The minimap's overflow badge: "+" and a count on a small rounded square,
// for what a row had no room for, with its help text and spoken label.

#include "Kestrune/Views/ViewNode.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrune {

struct MinimapOverflowBadge {
    /// `count` things left out; one accessibility element labelled `label`.
    static ViewNode make(std::int64_t count, const std::string& help, const std::string& label);
    /// The windows titled `titles` left out: their number, the titles joined
    /// by ", " as help, "N more windows" as label.
    static ViewNode make(const std::vector<std::string>& titles);
    /// The titles joined by ", ".
    static std::string joined(const std::vector<std::string>& titles);
};

}  // namespace kestrune
