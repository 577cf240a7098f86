#pragma once

// Where the running program is, for the about dump and the diagnostics
// export: which executable, where its links lead, its bundle and the
// directory it was started in.

#include "Platform/Process/ProcessInfo.hpp"

#include <string>

namespace kestrune {

/// Four lines joined by line feeds: "Executable:  " with the bundle's
/// executable (else the first argument, else "Unknown"), "Resolved:    " with
/// that path's links followed, "Bundle:      " with the bundle's folder and
/// "Working Dir: " with the current directory.
std::string executableLocationSummary(ProcessInfo& process);

/// `path` with every symbolic link followed; a relative path, or one that
/// cannot be resolved, as it is.
std::string resolvingSymlinks(const std::string& path);

}  // namespace kestrune
