#pragma once

// The developer diagnostics commands: short texts from the tile probe that
// measure or retune the running window manager. A command has no reply; what
// it reports goes to the log, results at INFO and refusals at WARN, outside
// text kept to one line. Main thread, except reportDiagnosticsResult.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune {

class ProcessContext;
class WindowManager;

/// Drops the command once the manager is gone; with "benchlog" on, runs it
/// under the operation label "probe:" and the text.
void runDiagnosticsCommand(std::string_view text, const std::weak_ptr<WindowManager>& manager);
/// Parses and runs one command: the first of the grammar's tests that
/// matches wins; anything else is an unknown command.
void performDiagnosticsCommand(std::string_view text, WindowManager& manager);
/// Logs the text at INFO from the main queue. Any thread.
void reportDiagnosticsResult(ProcessContext& context, std::string text);

/// An optional sign and decimal digits, nothing else, within 64 bits.
std::optional<std::int64_t> diagnosticsInteger(std::string_view text);

}  // namespace kestrune
