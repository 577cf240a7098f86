#pragma once

#include <string>

namespace kestrune::testing {

/// A fresh directory that is removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
/// Permission bits of a file, not following a link.
unsigned modeOf(const std::string& path);

/// Runs this test executable again as a child that does one thing with a
/// session log in `directory` and exits; returns its wait status. Modes:
///   "crash"  logs a line, then dies of signal `argument` (SIGSEGV by a real fault)
///   "append" logs one line with a lock wait of `argument` seconds; exits 0 when it
///            appended without the lock and without rotating
/// The child runs with the sanitizer's own handling of fatal signals off, so
/// the program's handler is the one that runs.
int runLogChild(const std::string& mode, const std::string& directory, const std::string& argument);

}  // namespace kestrune::testing
