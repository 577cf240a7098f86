#pragma once

// Log lines name a display by the first 8 characters of its UUID.

#include <string>
#include <string_view>

namespace kestrune {

inline std::string shortUUID(std::string_view uuid) { return std::string(uuid.substr(0, 8)); }

}  // namespace kestrune
