#pragma once

// A Mission Control curtain, idle: no generation, plates, covers or tasks.
// Its behaviour comes with the Mission Control integration.

#include <cstdint>
#include <optional>

namespace kestrune {

class JQX246MissionControlCurtain {
public:
    std::optional<std::uint64_t> generation;
};

}  // namespace kestrune
