#pragma once

// The journal's compact form of an entry: its fields packed as bytes, counts,
// numbers and codes as variable-length integers, the time only when it moved. A value is written in place
// when it is short, else kept once in the journal's JournalValues and written
// as its number there. An element keeps its pid and id (what the journal
// writes), not which object it was.

#include "Sim/World/Journal.hpp"
#include "Sim/World/JournalValues.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace kestrune::sim {

/// Writes `call`, made after a call at `previousTime` (none for the first),
/// at the start of `out`: the bytes written, or 0 when it does not fit (its
/// long values are kept in `values` either way).
std::size_t encodeJournalEntry(const JournalRecord& call, std::optional<double> previousTime, JournalValues& values,
                               std::span<char> out);
/// The entry whose bytes begin `in`, which then starts after them; entries
/// are read in the order written, each after the one at `previousTime`.
JournalEntry decodeJournalEntry(std::string_view& in, std::optional<double> previousTime,
                                const JournalValues& values);

}  // namespace kestrune::sim
