#pragma once

// A Mission Control curtain, idle: no generation, plates, covers or tasks.
// Its behaviour comes with the Mission Control integration.

#include "Platform/Host/Identifiers.hpp"
#include "Platform/Process/ProcessEnvironment.hpp"

#include <cstdint>
#include <optional>
#include <set>

namespace kestrune {

class JQX246MissionControlCurtain {
public:
    std::optional<std::uint64_t> generation;

    /// The developer probe: "KESTRUNE_JQX246_MC_PROBE" is exactly "1".
    static bool probeEnabled(const ProcessEnvironment& environment);
    /// The probe's fixture windows from "KESTRUNE_JQX246_FIXTURE_IDS": exactly
    /// four comma-separated numbers, else none.
    static std::set<WindowNumber> fixtureIDs(const ProcessEnvironment& environment);
};

}  // namespace kestrune
