#pragma once

// The commented starter configuration ("kestrune config init"): every scalar
// setting with its documentation and its default, commented out except the two
// key-binding preset keys, then commented examples of the table-shaped parts.
// Depends on the key registry only; the same text on every call.

#include <string>

namespace kestrune {

struct ConfigTemplate {
    static std::string render();
};

}  // namespace kestrune
