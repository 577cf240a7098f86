#pragma once

// The picker's dates as the user's locale writes them in the process's time
// zone: a localized template ("jmm", "EEEjmm") or medium date with short time.

#include <chrono>
#include <string>

namespace kestrune {

struct SnoozeDateFormat {
    std::string timeZone = "UTC";
    std::string locale = "en_US";

    std::string templated(const char* skeleton, std::chrono::system_clock::time_point date) const;
    std::string mediumDateShortTime(std::chrono::system_clock::time_point date) const;
};

}  // namespace kestrune
