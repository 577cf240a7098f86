#pragma once

// A path as a "file://" URL, as the workspace opens one.

#include <string>

namespace kestrune {

/// "file://" and the path with every byte but the unreserved ones and "/" percent-encoded (blanks as %20).
std::string fileURL(const std::string& path);

}  // namespace kestrune
