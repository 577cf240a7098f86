#pragma once

// Custom and automatic desktop names. Created empty; loading and naming come
// with desktop naming.

#include "Kestrune/DesktopNaming/DesktopName.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <map>
#include <optional>
#include <set>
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
    /// False without a name or with the user's.
    bool hasAutomaticName(SpaceId space) const {
        const auto found = names.find(std::to_string(space));
        return found != names.end() && found->second.source != DesktopNameSource::user;
    }
    /// Drops every name the user did not give. Publishing and persisting come
    /// with desktop naming.
    void removeAutomaticNames() {
        std::erase_if(names, [](const auto& entry) { return entry.second.source != DesktopNameSource::user; });
    }
    /// Drops the automatic names of every desktop not in `spaces`; the user's stay.
    void pruneAutomaticNames(const std::set<SpaceId>& spaces) {
        std::set<std::string, std::less<>> keys;
        for (SpaceId space : spaces) keys.insert(std::to_string(space));
        std::erase_if(names, [&](const auto& entry) {
            return entry.second.source != DesktopNameSource::user && !keys.contains(entry.first);
        });
    }
};

}  // namespace kestrune
