#pragma once

// The command-line tool's noun-verb names of the user commands ("window"
// "focus-left" -> "scrollLeft"). Pure: no state, callable from any thread.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "KestruneControl/CLI/CLIParseError.hpp"

namespace kestrune {

struct ActionRegistry {
    /// The command id for a noun, a verb and the words after them. Nouns and verbs
    /// match exactly; `follow` only matters to "window" "send".
    static CLIResult<std::string> commandID(std::string_view noun, std::string_view verb,
                                            std::span<const std::string> args, bool follow);

    /// The id of every command identity, in catalogue order.
    static const std::vector<std::string>& allCommandIDs();

    struct Row {
        enum class Argument { none, number, sendTarget };
        std::string_view noun;
        std::string_view verb;
        Argument argument;
        /// The id, or the prefix that the number follows.
        std::string_view id;
        int64_t low = 0;
        int64_t high = 0;
    };
    /// Every row of the grammar.
    static std::span<const Row> rows();
};

}  // namespace kestrune
