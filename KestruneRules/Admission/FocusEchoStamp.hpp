#pragma once

#include <cstdint>

namespace kestrune {

/// Left by each focus change the program makes; valid while `now` is before `until`.
struct FocusEchoStamp {
    std::uint32_t windowID = 0;
    std::int32_t pid = 0;
    double until = 0;
    friend bool operator==(const FocusEchoStamp&, const FocusEchoStamp&) = default;
};

}  // namespace kestrune
