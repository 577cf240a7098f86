#pragma once

// Where a value sits in a scenario document, for error messages: "$" is the
// document, then ".key" for a plain member name, "[\"odd key\"]" for any other
// and "[3]" for an array element.

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrune::sim {

std::string memberPath(std::string_view parent, std::string_view key);
std::string indexPath(std::string_view parent, std::size_t index);

/// A failure at a place in a document.
struct PathError {
    std::string path;
    std::string message;
    friend bool operator==(const PathError&, const PathError&) = default;
};

}  // namespace kestrune::sim
