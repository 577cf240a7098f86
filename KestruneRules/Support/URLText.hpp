#pragma once

// A web or file address read as the platform's address parser reads it: an
// optional scheme ([A-Za-z][A-Za-z0-9+.-]*:), an authority after "//" whose
// host comes back lower-cased, then the path, the query after "?" and the
// fragment after "#". A text with a blank, a control character or a "%" not
// followed by two hexadecimal digits is no address; nor is one whose path
// is not UTF-8 once its escapes are decoded.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

struct URLText {
    /// As written; empty for a reference without a scheme.
    std::string scheme;
    /// Lower-cased; none without an authority or with an empty host.
    std::optional<std::string> host;
    /// Percent escapes decoded.
    std::string path;
    /// The path split at "/", the "/" entries dropped.
    std::vector<std::string> pathComponents;
    friend bool operator==(const URLText&, const URLText&) = default;

    static std::optional<URLText> parse(std::string_view text);
};

}  // namespace kestrune
