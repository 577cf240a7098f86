#pragma once

// The program's user-defaults domains of one World, as files: one per domain
// in a temporary directory of the World's own, removed with it, so every
// process of the World reads what another wrote, through the same file format
// the program uses on a real machine.

#include "Platform/Defaults/DefaultsBackend.hpp"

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

    const std::string& directory() const { return directory_; }
    /// Any thread. A domain that is not a safe file name holds nothing.
    DefaultsDomainValues load(const std::string& domain);
    /// A save of exactly what this World last wrote for the domain finds the
    /// file already holding it and writes nothing, as a preferences daemon
    /// has nothing to flush for a synchronize right after a set.
    bool save(const std::string& domain, const DefaultsDomainValues& values);

private:
    std::mutex mutex_;
    std::string directory_;
    FileDefaultsBackend files_;
    /// Per domain, what the last successful save wrote. Every writer of these
    /// files goes through this object, so it stays what the file holds.
    std::map<std::string, DefaultsDomainValues, std::less<>> written_;
};

}  // namespace kestrune::sim
