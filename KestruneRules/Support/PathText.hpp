#pragma once

// File-system path texts as the platform's path methods read them: "/"
// separates components, trailing "/" are ignored, nothing touches the disk.

#include <string>
#include <string_view>

namespace kestrune::PathText {

/// The last component; "/" for the root, empty for an empty path.
std::string lastPathComponent(std::string_view path);
/// The text after the last "." of the last component; empty when it has no
/// ".", or when its only "." is its first character (a hidden name).
std::string pathExtension(std::string_view path);
/// The path without its last component: "/a/b" is "/a", "/a" is "/", "a" is
/// empty.
std::string deletingLastPathComponent(std::string_view path);
/// A leading "~" alone or followed by "/" replaced by `home`; any other path,
/// "~name" included, unchanged.
std::string expandingTilde(std::string_view path, std::string_view home);

}  // namespace kestrune::PathText
