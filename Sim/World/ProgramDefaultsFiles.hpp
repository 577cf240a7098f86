#pragma once

// The program's user-defaults domains of one World, as files: one per domain
// in a temporary directory of the World's own, removed with it, so every
// process of the World reads what another wrote, through the same file format
// the program uses on a real machine.

#include "Platform/Defaults/DefaultsBackend.hpp"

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
    bool save(const std::string& domain, const DefaultsDomainValues& values);

private:
    std::mutex mutex_;
    std::string directory_;
    FileDefaultsBackend files_;
};

}  // namespace kestrune::sim
