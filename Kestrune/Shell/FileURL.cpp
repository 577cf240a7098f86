/*
 * Builds a file URL by copying unreserved bytes and slashes as they are and escaping the rest byte
 * by byte.
 */
#include "Kestrune/Shell/FileURL.hpp"

#include <cstdio>

namespace kestrune {

std::string fileURL(const std::string& path) {
    std::string url = "file://";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                           c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            url.push_back(c);
            continue;
        }
        char escape[4];
        // A two-byte UTF-8 "é" becomes "%C3%A9"; the four chars hold "%", two digits and the
        // terminator.
        std::snprintf(escape, sizeof escape, "%%%02X", byte);
        url += escape;
    }
    return url;
}

}  // namespace kestrune
