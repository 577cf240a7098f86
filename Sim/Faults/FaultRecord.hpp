#pragma once

// One fault switch: which operation it hits ("process.uptime"), which calls
// (`match`: every named field of the call must equal the given text), what it
// does, how many times, and when: from `after` seconds after it was set, for
// `during` seconds, on the World's clock.

#include "Sim/Faults/FaultEffect.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrune::sim {

/// The fields of one call that a record can match, as text (numbers in decimal).
using FaultSubject = std::map<std::string, std::string, std::less<>>;

struct FaultRecord {
    std::string on;
    FaultSubject match;
    FaultEffect effect;
    /// How many calls it hits (at least 1); absent: every call.
    std::optional<std::uint64_t> times;
    /// Seconds after it is set before it applies.
    double after = 0;
    /// Seconds it applies for; absent: for ever.
    std::optional<double> during;

    friend bool operator==(const FaultRecord&, const FaultRecord&) = default;
};

/// Which answers a `value:` effect may give (`processProbe`: "exists",
/// "noSuchProcess" or "otherError").
enum class FaultValueKind { any, number, integer, string, date, processProbe };

/// An operation a facade lets faults hit: its name, the call fields a record
/// may match, and the effects it honours.
struct FaultOperation {
    std::string name;
    std::vector<std::string> matchKeys;
    std::vector<FaultEffectKind> effects;
    FaultValueKind valueKind = FaultValueKind::any;
};

}  // namespace kestrune::sim
