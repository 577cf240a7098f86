#pragma once

// Quoting of words in the command line's usage messages.

#include <string>
#include <string_view>

namespace kestrune::CLIText {

// Built by appending: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
inline std::string enclosed(char mark, std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += mark;
    out += text;
    out += mark;
    return out;
}

inline std::string quoted(std::string_view text) { return enclosed('"', text); }
inline std::string backticked(std::string_view text) { return enclosed('`', text); }

}  // namespace kestrune::CLIText
