#pragma once

// The usage error of the command-line grammar and parser: one complete message
// for the user, printed as it is.

#include <string>

#include "KestruneRules/Support/Result.hpp"

namespace kestrune {

struct CLIParseError {
    std::string message;

    static CLIParseError usage(std::string message) { return {std::move(message)}; }
    friend bool operator==(const CLIParseError&, const CLIParseError&) = default;
};

template <class T>
using CLIResult = Result<T, CLIParseError>;

}  // namespace kestrune
