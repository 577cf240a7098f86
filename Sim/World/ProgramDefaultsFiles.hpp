#pragma once

// The program's user-defaults domains of one World, as a preferences daemon
// keeps them: in memory, shared by every process of the World (a value
// outlives the process that set it), and written to one file per domain in a
// temporary directory of the World's own, removed with it. The write is the
// daemon's, off the writer's path: a domain's file follows when another
// reader loads the domain, which then reads it back through the same file
// format the program uses on a real machine, or at an explicit flush.

#include "Platform/Defaults/DefaultsBackend.hpp"
#include "Sim/World/DefaultsChange.hpp"

#include <map>
#include <mutex>
#include <string>

namespace kestrune::sim {

class ProgramDefaultsFiles {
public:
    ProgramDefaultsFiles();
    ~ProgramDefaultsFiles();
    ProgramDefaultsFiles(const ProgramDefaultsFiles&) = delete;
    ProgramDefaultsFiles& operator=(const ProgramDefaultsFiles&) = delete;

    /// Where the files are; they hold what was saved as of the last load or
    /// flush of their domain.
    const std::string& directory() const { return directory_; }
    /// Any thread. A domain that is not a safe file name holds nothing. The
    /// domain's file is written first when it is behind, then read; when it
    /// cannot be written the daemon answers from memory.
    DefaultsDomainValues load(const std::string& domain);
    /// Any thread. Keeps the values as the domain's; a save of what the
    /// domain already holds changes nothing and leaves its file as it is.
    bool save(const std::string& domain, const DefaultsDomainValues& values);
    /// Any thread. Changes the domain as it is now by `change`, key by key;
    /// false as save.
    bool apply(const std::string& domain, const DefaultsChange& change);
    /// Any thread. Writes every domain whose file is behind; false when one
    /// could not be written (it stays behind and is tried again later).
    bool flush();
    /// Any thread. Whether a process of this World has saved the domain.
    bool holds(const std::string& domain);

private:
    struct Domain {
        /// Shared with the change that set each value, and so with the
        /// client's record of what it stored.
        SharedDomainValues values;
        bool behind = false;
    };
    bool write(const std::string& name, Domain& domain);

    std::mutex mutex_;
    std::string directory_;
    FileDefaultsBackend files_;
    /// Every domain saved in this World. Every writer of the files goes
    /// through this object, so a domain not behind is what its file holds.
    std::map<std::string, Domain, std::less<>> domains_;
};

}  // namespace kestrune::sim
