#pragma once

// The main-thread watchdog's rules: when a stalled main thread's stack is
// captured, and the "BENCH stall" line that names the operations a stall
// happened in.

#include <map>
#include <optional>
#include <string>

namespace kestrune {

class MainThreadWatchdog {
public:
    /// The age of an unanswered ping after which the stack is captured, in
    /// seconds: KESTRUNE_STALL_STACK_MS's milliseconds when its whole text is a
    /// decimal number (optional sign, digits with an optional point, optional
    /// exponent), else 0.12.
    static double captureAfterSeconds(const std::optional<std::string>& variable);

    /// "BENCH stall ms=%.1f op=%s ops=%s" from the ticks that saw each joined
    /// label stack: most seen first, equal counts by label text, at most four
    /// in ops; blanks become "_"; no entries: "op=unsampled ops=".
    static std::string benchStallLine(double ms, const std::map<std::string, int>& stallOps);
};

}  // namespace kestrune
