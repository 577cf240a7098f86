#pragma once

// A Mission Control curtain, idle: no generation, plates, covers or tasks.
// Its behaviour comes with the Mission Control integration.

#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>

namespace kestrune {

class ProcessEnvironment;

class JQX246MissionControlCurtain {
public:
    /// The developer's Mission Control probe: "KESTRUNE_JQX246_MC_PROBE" is
    /// exactly "1", read at every call.
    static bool probeEnabled(const ProcessEnvironment& environment);
    /// The fixture windows of "KESTRUNE_JQX246_FIXTURE_IDS": four decimal
    /// numbers, comma-separated, that must be the built-in four; empty otherwise.
    static std::set<WindowNumber> parseFixtureIDs(std::string_view text);
    static constexpr std::uint32_t builtInFixtures[4] = {46001, 46002, 46003, 46004};

    std::optional<std::uint64_t> generation;
    /// The cover shown while Mission Control closes is opaque.
    bool exitCoverOpaque = false;
};

}  // namespace kestrune
