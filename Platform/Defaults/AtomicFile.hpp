#pragma once

// Replacing a file so that a reader sees either the old bytes or the new ones:
// the text goes to a private temporary file in the same folder, is flushed,
// and is renamed over the target in one step.

#include <string>
#include <string_view>
#include <system_error>

namespace kestrune {

struct AtomicFile {
    /// Writes `bytes` to `path` atomically. A new file gets mode 0666 minus the
    /// umask; a replaced file keeps the mode it had. The folder must exist.
    static std::error_code write(const std::string& path, std::string_view bytes);
};

}  // namespace kestrune
