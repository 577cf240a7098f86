/*
 * Gathers the text that tells where the running program sits, taking each part from the process or
 * the file system and falling back to a plainer value where a lookup gives none.
 */
#include "Kestrune/Diagnostics/ExecutableLocation.hpp"

#include <filesystem>
#include <system_error>

namespace kestrune {

std::string resolvingSymlinks(const std::string& path) {
    const std::filesystem::path given(path);
    if (!given.is_absolute()) return path;
    // The error_code overload reports a failed lookup here instead of throwing, so the caller gets
    // its own path back.
    std::error_code error;
    // Links are followed as far as they lead; a missing tail stays as written.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(given, error);
    return error ? path : resolved.string();
}

std::string executableLocationSummary(ProcessInfo& process) {
    const MainBundle bundle = process.bundle();
    std::string executable = "Unknown";
    if (bundle.executablePath) {
        executable = *bundle.executablePath;
    } else if (const auto arguments = process.environment().arguments(); !arguments.empty()) {
        // A bare name such as "kestrune" is relative, so the "Resolved:" line then repeats it
        // unchanged.
        executable = arguments.front();
    }
    std::error_code error;
    const std::filesystem::path workingDirectory = std::filesystem::current_path(error);
    return "Executable:  " + executable + "\n" + "Resolved:    " + resolvingSymlinks(executable) + "\n" +
           "Bundle:      " + bundle.bundlePath + "\n" + "Working Dir: " + (error ? std::string() : workingDirectory.string());
}

}  // namespace kestrune
