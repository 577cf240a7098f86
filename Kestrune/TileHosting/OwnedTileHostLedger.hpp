#pragma once

// The owned-host ledger: every host Space this program made (in this run or
// an earlier one) and not yet confirmed destroyed, with the home its window
// came from, kept in the program's standard user defaults so that a later
// launch or the recovery instance can empty Spaces left behind. A name is
// written, durably, before its Space is made. Main thread.

#include "KestruneRules/Recovery/ExitHandBackWarning.hpp"
#include "Platform/Defaults/PlistValue.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <functional>
#include <optional>
#include <set>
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

    /// The ledger as a hold keeps it: a teardown of hundreds of hosts would
    /// otherwise write both records whole once per host. Only what shrinks the
    /// ledger waits in memory; whatever adds a name or a home writes everything
    /// through at once, so the stored ledger always names every Space a crash
    /// could leave behind. Owned by the manager; empty while no hold is open.
    struct Held {
        int depth = 0;
        bool loaded = false;
        std::vector<std::string> names;
        /// Names forgotten but still in `names`: a teardown forgets every
        /// host in turn, so they leave the list at its next reading, together.
        std::set<std::string> dropped;
        PlistDictionary homes;
        bool namesChanged = false;
        bool homesChanged = false;
        /// The names a deferred persistence owes, worked out when next read or
        /// when the hold ends.
        std::function<std::vector<std::string>()> owedNames;
    };

    /// While it lives, removals from the ledger wait; the last one to end
    /// writes what changed, once.
    class Hold {
    public:
        Hold(ProcessContext& context, Held& held);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        ProcessContext& context_;
        Held& held_;
    };

    explicit OwnedTileHostLedger(ProcessContext& context, Held* held = nullptr) : context_(context), held_(held) {}

    /// Under a hold: keeps `names` to be worked out later and answers true;
    /// otherwise false, and the caller writes them now.
    bool deferNames(std::function<std::vector<std::string>()> names);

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

    /// Marks the host handed to native full screen with its container; true once durable.
    bool recordNativeHandoff(const std::string& name, SpaceId container);

private:
    bool holding() const { return held_ && held_->depth > 0; }
    /// The held copy, loaded from the store on first use, with owed names settled.
    Held& held();
    /// Writes what the hold changed; the hold stays open.
    static void flush(ProcessContext& context, Held& held);
    PlistDictionary storedHomes();
    std::vector<std::string> storedNames();

    ProcessContext& context_;
    Held* held_ = nullptr;
};

}  // namespace kestrune
