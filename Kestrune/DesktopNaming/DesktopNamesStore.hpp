#pragma once

// Custom and automatic desktop names. Created empty; loading and naming come
// with desktop naming.

#include "Kestrune/DesktopNaming/DesktopName.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <map>
#include <optional>
#include <string>

namespace kestrune {

class DesktopNamesStore {
public:
    /// The published names by desktop key (a Space id's decimal text).
    std::map<std::string, DesktopName> names;

    /// The user's or an automatic name of the desktop; none without one.
    std::optional<std::string> displayName(SpaceId space) const {
        const auto found = names.find(std::to_string(space));
        if (found == names.end()) return std::nullopt;
        return found->second.name;
    }
    /// True when the desktop's stored name was not given by the user; false without one.
    bool hasAutomaticName(SpaceId space) const {
        const auto found = names.find(std::to_string(space));
        return found != names.end() && found->second.source != DesktopNameSource::user;
    }
};

}  // namespace kestrune
