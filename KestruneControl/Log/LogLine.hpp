#pragma once

// One line of the program log:
//   "[" + elapsed seconds as "%8.3f" + "] " + five-character level tag + " " + message + "\n"
// The message goes in unchanged, line feeds included.

#include <string>
#include <string_view>

namespace kestrune {

enum class LogLevel { info, warn, error };

/// The five-character tag: "INFO ", "WARN " or "ERROR".
std::string_view toString(LogLevel level);

/// The full line for a message logged `elapsedSeconds` after the log's time origin.
/// The time field is eight characters wide and grows (never cut) from 10000 s on.
std::string formatLogLine(double elapsedSeconds, LogLevel level, std::string_view message);
/// The same, written over `line` (its storage kept).
void formatLogLineInto(std::string& line, double elapsedSeconds, LogLevel level, std::string_view message);

}  // namespace kestrune
