#include "KestruneControl/Log/TitlePatternOverrunLog.hpp"

#include "KestruneControl/Document/ConfigDocument.hpp"

namespace kestrune {

TitlePattern::Overrun TitlePatternOverrunLog::reporter() {
    return [this](const std::string& pattern) { report(pattern); };
}

void TitlePatternOverrunLog::report(const std::string& pattern) {
    {
        std::lock_guard lock(mutex_);
        if (!reported_.insert(pattern).second) return;
    }
    // Quoted as in config.toml, so a pattern holding a line break or control
    // character stays on one log line.
    logger_.log(LogLevel::warn, "title-regex " + ConfigDocument::quotedString(pattern) +
                                    " exceeded its time limit \u2014 counted as no match");
}

}  // namespace kestrune
