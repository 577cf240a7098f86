#pragma once

// The owned-host ledger: every host Space this program made (in this run or
// an earlier one) and not yet confirmed destroyed, with the home its window
// came from, kept in the program's standard user defaults so that a later
// launch or the recovery instance can empty Spaces left behind. A name is
// written, durably, before its Space is made. Main thread.

#include "KestruneRules/Recovery/ExitHandBackWarning.hpp"
#include "Platform/Defaults/PlistValue.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class ProcessContext;

class OwnedTileHostLedger {
public:
    static constexpr const char* namesKey = "tileHostOwnedNames";
    static constexpr const char* homesKey = "tileHostOwnedHomes";
    /// Time-outs of the member titles of one owned Space.
    static constexpr double titleSecondsPerApp = 0.3;
    static constexpr double titleSecondsInAll = 2.0;
    static constexpr std::uint64_t lastElementIndex = 256;

    /// A home record as read; a value of the wrong kind or width is missing.
    struct Home {
        std::optional<WindowNumber> window;
        std::optional<Pid> pid;
        std::optional<std::string> display;
        std::optional<SpaceId> space;
        bool nativeCleanup = false;
        std::optional<SpaceId> container;
        friend bool operator==(const Home&, const Home&) = default;
    };

    explicit OwnedTileHostLedger(ProcessContext& context) : context_(context) {}

    /// Records one host before its Space is made; true once durable. A record
    /// that cannot be made durable is rolled back.
    bool recordOwnedTileHost(const std::string& name, const std::optional<std::string>& displayUUID, SpaceId space,
                             WindowNumber window, Pid pid);
    /// Drops the name from both records; left for the next synchronisation.
    void forgetOwnedTileHost(const std::string& name);
    /// The recorded names, in order of first recording; strings only.
    std::vector<std::string> names();
    /// Replaces the recorded names; left for the next synchronisation.
    void writeNames(const std::vector<std::string>& names);
    /// The home records by name, as stored.
    PlistDictionary homes();
    /// The recorded home of `name`, read in place: a pass over many hosts
    /// looks each one up without copying the whole record.
    std::optional<Home> home(const std::string& name);
    static Home readHome(const PlistValue& record);
    /// One owned Space: gone, unreadable, or its members that are not this program's.
    ExitHandBackWarning::HostRead readOwnedTileHost(const std::string& name, Pid ownPid);
    /// The window of a home marked for native clean-up whose Space is not known gone.
    std::optional<WindowNumber> nativeCleanupWindow(const std::string& name, const PlistDictionary& homes);

    /// The Space of that name: none when the lookup failed; 0 when there is no such Space.
    std::optional<SpaceId> lookUp(const std::string& name);

private:

    ProcessContext& context_;
};

}  // namespace kestrune
