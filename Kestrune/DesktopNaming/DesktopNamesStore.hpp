#pragma once

// Custom and automatic desktop names, kept in memory. Created empty; loading,
// persisting and naming come with desktop naming.

#include "Kestrune/DesktopNaming/DesktopLabel.hpp"
#include "Kestrune/DesktopNaming/DesktopName.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace kestrune {

class DesktopNamesStore {
public:
    /// The published names by desktop key (a Space id's decimal text).
    std::map<std::string, DesktopName> names;
    /// A name was stored or removed.
    std::function<void()> onChange;

    /// Stores `name` trimmed for the desktop, dated `now` (seconds since
    /// 1970). The user's empty name removes the stored one; an automatic
    /// name never replaces the user's.
    void setName(std::string_view name, SpaceId space, DesktopNameSource source, double now) {
        const std::string key = std::to_string(space);
        std::optional<std::string> trimmed = DesktopLabel::normalized(name);
        if (source == DesktopNameSource::user && !trimmed) {
            clearName(space);
            return;
        }
        if (source != DesktopNameSource::user)
            if (const auto found = names.find(key); found != names.end() && found->second.source == DesktopNameSource::user)
                return;
        names.insert_or_assign(key, DesktopName{std::move(trimmed).value_or(""), source, now});
        if (onChange) onChange();
    }
    /// Removes the desktop's stored name.
    void clearName(SpaceId space) {
        names.erase(std::to_string(space));
        if (onChange) onChange();
    }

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
