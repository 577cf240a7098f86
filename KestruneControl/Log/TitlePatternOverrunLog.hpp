#pragma once

// Logs title patterns that overran their time limit, once per pattern text
// for the life of the process. Patterns are compiled afresh per question
// (app rules) or per evaluation (Smart Strip routing), so the memory of what
// was already logged lives here, not in the compiled pattern: a pattern that
// overruns for every new window writes one line, not one per window.

#include "KestruneControl/Log/Logger.hpp"
#include "KestruneRules/SmartStrips/TitlePattern.hpp"

#include <functional>
#include <mutex>
#include <set>
#include <string>

namespace kestrune {

class TitlePatternOverrunLog {
public:
    explicit TitlePatternOverrunLog(Logger& logger) : logger_(logger) {}
    TitlePatternOverrunLog(const TitlePatternOverrunLog&) = delete;
    TitlePatternOverrunLog& operator=(const TitlePatternOverrunLog&) = delete;

    /// The callback to hand to pattern searches; it refers to this object,
    /// which must outlive it.
    TitlePattern::Overrun reporter();

    /// Logs WARN `title-regex <pattern as a TOML string> exceeded its time
    /// limit — counted as no match`, unless this pattern was logged before.
    void report(const std::string& pattern);

private:
    Logger& logger_;
    std::mutex mutex_;
    std::set<std::string, std::less<>> reported_;
};

}  // namespace kestrune
