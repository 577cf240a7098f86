#pragma once

// What kill(pid, 0) says of a process: it exists, there is no such process
// (ESRCH), or the call failed otherwise (EPERM and the rest), which says
// nothing about whether it exists.

#include <optional>
#include <string_view>

namespace kestrune {

enum class ProcessProbe { exists, noSuchProcess, otherError };

/// "exists", "noSuchProcess" or "otherError".
std::string_view toString(ProcessProbe probe);
/// The probe a text names; absent for any other text.
std::optional<ProcessProbe> parseProcessProbe(std::string_view text);

}  // namespace kestrune
