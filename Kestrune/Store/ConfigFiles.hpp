#pragma once

// The file operations of the configuration store. Errors come back as
// error codes whose message() is the description logged.

#include <optional>
#include <string>
#include <system_error>

namespace kestrune {

struct ConfigFiles {
    /// The whole file; ENOENT (also for a dangling link) means it does not exist.
    static std::optional<std::string> read(const std::string& path, std::error_code& error);
    static bool exists(const std::string& path);
    static bool isDirectory(const std::string& path);
    /// The path with symbolic links resolved; for a file that does not exist,
    /// its folder resolved as far as it exists, and a dangling link followed
    /// to its target.
    static std::string resolved(const std::string& path);
    /// Creates the folder and every missing parent.
    static void makeDirectories(const std::string& directory);
    /// Renames within one file system without replacing an existing target
    /// (EEXIST then).
    static std::error_code moveWithoutReplacing(const std::string& from, const std::string& to);
    /// Copies bytes and permissions into a new file; EEXIST when the target
    /// exists (never replaced).
    static std::error_code copyExclusive(const std::string& from, const std::string& to);
    static bool isValidUTF8(std::string_view bytes);
    static std::string directoryOf(const std::string& path);
};

}  // namespace kestrune
