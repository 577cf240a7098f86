#pragma once

#include "KestruneRules/Admission/FocusEchoStamp.hpp"

#include <cstdint>
#include <optional>

namespace kestrune {

/// Tells the echo of the program's own focus change from a genuine one.
struct FocusEcho {
    enum class Classification {
        echoOf,     // the echo of the program's focus of this very window
        lateEcho,   // another window of the stamped process while the stamp is valid
        external,   // the user or another program changed focus
    };

    static Classification classify(const std::optional<FocusEchoStamp>& stamp, double now,
                                   std::uint32_t liveWindowID, std::int32_t livePID);
    static bool isAppEcho(const std::optional<FocusEchoStamp>& stamp, double now, std::int32_t livePID);
};

}  // namespace kestrune
