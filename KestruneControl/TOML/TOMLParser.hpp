#pragma once

// Parses a TOML document on a thread of its own, created for that one parse
// with an 8 MiB stack (deeply nested input must not exhaust a small caller
// stack), while the caller waits. A failed internal check of the library ends
// only that thread: the parse then throws TOMLParserAbort and the process goes
// on. The thread is left by jumping back to its body, never by unwinding
// through the library's noexcept frames; what the aborted parse had allocated
// is not given back (a rare, accepted leak).

#include "KestruneControl/TOML/TOML.hpp"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kestrune {

/// A parse that did not run to its end: a failed library check (its expression
/// text, or "unknown"), or "parser thread not started".
class TOMLParserAbort : public std::runtime_error {
public:
    explicit TOMLParserAbort(std::string check);
    const std::string& check() const { return check_; }

private:
    std::string check_;
};

struct TOMLParser {
    static constexpr std::size_t stackSize = 8 * 1024 * 1024;

    /// The root table of `text`. Throws toml::parse_error (unchanged: its
    /// description and source region) for text that is not valid TOML, or
    /// TOMLParserAbort. Blocks until the parser thread has ended; callable from
    /// any thread, also from several at once.
    static toml::table parse(std::string_view text);

    /// What runs on the parser thread. Tests pass their own to reach the
    /// failure paths; the program always uses the library's parse.
    using Body = toml::table (*)(std::string_view text);
    static toml::table parse(std::string_view text, Body body, std::size_t threadStackSize = stackSize);
};

}  // namespace kestrune
