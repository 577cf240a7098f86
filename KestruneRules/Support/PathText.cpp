/*
 * Takes paths apart purely as text. Trailing slashes are dropped before a path is split, so
 * "/a/b/" and "/a/b" give the same parts, and the extension is read from the last component alone.
 */
#include "KestruneRules/Support/PathText.hpp"

namespace kestrune::PathText {

namespace {

// Without trailing "/", the root itself kept.
std::string_view pathWithoutTrailingSlashes(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path;
}

}  // namespace

std::string lastPathComponent(std::string_view path) {
    path = pathWithoutTrailingSlashes(path);
    // A path of slashes only has been cut down to "/" by now, so "//" counts as the root too.
    if (path == "/") return "/";
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string pathExtension(std::string_view path) {
    const std::string last = lastPathComponent(path);
    const std::size_t dot = last.rfind('.');
    // "a.tar.gz" gives "gz", and ".profile" gives nothing.
    if (dot == std::string::npos || dot == 0) return "";
    return last.substr(dot + 1);
}

std::string deletingLastPathComponent(std::string_view path) {
    path = pathWithoutTrailingSlashes(path);
    if (path == "/") return "/";
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return "";
    std::string_view parent = path.substr(0, slash);
    while (parent.size() > 1 && parent.back() == '/') parent.remove_suffix(1);
    // An empty parent means the only slash was the leading one, as in "/a".
    return parent.empty() ? "/" : std::string(parent);
}

std::string expandingTilde(std::string_view path, std::string_view home) {
    if (path.empty() || path[0] != '~' || (path.size() > 1 && path[1] != '/')) return std::string(path);
    // Keeps the slash after the tilde, so "~/x" with home "/h" becomes "/h/x".
    return std::string(home) + std::string(path.substr(1));
}

}  // namespace kestrune::PathText
