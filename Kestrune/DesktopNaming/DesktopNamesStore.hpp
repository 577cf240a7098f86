#pragma once

// The name of every desktop that has one, the user's and the automatic ones,
// kept in the standard user defaults under "desktopNames" (one JSON object
// keyed by the Space id in decimal). Every change is published, persisted
// with synchronize and then announced through `onChange`, in that order.
// Stored records this version cannot read are kept as they are and written
// back beside the others, so a newer record never costs the user's names.
// Main thread.

#include "KestruneRules/DesktopNaming/DesktopName.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace kestrune {

class Logger;
class PlistValue;
class ProcessContext;
class UserDefaults;

class DesktopNamesStore {
public:
    static constexpr const char* defaultsKey = "desktopNames";
    /// Where stored data that is not a JSON object at all is kept before it
    /// is first overwritten.
    static constexpr const char* undecodableKey = "desktopNames.undecodable";

    /// Binds the process's standard user defaults and loads them.
    explicit DesktopNamesStore(ProcessContext& context);
    DesktopNamesStore(std::shared_ptr<UserDefaults> defaults, Logger& logger,
                      std::function<DesktopName::Clock::time_point()> wallClock);
    ~DesktopNamesStore();
    DesktopNamesStore(const DesktopNamesStore&) = delete;
    DesktopNamesStore& operator=(const DesktopNamesStore&) = delete;

    /// The names by desktop key (a Space id's decimal text).
    const std::map<std::string, DesktopName>& names() const { return names_; }
    /// Replaces every name, then persists and calls `onChange`.
    void setNames(std::map<std::string, DesktopName> names);
    /// Called after every change the store makes; none until the
    /// application sets it.
    std::function<void()> onChange;

    /// The stored text of any source; none without a name.
    std::optional<std::string> displayName(SpaceId space) const;
    /// A name is stored and it is not the user's.
    bool hasAutomaticName(SpaceId space) const;
    /// Stores `name` trimmed, dated now. A blank user name clears the
    /// desktop's; a blank automatic one, or any automatic name over the
    /// user's, changes nothing. The same text again renews the date.
    void setName(std::string_view name, SpaceId space, DesktopNameSource source);
    void clearName(SpaceId space);
    /// Only an automatic name goes; the user's stays.
    void clearAutomaticName(SpaceId space);
    /// Drops the automatic names of desktops not in `spaces`; the user's,
    /// and entries whose key is not a Space id, stay.
    void pruneAutomaticNames(const std::set<SpaceId>& spaces);
    /// Drops every applied automatic name; the user's and suggestions stay.
    void removeAutomaticNames();

private:
    void load();
    void commit(std::map<std::string, DesktopName> names);
    void persist();

    std::shared_ptr<UserDefaults> defaults_;
    Logger& logger_;
    std::function<DesktopName::Clock::time_point()> wallClock_;
    std::map<std::string, DesktopName> names_;
    /// The stored records that did not decode, as JSON text, by key.
    std::map<std::string, std::string> undecodedRecords_;
    /// Stored data that was no JSON object, kept until it is backed up.
    std::unique_ptr<PlistValue> undecodableData_;
};

}  // namespace kestrune
